// Monitors of different densities: the settings window and the About dialog
// lay out at their monitor's density; the region selector and the backdrop of
// a window capture keep their rectangles in physical pixels.
#include <gtest/gtest.h>

#include "program_fixture.h"
#include "selector/Unit53.h"

namespace {

using apptest::Patterned;
using apptest::ProgramTest;
using core::TRect;

using apptest::AreaRegion;
using apptest::AreaWindow;

// A 1024 x 768 primary at `primaryDpi`, and beside it on the right a second
// monitor of the same size at `secondDpi`.
sim::DesktopSpec Primary(int primaryDpi) {
    sim::DesktopSpec spec{1024, 768, 32};
    spec.dpi = primaryDpi;
    return spec;
}

class MixedDpiTest : public ProgramTest {
protected:
    MixedDpiTest(int primaryDpi, int secondDpi) : ProgramTest(Primary(primaryDpi)) {
        desktop.AddMonitor({Second, {1024, 0, 2048, 728}, secondDpi});
    }

    static constexpr TRect Second{1024, 0, 2048, 768};
};

// 150 % on the right, as a laptop with a 4K monitor beside it.
class DenserSecondMonitorTest : public MixedDpiTest {
protected:
    DenserSecondMonitorTest() : MixedDpiTest(96, 144) {}
};

// 150 % on the primary, 100 % on the right.
class DenserPrimaryTest : public MixedDpiTest {
protected:
    DenserPrimaryTest() : MixedDpiTest(144, 96) {}
};

// Rounded to the nearest pixel, as the system scales.
TRect OneAndAHalfTimes(const TRect& r) {
    const auto scale = [](int v) { return (v * 3 + 1) / 2; };
    return {scale(r.Left), scale(r.Top), scale(r.Right), scale(r.Bottom)};
}

TEST_F(DenserSecondMonitorTest, TheSelectorKeepsItsRectangleThereAndTheRegionIsExactlyIt) {
    desktop.AddWindow(Patterned({1100, 100, 1900, 700}));
    desktop.SelectItem(form->Handle(), "AreaCombo", AreaRegion);
    const core::HWND selector = form->CurrentSelector->Handle();
    const TRect start = desktop.Windows().OuterRect(selector).value();
    desktop.MoveMouse(selector, {200, 100});
    desktop.PressMouse(selector, vcl::TMouseButton::mbLeft, {{900, 0}});  // by the interior, onto the second
    const TRect region = desktop.Windows().OuterRect(selector).value();
    ASSERT_EQ(region, (TRect{start.Left + 900, start.Top, start.Right + 900, start.Bottom}));
    EXPECT_EQ(desktop.PixelsPerInch(selector), 96) << "its bands stay 20 pixels wide";

    PressPrintScreen();
    ExpectCopiedScreen(Decode(OutputFile("screen001.png")), region);
}

TEST_F(DenserSecondMonitorTest, TheSettingsWindowScalesItsLayoutThere) {
    const core::HWND window = form->Handle();
    const TRect outer = desktop.Windows().OuterRect(window).value();
    const TRect label = desktop.ControlBounds(window, "Label4");
    desktop.Windows().Move(window, {1100, 100, 1100 + outer.Width(), 100 + outer.Height()});
    EXPECT_EQ(desktop.PixelsPerInch(window), 144);
    EXPECT_EQ(desktop.Windows().OuterRect(window),
              (TRect{1100, 100, 1100 + (outer.Width() * 3 + 1) / 2, 100 + (outer.Height() * 3 + 1) / 2}));
    EXPECT_EQ(desktop.ControlBounds(window, "Label4"), OneAndAHalfTimes(label));
}

// Made on the primary, the backdrop moves onto the monitor of the window it
// goes behind; at the 7/8/15 placement it fills everything the window lets through.
TEST_F(DenserPrimaryTest, TheBackdropOnAnotherMonitorStaysAroundTheWindow) {
    const core::HWND target = desktop.AddWindow(Patterned({1300, 200, 1500, 340}, true));
    desktop.Activate(target);
    desktop.SelectItem(form->Handle(), "AreaCombo", AreaWindow);
    PressPrintScreen();
    const testsupport::DecodedPng image = Decode(OutputFile("screen001.png"));
    ASSERT_EQ(image.width, 200u);
    ASSERT_EQ(image.height, 140u);
    ExpectAllWhite(image);
}

TEST_F(DenserPrimaryTest, TheWindowsLayOutAtThePrimarysDensityButTheSelectorDoesNot) {
    EXPECT_EQ(form->Window().ClientRect().Width(), 543);
    EXPECT_EQ(form->Window().ClientRect().Height(), 431);

    desktop.DuringModalLoop = [this] {
        const core::HWND about = desktop.Foreground();
        EXPECT_EQ(desktop.PixelsPerInch(about), 144);
        EXPECT_EQ(desktop.ControlBounds(about, "Panel2"), (TRect{0, 0, 146, 570}));
        desktop.CloseWindow(about);
    };
    desktop.Click(form->Handle(), "Button3");
    desktop.DuringModalLoop = nullptr;

    desktop.SelectItem(form->Handle(), "AreaCombo", AreaRegion);
    const TRect selector = desktop.Windows().OuterRect(form->CurrentSelector->Handle()).value();
    EXPECT_EQ(selector.Width(), 455);
    EXPECT_EQ(selector.Height(), 232);
}

}  // namespace
