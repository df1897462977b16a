#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/sim/simulated_desktop.h"
#include "platform_sim/recording_events.h"
#include "support/test_folder.h"

namespace {

using core::TPoint;
using core::TRect;
using platform::DragEdge;
using platform::TMouseButton;

class MouseTest : public ::testing::Test {
protected:
    MouseTest() {
        platform::WindowStyle style;
        style.border = platform::TBorderStyle::bsNone;
        window = desktop.Windows().CreateTopLevelWindow(style, {100, 100, 300, 200}, events);
        window->SetVisible(true);
    }

    // Presses the window as the region selector does: release the capture,
    // then run the system's drag loop.
    void Drag(DragEdge edge, std::vector<TPoint> path, TMouseButton button = TMouseButton::mbLeft) {
        events.onPress = [&, edge](TMouseButton) {
            window->ReleaseCapture();
            window->RunDragLoop(edge);
        };
        desktop.PressMouse(window->Handle(), button, std::move(path));
    }

    testsupport::TestFolder folder;
    sim::SimulatedDesktop desktop{{}, folder.Path()};
    sim_test::RecordingEvents events;
    std::unique_ptr<platform::NativeWindow> window;
};

TEST_F(MouseTest, MovesArePressPositionsAndPressesActivate) {
    const sim::HWND other = desktop.AddWindow({.bounds = {0, 0, 10, 10}});
    desktop.Activate(other);

    desktop.PressMouse(window->Handle(), TMouseButton::mbRight);
    ASSERT_EQ(events.presses.size(), 1u);
    EXPECT_EQ(events.presses[0].client, (TPoint{0, 0})) << "no move seen yet";
    EXPECT_EQ(events.presses[0].button, TMouseButton::mbRight);
    EXPECT_EQ(desktop.Foreground(), window->Handle());
    EXPECT_EQ(desktop.ZOrder().front(), window->Handle());

    desktop.MoveMouse(window->Handle(), {181, 50});
    desktop.PressMouse(window->Handle(), TMouseButton::mbLeft);
    EXPECT_EQ(events.moves, (std::vector<TPoint>{{181, 50}}));
    EXPECT_EQ(events.presses[1].client, (TPoint{181, 50}));

    window->SetCursor(platform::crSizeWE);
    EXPECT_EQ(desktop.Cursor(window->Handle()), platform::crSizeWE);
    desktop.CloseWindow(window->Handle());
    EXPECT_EQ(events.closeRequests, 1);
    EXPECT_TRUE(window->Visible()) << "closing is the owner's decision";
}

struct LoopCase {
    const char* name;
    DragEdge edge;
    TRect result;  // after the path (+10, +5), (+30, -20) from (100, 100, 300, 200)
    friend void PrintTo(const LoopCase& c, std::ostream* out) { *out << c.name; }
};

class SystemLoopTest : public MouseTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(SystemLoopTest, FollowsTheDragPathFromWhereTheLoopBegan) {
    Drag(GetParam().edge, {{10, 5}, {30, -20}});
    EXPECT_EQ(window->Bounds(), GetParam().result);
    EXPECT_EQ(events.proposals.size(), 2u) << "one proposal per point";
}

INSTANTIATE_TEST_SUITE_P(Edges, SystemLoopTest,
                         ::testing::Values(LoopCase{"Move", DragEdge::Move, {130, 80, 330, 180}},
                                           LoopCase{"Left", DragEdge::Left, {130, 100, 300, 200}},
                                           LoopCase{"Right", DragEdge::Right, {100, 100, 330, 200}},
                                           LoopCase{"Top", DragEdge::Top, {100, 80, 300, 200}},
                                           LoopCase{"TopLeft", DragEdge::TopLeft, {130, 80, 300, 200}},
                                           LoopCase{"TopRight", DragEdge::TopRight, {100, 80, 330, 200}},
                                           LoopCase{"Bottom", DragEdge::Bottom, {100, 100, 300, 180}},
                                           LoopCase{"BottomLeft", DragEdge::BottomLeft, {130, 100, 300, 180}},
                                           LoopCase{"BottomRight", DragEdge::BottomRight, {100, 100, 330, 180}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MouseTest, TheOwnerAdjustsEachProposal) {
    // Snap the left edge onto 0 when it comes within 10 pixels of it.
    events.adjust = [](TRect& proposed) {
        if (proposed.Left < 10) {
            proposed.Right -= proposed.Left;
            proposed.Left = 0;
        }
    };
    Drag(DragEdge::Move, {{-50, 0}, {-95, 7}});
    EXPECT_EQ(events.proposals, (std::vector<TRect>{{50, 100, 250, 200}, {5, 107, 205, 207}}))
        << "proposals come from the start, not from the adjusted place";
    EXPECT_EQ(window->Bounds(), (TRect{0, 107, 200, 207}));
}

TEST_F(MouseTest, SizingStopsAtTheMinimumSize) {
    Drag(DragEdge::BottomRight, {{-500, -500}});
    EXPECT_EQ(window->Bounds(), (TRect{100, 100, 120, 120}));
    Drag(DragEdge::Left, {{500, 0}});
    EXPECT_EQ(window->Bounds(), (TRect{100, 100, 120, 120}));
}

TEST_F(MouseTest, TheModalLoopRunsOnceInsideAtTheEndOfThePath) {
    std::vector<TRect> seen;
    desktop.DuringModalLoop = [&] { seen.push_back(window->Bounds()); };
    Drag(DragEdge::Move, {{1, 1}, {2, 2}});
    EXPECT_EQ(seen, (std::vector<TRect>{{102, 102, 302, 202}}));
    EXPECT_EQ(desktop.ReleaseCaptureCount(), 1);
}

TEST_F(MouseTest, TheLoopNeedsTheLeftButtonsCaptureReleased) {
    events.onPress = [&](TMouseButton) { window->RunDragLoop(DragEdge::Move); };
    desktop.PressMouse(window->Handle(), TMouseButton::mbLeft, {{40, 40}});
    EXPECT_EQ(window->Bounds(), (TRect{100, 100, 300, 200})) << "the window keeps the capture";
    desktop.PressMouse(window->Handle(), TMouseButton::mbMiddle, {{40, 40}});
    EXPECT_EQ(window->Bounds(), (TRect{140, 140, 340, 240})) << "other buttons take no capture";
    window->RunDragLoop(DragEdge::Move);
    EXPECT_EQ(window->Bounds(), (TRect{140, 140, 340, 240})) << "no button is down";
}

TEST_F(MouseTest, ControlsReportOnlyTheUsersChanges) {
    sim_test::RecordingControlEvents comboEvents, buttonEvents;
    auto combo = window->CreateControl({.kind = platform::ControlKind::ComboBox,
                                        .name = "AreaCombo",
                                        .items = {"Whole Screen", "Selected Region", "Active Window"}},
                                       comboEvents);
    auto button =
        window->CreateControl({.kind = platform::ControlKind::Button, .name = "Button1", .text = "Exit"}, buttonEvents);
    const sim::HWND handle = window->Handle();
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(&desktop.Control(handle, "Button1"), button.get());
    EXPECT_EQ(desktop.Control(handle, "Button1").Text(), "Exit");

    combo->SetItemIndex(0);
    EXPECT_EQ(combo->Text(), "Whole Screen");
    button->SetText("Quit");
    EXPECT_TRUE(comboEvents.log.empty() && buttonEvents.log.empty()) << "the program's own changes are silent";

    desktop.SelectItem(handle, "AreaCombo", 2);
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(combo->Text(), "Active Window");
    desktop.TypeText(handle, "AreaCombo", "typed");
    EXPECT_EQ(comboEvents.log, (std::vector<std::string>{"changed", "changed"}));
    EXPECT_THROW(desktop.SelectItem(handle, "AreaCombo", 3), std::out_of_range);

    desktop.Click(handle, "Button1");
    EXPECT_EQ(buttonEvents.log, (std::vector<std::string>{"clicked"}));

    EXPECT_THROW(desktop.Control(handle, "Missing"), std::out_of_range);
    button.reset();
    EXPECT_THROW(desktop.Control(handle, "Button1"), std::out_of_range);
}

}  // namespace

// A self-sizing label is one line as wide as its text (five pixels a
// character by default, "é" one character) and follows it; any other control
// keeps its place and size.
TEST_F(MouseTest, SelfSizingLabelsTakeTheWidthOfTheirText) {
    sim_test::RecordingControlEvents events;
    auto label = window->CreateControl({.kind = platform::ControlKind::Label,
                                        .name = "Label1",
                                        .bounds = {24, 18, 24, 18},
                                        .text = "Caf\xC3\xA9",
                                        .autoSize = true},
                                       events);
    auto fixed = window->CreateControl(
        {.kind = platform::ControlKind::Label, .name = "Label2", .bounds = {24, 46, 54, 59}, .text = "Show window"},
        events);
    const sim::HWND handle = window->Handle();
    EXPECT_EQ(desktop.ControlBounds(handle, "Label1"), (TRect{24, 18, 44, 31}));
    label->SetText("Directory");
    EXPECT_EQ(desktop.ControlBounds(handle, "Label1"), (TRect{24, 18, 69, 31}));
    EXPECT_EQ(desktop.ControlBounds(handle, "Label2"), (TRect{24, 46, 54, 59}));
    EXPECT_EQ(desktop.TextWidth("Show window"), 55);
}
