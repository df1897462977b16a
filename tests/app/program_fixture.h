// The program on a simulated desktop: its main window, ready to capture.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/Unit52.h"
#include "platform/sim/simulated_desktop.h"
#include "support/libpng_decoder.h"
#include "support/png_chunks.h"
#include "support/test_folder.h"

namespace apptest {

inline constexpr int VK_PRINT_SCREEN = 0x2C;
// Items of the area list.
inline constexpr int AreaRegion = 1;
inline constexpr int AreaWindow = 2;
inline constexpr char ProgramFolder[] = "C:\\Program Files\\Tivalo\\";

// The pixel (x, y) of a decoded truecolour image as 0xRRGGBB.
inline std::uint32_t DecodedRgb(const testsupport::DecodedPng& image, std::uint32_t x, std::uint32_t y) {
    return (std::uint32_t{image.Sample(x, y, 0)} << 16) | (std::uint32_t{image.Sample(x, y, 1)} << 8) |
           image.Sample(x, y, 2);
}

// A window of another program filled with a pattern that differs at every pixel.
inline sim::ForeignWindow Patterned(core::TRect bounds, bool layered = false) {
    sim::ForeignWindow window{bounds};
    for (int y = bounds.Top; y < bounds.Bottom; ++y)
        for (int x = bounds.Left; x < bounds.Right; ++x)
            window.pixels.push_back(
                static_cast<sim::Rgb>((x * 7 & 0xFF) << 16 | (y * 5 & 0xFF) << 8 | ((x ^ y) & 0xFF)));
    window.layered = layered;
    return window;
}

class ProgramTest : public ::testing::Test {
protected:
    explicit ProgramTest(sim::DesktopSpec spec = {320, 240, 32}) : desktop(spec, root.Path()) {
        form = app::StartProgram(application);
        application.Run();
    }

    // Presses Print Screen, lets one tick see it, and releases it; then
    // waits for the save and its report.
    void PressPrintScreen() {
        desktop.PressKey(VK_PRINT_SCREEN);
        desktop.Tick();
        desktop.ReleaseKey(VK_PRINT_SCREEN);
        form->FinishSaves();
    }

    std::filesystem::path HostFile(const std::string& windowsPath) const { return desktop.HostPath(windowsPath); }
    std::filesystem::path OutputFile(const std::string& name) const {
        return HostFile(std::string(ProgramFolder) + "Output\\" + name);
    }
    bool Exists(const std::filesystem::path& path) const { return std::filesystem::exists(path); }

    testsupport::DecodedPng Decode(const std::filesystem::path& path) const {
        return testsupport::DecodeWithLibpng(testsupport::ReadFileBytes(path.string()));
    }

    // The image is what a plain screen copy of the rectangle takes.
    void ExpectCopiedScreen(const testsupport::DecodedPng& image, const core::TRect& rect) {
        ASSERT_EQ(image.width, static_cast<std::uint32_t>(rect.Width()));
        ASSERT_EQ(image.height, static_cast<std::uint32_t>(rect.Height()));
        for (int y = 0; y < rect.Height(); ++y)
            for (int x = 0; x < rect.Width(); ++x)
                ASSERT_EQ(DecodedRgb(image, x, y), desktop.CopiedPixel(rect.Left + x, rect.Top + y)) << x << "," << y;
    }

    void ExpectAllWhite(const testsupport::DecodedPng& image) {
        for (std::uint32_t y = 0; y < image.height; ++y)
            for (std::uint32_t x = 0; x < image.width; ++x)
                ASSERT_EQ(DecodedRgb(image, x, y), 0xFFFFFFu) << x << "," << y;
    }

    // The error boxes shown so far, as their texts.
    std::vector<std::string> ErrorTexts() const {
        std::vector<std::string> texts;
        for (const sim::MessageBoxRecord& box : desktop.MessageBoxes()) texts.push_back(box.text);
        return texts;
    }

    testsupport::TestFolder root;
    sim::SimulatedDesktop desktop;
    vcl::TApplication application{desktop};
    std::unique_ptr<app::TForm52> form;
};

}  // namespace apptest
