// The program's tray icon with its menu, and the show-window hotkey.
#include <gtest/gtest.h>

#include "program_fixture.h"
#include "selector/Unit53.h"

namespace {

using apptest::ProgramTest;

constexpr std::uint32_t VK_F6 = 0x75;
constexpr std::uint32_t VK_S = 0x53;
// These flags of the hot-key control's value sit above the low byte that holds the virtual-key
// code, which is why the tests combine them with |.
constexpr std::uint16_t HOTKEYF_SHIFT = 0x100, HOTKEYF_CONTROL = 0x200, HOTKEYF_ALT = 0x400, HOTKEYF_EXT = 0x800;

TEST_F(ProgramTest, TheTrayIconIsAddedThenGivenItsIconAndHint) {
    const std::vector<sim::NotifyCall>& calls = desktop.NotifyCalls();
    // Three notify calls come in order: an Add carrying the application icon and an empty tip,
    // then two Modify calls, the last one carrying the tip.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].action, platform::NotifyAction::Add);
    EXPECT_EQ(calls[0].data.icon, desktop.App().Icon());
    EXPECT_STREQ(calls[0].data.tip, "");
    EXPECT_EQ(calls[1].action, platform::NotifyAction::Modify);
    EXPECT_EQ(calls[2].action, platform::NotifyAction::Modify);
    EXPECT_STREQ(calls[2].data.tip, "Tivalo");

    ASSERT_EQ(desktop.TrayIcons().size(), 1u);
    // The desktop keeps the merged state of the single icon. Its icon must be resource 1 at 16
    // pixels, with the tip from the last Modify.
    const platform::NotifyIconData& shown = desktop.TrayIcons().begin()->second;
    const auto icon = desktop.IconOf(shown.icon);
    EXPECT_EQ(icon.resource, 1);
    EXPECT_EQ(icon.width, 16);
    EXPECT_STREQ(shown.tip, "Tivalo");
    EXPECT_EQ(form->TrayIcon1.PopupMenu(), &form->PopupMenu1);
}

TEST_F(ProgramTest, TheTrayMenuShowsTheHiddenWindowAndQuits) {
    form->Button1.SetOnClick(nullptr);  // keep Exit from interfering: close through the system instead
    desktop.CloseWindow(form->Handle());
    ASSERT_FALSE(desktop.IsVisible(form->Handle()));
    // The tray map is keyed by a pair that TrayMouse takes back as its first two arguments.
    const auto& [key, icon] = *desktop.TrayIcons().begin();

    desktop.ChooseMenuItem = [](const sim::PopupMenuRecord& menu) {
        // Item 0 is chosen only when the menu is exactly Show then Quit. Any other menu chooses
        // -1, nothing, and the window stays hidden.
        return menu.captions == std::vector<std::string>{"Show", "Quit"} ? 0 : -1;
    };
    desktop.TrayMouse(key.first, key.second, platform::NotifyRightDown);
    EXPECT_TRUE(desktop.IsVisible(form->Handle()));
    EXPECT_EQ(desktop.Foreground(), form->Handle());
    EXPECT_FALSE(desktop.Terminated());

    // Item 1, Quit, must end the program.
    desktop.ChooseMenuItem = [](const sim::PopupMenuRecord&) { return 1; };
    desktop.TrayMouse(key.first, key.second, platform::NotifyRightDown);
    EXPECT_TRUE(desktop.Terminated());
}

TEST_F(ProgramTest, EndingTheProgramRemovesTheIconTheHotkeyAndTheAtom) {
    // Destroying the form runs the teardown. The tray icon, the hot key and the atom reference
    // must all go, and no utility window or icon may stay alive.
    form.reset();
    EXPECT_TRUE(desktop.TrayIcons().empty());
    EXPECT_TRUE(desktop.HotKeys().empty());
    EXPECT_EQ(desktop.AtomReferences("Hotkey1"), 0);
    EXPECT_EQ(desktop.LiveUtilityWindows(), 0);
    EXPECT_EQ(desktop.LiveIcons(), 0);
}

TEST_F(ProgramTest, F6IsRegisteredUnderTheAtomOfHotkey1AndShowsTheWindow) {
    const auto& registrations = desktop.HotKeys();
    ASSERT_EQ(registrations.size(), 1u);
    const auto& [key, combination] = *registrations.begin();
    EXPECT_EQ(key.first, form->Handle());
    EXPECT_EQ(key.second, form->HotkeyId());
    // The registration sits under the form's handle and HotkeyId, which must be at least 0xC000,
    // with F6 and no modifiers.
    EXPECT_GE(form->HotkeyId(), 0xC000);
    EXPECT_EQ(combination.modifiers, 0u);
    EXPECT_EQ(combination.virtualKey, VK_F6);
    EXPECT_EQ(desktop.AtomReferences("Hotkey1"), 1);

    form->Hide();
    // Another window is made active, so the hot key has to bring the form to the front, not just
    // show it.
    const core::HWND other = desktop.AddWindow({{0, 0, 100, 100}});
    desktop.Activate(other);
    EXPECT_TRUE(desktop.PressHotKey(0, VK_F6));
    EXPECT_TRUE(desktop.IsVisible(form->Handle()));
    EXPECT_EQ(desktop.ZOrder().front(), form->Handle());

    // Behind another window, the hotkey brings it to the front.
    desktop.Activate(other);
    desktop.PressHotKey(0, VK_F6);
    EXPECT_EQ(desktop.ZOrder().front(), form->Handle());
}

TEST_F(ProgramTest, EachStateTypedIntoTheHotKeyControlIsRegisteredInTurn) {
    const core::HWND window = form->Handle();
    // Ctrl, then Ctrl+Alt (no key yet: the control reports 0), then Ctrl+Alt+S.
    desktop.SetHotKeyValue(window, "HotKey2", 0);
    EXPECT_TRUE(desktop.HotKeys().empty()) << "a control holding no key registers nothing";
    // Ctrl+Alt+S in control flags becomes ModControl|ModAlt with key S. It is registered under the
    // same HotkeyId that F6 had.
    desktop.SetHotKeyValue(window, "HotKey2", HOTKEYF_CONTROL | HOTKEYF_ALT | VK_S);
    ASSERT_EQ(desktop.HotKeys().size(), 1u);
    const sim::HotKeyRegistration registered = desktop.HotKeys().begin()->second;
    EXPECT_EQ(registered.modifiers, platform::ModControl | platform::ModAlt);
    EXPECT_EQ(registered.virtualKey, VK_S);
    EXPECT_EQ(desktop.HotKeys().begin()->first.second, form->HotkeyId());
    // One reference, however many changes.
    EXPECT_EQ(desktop.AtomReferences("Hotkey1"), 1);

    form->Hide();
    // F6 was replaced, not kept alongside: pressing it no longer shows the window.
    EXPECT_FALSE(desktop.PressHotKey(0, VK_F6));
    EXPECT_FALSE(desktop.IsVisible(window));
    EXPECT_TRUE(desktop.PressHotKey(platform::ModControl | platform::ModAlt, VK_S));
    EXPECT_TRUE(desktop.IsVisible(window));
}

TEST_F(ProgramTest, ACombinationTakenElsewhereGivesNoMessageAndNoHotkey) {
    // Shift+F6 is already held by another owner, so registering it fails. The test expects neither
    // a hot key nor a message box.
    desktop.RegisterForeignHotKey(platform::ModShift, VK_F6);
    desktop.SetHotKeyValue(form->Handle(), "HotKey2", HOTKEYF_SHIFT | VK_F6);
    EXPECT_TRUE(desktop.HotKeys().empty());
    EXPECT_TRUE(desktop.MessageBoxes().empty());
    // Another combination works again.
    desktop.SetHotKeyValue(form->Handle(), "HotKey2", HOTKEYF_ALT | VK_F6);
    // Alt+F6 is free and registers with ModAlt alone.
    ASSERT_EQ(desktop.HotKeys().size(), 1u);
    EXPECT_EQ(desktop.HotKeys().begin()->second.modifiers, platform::ModAlt);
}

TEST_F(ProgramTest, TheHotkeyLeavesARegionSelectorWhereItIs) {
    desktop.SelectItem(form->Handle(), "AreaCombo", 1);
    ASSERT_NE(form->CurrentSelector, nullptr);
    const core::TRect before = form->CurrentSelector->BoundsRect();
    // The hot key shows the main window without moving or hiding the selector.
    desktop.PressHotKey(0, VK_F6);
    EXPECT_TRUE(desktop.IsVisible(form->Handle()));
    EXPECT_TRUE(desktop.IsVisible(form->CurrentSelector->Handle()));
    EXPECT_EQ(form->CurrentSelector->BoundsRect(), before);
}

// Each case traces one value through two steps. HotKeyToShortCut turns control flags into a
// shortcut, then SplitShortCut parts the shortcut into a key and platform modifiers.
struct ShortCutCase {
    std::uint16_t controlValue;
    vcl::TShortCut shortCut;
    std::uint16_t key;
    std::uint32_t modifiers;
};

class ShortCutTranslation : public ::testing::TestWithParam<ShortCutCase> {};

TEST_P(ShortCutTranslation, ControlValueToShortCutToHotkey) {
    const ShortCutCase& c = GetParam();
    EXPECT_EQ(vcl::HotKeyToShortCut(c.controlValue), c.shortCut);
    const app::SplitKey split = app::SplitShortCut(c.shortCut);
    EXPECT_EQ(split.key, c.key);
    EXPECT_EQ(split.modifiers, c.modifiers);
}

// Shift goes from 0x100 in the control to 0x2000 in the shortcut, Ctrl+Alt gives 0xC000, and all
// three give 0xE000. The key code stays in the low byte, the 0x800 flag disappears, and 0 stays 0
// throughout.
INSTANTIATE_TEST_SUITE_P(Values, ShortCutTranslation,
                         ::testing::Values(ShortCutCase{VK_F6, VK_F6, VK_F6, 0},
                                           ShortCutCase{HOTKEYF_SHIFT | VK_S, 0x2000 | VK_S, VK_S, platform::ModShift},
                                           ShortCutCase{HOTKEYF_CONTROL | HOTKEYF_ALT | VK_S, 0xC000 | VK_S, VK_S,
                                                        platform::ModControl | platform::ModAlt},
                                           ShortCutCase{HOTKEYF_SHIFT | HOTKEYF_CONTROL | HOTKEYF_ALT | VK_F6,
                                                        0xE000 | VK_F6, VK_F6,
                                                        platform::ModShift | platform::ModControl | platform::ModAlt},
                                           // The extended-key flag is dropped.
                                           ShortCutCase{HOTKEYF_EXT | 0x2E, 0x2E, 0x2E, 0}, ShortCutCase{0, 0, 0, 0}));

}  // namespace
