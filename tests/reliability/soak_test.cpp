// A thousand captures in a row: nothing the program holds grows with them.
#include <gtest/gtest.h>

#include "reliability/allocation_counter.h"
#include "reliability/program_session.h"
#include "support/libpng_decoder.h"
#include "support/png_chunks.h"

namespace {

// Item indices chosen in the AreaCombo list; Capture alternates between the two by the shot's
// parity.
constexpr int WholeScreen = 0;
constexpr int ActiveWindow = 2;

// What the program holds of the system and of the heap.
struct Holdings {
    // Counts of live system objects and heap blocks; the defaulted == compares every field, so a
    // rise in any one of them fails the test.
    int deviceContexts, windows, timers, icons, utilityWindows, openFiles;
    std::int64_t heapBlocks;
    friend bool operator==(const Holdings&, const Holdings&) = default;
};

Holdings HoldingsOf(const sim::SimulatedDesktop& desktop) {
    return {desktop.LiveDeviceContexts(), desktop.LiveWindows(), desktop.LiveTimers(),          desktop.LiveIcons(),
            desktop.LiveUtilityWindows(), desktop.OpenFiles(),   reliability::LiveAllocations()};
}

// Lets googletest print a Holdings value field by field when EXPECT_EQ fails, instead of dumping
// its raw bytes.
void PrintTo(const Holdings& h, std::ostream* out) {
    *out << "{DCs " << h.deviceContexts << ", windows " << h.windows << ", timers " << h.timers << ", icons " << h.icons
         << ", utility windows " << h.utilityWindows << ", open files " << h.openFiles << ", heap blocks "
         << h.heapBlocks << "}";
}

// FSession is declared before FWindow, so it is built first and the constructor can add FWindow to
// its desktop.
class Soak {
public:
    Soak() : FWindow(FSession.desktop.AddWindow({{4, 4, 20, 14}, 0x804020})) {}

    // Whole screen and active window in turn, the backdrop coming and going.
    void Capture(int shot) {
        // Odd shots take the active window and even shots the whole screen: shot 1009 is the
        // active window and shot 1010 the whole screen.
        const int area = shot % 2 == 0 ? WholeScreen : ActiveWindow;
        FSession.desktop.SelectItem(FSession.form->Handle(), "AreaCombo", area);
        // Activated before every shot, so an active-window capture always finds FWindow in front.
        FSession.desktop.Activate(FWindow);
        FSession.PressPrintScreen();
    }

    reliability::ProgramSession& Session() { return FSession; }

private:
    reliability::ProgramSession FSession{sim::DesktopSpec{32, 24, 32, 0}};
    core::HWND FWindow;
};

// The baseline is taken only after ten warm-up shots, so one-time holdings that settle during the
// first captures are not counted as growth.
TEST(SoakTest, AThousandCapturesInARowHoldNoMoreThanTheFirstFew) {
    Soak soak;
    constexpr int WarmUp = 10;
    constexpr int Shots = 1000;
    for (int shot = 1; shot <= WarmUp; ++shot) soak.Capture(shot);
    const Holdings settled = HoldingsOf(soak.Session().desktop);

    for (int shot = WarmUp + 1; shot <= WarmUp + Shots; ++shot) soak.Capture(shot);

    // Exact equality: after 1000 more shots every count must be back where it settled, not merely
    // close.
    EXPECT_EQ(HoldingsOf(soak.Session().desktop), settled);
    EXPECT_TRUE(soak.Session().desktop.MessageBoxes().empty());
    // Warm-up and soak shots together make 1010, and every one of them must have been counted.
    EXPECT_EQ(soak.Session().form->ShotNumber(), WarmUp + Shots);
    const auto Width = [&](const char* name) {
        const auto bytes = testsupport::ReadFileBytes((soak.Session().OutputFolder() / name).string());
        return testsupport::DecodeWithLibpng(bytes).width;
    };
    // Going by the parity rule in Capture, screen1009 is an active-window shot and screen1010 a
    // whole-screen shot.
    EXPECT_EQ(Width("screen1009.png"), 16u) << "the active window";
    EXPECT_EQ(Width("screen1010.png"), 32u) << "the whole screen";
}

}  // namespace
