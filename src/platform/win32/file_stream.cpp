// TFileStream over Win32 file handles, with Unicode names.
#include "platform/win32/window_api.h"

#include "platform/vcl/classes.h"
#include "platform/vcl/sysutils.h"
#include "platform/win32/file_system.h"
#include "platform/win32/os_error.h"
#include "platform/win32/wide_text.h"

namespace vcl {

std::string ExpandFileName(const std::string& fileName) {
    const std::wstring wide = win32::Widen(fileName);
    const DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (length == 0) return fileName;
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
    full.resize(written);
    return win32::Narrow(full);
}

TFileStream::TFileStream(const std::string& fileName, Mode) {
    const HANDLE file = CreateFileW(win32::Widen(fileName).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        throw CannotCreateFileError(ExpandFileName(fileName), win32::SystemErrorText(error));
    }
    FHandle = reinterpret_cast<std::intptr_t>(file);
}

TFileStream::~TFileStream() { CloseHandle(reinterpret_cast<HANDLE>(FHandle)); }

std::size_t TFileStream::Write(const void* buffer, std::size_t count) {
    return win32::WriteToFile(reinterpret_cast<HANDLE>(FHandle), buffer, count);
}

}  // namespace vcl
