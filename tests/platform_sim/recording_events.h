// Window and control events for the simulated desktop's tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/windowing.h"

namespace sim_test {

// Window events that record what the system reported; PositionChanging
// hands each proposal to `adjust`.
class RecordingEvents : public platform::WindowEvents {
public:
    void CloseRequested() override { ++closeRequests; }
    void MouseMoved(core::TPoint client) override { moves.push_back(client); }
    void MousePressed(platform::TMouseButton button, core::TPoint client) override {
        presses.push_back({button, client});
        if (onPress) onPress(button);
    }
    void PositionChanging(core::TRect& proposed) override {
        proposals.push_back(proposed);
        if (adjust) adjust(proposed);
    }
    void HotKeyPressed(platform::TMessage& message) override { hotKeys.push_back(message); }

    struct Press {
        platform::TMouseButton button;
        core::TPoint client;
    };
    int closeRequests = 0;
    std::vector<core::TPoint> moves;
    std::vector<Press> presses;
    std::vector<core::TRect> proposals;
    std::vector<platform::TMessage> hotKeys;
    std::function<void(platform::TMouseButton)> onPress;
    std::function<void(core::TRect&)> adjust;
};

// Control events that log "changed" and "clicked" in order.
class RecordingControlEvents : public platform::ControlEvents {
public:
    void Changed() override { log.emplace_back("changed"); }
    void Clicked() override { log.emplace_back("clicked"); }
    std::vector<std::string> log;
};

}  // namespace sim_test
