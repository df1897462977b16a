/*
 * BmpFile reads a BMP's headers once, when it is constructed. It reads at most HeaderBytes from
 * the start of the file and hands them, with the file's size, to ReadBmpLayout. GetDIBits then
 * reads pixel rows from the open file on demand. A request matching the stored layout is met by
 * one read of the whole pixel block into the caller's buffer. Any other request fetches rows one
 * by one through ReadStoredRow. FPosition remembers where the next read starts, so rows asked for
 * in file order need no seek, and it is reset to UnknownPosition whenever a seek or read fails or
 * the block read moves the file.
 */
#include "tools/png-encode/bmp_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <vector>

#include "core/memory_dib.h"

namespace bmp {
namespace {

// An errno of 0 is replaced by EIO, so a failure that set no error still carries a message.
[[noreturn]] void RefuseUnreadable(int error) { throw EBmpError(std::strerror(error != 0 ? error : EIO)); }

std::FILE* OpenForReading(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) RefuseUnreadable(errno);
    // Rows are read straight into their targets, never through a stdio buffer.
    std::setvbuf(file, nullptr, _IONBF, 0);
    return file;
}

// The size on disk is what ReadBmpLayout checks the pixel offset and the row count against.
std::uint64_t SizeOf(const std::string& path) {
    std::error_code error;
    const std::uint64_t size = std::filesystem::file_size(path, error);
    if (error) throw EBmpError(error.message());
    return size;
}

BmpLayout ReadLayout(std::FILE* file, std::uint64_t fileSize) {
    // A file shorter than HeaderBytes is read only as far as it goes; ReadBmpLayout itself refuses
    // whatever is then missing.
    std::vector<std::uint8_t> head(static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, HeaderBytes)));
    // Cleared first, so a short read at end of file, which sets no errno, reports EIO rather than
    // a stale error.
    errno = 0;
    if (std::fread(head.data(), 1, head.size(), file) != head.size()) RefuseUnreadable(errno);
    return ReadBmpLayout(head, fileSize);
}

}  // namespace

// FFile is declared before FLayout, so the file is open before the layout is read. If ReadLayout
// throws, the already built FFile closes the file.
BmpFile::BmpFile(const std::string& path)
    : FFile(OpenForReading(path), &std::fclose), FLayout(ReadLayout(FFile.get(), SizeOf(path))) {}

core::BitmapRecord BmpFile::Record() const {
    return {FLayout.format.width, FLayout.format.height, FLayout.format.bitCount};
}

const std::uint8_t* BmpFile::ReadStoredRow(int y, std::uint8_t* buffer) const {
    const auto rowBytes =
        static_cast<std::size_t>(core::MemoryDib::RowBytes(FLayout.format.width, FLayout.format.bitCount));
    const std::uint64_t offset = FLayout.StoredRowOffset(y);
    // Rows asked for in the file's order need no seek between them.
    if (offset != FPosition) {
        // Marked unknown before seeking, so a failed seek cannot leave a stale position behind.
        FPosition = UnknownPosition;
        // fseek takes a long, so a larger offset is refused rather than truncated.
        if (offset > static_cast<std::uint64_t>(std::numeric_limits<long>::max()) ||
            std::fseek(FFile.get(), static_cast<long>(offset), SEEK_SET) != 0)
            return nullptr;
    }
    if (std::fread(buffer, 1, rowBytes, FFile.get()) != rowBytes) {
        FPosition = UnknownPosition;
        return nullptr;
    }
    // A row at offset 1078 with 40 bytes leaves 1118, where the next stored row starts. The next
    // row in file order then matches and skips the seek.
    FPosition = offset + rowBytes;
    return buffer;
}

// The whole picture asked for as the file stores it: every row in the file's
// order and format, as an import asks for a bitmap that needs no conversion.
bool BmpFile::AsksForTheStoredRows(int startScan, int scanLines, const core::BitmapInfo& info) const {
    const core::DibFormat& format = FLayout.format;
    const core::BitmapInfoHeader& header = info.bmiHeader;
    // A negative height marks rows stored top-down; the row count is its magnitude.
    const int height = format.height < 0 ? -format.height : format.height;
    return (format.bitCount <= 8 || format.bitCount == 24) && header.biBitCount == format.bitCount &&
           header.biWidth == format.width && header.biHeight == format.height && startScan == 0 && scanLines == height;
}

bool BmpFile::ReadStoredRows(void* bits) const {
    const core::DibFormat& format = FLayout.format;
    const auto bytes = static_cast<std::size_t>(core::MemoryDib::RowBytes(format.width, format.bitCount)) *
                       static_cast<std::size_t>(format.height < 0 ? -format.height : format.height);
    // The block read moves the file, so single-row reads afterwards must seek again.
    FPosition = UnknownPosition;
    return FLayout.pixelOffset <= static_cast<std::uint64_t>(std::numeric_limits<long>::max()) &&
           std::fseek(FFile.get(), static_cast<long>(FLayout.pixelOffset), SEEK_SET) == 0 &&
           std::fread(bits, 1, bytes, FFile.get()) == bytes;
}

int BmpFile::GetDIBits(int startScan, int scanLines, void* bits, core::BitmapInfo& info) const {
    // Such a request is met by one read; the conversion then finds every row in place.
    if (AsksForTheStoredRows(startScan, scanLines, info)) {
        if (!ReadStoredRows(bits)) return 0;
        // The rows already sit in bits, so the row source returns each in-place pointer unchanged.
        return core::ConvertDibRows(FLayout.format, startScan, scanLines, bits, info,
                                    [](int, std::uint8_t* inPlace) { return inPlace; });
    }
    return core::ConvertDibRows(FLayout.format, startScan, scanLines, bits, info,
                                [this](int y, std::uint8_t* buffer) { return ReadStoredRow(y, buffer); });
}

}  // namespace bmp
