// Icons from the program's own resources.
#pragma once

#include <memory>

#include "platform/windowing.h"
#include "platform/win32/window_handles.h"

namespace win32 {

// An icon resource's image nearest the size; empty when there is none.
UniqueIcon LoadIconImage(int resource, core::TSize size);

// The same, raising the system's error when there is none.
std::unique_ptr<platform::NativeIcon> IconFromResource(int resource, core::TSize size);

// The image of the program's first icon group at a square size, shared by the
// system (never destroyed); null when the program has no icon.
HICON FirstProgramIcon(HINSTANCE instance, int size);

// Icon resource 1 at the system's icon size, shared by the system.
HICON ApplicationIcon();

}  // namespace win32
