// Text at the Win32 boundary: UTF-8 inside the program, UTF-16 for the system.
#pragma once

#include <string>

namespace win32 {

std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& utf16);

}  // namespace win32
