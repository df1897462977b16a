#include "platform/win32/desktop_windows.h"

#include "core/win32/os_error.h"
#include "core/win32/wide_text.h"
#include "platform/win32/icons.h"
#include "platform/win32/window.h"

namespace win32 {
namespace {

// The hot key control's class, and the standard ones. The common controls
// are no library Windows always takes from the system folder: imported, they
// and the theme library they load would be looked for beside the program
// before the program restricts the search. Loaded here, after it, they stay
// loaded for the classes they registered; the manifest picks version 6.
void RegisterCommonControlClasses() {
    const HMODULE commonControls = ::LoadLibraryW(L"comctl32.dll");
    if (commonControls == nullptr) return;
    using InitCommonControlsExFunction = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    const auto initCommonControlsEx = reinterpret_cast<InitCommonControlsExFunction>(
        reinterpret_cast<void (*)()>(::GetProcAddress(commonControls, "InitCommonControlsEx")));
    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_HOTKEY_CLASS | ICC_STANDARD_CLASSES};
    if (initCommonControlsEx != nullptr) initCommonControlsEx(&classes);
}

WindowClass RegisterClasses(HINSTANCE instance) {
    RegisterCommonControlClasses();
    return WindowClass(Win32Window::ClassDescription(instance));
}

int ShowCommandOf(platform::ShowCommand command) {
    switch (command) {
        case platform::ShowCommand::Hide: return SW_HIDE;
        case platform::ShowCommand::ShowNoActivate: return SW_SHOWNOACTIVATE;
        case platform::ShowCommand::Show: break;
    }
    return SW_SHOW;
}

}  // namespace

Win32Windows::Win32Windows(HINSTANCE instance) : FTopLevelClass(RegisterClasses(instance)), FUtilityWindows(instance) {}

std::unique_ptr<platform::NativeWindow> Win32Windows::CreateTopLevelWindow(const platform::WindowStyle& style,
                                                                           const core::TRect& bounds,
                                                                           platform::WindowEvents& events) {
    return std::make_unique<Win32Window>(FTopLevelClass, style, bounds, events);
}

std::unique_ptr<platform::UtilityWindow> Win32Windows::CreateUtilityWindow(
    std::function<void(platform::TMessage&)> windowProc) {
    return FUtilityWindows.Create(std::move(windowProc));
}

std::intptr_t Win32Windows::DefaultProcedure(core::HWND window, const platform::TMessage& message) {
    return ::DefWindowProcW(ToHwnd(window), message.Msg, message.WParam, message.LParam);
}

std::uint32_t Win32Windows::RegisterMessage(const std::string& name) {
    return ::RegisterWindowMessageW(Widen(name).c_str());
}

std::unique_ptr<platform::NativeIcon> Win32Windows::IconFromResource(int resource, core::TSize size) {
    return win32::IconFromResource(resource, size);
}

core::HWND Win32Windows::Foreground() const { return FromHwnd(::GetForegroundWindow()); }

core::HWND Win32Windows::DesktopWindow() const { return FromHwnd(::GetDesktopWindow()); }

std::optional<core::TRect> Win32Windows::OuterRect(core::HWND window) const {
    RECT outer;
    if (!::GetWindowRect(ToHwnd(window), &outer)) return std::nullopt;
    return FromRect(outer);
}

// Showing a maximised window without activating it would restore it to its
// normal placement; SW_SHOWNA keeps it maximised, and the rectangle measured
// before stays the one on screen.
void Win32Windows::Show(core::HWND window, platform::ShowCommand command) {
    const HWND target = ToHwnd(window);
    int show = ShowCommandOf(command);
    if (show == SW_SHOWNOACTIVATE && ::IsZoomed(target)) show = SW_SHOWNA;
    ::ShowWindow(target, show);
}

// The raised window paints what the raise uncovered at once, so that a
// screen copy taken next sees it even on a desktop without composition. A
// window of another program paints in that program's own time: it is given
// up to RepaintWait to handle the raise, and a hung one is not waited for.
void Win32Windows::BringToTop(core::HWND window) {
    constexpr UINT RepaintWait = 200;  // milliseconds
    const HWND handle = ToHwnd(window);
    ::BringWindowToTop(handle);
    const bool ours = ::GetWindowThreadProcessId(handle, nullptr) == ::GetCurrentThreadId();
    const bool responding = ours || !::IsHungAppWindow(handle);
    if (responding) ::RedrawWindow(handle, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    if (ours) return;
    if (responding) {
        DWORD_PTR ignored = 0;
        ::SendMessageTimeoutW(handle, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, RepaintWait, &ignored);
    }
    // Where windows are drawn off screen first (as under Wine), what this
    // thread drew reaches the screen when it waits for messages; a wait of
    // no time does that without dispatching any.
    ::MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, 0);
}

void Win32Windows::SetForeground(core::HWND window) { ::SetForegroundWindow(ToHwnd(window)); }

void Win32Windows::Post(core::HWND window, const platform::TMessage& message) {
    ::PostMessageW(ToHwnd(window), message.Msg, message.WParam, message.LParam);
}

void Win32Windows::Move(core::HWND window, const core::TRect& outer) {
    ::MoveWindow(ToHwnd(window), outer.Left, outer.Top, outer.Width(), outer.Height(), TRUE);
}

// Item i has the command i + 1: 0 is what the menu gives when nothing was chosen.
int Win32Windows::TrackPopupMenu(core::HWND owner, const std::vector<std::string>& captions, core::TPoint at) {
    const UniqueMenu menu(CheckOS(::CreatePopupMenu()));
    for (std::size_t i = 0; i < captions.size(); ++i)
        CheckOS(::AppendMenuW(menu.get(), MF_STRING, i + 1, Widen(captions[i]).c_str()));
    const BOOL command = ::TrackPopupMenu(menu.get(), TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, at.X, at.Y, 0,
                                          ToHwnd(owner), nullptr);
    return static_cast<int>(command) - 1;
}

}  // namespace win32
