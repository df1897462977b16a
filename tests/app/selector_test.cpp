/*
 * Drives the region selector through the simulated desktop. The fixture builds the program on a
 * 1024x768 screen, picks entry 1 of AreaCombo to open a selector and keeps the form's
 * CurrentSelector. The tests check the selector's starting placement and look, which drag and
 * cursor each pointer position gives, and how presses move or size it. They also cover snapping of
 * moves to the work area, closing, and a second pick. DragFrom reads the bounds back from the
 * desktop after each press, so each case in a loop starts where the one before left the window.
 */
#include <gtest/gtest.h>

#include "program_fixture.h"
#include "selector/Unit53.h"

namespace {

using core::TPoint;
using core::TRect;

class SelectorTest : public apptest::ProgramTest {
protected:
    // Entry 1 of AreaCombo is the pick that opens a selector. The fixture relies on that pick
    // having set CurrentSelector, which the first test asserts is not null.
    SelectorTest() : ProgramTest({1024, 768, 32}) {
        desktop.SelectItem(form->Handle(), "AreaCombo", 1);
        selector = form->CurrentSelector;
    }

    core::HWND Handle() const { return selector->Handle(); }
    TRect Bounds() { return desktop.Windows().OuterRect(Handle()).value(); }
    // Moves the mouse to a client point, presses and drags by `offset`.
    TRect DragFrom(TPoint client, TPoint offset, vcl::TMouseButton button = vcl::TMouseButton::mbLeft) {
        desktop.MoveMouse(Handle(), client);
        // The offset is the drag the press makes from the point just moved to. Bounds is read
        // afterwards, so the result includes any snapping.
        desktop.PressMouse(Handle(), button, {offset});
        return Bounds();
    }

    selector::TForm53* selector = nullptr;
};

TEST_F(SelectorTest, StartsCentredTranslucentOnTopAndActive) {
    ASSERT_NE(selector, nullptr);
    const TRect bounds = Bounds();
    // The selector is centred on the 1024x768 screen: left (1024-455)/2 = 284, top (768-232)/2 =
    // 268, size 455x232.
    EXPECT_EQ(bounds, (TRect{(1024 - 455) / 2, (768 - 232) / 2, (1024 - 455) / 2 + 455, (768 - 232) / 2 + 232}));
    EXPECT_TRUE(desktop.IsTopmost(Handle()));
    EXPECT_TRUE(desktop.IsLayered(Handle()));
    EXPECT_EQ(desktop.Alpha(Handle()), 128);
    EXPECT_EQ(desktop.Caption(Handle()), "Select area");
    EXPECT_EQ(desktop.Border(Handle()), vcl::TBorderStyle::bsNone);
    EXPECT_EQ(desktop.Foreground(), Handle());
    EXPECT_FALSE(desktop.IsVisible(form->Handle()));
}

struct ZoneCase {
    const char* name;
    TPoint point;  // relative to the width W and height H: negative values count from W or H
    platform::DragEdge drag;
    vcl::TCursor cursor;
    selector::TDragZone zone;
};

TEST_F(SelectorTest, TheBandsDecideBetweenMovingAndSizing) {
    using Zone = selector::TDragZone;
    using Edge = platform::DragEdge;
    const int w = 455, h = 232;
    // The bands are 20 pixels wide. x 19 is in the left band and x 20 is interior; w-19 = 436 is
    // in the right band and w-20 = 435 is interior. In the top-right and bottom-left corners the
    // side band wins, while the bottom-right corner has a zone of its own.
    const ZoneCase cases[] = {
        {"interior", {w / 2, h / 2}, Edge::Move, vcl::crSizeAll, Zone::Interior},
        {"just left of the right band", {w - 20, h / 2}, Edge::Move, vcl::crSizeAll, Zone::Interior},
        {"right band", {w - 19, h / 2}, Edge::Right, vcl::crSizeWE, Zone::RightEdge},
        {"left band", {19, h / 2}, Edge::Left, vcl::crSizeWE, Zone::LeftEdge},
        {"just right of the left band", {20, h / 2}, Edge::Move, vcl::crSizeAll, Zone::Interior},
        {"top-right corner", {w - 1, 0}, Edge::Right, vcl::crSizeWE, Zone::RightEdge},
        {"bottom-left corner", {0, h - 1}, Edge::Left, vcl::crSizeWE, Zone::LeftEdge},
        {"bottom-right corner", {w - 1, h - 1}, Edge::BottomRight, vcl::crSizeNWSE, Zone::BottomRightCorner},
        {"top band", {w / 2, 19}, Edge::Top, vcl::crSizeNS, Zone::TopEdge},
        {"bottom band", {w / 2, h - 19}, Edge::Bottom, vcl::crSizeNS, Zone::BottomEdge},
    };
    // With no pointer move yet, PressDrag reports Move, so a press made before any move drags the
    // whole window.
    EXPECT_EQ(selector->PressDrag(), platform::DragEdge::Move) << "before any move";
    for (const ZoneCase& c : cases) {
        desktop.MoveMouse(Handle(), c.point);
        EXPECT_EQ(selector->PressDrag(), c.drag) << c.name;
        EXPECT_EQ(desktop.Cursor(Handle()), c.cursor) << c.name;
        EXPECT_EQ(selector->Zone(), c.zone) << c.name;
    }
}

TEST_F(SelectorTest, PressesMoveOrSizeTheWindowWithAnyButton) {
    const TRect start = Bounds();
    // A press in the interior at (200,100) moves the window by the whole offset, so both corners
    // shift by 30,40.
    EXPECT_EQ(DragFrom({200, 100}, {30, 40}),
              (TRect{start.Left + 30, start.Top + 40, start.Right + 30, start.Bottom + 40}));
    const TRect moved = Bounds();
    // x 454 is the last column of the 455-wide window, inside the right band, so the right-button
    // drag of 25 only widens it.
    EXPECT_EQ(DragFrom({454, 100}, {25, 0}, vcl::TMouseButton::mbRight),
              (TRect{moved.Left, moved.Top, moved.Right + 25, moved.Bottom}));
    const TRect wider = Bounds();
    // After the widening to 480, (479,231) is the bottom-right corner, so the middle-button drag
    // moves the right side by -10 and the bottom by +12.
    EXPECT_EQ(DragFrom({479, 231}, {-10, 12}, vcl::TMouseButton::mbMiddle),
              (TRect{wider.Left, wider.Top, wider.Right - 10, wider.Bottom + 12}));
}

TEST_F(SelectorTest, OnANarrowWindowBothBandsCountAsTheRightOne) {
    // 455 - 420 = 35 pixels wide. At x 17 the point lies inside both 20-pixel bands, and the test
    // expects Right to win.
    DragFrom({454, 100}, {-420, 0});  // 35 pixels wide now
    ASSERT_EQ(Bounds().Width(), 35);
    desktop.MoveMouse(Handle(), {17, 100});
    EXPECT_EQ(selector->PressDrag(), platform::DragEdge::Right);
}

TEST_F(SelectorTest, MovesSnapToTheWorkAreaWithinNinePixels) {
    struct Case {
        int left, top;
        TRect expected;
    };
    // The work area ends 40 pixels above the screen bottom, at 728. A move snaps when a window
    // edge ends 9 or fewer pixels beyond or short of a work-area edge: left 9 snaps to 0 and left
    // 10 stays, top -9 snaps to 0, and a bottom 9 past 728 snaps back while 10 past stays.
    const int w = 455, h = 232, bottom = 768 - 40;
    const Case cases[] = {
        {9, 300, {0, 300, w, 300 + h}},
        {10, 300, {10, 300, 10 + w, 300 + h}},
        {300, -9, {300, 0, 300 + w, h}},
        {1024 - w - 9, 300, {1024 - w, 300, 1024, 300 + h}},
        {300, bottom - h + 9, {300, bottom - h, 300 + w, bottom}},
        {300, bottom - h + 10, {300, bottom - h + 10, 300 + w, bottom + 10}},
    };
    for (const Case& c : cases) {
        const TRect now = Bounds();
        // Each offset is computed from the current bounds, since the previous case left the window
        // wherever it snapped.
        EXPECT_EQ(DragFrom({200, 100}, {c.left - now.Left, c.top - now.Top}), c.expected) << c.left << "," << c.top;
    }
}

TEST_F(SelectorTest, SizingDoesNotSnap) {
    const TRect start = Bounds();
    // The right edge is aimed 5 pixels short of the screen edge, within the snap distance, and
    // must stay there.
    const int toEdge = 1024 - start.Right - 5;
    EXPECT_EQ(DragFrom({454, 100}, {toEdge, 0}).Right, 1024 - 5);
}

TEST_F(SelectorTest, ACloseRequestHidesItAndBringsTheMainWindowBack) {
    desktop.CloseWindow(Handle());
    EXPECT_FALSE(desktop.IsVisible(Handle()));
    EXPECT_TRUE(desktop.IsVisible(form->Handle()));
    EXPECT_EQ(desktop.Foreground(), form->Handle());
    // Closing only hides the selector; its handle must still exist afterwards.
    EXPECT_TRUE(desktop.IsWindow(Handle())) << "the selector lives on";
}

TEST_F(SelectorTest, PickingTheRegionAgainMakesASecondSelector) {
    form->Show1Click();
    // Picking entry 0 leaves the first selector showing. Picking entry 1 again makes a new
    // CurrentSelector, with the old one still shown and the new one in the foreground.
    desktop.SelectItem(form->Handle(), "AreaCombo", 0);
    EXPECT_TRUE(desktop.IsVisible(Handle())) << "another pick leaves the selector on screen";
    desktop.SelectItem(form->Handle(), "AreaCombo", 1);
    ASSERT_NE(form->CurrentSelector, selector);
    EXPECT_TRUE(desktop.IsVisible(Handle()));
    EXPECT_TRUE(desktop.IsVisible(form->CurrentSelector->Handle()));
    EXPECT_EQ(desktop.Foreground(), form->CurrentSelector->Handle());
}

}  // namespace
