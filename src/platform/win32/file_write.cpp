#include "platform/win32/file_write.h"

#include <algorithm>

#include "core/sysutils.h"
#include "core/win32/os_error.h"
#include "platform/win32/window_api.h"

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
