// Files by the system's own path rules.
#pragma once

#include <memory>
#include <string>

#include "core/classes.h"

namespace platform {

// A file opened for writing.
class FileStream : public core::TStream {
public:
    // Returns once the data written so far are on the disk itself, not only
    // in the system's cache, so that a power cut cannot lose them.
    virtual void FlushToDisk() = 0;
};

// How far a move has gone when MoveReplacing returns.
enum class MoveDurability {
    Cached,          // in the system's cache: a power cut may still undo it
    WrittenThrough,  // on the disk
};

// Failures raise EOSError carrying the system's description of the error.
class FileSystem {
public:
    virtual ~FileSystem() = default;
    // The absolute form of a path, relative to the current folder; an empty
    // path stays empty. One that cannot be made absolute raises EOSError,
    // never comes back as it was.
    virtual std::string ExpandFileName(const std::string& path) const = 0;
    // Creates a folder and its missing parents; the outcome is not reported.
    virtual void ForceDirectories(const std::string& path) = 0;
    // Creates or truncates a file, opened for writing without sharing.
    virtual std::unique_ptr<FileStream> CreateFileStream(const std::string& path) = 0;
    // Moves a file over another, replacing it. Moving the data is another
    // matter: those of a file not flushed may be lost at a power cut, under
    // either name.
    virtual void MoveReplacing(const std::string& from, const std::string& to, MoveDurability durability) = 0;
    virtual void RemoveFile(const std::string& path) = 0;
    // The system's description of a malformed name, for names the program
    // refuses before the system would misread them.
    virtual std::string InvalidNameText() const = 0;
};

}  // namespace platform
