// The Win32 user-interface headers, and the conversions between the
// system's handles and rectangles and the program's.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commctrl.h>

#include "core/types.h"

namespace win32 {

inline ::HWND ToHwnd(core::HWND window) noexcept { return reinterpret_cast<::HWND>(window); }
inline core::HWND FromHwnd(::HWND window) noexcept { return reinterpret_cast<core::HWND>(window); }

inline RECT ToRect(const core::TRect& rect) noexcept { return {rect.Left, rect.Top, rect.Right, rect.Bottom}; }
inline core::TRect FromRect(const RECT& rect) noexcept { return {rect.left, rect.top, rect.right, rect.bottom}; }

}  // namespace win32
