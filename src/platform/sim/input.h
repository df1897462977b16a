// The simulated desktop's keyboard and mouse as the program reads them, and
// the session's hotkeys.
#pragma once

#include "platform/input.h"

namespace sim {

struct DesktopState;

class SimInput final : public platform::Input {
public:
    explicit SimInput(DesktopState& state) : FState(state) {}

    std::uint16_t AsyncKeyState(int virtualKey) override;
    std::int16_t KeyState(int virtualKey) override;
    core::TPoint CursorPos() const override;
    bool RegisterHotKey(core::HWND window, int id, std::uint32_t modifiers, std::uint32_t virtualKey) override;
    bool UnregisterHotKey(core::HWND window, int id) override;
    bool SystemTakesPrintScreen() const override;

private:
    DesktopState& FState;
};

}  // namespace sim
