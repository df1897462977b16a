#include "platform/win32/utility_window.h"

#include "core/win32/os_error.h"
#include "platform/win32/message_window.h"

namespace win32 {
namespace {

class Win32UtilityWindow final : public platform::UtilityWindow {
public:
    Win32UtilityWindow(const WindowClass& windowClass, std::function<void(platform::TMessage&)> windowProc)
        : FProc(std::move(windowProc)) {
        // A hidden pop-up tool window of no size rather than a message-only
        // window: those miss broadcasts such as the task bar's return.
        FHandle.reset(CheckOS(::CreateWindowExW(WS_EX_TOOLWINDOW, windowClass.Name(), L"", WS_POPUP, 0, 0, 0, 0,
                                                nullptr, nullptr, windowClass.Instance(), this)));
    }
    // The handle is let go of first, so that nothing its destruction sends reaches the procedure.
    ~Win32UtilityWindow() override { ::DestroyWindow(FHandle.release()); }
    Win32UtilityWindow(const Win32UtilityWindow&) = delete;
    Win32UtilityWindow& operator=(const Win32UtilityWindow&) = delete;

    core::HWND Handle() const override { return FromHwnd(FHandle.get()); }

    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
        if (window != FHandle.get()) return ::DefWindowProcW(window, message, wParam, lParam);
        platform::TMessage received{message, wParam, lParam, 0};
        try {
            FProc(received);
        } catch (const std::exception&) {
            return ::DefWindowProcW(window, message, wParam, lParam);
        }
        return received.Result;
    }

private:
    std::function<void(platform::TMessage&)> FProc;
    UniqueWindow FHandle;
};

}  // namespace

UtilityWindows::UtilityWindows(HINSTANCE instance)
    : FClass(OwnedWindowClass<Win32UtilityWindow>(instance, UtilityWindowClassName)) {}

std::unique_ptr<platform::UtilityWindow> UtilityWindows::Create(
    std::function<void(platform::TMessage&)> windowProc) const {
    return std::make_unique<Win32UtilityWindow>(FClass, std::move(windowProc));
}

}  // namespace win32
