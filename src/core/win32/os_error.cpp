#include "core/win32/os_error.h"

#include <windows.h>

#include "core/sysutils.h"
#include "core/win32/wide_text.h"

namespace win32 {

std::string SystemErrorText(unsigned long code) {
    wchar_t* buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text(buffer ? buffer : L"", length);
    LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
    return text.empty() ? "Error " + std::to_string(code) : Narrow(text);
}

void RaiseOSError(unsigned long code) { throw core::EOSError(SystemErrorText(code)); }

void RaiseLastOSError() {
    const DWORD error = GetLastError();
    if (error == ERROR_SUCCESS) throw core::EOSError("A system call failed without giving a reason.");
    RaiseOSError(error);
}

void RaiseLastOSError(unsigned long whenNoneSet) {
    if (GetLastError() == ERROR_SUCCESS) RaiseOSError(whenNoneSet);
    RaiseLastOSError();
}

}  // namespace win32
