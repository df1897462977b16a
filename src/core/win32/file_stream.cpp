// TFileStream over Win32 file handles, with Unicode names.
#include "core/win32/file_stream.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>

#include "core/classes.h"
#include "core/sysutils.h"
#include "core/win32/os_error.h"
#include "core/win32/wide_text.h"

namespace win32 {

void WriteToFile(void* file, const void* buffer, std::size_t count) {
    // WriteFile takes 32-bit counts.
    constexpr std::size_t MaxPiece = std::size_t{1} << 30;
    const auto* bytes = static_cast<const char*>(buffer);
    std::size_t written = 0;
    while (written < count) {
        const auto piece = static_cast<DWORD>(std::min(count - written, MaxPiece));
        DWORD done = 0;
        if (!WriteFile(file, bytes + written, piece, &done, nullptr)) RaiseLastOSError();
        // A piece taken in part is followed by the rest; one taken not at
        // all would be refused again and again.
        if (done == 0) throw core::EWriteError();
        written += done;
    }
}

}  // namespace win32

namespace core {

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
    win32::WriteToFile(reinterpret_cast<HANDLE>(FHandle), buffer, count);
    return count;
}

}  // namespace core
