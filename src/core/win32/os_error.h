// The one way a failed Win32 call becomes an error of the program:
// core::EOSError carrying the system's own description of the error code.
#pragma once

#include <string>

namespace win32 {

// The system's description of an error code, without the trailing line break.
std::string SystemErrorText(unsigned long code);

[[noreturn]] void RaiseOSError(unsigned long code);

// The same for the calling thread's last error (GetLastError). When the
// failed call set none, the error says that a call failed.
[[noreturn]] void RaiseLastOSError();

// The same, for calls (GDI's among them) that fail without setting an error:
// `whenNoneSet` describes the failure then.
[[noreturn]] void RaiseLastOSError(unsigned long whenNoneSet);

// Returns `result`, or raises the last error when it is the failure value:
// 0, null or FALSE.
template <class T>
T CheckOS(T result) {
    if (!result) RaiseLastOSError();
    return result;
}

}  // namespace win32
