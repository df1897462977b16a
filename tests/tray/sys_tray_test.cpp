// The notification-area icon component on the simulated desktop.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/sim/simulated_desktop.h"
#include "support/test_folder.h"
#include "tray/SysTray.h"

namespace {

using platform::NotifyAction;
using platform::NotifyLeftDoubleClick;
using platform::NotifyLeftDown;
using platform::NotifyLeftUp;
using platform::NotifyMiddleDoubleClick;
using platform::NotifyMiddleDown;
using platform::NotifyMiddleUp;
using platform::NotifyMouseMoved;
using platform::NotifyRightDoubleClick;
using platform::NotifyRightDown;
using platform::NotifyRightUp;
using tray::TSysTray;
using vcl::TMouseButton;

// The key PressKey holds down for the cases whose altDown is set; the tray reports it as
// tray::ssAlt.
constexpr int VK_MENU = 0x12;

std::string ButtonName(TMouseButton button) {
    switch (button) {
        case TMouseButton::mbLeft: return "left";
        case TMouseButton::mbRight: return "right";
        case TMouseButton::mbMiddle: return "middle";
    }
    // Reached only for a value outside the three enumerators, since each of them returns inside
    // the switch.
    return "?";
}

// Writes each event as a line such as "down left alt double @0,0".
std::string Shift(tray::TShiftState shift) {
    std::string text;
    if (shift & tray::ssAlt) text += " alt";
    if (shift & tray::ssDouble) text += " double";
    return text;
}

// Members are built in declaration order before the constructor body runs. root comes before
// desktop, which takes root.Path(), and application comes before menu and tray, which are built on
// it. So every test starts with a fresh, hidden tray and an empty event log.
class SysTrayTest : public ::testing::Test {
protected:
    SysTrayTest() { tray = MakeTray(); }

    // Builds a tray wired to the shared log. The handlers compare the sender with the fixture's
    // tray, so a second tray made here must never fire an event. The shell-restart test's hidden
    // tray relies on this.
    std::unique_ptr<TSysTray> MakeTray() {
        auto made = std::make_unique<TSysTray>(nullptr, application);
        made->OnMouseDown = [this](vcl::TComponent* sender, TMouseButton button, tray::TShiftState shift, int x,
                                   int y) { Log(sender, "down " + ButtonName(button) + Shift(shift), x, y); };
        made->OnMouseUp = [this](vcl::TComponent* sender, TMouseButton button, tray::TShiftState shift, int x, int y) {
            Log(sender, "up " + ButtonName(button) + Shift(shift), x, y);
        };
        made->OnMouseMove = [this](vcl::TComponent* sender, tray::TShiftState shift, int x, int y) {
            Log(sender, "move" + Shift(shift), x, y);
        };
        // Click and double-click handlers get no position, so they log 0,0 to keep every log line
        // in one shape.
        made->OnClick = [this](vcl::TComponent* sender) { Log(sender, "click", 0, 0); };
        made->OnDblClick = [this](vcl::TComponent* sender) { Log(sender, "dblclick", 0, 0); };
        return made;
    }

    void Log(vcl::TComponent* sender, const std::string& event, int x, int y) {
        // Every handler must be called with the tray itself as sender.
        EXPECT_EQ(sender, tray.get());
        events.push_back(event + " @" + std::to_string(x) + "," + std::to_string(y));
    }

    // Delivers a tray notification the way the shell would, addressed to this tray's window with
    // the id it registered.
    void Mouse(std::intptr_t message) { desktop.TrayMouse(tray->NotifyWindow(), tray->NotifyData().id, message); }

    // Keeps only the action of each recorded shell call, so tests can compare the order of Add,
    // Modify and Delete.
    std::vector<NotifyAction> CallActions() const {
        std::vector<NotifyAction> actions;
        for (const sim::NotifyCall& call : desktop.NotifyCalls()) actions.push_back(call.action);
        return actions;
    }

    testsupport::TestFolder root;
    sim::SimulatedDesktop desktop{{640, 480, 32}, root.Path()};
    vcl::TApplication application{desktop};
    // The captions in the second field ("Show", "Quit") are what the popup record lists.
    vcl::TPopupMenu menu{nullptr, application, {{"Show1", "Show"}, {"Quit1", "Quit"}}};
    std::unique_ptr<TSysTray> tray;
    std::vector<std::string> events;
};

// A second SetVisible(true) must send nothing. The id is the component's address cut to 32 bits,
// and with no hint set the tip is sent empty.
TEST_F(SysTrayTest, ShowingAddsOneIconWithTheRecordOfThisComponent) {
    tray->SetVisible(true);
    tray->SetVisible(true);
    ASSERT_EQ(CallActions(), (std::vector<NotifyAction>{NotifyAction::Add}));
    const platform::NotifyIconData& added = desktop.NotifyCalls()[0].data;
    EXPECT_EQ(added.window, tray->NotifyWindow());
    EXPECT_EQ(added.id, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(tray.get())));
    EXPECT_EQ(added.valid, (platform::NotifyIconParts{.callbackMessage = true, .icon = true, .tip = true}));
    EXPECT_EQ(added.callbackMessage, 1323u);
    // No image of its own: the application's icon.
    EXPECT_EQ(added.icon, desktop.App().Icon());
    EXPECT_STREQ(added.tip, "");
    EXPECT_EQ(desktop.TrayIcons().size(), 1u);
}

// A balloon needs the icon on screen; a click on it is an event of its own,
// no mouse click.
TEST_F(SysTrayTest, ABalloonShowsOnlyFromAVisibleIconAndItsClickIsReported) {
    tray->OnBalloonClick = [this](vcl::TComponent* sender) { Log(sender, "balloon click", 0, 0); };
    const platform::Balloon balloon{"Title", "Text", platform::BalloonIcon::Warning};
    // While hidden, ShowBalloon returns false and nothing reaches the desktop.
    EXPECT_FALSE(tray->ShowBalloon(balloon));
    EXPECT_TRUE(desktop.Balloons().empty());
    tray->SetVisible(true);
    EXPECT_TRUE(tray->ShowBalloon(balloon));
    ASSERT_EQ(desktop.Balloons().size(), 1u);
    EXPECT_EQ(desktop.Balloons()[0].window, tray->NotifyWindow());
    EXPECT_EQ(desktop.Balloons()[0].balloon.text, "Text");
    desktop.ClickBalloon();
    EXPECT_EQ(events, (std::vector<std::string>{"balloon click @0,0"}));
}

// Hiding a never-shown icon sends no call. After one show, the first hide sends the only Delete
// and the second sends nothing.
TEST_F(SysTrayTest, HidingDeletesTheIconOnceAndHidingAgainDoesNothing) {
    tray->SetVisible(false);
    EXPECT_TRUE(desktop.NotifyCalls().empty());
    tray->SetVisible(true);
    tray->SetVisible(false);
    tray->SetVisible(false);
    EXPECT_EQ(CallActions(), (std::vector<NotifyAction>{NotifyAction::Add, NotifyAction::Delete}));
    EXPECT_TRUE(desktop.TrayIcons().empty());
}

TEST_F(SysTrayTest, HintKeepsSixtyThreeCharactersAndSendsOnlyChanges) {
    tray->SetVisible(true);
    const std::string seventy(70, 'h');
    // Seventy characters are cut to the first 63, both in Hint() and in the tip the shell holds.
    tray->SetHint(seventy);
    EXPECT_EQ(tray->Hint(), std::string(63, 'h'));
    EXPECT_EQ(std::string(desktop.TrayIcons().begin()->second.tip), std::string(63, 'h'));
    // The same 63 characters again count as no change, so the call list stays Add, Modify.
    tray->SetHint(std::string(63, 'h'));
    EXPECT_EQ(CallActions(), (std::vector<NotifyAction>{NotifyAction::Add, NotifyAction::Modify}));

    // While hidden a changed hint is still sent (and refused by the shell).
    tray->SetVisible(false);
    tray->SetHint("Tivalo");
    ASSERT_EQ(CallActions().back(), NotifyAction::Modify);
    // The Modify fails on the shell side, yet Hint() still returns the new text.
    EXPECT_FALSE(desktop.NotifyCalls().back().succeeded);
    EXPECT_EQ(tray->Hint(), "Tivalo");
}

// Loading resource 1 and assigning it replaces the application icon. The shell receives a 16 by 16
// copy.
TEST_F(SysTrayTest, AnIconOfItsOwnIsShownAtTheSmallIconSize) {
    tray->SetVisible(true);
    vcl::TIcon image(desktop.Windows());
    image.LoadFromResource(1);
    tray->SetIcon(image);
    ASSERT_EQ(CallActions().back(), NotifyAction::Modify);
    const core::HICON shown = desktop.TrayIcons().begin()->second.icon;
    ASSERT_NE(shown, desktop.App().Icon());
    const auto icon = desktop.IconOf(shown);
    EXPECT_EQ(icon.resource, 1);
    EXPECT_EQ(icon.width, 16);
    EXPECT_EQ(icon.height, 16);
}

// name becomes the test's suffix. messages are sent in order. altDown holds the key first.
// expected is the full log.
struct EventCase {
    const char* name;
    std::vector<std::intptr_t> messages;
    bool altDown;
    std::vector<std::string> expected;
};

// Combines the fixture with a parameter, so each case starts from a fresh hidden tray.
class SysTrayEvents : public SysTrayTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(SysTrayEvents, MouseNotificationsBecomeEventsInOrder) {
    tray->SetVisible(true);
    // Pressed before any message, so every event of the case sees the key held.
    if (GetParam().altDown) desktop.PressKey(VK_MENU);
    for (const std::intptr_t message : GetParam().messages) Mouse(message);
    EXPECT_EQ(events, GetParam().expected);
}

// A left down then up logs the click between the down and the up handlers. A double-click message
// logs dblclick first and then a down with the double flag. Right and middle buttons never produce
// click. A message the tray does not translate logs nothing.
INSTANTIATE_TEST_SUITE_P(
    Clicks, SysTrayEvents,
    ::testing::Values(
        EventCase{"LeftClick", {NotifyLeftDown, NotifyLeftUp}, false, {"down left @0,0", "click @0,0", "up left @0,0"}},
        EventCase{"LeftDoubleClick",
                  {NotifyLeftDown, NotifyLeftUp, NotifyLeftDoubleClick, NotifyLeftUp},
                  false,
                  {"down left @0,0", "click @0,0", "up left @0,0", "dblclick @0,0", "down left double @0,0",
                   "click @0,0", "up left @0,0"}},
        EventCase{"RightDoubleClick",
                  {NotifyRightDown, NotifyRightUp, NotifyRightDoubleClick, NotifyRightUp},
                  false,
                  {"down right @0,0", "up right @0,0", "down right double @0,0", "up right @0,0"}},
        EventCase{"MiddleDoubleClick",
                  {NotifyMiddleDown, NotifyMiddleUp, NotifyMiddleDoubleClick, NotifyMiddleUp},
                  false,
                  {"down middle @0,0", "up middle @0,0", "down middle double @0,0", "up middle @0,0"}},
        EventCase{"MoveWithAlt", {NotifyMouseMoved}, true, {"move alt @0,0"}},
        EventCase{"LeftClickWithAlt",
                  {NotifyLeftDown, NotifyLeftUp},
                  true,
                  {"down left alt @0,0", "click @0,0", "up left alt @0,0"}},
        EventCase{"OtherMouseMessage", {0x20A}, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The down handler runs before the menu opens. The menu opens at the cursor position, 600,470, not
// at the notification's 0,0, and PopupComponent then points at the tray.
TEST_F(SysTrayTest, RightPressPopsTheMenuUpAtTheCursorAfterMouseDown) {
    tray->SetVisible(true);
    tray->SetPopupMenu(&menu);
    desktop.SetCursorPos({600, 470});
    // The simulated choice: -1 picks nothing, so no item handler runs the first time.
    desktop.ChooseMenuItem = [this](const sim::PopupMenuRecord&) {
        events.emplace_back("menu");
        return -1;
    };
    Mouse(NotifyRightDown);
    EXPECT_EQ(events, (std::vector<std::string>{"down right @0,0", "menu"}));
    ASSERT_EQ(desktop.PopupMenus().size(), 1u);
    EXPECT_EQ(desktop.PopupMenus()[0].at, (core::TPoint{600, 470}));
    EXPECT_EQ(desktop.PopupMenus()[0].captions, (std::vector<std::string>{"Show", "Quit"}));
    EXPECT_EQ(menu.PopupComponent, tray.get());

    // The chosen item runs once the menu has closed.
    int quits = 0;
    // Set only after the first popup. Choosing index 1 on the second right press runs it exactly
    // once.
    menu.Items[1].OnClick = [&] { ++quits; };
    desktop.ChooseMenuItem = [](const sim::PopupMenuRecord&) { return 1; };
    Mouse(NotifyRightDown);
    EXPECT_EQ(quits, 1);
}

// Another program is in front when the user right-clicks the icon: the menu
// still closes on a click elsewhere, and opens again the next time.
TEST_F(SysTrayTest, TheMenuClosesOnAClickElsewhereAndOpensAgain) {
    tray->SetVisible(true);
    tray->SetPopupMenu(&menu);
    // Another window is made active first, so the tray has to bring its own window to the
    // foreground for each popup.
    desktop.Activate(desktop.AddWindow({{0, 0, 100, 100}}));
    desktop.ChooseMenuItem = [](const sim::PopupMenuRecord&) { return -1; };
    Mouse(NotifyRightDown);
    int shows = 0;
    menu.Items[0].OnClick = [&] { ++shows; };
    desktop.ChooseMenuItem = [](const sim::PopupMenuRecord&) { return 0; };
    Mouse(NotifyRightDown);
    ASSERT_EQ(desktop.PopupMenus().size(), 2u);
    for (const sim::PopupMenuRecord& opened : desktop.PopupMenus()) {
        // The records show the owner was in front, and that the menu neither closed at once nor
        // stayed open after the choice.
        EXPECT_TRUE(opened.ownerInForeground);
        EXPECT_FALSE(opened.closedAtOnce);
        EXPECT_FALSE(opened.leftOpen);
    }
    // Only the second popup picks item 0; the first picked -1.
    EXPECT_EQ(shows, 1);
}

// With no menu, and then with AutoPopup off, a right press still logs its down event but opens no
// popup.
TEST_F(SysTrayTest, NoMenuPopsUpWithoutAutoPopupOrWithoutAMenu) {
    tray->SetVisible(true);
    Mouse(NotifyRightDown);
    tray->SetPopupMenu(&menu);
    menu.AutoPopup = false;
    Mouse(NotifyRightDown);
    EXPECT_TRUE(desktop.PopupMenus().empty());
    EXPECT_EQ(events, (std::vector<std::string>{"down right @0,0", "down right @0,0"}));
}

TEST_F(SysTrayTest, DestroyingTheMenuClearsPopupMenu) {
    tray->SetVisible(true);
    {
        vcl::TPopupMenu shortLived(nullptr, application, {{"Item1", "Item"}});
        tray->SetPopupMenu(&shortLived);
    }
    // Destroying the menu at the end of the inner block clears the tray's PopupMenu, so the later
    // right press opens nothing.
    EXPECT_EQ(tray->PopupMenu(), nullptr);
    Mouse(NotifyRightDown);
    EXPECT_TRUE(desktop.PopupMenus().empty());
}

// A callback carrying another icon's id and an unrelated message both go to the default procedure,
// and its result, 77, is returned. Neither fires an event.
TEST_F(SysTrayTest, OtherMessagesGoToTheDefaultProcedureAndReturnItsResult) {
    tray->SetVisible(true);
    desktop.DefaultProcedureResult = 77;
    const std::uintptr_t otherIcon = tray->NotifyData().id + 1;
    EXPECT_EQ(desktop.SendMessage(tray->NotifyWindow(), {tray::WM_TRAYNOTIFY, otherIcon, NotifyLeftDown, 0}), 77);
    EXPECT_EQ(desktop.SendMessage(tray->NotifyWindow(), {0x0010, 0, 0, 0}), 77);
    ASSERT_EQ(desktop.DefaultProcedureCalls().size(), 2u);
    // The first forwarded call keeps the foreign id in WParam unchanged.
    EXPECT_EQ(desktop.DefaultProcedureCalls()[0].WParam, otherIcon);
    EXPECT_TRUE(events.empty());
    // A callback for this icon is answered with 0.
    EXPECT_EQ(
        desktop.SendMessage(tray->NotifyWindow(), {tray::WM_TRAYNOTIFY, tray->NotifyData().id, NotifyLeftDown, 0}), 0);
}

// An exception from OnClick becomes a message box showing its text with a full stop added.
// Afterwards the tray still handles notifications: the next down reaches OnMouseDown.
TEST_F(SysTrayTest, AnErrorInOnClickIsReportedAndTheIconGoesOn) {
    tray->SetVisible(true);
    tray->OnClick = [](vcl::TComponent*) { throw std::runtime_error("handler failed"); };
    // An up alone is enough to fire OnClick.
    Mouse(NotifyLeftUp);
    ASSERT_EQ(desktop.MessageBoxes().size(), 1u);
    EXPECT_EQ(desktop.MessageBoxes()[0].text, "handler failed.");
    Mouse(NotifyLeftDown);
    EXPECT_EQ(events.back(), "down left @0,0");
}

// Resetting a shown tray sends one Delete, empties the notification area and leaves no utility
// window alive.
TEST_F(SysTrayTest, DestroyingAShownIconRemovesItAndItsWindow) {
    tray->SetVisible(true);
    tray.reset();
    EXPECT_EQ(CallActions(), (std::vector<NotifyAction>{NotifyAction::Add, NotifyAction::Delete}));
    EXPECT_TRUE(desktop.TrayIcons().empty());
    EXPECT_EQ(desktop.LiveUtilityWindows(), 0);
}

TEST_F(SysTrayTest, AVisibleIconComesBackWhenTheShellRestarts) {
    tray->SetVisible(true);
    tray->SetHint("Tivalo");
    // A second tray that is never shown must not come back after the restart.
    auto hidden = MakeTray();
    desktop.RestartShell();
    ASSERT_EQ(desktop.TrayIcons().size(), 1u);
    const platform::NotifyIconData& icon = desktop.TrayIcons().begin()->second;
    // Re-added under the same id and with the hint set before the restart.
    EXPECT_EQ(icon.id, tray->NotifyData().id);
    EXPECT_STREQ(icon.tip, "Tivalo");
}

TEST_F(SysTrayTest, WithoutANotificationAreaOnlyTheIconChangeReachesTheShell) {
    // With the desktop reporting this version, showing the icon and setting the hint are kept
    // locally and send no call. Only SetIcon sends one, a Modify.
    desktop.SetVersion({2, 3});
    auto old = MakeTray();
    old->SetVisible(true);
    old->SetHint("Tivalo");
    EXPECT_TRUE(old->Visible());
    EXPECT_EQ(old->Hint(), "Tivalo");
    EXPECT_TRUE(desktop.NotifyCalls().empty());
    vcl::TIcon image(desktop.Windows());
    image.LoadFromResource(1);
    old->SetIcon(image);
    EXPECT_EQ(CallActions(), (std::vector<NotifyAction>{NotifyAction::Modify}));
}

}  // namespace
