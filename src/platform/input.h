// The keyboard and the mouse as the program reads them, and the session's hotkeys.
#pragma once

#include <cstdint>
#include <optional>

#include "core/types.h"

namespace platform {

// Modifier flags of a hotkey registration.
inline constexpr std::uint32_t ModAlt = 1, ModControl = 2, ModShift = 4;

// Windows 11 opens its own screen capture on Print Screen when the user's
// setting for it says so; from build 22621 on, a user who never chose gets it.
inline constexpr std::uint32_t FirstBuildSnippingOnPrintScreenByDefault = 22621;

// Whether Windows of `build` takes Print Screen for its screen capture, given
// the setting's stored value (none when the user never chose).
inline bool SnippingTakesPrintScreen(std::optional<std::uint32_t> storedValue, std::uint32_t build) {
    if (storedValue) return *storedValue != 0;
    return build >= FirstBuildSnippingOnPrintScreenByDefault;
}

class Input {
public:
    virtual ~Input() = default;
    // Bit 15: the key is down now; bit 0: pressed since the session's last
    // query of it, by any program. The query clears bit 0.
    virtual std::uint16_t AsyncKeyState(int virtualKey) = 0;
    // The key's state as of the message being handled; negative while down.
    virtual std::int16_t KeyState(int virtualKey) = 0;
    virtual core::TPoint CursorPos() const = 0;
    // A combination pressed anywhere reaches the window as a hotkey event
    // with `id`; false when another program holds it.
    virtual bool RegisterHotKey(core::HWND window, int id, std::uint32_t modifiers, std::uint32_t virtualKey) = 0;
    virtual bool UnregisterHotKey(core::HWND window, int id) = 0;
    // Whether Windows opens its own screen capture on Print Screen, as the
    // user's setting reads now; false when the setting cannot be read.
    virtual bool SystemTakesPrintScreen() const = 0;
};

}  // namespace platform
