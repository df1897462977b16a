// The desktop's windows over Win32: the program's own top-level and utility
// windows and icons, and any window by its handle.
#pragma once

#include "platform/windowing.h"
#include "platform/win32/utility_window.h"
#include "platform/win32/window_handles.h"

namespace win32 {

class Win32Windows final : public platform::Windows {
public:
    explicit Win32Windows(HINSTANCE instance);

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

    // The class of the top-level windows, whose dialog keys the message loop handles.
    ATOM TopLevelClass() const noexcept { return FTopLevelClass.Atom(); }

private:
    WindowClass FTopLevelClass;
    UtilityWindows FUtilityWindows;
};

}  // namespace win32
