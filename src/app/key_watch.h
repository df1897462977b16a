// The asynchronous key state as this program alone sees it.
#pragma once

#include <array>
#include <cstdint>

#include "platform/input.h"

namespace app {

// The system's pressed-since bit is shared by every program of the session,
// and whichever program queries a key first clears it: a game overlay or a
// second screenshot tool that polls the keyboard would take every press. So
// the program also remembers what it saw of each key at its own previous
// query, and counts a key that is down now and was up then as pressed since.
class KeyWatch {
public:
    explicit KeyWatch(platform::Input& input) : FInput(input) {}

    // Bit 15: the key is down; bit 0: pressed since this program last
    // queried it. The query clears bit 0, as the system's does.
    std::uint16_t Query(std::uint8_t virtualKey) {
        const std::uint16_t state = FInput.AsyncKeyState(virtualKey);
        const bool down = (state & 0x8000) != 0;
        const bool pressedSince = (state & 0x0001) != 0 || (down && !FSeenDown[virtualKey]);
        FSeenDown[virtualKey] = down;
        return static_cast<std::uint16_t>((down ? 0x8000 : 0) | (pressedSince ? 0x0001 : 0));
    }

private:
    platform::Input& FInput;
    std::array<bool, 256> FSeenDown{};
};

}  // namespace app
