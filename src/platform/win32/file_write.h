// Writing to Win32 file handles.
#pragma once

#include <cstddef>

namespace win32 {

// Writes all `count` bytes to an open file handle, piece by piece, or raises:
// EOSError with the system's text when a write fails (a full disk reads
// "There is not enough space on the disk."), EWriteError when the system
// accepts a piece but takes none of it, so that a short write can never pass
// for a whole one, whatever the caller does with the stream's count.
void WriteToFile(void* file, const void* buffer, std::size_t count);

}  // namespace win32
