#include "platform/posix/file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/sysutils.h"

namespace posix {
namespace {

[[noreturn]] void RaiseErrno(int error) { throw core::EOSError(std::strerror(error)); }

// A file descriptor, closed when its owner goes.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) noexcept : FFd(fd) {}
    ~FileDescriptor() { ::close(FFd); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const noexcept { return FFd; }

private:
    int FFd;
};

int OpenOrRaise(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0) RaiseErrno(errno);
    return fd;
}

void SyncOrRaise(int fd) {
    if (::fsync(fd) != 0) RaiseErrno(errno);
}

// A write that fails returns the count written so far, which WriteBuffer
// reports as a short write.
class PosixFileStream final : public platform::FileStream {
public:
    explicit PosixFileStream(int fd) noexcept : FFile(fd) {}

    std::size_t Write(const void* buffer, std::size_t count) override {
        const auto* bytes = static_cast<const char*>(buffer);
        std::size_t written = 0;
        while (written < count) {
            const ssize_t n = ::write(FFile.Get(), bytes + written, count - written);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            written += static_cast<std::size_t>(n);
        }
        return written;
    }

    void FlushToDisk() override { SyncOrRaise(FFile.Get()); }

private:
    FileDescriptor FFile;
};

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string PosixFileSystem::ExpandFileName(const std::string& path) const {
    if (path.empty() || path.front() == '/') return path;
    std::error_code error;
    const std::string folder = std::filesystem::current_path(error).string();
    if (error) RaiseErrno(error.value());
    return folder + (folder.back() == '/' ? "" : "/") + path;
}

std::string PosixFileSystem::InvalidNameText() const { return std::strerror(EINVAL); }

void PosixFileSystem::ForceDirectories(const std::string& path) {
    std::error_code ignored;  // a missing folder shows when a file is created in it
    std::filesystem::create_directories(path, ignored);
}

std::unique_ptr<platform::FileStream> PosixFileSystem::CreateFileStream(const std::string& path) {
    // Read and write: a FIFO opens without waiting for a reader.
    return std::make_unique<PosixFileStream>(OpenOrRaise(path, O_RDWR | O_CREAT | O_TRUNC));
}

void PosixFileSystem::MoveReplacing(const std::string& from, const std::string& to,
                                    platform::MoveDurability durability) {
    if (::rename(from.c_str(), to.c_str()) != 0) RaiseErrno(errno);
    // A rename is on the disk once the folder that holds the name is.
    if (durability == platform::MoveDurability::WrittenThrough) {
        const FileDescriptor folder(OpenOrRaise(FolderOf(to), O_RDONLY | O_DIRECTORY));
        SyncOrRaise(folder.Get());
    }
}

void PosixFileSystem::RemoveFile(const std::string& path) { ::unlink(path.c_str()); }

}  // namespace posix
