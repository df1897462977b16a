#include "platform/win32/win32_system.h"

namespace win32 {

Win32System::Win32System()
    : FWindows(::GetModuleHandleW(nullptr)), FApplication(::GetModuleHandleW(nullptr), FWindows) {}

}  // namespace win32
