// Files by Win32's rules, with Unicode paths.
#pragma once

#include "platform/platform.h"

namespace win32 {

// Writes to an open file handle; a failed write raises the system's error
// (a full disk reads "There is not enough space on the disk."). Gives the
// bytes written, fewer only when the system took none of a piece.
std::size_t WriteToFile(void* file, const void* buffer, std::size_t count);

class Win32FileSystem final : public vcl::FileSystem {
public:
    std::string ExpandFileName(const std::string& path) const override;
    void ForceDirectories(const std::string& path) override;
    std::unique_ptr<vcl::TStream> CreateFile(const std::string& path) override;
    void ReplaceFile(const std::string& from, const std::string& to) override;
    void DeleteFile(const std::string& path) override;
};

}  // namespace win32
