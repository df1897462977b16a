// The simulated desktop's windows: the program's top-level and utility
// windows, the default window procedure, registered messages, icons, and
// the window operations of the system on any window by its handle.
#pragma once

#include "platform/windowing.h"

namespace sim {

struct DesktopState;

class SimWindows final : public platform::Windows {
public:
    explicit SimWindows(DesktopState& state) : FState(state) {}

    std::unique_ptr<platform::NativeWindow> CreateTopLevelWindow(const platform::WindowStyle& style,
                                                                 const core::TRect& bounds,
                                                                 platform::WindowEvents& events) override;
    std::unique_ptr<platform::UtilityWindow> CreateUtilityWindow(
        std::function<void(platform::TMessage&)> windowProc) override;
    std::intptr_t DefaultProcedure(core::HWND window, const platform::TMessage& message) override;
    std::uint32_t RegisterMessage(const std::string& name) override;
    std::unique_ptr<platform::NativeIcon> IconFromResource(int resource, core::TSize size) override;

    core::HWND Foreground() const override;
    core::HWND DesktopWindow() const override;
    std::optional<core::TRect> OuterRect(core::HWND window) const override;
    void Show(core::HWND window, platform::ShowCommand command) override;
    void BringToTop(core::HWND window) override;
    void SetForeground(core::HWND window) override;
    void Post(core::HWND window, const platform::TMessage& message) override;
    void Move(core::HWND window, const core::TRect& outer) override;
    int TrackPopupMenu(core::HWND owner, const std::vector<std::string>& captions, core::TPoint at) override;

private:
    DesktopState& FState;
};

}  // namespace sim
