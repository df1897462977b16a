// Whole programs as contenders: each Encode runs one to the end.
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "encoder.h"
#include "idat_data.h"
#include "scratch_folder.h"
#include "timing.h"

namespace bench {
namespace {

class ScratchFolderOwner {
public:
    ScratchFolderOwner() {
        std::string pattern = (std::filesystem::temp_directory_path() / "png-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
        FPath = pattern;
    }
    ~ScratchFolderOwner() {
        std::error_code ignored;
        std::filesystem::remove_all(FPath, ignored);
    }
    const std::filesystem::path& Path() const { return FPath; }

private:
    std::filesystem::path FPath;
};

// The command line as /bin/sh reads it: every argument in single quotes.
std::string ShellCommand(const std::vector<std::string>& arguments) {
    std::string command;
    for (const std::string& argument : arguments) {
        command += command.empty() ? "'" : " '";
        for (const char c : argument) command += c == '\'' ? std::string("'\\''") : std::string(1, c);
        command += "'";
    }
    return command;
}

// A program that turns a BMP file into an output file, run as a child
// process through run-measured, which reports the program's wall time,
// processor time and peak resident memory: the start of the shell and of
// run-measured is not part of them.
class ProcessEncoder final : public Encoder {
public:
    ProcessEncoder(std::string_view name, std::vector<std::string> arguments, std::filesystem::path output,
                   bool pngOutput)
        : FName(name), FArguments(std::move(arguments)), FOutput(std::move(output)), FPngOutput(pngOutput) {}

    std::string_view Name() const override { return FName; }

    void Encode() override {
        std::vector<std::string> command{TIVALO_RUN_MEASURED};
        command.insert(command.end(), FArguments.begin(), FArguments.end());
        std::FILE* report = popen(ShellCommand(command).c_str(), "r");
        if (report == nullptr) throw std::runtime_error("cannot start " + FArguments[0]);
        double milliseconds = 0, processorMilliseconds = 0;
        long long peakKiB = 0;
        const bool read = std::fscanf(report, "%lf %lf %lld", &milliseconds, &processorMilliseconds, &peakKiB) == 3;
        if (pclose(report) != 0 || !read) throw std::runtime_error(FArguments[0] + " failed");
        FMilliseconds = milliseconds;
        FProcessorMilliseconds.push_back(processorMilliseconds);
        FPeakBytes = peakKiB * 1024;
    }

    std::span<const std::uint8_t> Output() const override {
        FBytes = ReadWholeFile(FOutput);
        return FBytes;
    }
    std::vector<std::uint8_t> ZlibStream() const override {
        Output();
        return FPngOutput ? JoinedIdatData(FBytes) : FBytes;
    }
    std::optional<std::int64_t> OwnPeakBytes() const override { return FPeakBytes; }
    std::optional<double> OwnMilliseconds() const override { return FMilliseconds; }
    std::optional<double> MedianProcessorMilliseconds() const override { return Median(FProcessorMilliseconds); }

private:
    std::string FName;
    std::vector<std::string> FArguments;
    std::filesystem::path FOutput;
    bool FPngOutput;
    std::int64_t FPeakBytes = 0;
    double FMilliseconds = 0;
    std::vector<double> FProcessorMilliseconds;  // of every run
    mutable std::vector<std::uint8_t> FBytes;
};

// The image as a 24-bit BMP file in the scratch folder, the input of every program.
std::filesystem::path BmpInput(const BgrImage& image) {
    std::filesystem::path path = ScratchFolder() / "input.bmp";
    WriteBmp(image, path);
    return path;
}

}  // namespace

const std::filesystem::path& ScratchFolder() {
    static const ScratchFolderOwner folder;
    return folder.Path();
}

std::unique_ptr<Encoder> MakeOursProcess(const BgrImage& image) {
    const auto output = ScratchFolder() / "ours.png";
    return std::make_unique<ProcessEncoder>(
        "ours", std::vector<std::string>{TIVALO_PNG_ENCODE, BmpInput(image), output}, output, true);
}

std::unique_ptr<Encoder> MakeLibpngProcess(const BgrImage& image) {
    const auto output = ScratchFolder() / "libpng.png";
    return std::make_unique<ProcessEncoder>(
        "libpng", std::vector<std::string>{TIVALO_PNG_PEER, "libpng", BmpInput(image), output}, output, true);
}

std::unique_ptr<Encoder> MakeFloorProcess(const BgrImage& image) {
    const auto output = ScratchFolder() / "floor.zlib";
    return std::make_unique<ProcessEncoder>(
        "floor", std::vector<std::string>{TIVALO_PNG_PEER, "floor", BmpInput(image), output}, output, false);
}

}  // namespace bench
