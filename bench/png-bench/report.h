// What the benchmark prints: one block per image, then the corpus summary
// checked against the encoder's targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// Order of the encoders in every result; the capture measure has no floor.
enum EncoderIndex : std::size_t { Ours = 0, Libpng = 1, Floor = 2 };

// What is measured: the encode into memory, the whole png-encode process
// against its peers, or the program's capture path against libpng.
enum class MeasureKind { InMemory, Process, Capture };

struct EncoderResult {
    std::string name;
    double medianMs = 0;
    std::optional<double> medianProcessorMs;  // processes only
    std::size_t outputBytes = 0;
    // In memory and on the capture path: the peak live heap during one
    // encode beyond what was live before. As a process: the peak resident set.
    std::int64_t memoryBytes = 0;
};

struct ImageResult {
    std::string file;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint64_t rawBytes = 0;
    std::uint64_t pixelBufferBytes = 0;   // one image buffer: 24-bit rows padded to 4 bytes
    std::vector<EncoderResult> encoders;  // indexed by EncoderIndex
    std::string streamMismatch;           // empty when every encoder wrote the same zlib stream
};

void PrintRunHeader(MeasureKind kind, const std::string& folder, std::size_t imageCount, int repeat);
void PrintImage(MeasureKind kind, const ImageResult& image);
void PrintSummary(MeasureKind kind, const std::vector<ImageResult>& images);

}  // namespace bench
