// The encoders that the benchmark compares. Each is prepared from an image
// before timing; Encode then does exactly the work that is timed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "bgr_image.h"

namespace bench {

class Encoder {
public:
    virtual ~Encoder() = default;

    virtual std::string_view Name() const = 0;

    // Encodes the prepared image, replacing the previous output.
    virtual void Encode() = 0;

    // The bytes that the last Encode produced.
    virtual std::span<const std::uint8_t> Output() const = 0;

    // The zlib stream of the last Encode, joined from its IDAT chunks.
    virtual std::vector<std::uint8_t> ZlibStream() const = 0;

    // The peak memory of the last Encode when the encoder accounts for it
    // itself (a child process's resident set); otherwise the heap tracker does.
    virtual std::optional<std::int64_t> OwnPeakBytes() const { return std::nullopt; }
    // Likewise the wall time of the last Encode (a child process's own).
    virtual std::optional<double> OwnMilliseconds() const { return std::nullopt; }
    // The median processor time of the Encodes so far, where it is measured:
    // less disturbed than wall time by other work waiting for the processor.
    virtual std::optional<double> MedianProcessorMilliseconds() const { return std::nullopt; }
};

// Our encoder as the program drives it: the image imported from a 24-bit
// bottom-up bitmap, saved with the default settings.
std::unique_ptr<Encoder> MakeOursEncoder(const BgrImage& image);

// libpng with the program's settings: Sub on every line, level 7, default
// strategy, IDAT chunks of 65535 bytes.
std::unique_ptr<Encoder> MakeLibpngEncoder(const BgrImage& image);

// Bare zlib over lines that were Sub-filtered beforehand.
std::unique_ptr<Encoder> MakeFloorEncoder(const BgrImage& image);

// Whole processes on the image written as a 24-bit BMP file: png-encode,
// and png-peer's libpng and floor programs at the same settings.
std::unique_ptr<Encoder> MakeOursProcess(const BgrImage& image);
std::unique_ptr<Encoder> MakeLibpngProcess(const BgrImage& image);
std::unique_ptr<Encoder> MakeFloorProcess(const BgrImage& image);

// The capture path: a bitmap in the screen's 32-bit format saved to a file.
// Ours imports it into a fresh image and saves that safely (temporary file,
// then a move over the target) as the program does; libpng writes the same
// pixels straight to its file.
std::unique_ptr<Encoder> MakeOursCapture(const BgrImage& image);
std::unique_ptr<Encoder> MakeLibpngCapture(const BgrImage& image);

// The bytes of a file that a contender wrote.
std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path);

// Room for a PNG of the image even when deflate cannot shrink it, so that
// the output buffers never grow while an encode is timed.
std::size_t OutputCapacity(const BgrImage& image);

}  // namespace bench
