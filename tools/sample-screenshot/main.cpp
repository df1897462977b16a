// sample-screenshot: writes a made-up desktop, or with --photo a made-up
// photograph, as a 32-bit BMP file, the same bytes on every run, for trying
// the encoder on something screen-like (or, with a photograph's grain, on
// something that compresses poorly).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/common/write_file.h"

namespace {

// WIDTH and HEIGHT must be given together or not at all; without them the image is 1280 by 720.
constexpr std::string_view Usage = "usage: sample-screenshot [--photo] OUT.bmp [WIDTH HEIGHT]";
// At 8192 by 8192 the pixel bytes come to 4 * 8192 * 8192 = 268435456, so with the 54 header bytes
// EncodeBmp's sizes still fit in 32 bits.
constexpr int MaxSide = 8192;

using Pixel = std::uint32_t;  // 0x00RRGGBB, as a 32-bit BMP stores it

// Each channel is masked to 8 bits before packing, so an out-of-range value wraps instead of
// spilling into the next channel, e.g. Rgb(256, 0, 0) is 0.
constexpr Pixel Rgb(int r, int g, int b) { return static_cast<Pixel>((r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF)); }

struct Rect {
    int left, top, right, bottom;
};

class Canvas {
public:
    // Pixels start as zero (black) and are stored row by row, top row first, at index y * width +
    // x.
    Canvas(int width, int height) : FWidth(width), FHeight(height), FPixels(std::size_t(width) * height) {}

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // At and Set do no bounds checks; only Fill clips.
    Pixel At(int x, int y) const { return FPixels[std::size_t(y) * FWidth + x]; }
    void Set(int x, int y, Pixel color) { FPixels[std::size_t(y) * FWidth + x] = color; }

    // Right and bottom are exclusive and the rectangle is clipped to the canvas, so an empty,
    // inverted or off-canvas rectangle paints nothing.
    void Fill(Rect r, Pixel color) {
        for (int y = std::max(r.top, 0); y < std::min(r.bottom, FHeight); ++y)
            for (int x = std::max(r.left, 0); x < std::min(r.right, FWidth); ++x) Set(x, y, color);
    }

private:
    int FWidth;
    int FHeight;
    std::vector<Pixel> FPixels;
};

// A diagonal blue-to-teal wallpaper.
void PaintWallpaper(Canvas& canvas) {
    const int span = canvas.Width() + canvas.Height();
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            // x + y is at most span - 2, so t runs from 0 to 254; at 1280 by 720 the top-left
            // pixel is Rgb(20, 60, 140) and the bottom-right one is Rgb(62, 187, 224).
            const int t = 255 * (x + y) / span;
            canvas.Set(x, y, Rgb(20 + t / 6, 60 + t / 2, 140 + t / 3));
        }
}

// Lines of "words": dark runs of varying length, from a fixed pseudo-random sequence.
void PaintText(Canvas& canvas, Rect area, std::uint32_t seed) {
    std::uint32_t state = seed;
    auto next = [&state](int range) {
        // A linear congruential step; bits 16 and up are used because the low bits of this
        // generator repeat with short periods.
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 16) % static_cast<std::uint32_t>(range));
    };
    const int width = area.right - area.left;
    // Text lines are 8 pixels tall on a 16-pixel pitch, starting 8 below the area's top; a line
    // that would pass the bottom is not drawn.
    for (int y = area.top + 8, line = 0; y + 8 <= area.bottom; y += 16, ++line) {
        if (line % 6 == 5) continue;  // paragraph break
        // Ends each line up to a third of the width short of the right margin; the max keeps the
        // modulus above zero for areas narrower than 3 pixels.
        const int lineEnd = area.right - 8 - next(std::max(width / 3, 1));
        for (int x = area.left + 8; x < lineEnd;) {
            // Words are 12 to 61 pixels wide with 6-pixel gaps; the last word is cut off at
            // lineEnd.
            const int word = 12 + next(50);
            canvas.Fill({x, y, std::min(x + word, lineEnd), y + 8}, Rgb(40, 40, 48));
            x += word + 6;
        }
    }
}

void PaintWindow(Canvas& canvas, Rect frame, Pixel titleColor, std::uint32_t seed) {
    constexpr int TitleHeight = 24;
    // The grey frame is painted first so that, once the title bar and client area cover it, a
    // 1-pixel border remains; the rightmost of the three title buttons is red.
    canvas.Fill(frame, Rgb(90, 90, 100));
    canvas.Fill({frame.left + 1, frame.top + 1, frame.right - 1, frame.top + TitleHeight}, titleColor);
    for (int i = 0; i < 3; ++i) {
        const int right = frame.right - 6 - i * 22;
        canvas.Fill({right - 16, frame.top + 5, right, frame.top + 19}, i == 0 ? Rgb(200, 60, 50) : Rgb(220, 220, 225));
    }
    const Rect client{frame.left + 1, frame.top + TitleHeight, frame.right - 1, frame.bottom - 1};
    canvas.Fill(client, Rgb(250, 250, 248));
    PaintText(canvas, client, seed);
}

void PaintTaskbar(Canvas& canvas) {
    // The taskbar is the bottom 40 rows; on a shorter canvas top is negative and Fill clips it.
    const int top = canvas.Height() - 40;
    canvas.Fill({0, top, canvas.Width(), canvas.Height()}, Rgb(32, 34, 40));
    canvas.Fill({6, top + 6, 46, top + 34}, Rgb(0, 120, 215));
    for (int i = 0; i < 4; ++i) canvas.Fill({60 + i * 48, top + 8, 96 + i * 48, top + 32}, Rgb(70, 74, 84));
    canvas.Fill({canvas.Width() - 90, top + 14, canvas.Width() - 12, top + 26}, Rgb(200, 200, 205));
}

Canvas PaintDesktop(int width, int height) {
    Canvas canvas(width, height);
    PaintWallpaper(canvas);
    // Later windows cover earlier ones: at 1280 by 720 the first spans {106, 72, 746, 504} and the
    // second {533, 180, 1173, 612}, overlapping it. The fixed seeds 1 and 2 give the same text on
    // every run.
    PaintWindow(canvas, {width / 12, height / 10, width * 7 / 12, height * 7 / 10}, Rgb(0, 90, 170), 1);
    PaintWindow(canvas, {width * 5 / 12, height / 4, width * 11 / 12, height * 17 / 20}, Rgb(60, 130, 60), 2);
    PaintTaskbar(canvas);
    return canvas;
}

// A hill landscape under a sky: soft shapes, and on every pixel the grain
// of a camera sensor, which leaves deflate little to find.
Canvas PaintPhoto(int width, int height) {
    Canvas canvas(width, height);
    // A fixed seed, so the grain is the same on every run.
    std::uint32_t state = 7;
    auto grain = [&state] {
        state = state * 1664525u + 1013904223u;
        // The top 5 bits of the state give 0 to 31.
        return static_cast<int>(state >> 27) - 16;  // -16 .. 15
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
            const double hill = 0.55 + 0.08 * std::sin(u * 9.0) + 0.05 * std::sin(u * 23.0 + 1.7);
            const int shade = static_cast<int>(40 * std::sin(u * 57.0 + v * 31.0) * std::sin(v * 43.0 - u * 13.0));
            // Rows above the hill line are sky, brightening downwards; below it is ground,
            // modulated by the shade pattern.
            const int red = v < hill ? 110 + static_cast<int>(90 * v) : 70 + shade;
            const int green = v < hill ? 150 + static_cast<int>(70 * v) : 110 + shade;
            const int blue = v < hill ? 230 - static_cast<int>(40 * v) + shade / 4 : 40 + shade / 2;
            canvas.Set(x, y,
                       Rgb(std::clamp(red + grain(), 0, 255), std::clamp(green + grain(), 0, 255),
                           std::clamp(blue + grain(), 0, 255)));
        }
    }
    return canvas;
}

void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    // Writes the low byte first, as BMP fields are little-endian.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// BITMAPFILEHEADER and BITMAPINFOHEADER, then bottom-up BI_RGB rows.
std::vector<std::uint8_t> EncodeBmp(const Canvas& canvas) {
    constexpr std::uint32_t HeadersSize = 14 + 40;
    // A 32-bit row is always a multiple of 4 bytes long, so rows need no padding.
    const std::uint32_t pixelBytes = 4u * canvas.Width() * canvas.Height();
    std::vector<std::uint8_t> out;
    out.reserve(HeadersSize + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    // File size, the two reserved words, then the pixel data's offset right after the headers.
    for (std::uint32_t value : {HeadersSize + pixelBytes, 0u, HeadersSize}) Put(out, value, 4);
    Put(out, 40, 4);
    Put(out, static_cast<std::uint32_t>(canvas.Width()), 4);
    // A positive height marks the rows as stored bottom-up, which is why rows are written from the
    // last one up.
    Put(out, static_cast<std::uint32_t>(canvas.Height()), 4);
    Put(out, 1, 2);                                                                         // planes
    Put(out, 32, 2);                                                                        // bits per pixel
    // BI_RGB compression, image size, horizontal and vertical pixels per metre, and no colour
    // table.
    for (std::uint32_t value : {0u, pixelBytes, 3780u, 3780u, 0u, 0u}) Put(out, value, 4);  // 96 dpi
    for (int y = canvas.Height() - 1; y >= 0; --y)
        for (int x = 0; x < canvas.Width(); ++x) Put(out, canvas.At(x, y), 4);
    return out;
}

bool ParseSide(std::string_view text, int& side) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, side);
    // The whole text must be digits forming a number from 1 to MaxSide.
    return error == std::errc() && stop == end && side >= 1 && side <= MaxSide;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    // --photo is recognised only as the first argument.
    const bool photo = !arguments.empty() && arguments.front() == "--photo";
    if (photo) arguments.erase(arguments.begin());
    int width = 1280;
    int height = 720;
    // Any other argument starting with '-', in OUT's place, gets the usage line, so a later
    // --photo or --help is refused rather than taken as a file name.
    if ((arguments.size() != 1 && arguments.size() != 3) || arguments[0].starts_with('-')) {
        std::cerr << Usage << '\n';
        return 1;
    }
    if (arguments.size() == 3 && !(ParseSide(arguments[1], width) && ParseSide(arguments[2], height))) {
        std::cerr << "sample-screenshot: WIDTH and HEIGHT must be whole numbers from 1 to " << MaxSide << '\n';
        return 1;
    }
    const Canvas canvas = photo ? PaintPhoto(width, height) : PaintDesktop(width, height);
    if (!tools::WriteFileBytes(std::string(arguments[0]), EncodeBmp(canvas))) {
        std::cerr << "sample-screenshot: cannot write " << arguments[0] << '\n';
        return 1;
    }
    return 0;
}
