#include <gtest/gtest.h>

#include <optional>
#include <span>

#include "core/graphics.h"
#include "program_fixture.h"
#include "selector/Unit53.h"

namespace {

using apptest::DecodedRgb;
using apptest::Patterned;
using apptest::ProgramTest;

using apptest::AreaRegion;
using apptest::AreaWindow;

class CaptureSourcesTest : public ProgramTest {
protected:
    CaptureSourcesTest() : ProgramTest({640, 480, 32}) {}
};

TEST_F(CaptureSourcesTest, TheWholeScreenIsThePrimaryMonitorWithoutLayeredWindows) {
    desktop.AddMonitor({{640, 0, 1280, 480}, {640, 0, 1280, 480}});
    desktop.AddWindow(Patterned({100, 50, 400, 300}));
    desktop.AddWindow(sim::ForeignWindow{{300, 200, 500, 420}, 0x00FF00, {}, false, true});
    desktop.AddWindow(Patterned({600, 100, 700, 200}));
    PressPrintScreen();
    const testsupport::DecodedPng image = Decode(OutputFile("screen001.png"));
    EXPECT_EQ(image.colorType, 2);
    EXPECT_EQ(image.bitDepth, 8);
    ExpectCopiedScreen(image, {0, 0, 640, 480});
    EXPECT_NE(desktop.SeenPixel(350, 250), desktop.CopiedPixel(350, 250)) << "the layered window is really there";
}

TEST_F(CaptureSourcesTest, TheActiveWindowIsBroughtInFrontOfItsBackdropAndCopiedAlone) {
    const core::HWND target = desktop.AddWindow(Patterned({100, 80, 300, 220}));
    desktop.AddWindow(Patterned({250, 150, 450, 400}));  // covers part of the target
    desktop.Activate(target);
    desktop.AddWindow(Patterned({0, 0, 120, 100}));  // in front again, not active
    desktop.SelectItem(form->Handle(), "AreaCombo", AreaWindow);
    const std::size_t windows = desktop.ZOrder().size();
    PressPrintScreen();
    const testsupport::DecodedPng image = Decode(OutputFile("screen001.png"));
    ASSERT_EQ(image.width, 200u);
    ASSERT_EQ(image.height, 140u);
    const sim::ForeignWindow expected = Patterned({100, 80, 300, 220});
    for (std::uint32_t y = 0; y < 140; ++y)
        for (std::uint32_t x = 0; x < 200; ++x) ASSERT_EQ(DecodedRgb(image, x, y), expected.pixels[y * 200 + x]);
    EXPECT_EQ(desktop.ZOrder().size(), windows) << "no backdrop is left behind";
    EXPECT_EQ(desktop.ZOrder().front(), target);
}

TEST_F(CaptureSourcesTest, WhereTheActiveWindowLetsThroughTheBackdropShowsWhite) {
    const core::HWND target = desktop.AddWindow(Patterned({100, 80, 300, 220}, true));
    desktop.Activate(target);
    desktop.SelectItem(form->Handle(), "AreaCombo", AreaWindow);
    PressPrintScreen();
    ExpectAllWhite(Decode(OutputFile("screen001.png")));
}

TEST_F(CaptureSourcesTest, WithoutAnActiveWindowNothingIsWritten) {
    desktop.SelectItem(form->Handle(), "AreaCombo", AreaWindow);
    desktop.CloseWindow(form->Handle());
    ASSERT_EQ(desktop.Foreground(), 0u);
    PressPrintScreen();
    EXPECT_EQ(ErrorTexts(), std::vector<std::string>{"There is no active window to capture."});
    EXPECT_FALSE(Exists(OutputFile("screen001.png")));
    EXPECT_EQ(form->ShotNumber(), 1);
}

TEST_F(CaptureSourcesTest, ARegionCaptureCopiesWhatLiesBeneathTheSelectorAndBringsTheMainWindowBack) {
    desktop.AddWindow(Patterned({0, 0, 640, 440}));
    desktop.SelectItem(form->Handle(), "AreaCombo", AreaRegion);
    ASSERT_NE(form->CurrentSelector, nullptr);
    const core::HWND selector = form->CurrentSelector->Handle();
    EXPECT_FALSE(desktop.IsVisible(form->Handle()));
    EXPECT_EQ(desktop.Foreground(), selector);
    const std::optional<core::TRect> selectorBounds = desktop.Windows().OuterRect(selector);
    ASSERT_TRUE(selectorBounds);
    const core::TRect region = *selectorBounds;
    EXPECT_EQ(region.Width(), 455);
    EXPECT_EQ(region.Height(), 232);

    PressPrintScreen();
    ExpectCopiedScreen(Decode(OutputFile("screen001.png")), region);
    EXPECT_FALSE(desktop.IsVisible(selector));
    EXPECT_TRUE(desktop.IsVisible(form->Handle()));
    EXPECT_EQ(desktop.Foreground(), form->Handle());
    EXPECT_EQ(desktop.Border(selector), vcl::TBorderStyle::bsSizeToolWin);

    // Without picking a new region, the foreground window gives the rectangle.
    PressPrintScreen();
    const std::optional<core::TRect> mainWindow = desktop.Windows().OuterRect(form->Handle());
    ASSERT_TRUE(mainWindow);
    ExpectCopiedScreen(Decode(OutputFile("screen002.png")), *mainWindow);
    EXPECT_TRUE(desktop.IsVisible(form->Handle()));
}

class ScreenDepthTest : public ProgramTest, public ::testing::WithParamInterface<int> {
protected:
    ScreenDepthTest() : ProgramTest({96, 64, GetParam()}) {}
};

// The colour the screen's own format stores for an RGB colour.
sim::Rgb StoredColour(sim::SimulatedDesktop& desktop, sim::Rgb colour) {
    const auto bitmap = desktop.Screen().CreateScreenBitmap(1, 1);
    const int bitCount = bitmap->Record().bmBitsPixel;
    const int r = static_cast<int>(colour >> 16 & 0xFF), g = static_cast<int>(colour >> 8 & 0xFF),
              b = static_cast<int>(colour & 0xFF);
    if (bitCount == 16) {
        const int r5 = r >> 3, g6 = g >> 2, b5 = b >> 3;
        return static_cast<sim::Rgb>((r5 << 3 | r5 >> 2) << 16 | (g6 << 2 | g6 >> 4) << 8 | (b5 << 3 | b5 >> 2));
    }
    if (bitCount > 16) return colour;
    // The screen's palette, as the bitmap hands it out with its pixels.
    core::BitmapInfo info{};
    info.bmiHeader.biSize = sizeof(core::BitmapInfoHeader);
    info.bmiHeader.biWidth = 1;
    info.bmiHeader.biHeight = 1;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<std::uint16_t>(bitCount);
    std::uint32_t pixel = 0;
    EXPECT_EQ(bitmap->GetDIBits(0, 1, &pixel, info), 1);
    long best = -1;
    sim::Rgb nearest = 0;
    for (const core::RGBQuad& entry : std::span(info.bmiColors, std::size_t{1} << bitCount)) {
        const long dr = r - entry.rgbRed, dg = g - entry.rgbGreen, db = b - entry.rgbBlue;
        const long distance = dr * dr + dg * dg + db * db;
        if (best < 0 || distance < best) {
            best = distance;
            nearest = static_cast<sim::Rgb>(entry.rgbRed << 16 | entry.rgbGreen << 8 | entry.rgbBlue);
        }
    }
    return nearest;
}

TEST_P(ScreenDepthTest, CapturesKeepTheScreensFormat) {
    const int depth = GetParam();
    desktop.AddWindow(Patterned({5, 5, 90, 60}));
    PressPrintScreen();
    const testsupport::DecodedPng image = Decode(OutputFile("screen001.png"));
    ASSERT_EQ(image.width, 96u);
    ASSERT_EQ(image.height, 64u);
    EXPECT_EQ(image.colorType, depth <= 8 ? 3 : 2);
    EXPECT_EQ(image.bitDepth, depth <= 8 ? depth : 8);
    if (depth <= 8) {
        EXPECT_EQ(image.palette.size(), std::size_t{1} << depth);
    }
    for (std::uint32_t y = 0; y < 64; ++y)
        for (std::uint32_t x = 0; x < 96; ++x) {
            const sim::Rgb expected =
                StoredColour(desktop, desktop.CopiedPixel(static_cast<int>(x), static_cast<int>(y)));
            const sim::Rgb actual = depth <= 8 ? static_cast<sim::Rgb>(image.palette[image.Sample(x, y, 0)][0] << 16 |
                                                                       image.palette[image.Sample(x, y, 0)][1] << 8 |
                                                                       image.palette[image.Sample(x, y, 0)][2])
                                               : DecodedRgb(image, x, y);
            ASSERT_EQ(actual, expected) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Depths, ScreenDepthTest, ::testing::Values(32, 24, 16, 8, 4, 1));

}  // namespace
