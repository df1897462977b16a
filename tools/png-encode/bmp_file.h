// A BMP file on disk read as a device bitmap, without loading it whole.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "core/graphics.h"
#include "tools/png-encode/bmp_reader.h"

namespace bmp {

// The headers are read and checked when the file opens; the rows are read
// each time GetDIBits asks for them, straight into the caller's buffer
// where they need no conversion. So converting the file into an image's
// pixel buffer holds no second copy of the pixels.
class BmpFile final : public core::DeviceBitmap {
public:
    // Raises EBmpError when the file cannot be read or is not a BMP that
    // ReadBmp accepts; the message is one line.
    explicit BmpFile(const std::string& path);

    core::BitmapRecord Record() const override;
    // Returns 0 also when a row cannot be read.
    int GetDIBits(int startScan, int scanLines, void* bits, core::BitmapInfo& info) const override;

private:
    bool AsksForTheStoredRows(int startScan, int scanLines, const core::BitmapInfo& info) const;
    bool ReadStoredRows(void* bits) const;
    const std::uint8_t* ReadStoredRow(int y, std::uint8_t* buffer) const;

    static constexpr std::uint64_t UnknownPosition = ~std::uint64_t{0};

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> FFile;
    BmpLayout FLayout;
    mutable std::uint64_t FPosition = UnknownPosition;  // where the next read starts
};

}  // namespace bmp
