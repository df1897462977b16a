// The keyboard, the mouse and the session's hotkeys over Win32.
#pragma once

#include "platform/input.h"

namespace win32 {

class Win32Input final : public platform::Input {
public:
    std::uint16_t AsyncKeyState(int virtualKey) override;
    std::int16_t KeyState(int virtualKey) override;
    core::TPoint CursorPos() const override;
    bool RegisterHotKey(core::HWND window, int id, std::uint32_t modifiers, std::uint32_t virtualKey) override;
    bool UnregisterHotKey(core::HWND window, int id) override;
    bool SystemTakesPrintScreen() const override;
};

}  // namespace win32
