// Files by Windows path rules over a host folder: drive X: is root/X, a
// share \\server\share is root/UNC/server/share, and names are matched
// without regard to (ASCII) case, as on NTFS. Names are at most 255
// UTF-16 units long; device names (CON, NUL, COM1 ...) reach the device,
// not a file. A colon in a path's last name names a stream of the file
// before it, as on NTFS: "a:b.png" makes the file "a", empty, and writes
// the stream "b.png", which no listing of the folder shows. Streams are
// written and deleted by their names only: they are not moved, and stay
// behind when their file is moved or deleted.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "platform/files.h"
#include "platform/sim/win_path.h"

namespace sim {

class SimFileSystem final : public platform::FileSystem {
public:
    // Drive C: exists from the start, with the current folder C:\Users\Tivalo.
    explicit SimFileSystem(std::filesystem::path root);

    void MapDrive(char letter);
    // Writes fail with a full disk once this many more bytes have been
    // written to any volume; none: no limit.
    void SetFreeSpace(std::optional<std::uint64_t> bytes);
    int OpenFiles() const;
    // While held, creating a file waits, as on a slow disk: a save in the
    // background stays in progress until the test lets it go on.
    void HoldFileCreation(bool held);
    // Where a Windows path lives on the host; nothing is checked or created.
    std::filesystem::path HostPath(const std::string& windowsPath) const;

    std::string ExpandFileName(const std::string& path) const override;
    std::string InvalidNameText() const override;
    void ForceDirectories(const std::string& path) override;
    std::unique_ptr<core::TStream> CreateFileStream(const std::string& path) override;
    void MoveReplacing(const std::string& from, const std::string& to) override;
    void RemoveFile(const std::string& path) override;

private:
    std::filesystem::path VolumeRoot(const WinPath& path) const;
    std::filesystem::path Resolve(const WinPath& path) const;
    std::filesystem::path StreamFolder(const std::filesystem::path& hostFile) const;
    // The host path of a file, or of the stream a path names.
    std::filesystem::path ResolveTarget(const WinPath& path) const;
    // The host path of a file operation's target: raises the system's error
    // for a malformed name or a missing volume.
    std::filesystem::path Locate(const WinPath& path) const;
    void MakeFileOfStream(const WinPath& path);
    bool IsOpen(const std::filesystem::path& host) const { return FOpenFiles.count(host) != 0; }

    std::filesystem::path FRoot;
    WinPath FCurrentFolder;
    // Files are used from more than one thread: what changes is guarded.
    mutable std::mutex FLock;
    std::condition_variable FCreationAllowed;
    bool FCreationHeld = false;
    // Files opened without sharing by a live stream.
    std::set<std::filesystem::path> FOpenFiles;
    std::optional<std::uint64_t> FFreeSpace;
};

}  // namespace sim
