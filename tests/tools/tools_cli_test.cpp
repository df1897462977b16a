// Runs the built png-encode and sample-screenshot programs and checks their
// files with libpng and zlib.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/classes.h"
#include "png/png_image.h"
#include "support/libpng_decoder.h"
#include "support/png_chunks.h"
#include "tools/bmp_test_image.h"
#include "tools/png-encode/bmp_reader.h"

namespace {

namespace fs = std::filesystem;
using bmptest::HeaderKind;
using bmptest::TestImage;
using Bytes = std::vector<std::uint8_t>;

// Owns a unique folder made by mkdtemp and deletes it with all its contents on destruction.
// Copying is deleted, so only one object ever removes the folder.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp rewrites the XXXXXX in place, so the pattern needs a writable buffer, and the
        // string then holds the path it made.
        std::string pattern = (fs::temp_directory_path() / "tivalo-tools-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        FPath = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        // The error_code overload keeps removal failures from throwing out of the destructor.
        fs::remove_all(FPath, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& Path() const { return FPath; }
    std::string File(const std::string& name) const { return (FPath / name).string(); }

private:
    fs::path FPath;
};

// exitCode stays -1 when the child did not exit normally, for example when a signal ended it.
struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    // Reads until end of file or an error, then closes the descriptor. Standard output is read
    // completely before standard error.
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return text;
}

// Runs a program; a file size limit makes its writes past that size fail.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                     std::optional<rlim_t> fileSizeLimit = std::nullopt) {
    // execv takes non-const char pointers. The strings stay alive until execv runs, since the
    // child uses them right away.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        // All four pipe ends are closed after dup2 so that only the redirected descriptors keep
        // the write ends open in the child.
        close(out[0]), close(out[1]), close(err[0]), close(err[1]);
        if (fileSizeLimit) {
            std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
            const rlimit limit{*fileSizeLimit, *fileSizeLimit};
            // Soft and hard limits are both set, so the child can't raise the limit again.
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        execv(program.c_str(), argv.data());
        // Reached only if execv fails. The parent then sees exit code 127.
        _exit(127);
    }
    // The parent must close its copies of the write ends, or ReadAll would never see end of file.
    close(out[1]), close(err[1]);
    RunResult result;
    result.out = ReadAll(out[0]);
    result.err = ReadAll(err[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // WEXITSTATUS is only meaningful after a normal exit, so other endings are reported as -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

RunResult PngEncode(const std::vector<std::string>& arguments, std::optional<rlim_t> fileSizeLimit = std::nullopt) {
    return RunProgram(PNG_ENCODE_PATH, arguments, fileSizeLimit);
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before
    // any program reads the file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// True only when the single newline is the last character: "x\n" passes, while "" and "a\nb\n"
// fail.
bool IsOneLine(const std::string& text) { return !text.empty() && text.find('\n') == text.size() - 1; }

// What the capture path writes for the same bitmap, built without the BMP reader.
Bytes InProcessPng(const TestImage& image) {
    // The expected bytes come from the library's own PNG encoder run on the bitmap from MakeDib,
    // so the BMP reader is left out of the expected side.
    core::TBitmap bitmap(std::make_unique<core::MemoryDib>(bmptest::MakeDib(image)));
    png::TPNGObject png;
    png.Assign(&bitmap);
    core::TMemoryStream stream;
    png.SaveToStream(stream);
    return stream.Bytes();
}

void ExpectPixels(const testsupport::DecodedPng& decoded, const TestImage& image) {
    ASSERT_EQ(decoded.width, static_cast<std::uint32_t>(image.width));
    ASSERT_EQ(decoded.height, static_cast<std::uint32_t>(image.height));
    // Indexed pictures must come out as colour type 3 at the same bit depth, with the palette
    // filled out to 2^bitCount entries even when the table is shorter. Only the table's own
    // entries are compared, and samples are compared as raw indices.
    if (image.bitCount <= 8) {
        ASSERT_EQ(decoded.colorType, 3);
        ASSERT_EQ(decoded.bitDepth, image.bitCount);
        ASSERT_EQ(decoded.palette.size(), std::size_t{1} << image.bitCount);
        for (std::size_t i = 0; i < image.colors.size(); ++i) {
            const core::RGBQuad& color = image.colors[i];
            EXPECT_EQ(decoded.palette[i], (std::array<std::uint8_t, 3>{color.rgbRed, color.rgbGreen, color.rgbBlue}))
                << i;
        }
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                ASSERT_EQ(decoded.Sample(x, y, 0), image.pixels[static_cast<std::size_t>(y) * image.width + x])
                    << "x " << x << " y " << y;
        return;
    }
    // Other pictures must be 8-bit RGB, and every channel must match ExpectedRgb.
    ASSERT_EQ(decoded.colorType, 2);
    ASSERT_EQ(decoded.bitDepth, 8);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const auto rgb = bmptest::ExpectedRgb(image, x, y);
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(decoded.Sample(x, y, c), rgb[c]) << "x " << x << " y " << y << " c " << c;
        }
}

// A picture that barely compresses, for tests that need many IDAT bytes.
TestImage NoisyImage(int width, int height) {
    TestImage image = bmptest::MakeImage("Noisy", 24, width, height, false, HeaderKind::Info);
    // A fixed seed makes the noise the same on every run. `state >> 8` keeps 24 bits, which is
    // exactly the 0xRRGGBB range of a 24-bit pixel.
    std::uint32_t state = 12345;
    for (std::uint32_t& pixel : image.pixels) {
        state = state * 1103515245u + 12345u;
        pixel = state >> 8;
    }
    return image;
}

// file stays empty when the program left no output behind.
struct Encoded {
    RunResult run;
    Bytes file;
};

Encoded EncodeWith(const TempFolder& folder, const TestImage& image, std::vector<std::string> options) {
    WriteFile(folder.File("in.bmp"), bmptest::WriteBmp(image));
    // The options follow the two paths on the command line.
    std::vector<std::string> arguments{folder.File("in.bmp"), folder.File("out.png")};
    arguments.insert(arguments.end(), options.begin(), options.end());
    Encoded encoded{PngEncode(arguments), {}};
    // The output is only read if it exists, so refusals can be checked through run alone.
    if (fs::exists(folder.File("out.png"))) encoded.file = testsupport::ReadFileBytes(folder.File("out.png"));
    return encoded;
}

// Only the sizes of IDAT chunks, in file order.
std::vector<std::size_t> IdatSizes(const Bytes& file) {
    std::vector<std::size_t> sizes;
    for (const testsupport::RawChunk& chunk : testsupport::ReadChunks(file))
        if (chunk.type == "IDAT") sizes.push_back(chunk.data.size());
    return sizes;
}

// ---- Output of png-encode without options ----

std::vector<TestImage> CliCases() {
    using bmptest::Masks565;
    // Every bit count, all four header kinds, both row orders, a short 4-bit table, 5-5-5 by
    // default, 5-6-5 bitfields, and 32-bit masks with red in the low byte.
    std::vector<TestImage> cases = {
        bmptest::MakeImage("Bits1", 1, 13, 5, false, HeaderKind::Info),
        bmptest::MakeImage("Bits4ShortTableTopDown", 4, 13, 5, true, HeaderKind::V4, false, {}, 6),
        bmptest::MakeImage("Bits8V5", 8, 13, 5, false, HeaderKind::V5),
        bmptest::MakeImage("Bits16Rgb555", 16, 13, 5, false, HeaderKind::Info),
        bmptest::MakeImage("Bits16Fields565TopDown", 16, 13, 5, true, HeaderKind::Info, true, Masks565),
        bmptest::MakeImage("Bits24", 24, 13, 5, false, HeaderKind::Info),
        bmptest::MakeImage("Bits32RgbTopDown", 32, 13, 5, true, HeaderKind::V5),
        bmptest::MakeImage("Bits32FieldsSwapped", 32, 13, 5, false, HeaderKind::V4, true, {0xFF, 0xFF00, 0xFF0000}),
    };
    // Non-zero padding makes a reader that copies row padding into pixels fail the pixel checks.
    for (TestImage& image : cases) image.paddingByte = 0xA5;
    return cases;
}

class PngEncodeDefaults : public testing::TestWithParam<TestImage> {};

TEST_P(PngEncodeDefaults, WritesWhatTheCapturePathWritesWithTheBitmapsPixels) {
    const TempFolder folder;
    const Encoded encoded = EncodeWith(folder, GetParam(), {});
    ASSERT_EQ(encoded.run.exitCode, 0) << encoded.run.err;
    EXPECT_EQ(encoded.run.err, "");
    EXPECT_EQ(encoded.run.out, "");
    // The output must be byte for byte what the in-process encoder writes, and libpng must decode
    // it to the expected pixels.
    EXPECT_EQ(encoded.file, InProcessPng(GetParam()));
    const testsupport::DecodedPng decoded = testsupport::DecodeWithLibpng(encoded.file);
    EXPECT_EQ(decoded.interlace, 0);
    ExpectPixels(decoded, GetParam());
}

// Each case is named after its picture's name.
INSTANTIATE_TEST_SUITE_P(Layouts, PngEncodeDefaults, testing::ValuesIn(CliCases()),
                         [](const testing::TestParamInfo<TestImage>& info) { return info.param.name; });

// ---- Options ----

TEST(PngEncodeOptions, InterlaceSetsTheHeaderAndKeepsThePixels) {
    // Cases 2 and 5 are the 8-bit V5 picture and the 24-bit one, so one indexed and one RGB
    // picture are checked interlaced.
    for (const TestImage& image : {CliCases()[2], CliCases()[5]}) {
        const TempFolder folder;
        const Encoded encoded = EncodeWith(folder, image, {"--interlace"});
        ASSERT_EQ(encoded.run.exitCode, 0) << encoded.run.err;
        const std::vector<testsupport::RawChunk> chunks = testsupport::ReadChunks(encoded.file);
        ASSERT_EQ(chunks.front().type, "IHDR");
        // Byte 12 of IHDR data is the interlace method, after width, height, depth, colour type,
        // compression and filter.
        EXPECT_EQ(chunks.front().data[12], 1) << image.name;
        const testsupport::DecodedPng decoded = testsupport::DecodeWithLibpng(encoded.file);
        EXPECT_EQ(decoded.interlace, 1);
        ExpectPixels(decoded, image);
    }
}

TEST(PngEncodeOptions, IdatLimitCutsTheImageData) {
    const TempFolder folder;
    const TestImage image = NoisyImage(64, 48);
    // A 64 x 48 noisy picture barely compresses, leaving thousands of IDAT bytes, far more than
    // one 100-byte chunk.
    const Encoded encoded = EncodeWith(folder, image, {"--idat-limit", "100"});
    ASSERT_EQ(encoded.run.exitCode, 0) << encoded.run.err;
    const std::vector<std::size_t> sizes = IdatSizes(encoded.file);
    ASSERT_GE(sizes.size(), 3u);
    // Every chunk but the last must be cut at exactly the limit; the last holds the 1 to 100 bytes
    // left over.
    for (std::size_t i = 0; i + 1 < sizes.size(); ++i) EXPECT_EQ(sizes[i], 100u) << "chunk " << i;
    EXPECT_GE(sizes.back(), 1u);
    EXPECT_LE(sizes.back(), 100u);
    ExpectPixels(testsupport::DecodeWithLibpng(encoded.file), image);
}

// allowed lists the PNG filter type bytes, 0 to 4, that the option may lead to.
struct FilterCase {
    const char* name;
    const char* option;
    std::set<int> allowed;
};

void PrintTo(const FilterCase& filters, std::ostream* out) { *out << filters.option; }

class PngEncodeFilters : public testing::TestWithParam<FilterCase> {};

TEST_P(PngEncodeFilters, UsesOnlyTheChosenFilters) {
    const TempFolder folder;
    const TestImage image = bmptest::MakeImage("", 24, 13, 9, false, HeaderKind::Info);
    const Encoded encoded = EncodeWith(folder, image, {"--filters", GetParam().option});
    ASSERT_EQ(encoded.run.exitCode, 0) << encoded.run.err;
    const Bytes raw = testsupport::Inflate(testsupport::JoinedIdat(testsupport::ReadChunks(encoded.file)));
    // The picture is not interlaced, so each line is one filter byte plus 3 bytes per pixel: 1 +
    // 39 = 40 bytes for width 13, or 360 bytes for nine lines.
    const std::size_t lineBytes = 1 + 3 * static_cast<std::size_t>(image.width);
    ASSERT_EQ(raw.size(), lineBytes * image.height);
    for (int y = 0; y < image.height; ++y)
        EXPECT_TRUE(GetParam().allowed.contains(raw[y * lineBytes]))
            << "line " << y << " filter " << int(raw[y * lineBytes]);
    ExpectPixels(testsupport::DecodeWithLibpng(encoded.file), image);
}

INSTANTIATE_TEST_SUITE_P(Sets, PngEncodeFilters,
                         testing::Values(FilterCase{"None", "none", {0}}, FilterCase{"Sub", "sub", {1}},
                                         FilterCase{"Up", "up", {2}}, FilterCase{"Average", "average", {3}},
                                         FilterCase{"Paeth", "paeth", {4}},
                                         FilterCase{"NoneAndPaeth", "paeth,none", {0, 4}},
                                         FilterCase{"All", "none,sub,up,average,paeth", {0, 1, 2, 3, 4}}),
                         [](const testing::TestParamInfo<FilterCase>& info) { return info.param.name; });

struct LevelCase {
    const char* level;
    int zlibLevelFlag;  // the FLEVEL field zlib writes into the stream header
};

void PrintTo(const LevelCase& level, std::ostream* out) { *out << level.level; }

class PngEncodeLevels : public testing::TestWithParam<LevelCase> {};

TEST_P(PngEncodeLevels, ReachesZlib) {
    const TempFolder folder;
    const TestImage image = NoisyImage(32, 16);
    const Encoded encoded = EncodeWith(folder, image, {"--level", GetParam().level});
    ASSERT_EQ(encoded.run.exitCode, 0) << encoded.run.err;
    const Bytes idat = testsupport::JoinedIdat(testsupport::ReadChunks(encoded.file));
    ASSERT_GE(idat.size(), 2u);
    // The top two bits of the second zlib header byte are FLEVEL; zlib writes 0 for levels 0 and
    // 1, 1 for levels 2 to 5, 2 for 6 and 3 for 7 to 9.
    EXPECT_EQ(idat[1] >> 6, GetParam().zlibLevelFlag);
    if (std::string(GetParam().level) == "0") {
        // Stored deflate blocks add framing to the raw lines, so at level 0 the stream is larger
        // than what it inflates to.
        EXPECT_GT(idat.size(), testsupport::Inflate(idat).size());  // stored, not compressed
    }
    ExpectPixels(testsupport::DecodeWithLibpng(encoded.file), image);
}

INSTANTIATE_TEST_SUITE_P(Levels, PngEncodeLevels,
                         testing::Values(LevelCase{"0", 0}, LevelCase{"3", 1}, LevelCase{"6", 2}, LevelCase{"9", 3}),
                         [](const testing::TestParamInfo<LevelCase>& info) {
                             return std::string("Level") + info.param.level;
                         });

TEST(PngEncodeOptions, CombineInAnyOrder) {
    const TempFolder folder;
    // Case 1 is the top-down 4-bit V4 picture with a six-entry table; a 20-byte limit splits its
    // data into at least two chunks.
    const TestImage image = CliCases()[1];
    const Encoded encoded =
        EncodeWith(folder, image, {"--idat-limit", "20", "--interlace", "--level", "1", "--filters", "paeth,up"});
    ASSERT_EQ(encoded.run.exitCode, 0) << encoded.run.err;
    EXPECT_GE(IdatSizes(encoded.file).size(), 2u);
    ExpectPixels(testsupport::DecodeWithLibpng(encoded.file), image);
}

// ---- Refusals ----

struct BadRun {
    const char* name;
    std::vector<std::string> arguments;  // IN, OUT and DIR stand for paths in the test's folder
    std::optional<Bytes> input;          // written to IN when present
    bool usage = false;                  // answered with the usage line
};

// An 8-bit, 40-byte-header file that png-encode accepts, used as input wherever only the arguments
// should cause the refusal.
Bytes GoodBmp() { return bmptest::WriteBmp(bmptest::MakeImage("", 8, 13, 5, false, HeaderKind::Info)); }
// A good file with one DWORD overwritten at the given offset.
Bytes BmpWith(std::size_t at, std::uint32_t value) {
    Bytes file = GoodBmp();
    bmptest::Poke32(file, at, value);
    return file;
}
// Cut to half its length, so the pixel data ends early.
Bytes HalfBmp() {
    Bytes file = GoodBmp();
    file.resize(file.size() / 2);
    return file;
}

// Compression 1 is RLE8, and width 0x7FFFFFFF makes the pixel data far larger than the file.
// Entries marked true expect the usage line instead of an error message.
const BadRun BadRuns[] = {
    {"NotABmp", {"IN", "OUT"}, Bytes{'h', 'e', 'l', 'l', 'o', '\n'}},
    {"EmptyInput", {"IN", "OUT"}, Bytes{}},
    {"Truncated", {"IN", "OUT"}, HalfBmp()},
    {"Rle8", {"IN", "OUT"}, BmpWith(bmptest::offset::Compression, 1)},
    {"AbsurdSize", {"IN", "OUT"}, BmpWith(bmptest::offset::Width, 0x7FFFFFFF)},
    {"MissingInput", {"IN", "OUT"}, std::nullopt},
    {"InputIsAFolder", {"DIR", "OUT"}, std::nullopt},
    {"LevelTooHigh", {"IN", "OUT", "--level", "10"}, GoodBmp()},
    {"LevelNegative", {"IN", "OUT", "--level", "-1"}, GoodBmp()},
    {"LevelNotANumber", {"IN", "OUT", "--level", "7x"}, GoodBmp()},
    {"IdatLimitZero", {"IN", "OUT", "--idat-limit", "0"}, GoodBmp()},
    {"IdatLimitTooBig", {"IN", "OUT", "--idat-limit", "2147483648"}, GoodBmp()},
    {"UnknownFilter", {"IN", "OUT", "--filters", "sub,fast"}, GoodBmp()},
    {"NoFilters", {"IN", "OUT", "--filters", ""}, GoodBmp()},
    {"TrailingComma", {"IN", "OUT", "--filters", "sub,"}, GoodBmp()},
    {"UnknownOption", {"IN", "OUT", "--fast"}, GoodBmp(), true},
    {"OptionWithoutValue", {"IN", "OUT", "--level"}, GoodBmp(), true},
    {"NoArguments", {}, std::nullopt, true},
    {"OneFile", {"IN"}, GoodBmp(), true},
    {"ThreeFiles", {"IN", "OUT", "DIR/more.png"}, GoodBmp(), true},
    {"OutputFolderMissing", {"IN", "DIR/missing/out.png"}, GoodBmp()},
    {"OutputIsAFolder", {"IN", "DIR"}, GoodBmp()},
};

void PrintTo(const BadRun& run, std::ostream* out) { *out << run.name; }

class PngEncodeRefuses : public testing::TestWithParam<BadRun> {};

// Each refusal must exit with 1, print exactly one line to standard error and nothing to standard
// output, and leave no regular file at any path after the first argument.
TEST_P(PngEncodeRefuses, WithOneLineAndNoOutput) {
    const TempFolder folder;
    const BadRun& bad = GetParam();
    if (bad.input) WriteFile(folder.File("in.bmp"), *bad.input);
    std::vector<std::string> arguments;
    std::vector<std::string> outputs;
    for (const std::string& argument : bad.arguments) {
        // IN and OUT become the folder's in.bmp and out.png; other arguments pass through
        // unchanged.
        std::string path = argument == "IN"    ? folder.File("in.bmp")
                           : argument == "OUT" ? folder.File("out.png")
                                               : argument;
        // A DIR prefix is replaced by the folder's path, so "DIR/missing/out.png" points into a
        // folder that doesn't exist.
        if (path.starts_with("DIR")) path = folder.Path().string() + path.substr(3);
        arguments.push_back(path);
        // The first argument is found by address, not by value.
        if (&argument != &bad.arguments.front()) outputs.push_back(path);
    }
    const RunResult run = PngEncode(arguments);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(IsOneLine(run.err)) << run.err;
    EXPECT_TRUE(run.err.starts_with(bad.usage ? "usage: png-encode " : "png-encode: ")) << run.err;
    EXPECT_EQ(run.out, "");
    for (const std::string& output : outputs) EXPECT_FALSE(fs::is_regular_file(output)) << output;
}

INSTANTIATE_TEST_SUITE_P(BadRuns, PngEncodeRefuses, testing::ValuesIn(BadRuns),
                         [](const testing::TestParamInfo<BadRun>& info) { return info.param.name; });

// A bad input must not truncate or replace an output file that already exists.
TEST(PngEncode, LeavesAnExistingOutputAloneWhenTheInputIsBad) {
    const TempFolder folder;
    WriteFile(folder.File("in.bmp"), HalfBmp());
    const Bytes previous{'k', 'e', 'e', 'p'};
    WriteFile(folder.File("out.png"), previous);
    const RunResult run = PngEncode({folder.File("in.bmp"), folder.File("out.png")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(testsupport::ReadFileBytes(folder.File("out.png")), previous);
}

// Sends the bytes into a named pipe once a reader opens it; gives up after
// ten seconds without one, so a reader that never comes fails the test
// instead of hanging it.
void FeedPipe(const std::string& path, const Bytes& bytes) {
    int fd = -1;
    // Opening a FIFO for writing with O_NONBLOCK fails until a reader has it open. 1000 tries, 10
    // ms apart, give ten seconds.
    for (int attempt = 0; attempt < 1000 && fd < 0; ++attempt) {
        fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd < 0) usleep(10000);
    }
    // With no reader, the pipe is never written and the program under test fails on its own.
    if (fd < 0) return;
    // Clearing O_NONBLOCK makes the writes below wait for the reader instead of failing when the
    // pipe is full.
    fcntl(fd, F_SETFL, 0);
    for (std::size_t sent = 0; sent < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + sent, bytes.size() - sent);
        // An error, such as EPIPE when the reader closes early, ends the feeding.
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    close(fd);
}

// A pipe has no size to plan the reading by; its picture is encoded all the same.
TEST(PngEncode, ReadsTheBmpFromAPipe) {
    const TempFolder folder;
    const Bytes bmp = bmptest::WriteBmp(NoisyImage(64, 48));
    WriteFile(folder.File("in.bmp"), bmp);
    // Encoding the same bytes from a regular file first gives the reference output.
    ASSERT_EQ(PngEncode({folder.File("in.bmp"), folder.File("file.png")}).exitCode, 0);
    ASSERT_EQ(mkfifo(folder.File("pipe.bmp").c_str(), 0600), 0);
    std::signal(SIGPIPE, SIG_IGN);  // a reader that gives up early must not end the test program
    // The feeder must run alongside the program, since each side's open of the FIFO waits for the
    // other.
    std::thread feeder(FeedPipe, folder.File("pipe.bmp"), bmp);
    const RunResult run = PngEncode({folder.File("pipe.bmp"), folder.File("pipe.png")});
    feeder.join();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Reading from the pipe must give a PNG identical to the one read from the regular file.
    EXPECT_EQ(testsupport::ReadFileBytes(folder.File("pipe.png")), testsupport::ReadFileBytes(folder.File("file.png")));
}

TEST(PngEncode, RemovesThePartialOutputWhenWritingFails) {
    const TempFolder folder;
    WriteFile(folder.File("in.bmp"), bmptest::WriteBmp(NoisyImage(64, 48)));
    // The noisy picture's PNG is larger than the 1000-byte limit, so a write fails and the program
    // must exit with 1 and delete the file it began.
    const RunResult run = PngEncode({folder.File("in.bmp"), folder.File("out.png")}, 1000);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(IsOneLine(run.err)) << run.err;
    EXPECT_FALSE(fs::exists(folder.File("out.png")));
}

TEST(PngEncode, NamesTheOutputItCannotCreateWithTheSystemsReason) {
    const TempFolder folder;
    WriteFile(folder.File("in.bmp"), GoodBmp());
    const std::string missing = folder.File("no-such-folder/out.png");
    // The message quotes the path and then gives the system's text for the missing folder.
    EXPECT_EQ(PngEncode({folder.File("in.bmp"), missing}).err,
              "png-encode: Cannot create file \"" + missing + "\". No such file or directory\n");
}

// ---- sample-screenshot ----

RunResult SampleScreenshot(const std::vector<std::string>& arguments) {
    // Runs the program at SAMPLE_SCREENSHOT_PATH with no file size limit.
    return RunProgram(SAMPLE_SCREENSHOT_PATH, arguments);
}

TEST(SampleScreenshot, WritesTheSameDesktopEveryTime) {
    const TempFolder folder;
    // Two runs with the same arguments must give identical files.
    ASSERT_EQ(SampleScreenshot({folder.File("a.bmp"), "320", "200"}).exitCode, 0);
    ASSERT_EQ(SampleScreenshot({folder.File("b.bmp"), "320", "200"}).exitCode, 0);
    const Bytes file = testsupport::ReadFileBytes(folder.File("a.bmp"));
    EXPECT_EQ(file, testsupport::ReadFileBytes(folder.File("b.bmp")));
    const core::MemoryDib dib = bmp::ReadBmp(file);
    EXPECT_EQ(dib.Format().width, 320);
    EXPECT_EQ(dib.Format().height, 200);
    EXPECT_EQ(dib.Format().bitCount, 32);
    std::set<std::uint32_t> colours;
    // Assumes the pixels start at byte 54, right after a 40-byte header, four bytes per pixel. The
    // key packs blue, green and red and ignores the fourth byte.
    for (std::size_t at = 54; at + 4 <= file.size(); at += 4)
        colours.insert(file[at] | file[at + 1] << 8 | file[at + 2] << 16);
    EXPECT_GT(colours.size(), 20u);  // wallpaper shades, windows, text and taskbar
}

// A photograph's grain: nearly every pixel its own colour, and far more
// for deflate than the desktop's flat areas.
TEST(SampleScreenshot, APhotographHasTheGrainOfACamera) {
    const TempFolder folder;
    ASSERT_EQ(SampleScreenshot({"--photo", folder.File("a.bmp"), "320", "200"}).exitCode, 0);
    ASSERT_EQ(SampleScreenshot({"--photo", folder.File("b.bmp"), "320", "200"}).exitCode, 0);
    ASSERT_EQ(SampleScreenshot({folder.File("desktop.bmp"), "320", "200"}).exitCode, 0);
    const Bytes file = testsupport::ReadFileBytes(folder.File("a.bmp"));
    EXPECT_EQ(file, testsupport::ReadFileBytes(folder.File("b.bmp")));
    std::set<std::uint32_t> colours;
    for (std::size_t at = 54; at + 4 <= file.size(); at += 4)
        colours.insert(file[at] | file[at + 1] << 8 | file[at + 2] << 16);
    // More than a quarter of the 64000 pixels, over 16000, must have a colour of their own.
    EXPECT_GT(colours.size(), 320u * 200u / 4);
    ASSERT_EQ(PngEncode({folder.File("a.bmp"), folder.File("a.png")}).exitCode, 0);
    ASSERT_EQ(PngEncode({folder.File("desktop.bmp"), folder.File("desktop.png")}).exitCode, 0);
    // The photo's PNG must be more than four times the size of the desktop's.
    EXPECT_GT(fs::file_size(folder.File("a.png")), 4 * fs::file_size(folder.File("desktop.png")));
}

TEST(SampleScreenshot, DefaultsTo1280By720) {
    const TempFolder folder;
    // Given only an output path, the program picks the size itself.
    ASSERT_EQ(SampleScreenshot({folder.File("a.bmp")}).exitCode, 0);
    const core::MemoryDib dib = bmp::ReadBmp(testsupport::ReadFileBytes(folder.File("a.bmp")));
    EXPECT_EQ(dib.Format().width, 1280);
    EXPECT_EQ(dib.Format().height, 720);
}

TEST(SampleScreenshot, EncodesToThePixelsOfTheBmp) {
    const TempFolder folder;
    constexpr int Width = 300, Height = 180;
    ASSERT_EQ(SampleScreenshot({folder.File("a.bmp"), std::to_string(Width), std::to_string(Height)}).exitCode, 0);
    ASSERT_EQ(PngEncode({folder.File("a.bmp"), folder.File("a.png")}).exitCode, 0);
    const Bytes bmpFile = testsupport::ReadFileBytes(folder.File("a.bmp"));
    const testsupport::DecodedPng decoded =
        testsupport::DecodeWithLibpng(testsupport::ReadFileBytes(folder.File("a.png")));
    ASSERT_EQ(decoded.width, static_cast<std::uint32_t>(Width));
    ASSERT_EQ(decoded.height, static_cast<std::uint32_t>(Height));
    ASSERT_EQ(decoded.colorType, 2);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            // The BMP is bottom-up BGRA at byte 54, so PNG row y is stored row Height - 1 - y: row
            // 0 is stored row 179. Red, green and blue, c = 0..2, are bytes 2 - c.
            const std::uint8_t* bgra = &bmpFile[54 + 4 * (static_cast<std::size_t>(Height - 1 - y) * Width + x)];
            for (int c = 0; c < 3; ++c) ASSERT_EQ(decoded.Sample(x, y, c), bgra[2 - c]) << x << "," << y;
        }
}

TEST(SampleScreenshot, RefusesBadArguments) {
    const TempFolder folder;
    // No arguments, a width without height, zero width, a width that isn't a number, too wide, a
    // missing folder, --photo with no path, and --photo given twice.
    const std::vector<std::vector<std::string>> badArguments = {{},
                                                                {folder.File("a.bmp"), "320"},
                                                                {folder.File("a.bmp"), "0", "10"},
                                                                {folder.File("a.bmp"), "10", "wide"},
                                                                {folder.File("a.bmp"), "99999", "10"},
                                                                {folder.File("missing/a.bmp")},
                                                                {"--photo"},
                                                                {"--photo", "--photo", folder.File("a.bmp")}};
    for (const std::vector<std::string>& arguments : badArguments) {
        const RunResult run = SampleScreenshot(arguments);
        EXPECT_EQ(run.exitCode, 1) << testing::PrintToString(arguments);
        EXPECT_TRUE(IsOneLine(run.err)) << run.err;
    }
    // None of the refusals may leave a file or folder behind.
    EXPECT_TRUE(fs::is_empty(folder.Path()));
}

}  // namespace
