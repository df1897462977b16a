// png-encode: saves a BMP file as a PNG file the way a capture is saved: a
// fresh image with default settings imports the bitmap and saves itself.
// Options change the image's encoder settings before the save.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/graphics.h"
#include "core/memory_dib.h"
#include "core/sysutils.h"
#include "platform/posix/file_system.h"
#include "png/png_image.h"
#include "tools/png-encode/bmp_file.h"
#include "tools/png-encode/bmp_reader.h"

namespace {

// Printed to standard output for a lone --help or -h, and to standard error for any malformed
// command line.
constexpr std::string_view Usage =
    "usage: png-encode IN.bmp OUT.png [--filters none,sub,up,average,paeth] [--level 0-9] [--interlace] "
    "[--idat-limit N]";

// A malformed command line: answered with the usage line.
struct UsageError {};

// Any other failure, reported as one line.
class Failure : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Each unset optional leaves the image's own default for that encoder setting; input and output
// are the two non-option arguments, in the order given.
struct Options {
    std::string input;
    std::string output;
    std::optional<std::uint8_t> rowFilters;
    std::optional<std::uint8_t> deflateLevel;
    std::optional<std::int32_t> idatLimit;
    bool interlace = false;
};

// from_chars must consume the whole text, so "", "5x" and "+5" all fail, as does a value it cannot
// fit in 64 bits; the range is inclusive, e.g. "--level 10" gives: --level wants a whole number
// from 0 to 9, not "10".
std::int64_t ParseNumber(std::string_view option, std::string_view text, std::int64_t min, std::int64_t max) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || value < min || value > max)
        throw Failure(std::string(option) + " wants a whole number from " + std::to_string(min) + " to " +
                      std::to_string(max) + ", not \"" + std::string(text) + "\"");
    return value;
}

// Splits the list at commas and ORs together the FilterBit of each name, so "sub,paeth" yields
// FilterBit(pfSub) | FilterBit(pfPaeth) and a repeated name changes nothing; an empty list or a
// stray comma yields an empty name, which is rejected as unknown.
std::uint8_t ParseFilters(std::string_view list) {
    static constexpr std::pair<std::string_view, png::TFilter> Names[] = {{"none", png::pfNone},
                                                                          {"sub", png::pfSub},
                                                                          {"up", png::pfUp},
                                                                          {"average", png::pfAverage},
                                                                          {"paeth", png::pfPaeth}};
    std::uint8_t filters = 0;
    for (std::size_t start = 0;;) {
        const std::size_t comma = list.find(',', start);
        // For the last name the length is npos, which makes substr take the rest of the list.
        const std::string_view name = list.substr(start, comma == std::string_view::npos ? comma : comma - start);
        const auto* known = std::ranges::find(Names, name, &std::pair<std::string_view, png::TFilter>::first);
        if (known == std::end(Names))
            throw Failure("unknown filter \"" + std::string(name) + "\" (known: none, sub, up, average, paeth)");
        filters |= png::FilterBit(known->second);
        if (comma == std::string_view::npos) return filters;
        start = comma + 1;
    }
}

// Options may appear in any order, before, after or between the two file names; a repeated option
// keeps its last value. A lone "-" counts as a file name, since only longer arguments starting
// with '-' are taken as options.
Options ParseArguments(const std::vector<std::string_view>& arguments) {
    Options options;
    std::vector<std::string_view> files;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // Advances i past the option's value so the value is not also read as a file name; an
        // option at the very end has no value and gets the usage line.
        auto value = [&]() -> std::string_view {
            if (i + 1 == arguments.size()) throw UsageError();
            return arguments[++i];
        };
        if (argument == "--filters")
            options.rowFilters = ParseFilters(value());
        else if (argument == "--level")
            options.deflateLevel = static_cast<std::uint8_t>(ParseNumber(argument, value(), 0, 9));
        else if (argument == "--idat-limit")
            options.idatLimit = static_cast<std::int32_t>(ParseNumber(argument, value(), 1, INT32_MAX));
        else if (argument == "--interlace")
            options.interlace = true;
        else if (argument.size() > 1 && argument.front() == '-')
            throw UsageError();
        else
            files.push_back(argument);
    }
    if (files.size() != 2) throw UsageError();
    options.input = files[0];
    options.output = files[1];
    return options;
}

// Removes what a failed save left behind; devices and other special files stay.
void RemovePartialFile(const std::string& path) {
    std::error_code ignored;
    if (std::filesystem::is_regular_file(path, ignored)) std::filesystem::remove(path, ignored);
}

// Encoder settings are written to the image after Assign has taken the bitmap, and only those
// given on the command line.
void SavePng(core::TBitmap& bitmap, platform::FileSystem& files, const Options& options) {
    png::TPNGObject image;
    image.Assign(&bitmap);
    if (options.rowFilters) image.RowFilters = *options.rowFilters;
    if (options.deflateLevel) image.DeflateLevel = *options.deflateLevel;
    if (options.idatLimit) image.IdatLimit = *options.idatLimit;
    if (options.interlace) image.InterlaceMode = 1;
    std::unique_ptr<platform::FileStream> file;
    try {
        // Only a failure to create the output is reported through CannotCreateFileError, with the
        // file's expanded name.
        file = files.CreateFileStream(options.output);
    } catch (const core::EOSError& error) {
        // Nothing was created; the message names the file.
        throw core::CannotCreateFileError(files.ExpandFileName(options.output), error.Message());
    }
    try {
        image.SaveToStream(*file);
    } catch (const std::exception& error) {
        // The stream is closed before the partial file is removed, and the error text is prefixed
        // with the output path.
        file.reset();
        RemovePartialFile(options.output);
        throw Failure(options.output + ": " + error.what());
    }
}

// A pipe or a device: its bytes come once, in order, and their number is
// not known beforehand.
bool IsStream(const std::string& path) {
    std::error_code error;
    // With an error_code, status does not throw; a path it cannot stat gives a type that matches
    // none below, so the path is opened as an ordinary file.
    const std::filesystem::file_type type = std::filesystem::status(path, error).type();
    return type == std::filesystem::file_type::fifo || type == std::filesystem::file_type::character ||
           type == std::filesystem::file_type::socket;
}

// Reads 64 KiB blocks until fread returns 0; ferror then tells a read error from end of input. The
// unique_ptr closes the stream on every exit, including a throw.
std::vector<std::uint8_t> ReadStream(const std::string& path) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!stream) throw bmp::EBmpError(std::strerror(errno));
    std::vector<std::uint8_t> bytes;
    std::uint8_t block[1 << 16];
    while (const std::size_t count = std::fread(block, 1, sizeof block, stream.get()))
        bytes.insert(bytes.end(), block, block + count);
    if (std::ferror(stream.get())) throw bmp::EBmpError(std::strerror(errno));
    return bytes;
}

// A file is read where it lies, its rows straight into the image; a stream
// cannot be, so it is read whole first.
std::unique_ptr<core::DeviceBitmap> OpenBitmap(const std::string& path) {
    if (IsStream(path)) return std::make_unique<core::MemoryDib>(bmp::ReadBmp(ReadStream(path)));
    return std::make_unique<bmp::BmpFile>(path);
}

void Run(platform::FileSystem& files, const Options& options) {
    std::unique_ptr<core::DeviceBitmap> input;
    try {
        // Only EBmpError is given the input path as a prefix here; any other exception goes on to
        // main unchanged.
        input = OpenBitmap(options.input);
    } catch (const bmp::EBmpError& error) {
        throw Failure(options.input + ": " + error.what());
    }
    core::TBitmap bitmap(std::move(input));
    bitmap.Transparent = false;
    SavePng(bitmap, files, options);
}

// Error texts may span lines (some carry "\r\n"); the report stays on one.
std::string OneLine(std::string text) {
    // Each CR and LF becomes one space, so "\r\n" leaves two.
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    // --help counts only as the sole argument; among others it is an unknown option and gets the
    // usage line on standard error.
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        std::cout << Usage << '\n';
        return 0;
    }
    // The exit status is 0 on success and 1 for a usage error or any failure.
    try {
        posix::PosixFileSystem files;
        Run(files, ParseArguments(arguments));
        return 0;
    } catch (const UsageError&) {
        std::cerr << Usage << '\n';
    } catch (const std::exception& error) {
        std::cerr << "png-encode: " << OneLine(error.what()) << '\n';
    }
    return 1;
}
