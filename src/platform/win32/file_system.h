// Files by Win32's rules, with Unicode paths of any length.
#pragma once

#include "platform/files.h"

namespace win32 {

class Win32FileSystem final : public platform::FileSystem {
public:
    std::string ExpandFileName(const std::string& path) const override;
    std::string InvalidNameText() const override;
    void ForceDirectories(const std::string& path) override;
    std::unique_ptr<platform::FileStream> CreateFileStream(const std::string& path) override;
    void MoveReplacing(const std::string& from, const std::string& to, platform::MoveDurability durability) override;
    void RemoveFile(const std::string& path) override;
};

}  // namespace win32
