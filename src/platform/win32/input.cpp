#include "platform/win32/input.h"

#include "platform/win32/application.h"
#include "platform/win32/window_api.h"

namespace win32 {

static_assert(platform::ModAlt == MOD_ALT && platform::ModControl == MOD_CONTROL && platform::ModShift == MOD_SHIFT);

std::uint16_t Win32Input::AsyncKeyState(int virtualKey) {
    return static_cast<std::uint16_t>(::GetAsyncKeyState(virtualKey));
}

std::int16_t Win32Input::KeyState(int virtualKey) { return ::GetKeyState(virtualKey); }

core::TPoint Win32Input::CursorPos() const {
    POINT point{};
    ::GetCursorPos(&point);
    return {point.x, point.y};
}

bool Win32Input::RegisterHotKey(core::HWND window, int id, std::uint32_t modifiers, std::uint32_t virtualKey) {
    return ::RegisterHotKey(ToHwnd(window), id, modifiers, virtualKey) != FALSE;
}

bool Win32Input::UnregisterHotKey(core::HWND window, int id) { return ::UnregisterHotKey(ToHwnd(window), id) != FALSE; }

// Settings > Accessibility > Keyboard > "Use the Print screen key to open
// screen capture". A value of another type counts as unreadable.
bool Win32Input::SystemTakesPrintScreen() const {
    DWORD value = 0;
    DWORD size = sizeof value;
    const LSTATUS status =
        ::RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Keyboard", L"PrintScreenKeyForSnippingEnabled",
                       RRF_RT_REG_DWORD, nullptr, &value, &size);
    std::optional<std::uint32_t> stored;
    if (status == ERROR_SUCCESS)
        stored = value;
    else if (status != ERROR_FILE_NOT_FOUND)
        return false;
    return platform::SnippingTakesPrintScreen(stored, SystemVersion().build);
}

}  // namespace win32
