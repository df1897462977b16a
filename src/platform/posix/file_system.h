// Files by the host's POSIX rules, for the tools that run on the build host.
#pragma once

#include "platform/files.h"

namespace posix {

class PosixFileSystem final : public platform::FileSystem {
public:
    // Raises EOSError for a relative path when the current folder is gone.
    std::string ExpandFileName(const std::string& path) const override;
    std::string InvalidNameText() const override;
    void ForceDirectories(const std::string& path) override;
    std::unique_ptr<platform::FileStream> CreateFileStream(const std::string& path) override;
    void MoveReplacing(const std::string& from, const std::string& to, platform::MoveDurability durability) override;
    void RemoveFile(const std::string& path) override;
};

}  // namespace posix
