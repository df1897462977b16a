// The system's folder dialog, opened in the middle of the work area.
#pragma once

#include <cstdint>
#include <string>

#include "platform/system.h"

namespace app {

// The dialog's flags, and the message that tells its callback it exists.
inline constexpr std::uint32_t BIF_RETURNONLYFSDIRS = 1;
inline constexpr std::uint32_t BFFM_INITIALIZED = 1;

// Runs the folder dialog; `result` is the chosen folder's path (a drive root
// keeps its backslash, a long path is whole), or empty when the dialog is
// cancelled. A folder whose path the system cannot give is an error, and
// `result` is left as it was.
void BrowseForFolder(platform::System& system, const std::string& title, std::uint32_t flags, std::string& result);

// The dialog's callback: once the dialog exists, centres it in a rectangle of
// the work area's size placed at the screen's origin. Always 0.
int BrowseCallback(platform::System& system, core::HWND dialog, std::uint32_t message, std::intptr_t parameter,
                   std::intptr_t data);

}  // namespace app
