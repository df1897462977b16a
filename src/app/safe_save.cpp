#include "app/safe_save.h"

#include <string_view>

#include "core/sysutils.h"
#include "core/windows_names.h"

namespace app {
namespace {

[[noreturn]] void CannotCreate(const std::string& target, const std::string& reason) {
    throw core::CannotCreateFileError(target, reason);
}

[[noreturn]] void CannotWrite(const std::string& target, const std::string& reason) {
    throw core::EWriteError(core::Format("Cannot write file \"%s\". %s", {target, reason}));
}

// Writes the graphic and flushes it to the disk: once the temporary file is
// moved over the target, a power cut must not leave the target empty or
// holding zeros, as a file whose data were still cached can be.
void WriteTemporary(core::TGraphic& graphic, platform::FileSystem& files, const std::string& temporary,
                    const std::string& target) {
    std::unique_ptr<platform::FileStream> stream;
    try {
        stream = files.CreateFileStream(temporary);
    } catch (const core::EOSError& error) {
        CannotCreate(target, error.Message());
    }
    try {
        graphic.SaveToStream(*stream);
        stream->FlushToDisk();
    } catch (const core::EOSError& error) {
        CannotWrite(target, error.Message());
    } catch (const core::EWriteError& error) {
        CannotWrite(target, error.Message());
    }
}

// The temporary name used while saving `target`: beside it, so the final
// move stays on one volume. Names hold at most 255 UTF-16 units, so the
// temporary one keeps only what fits of a long target name.
std::string TemporaryFileName(const std::string& target) {
    constexpr std::string_view Prefix = "~";
    constexpr std::string_view Suffix = ".tmp";
    const std::size_t nameStart = target.find_last_of("\\/:") + 1;
    const std::string name =
        winnames::LeadingUtf16Units(target.substr(nameStart), winnames::MaxNameUnits - Prefix.size() - Suffix.size());
    return target.substr(0, nameStart).append(Prefix).append(name).append(Suffix);
}

}  // namespace

void SaveGraphicSafely(core::TGraphic& graphic, platform::FileSystem& files, const std::string& fileName) {
    const std::string target = files.ExpandFileName(fileName);
    const std::string temporary = TemporaryFileName(target);
    try {
        WriteTemporary(graphic, files, temporary, target);
        files.MoveReplacing(temporary, target, platform::MoveDurability::WrittenThrough);
    } catch (const core::EOSError& error) {
        files.RemoveFile(temporary);
        CannotCreate(target, error.Message());
    } catch (...) {
        files.RemoveFile(temporary);
        throw;
    }
}

}  // namespace app
