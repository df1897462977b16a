// The end of the session right after a burst of presses on a large screen
// showing a photograph, whose pictures take seconds to write: Wine asks every
// window (WM_QUERYENDSESSION), tells it that the session ends
// (WM_ENDSESSION), waits for that to return and then ends the process.
// Every press is then a whole file, and no temporary file is left.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "e2e/program_test.h"
#include "support/libpng_decoder.h"
#include "support/png_chunks.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class SessionEndE2eTest : public e2e::ProgramE2eTest {
protected:
    SessionEndE2eTest() : ProgramE2eTest(e2e::Scene{3840, 2160, true}) {}
};

TEST_F(SessionEndE2eTest, EveryPressOfABurstIsAWholeFileWhenTheSessionEndsAtOnce) {
    constexpr int Presses = 5;
    // Under Wine the program sees a key only while its window's thread is
    // free; a 4K screen copy on a loaded machine can take longer than a
    // quick press lasts, so each press is held a little longer.
    for (int press = 0; press < Presses; ++press) {
        const Clock::time_point pressed = Clock::now();
        session->HoldKey("Print", 250ms);
        std::this_thread::sleep_until(pressed + 500ms);
    }
    const Clock::time_point ending = Clock::now();
    session->RunWineTool({"wineboot", "--end-session"});
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - ending);
    const long endMs = static_cast<long>(took.count());
    std::printf("the end of the session took %ld ms; the program %s\n", endMs,
                session->ProgramRunning() ? "still runs" : "has ended");

    for (int shot = 1; shot <= Presses; ++shot) {
        SCOPED_TRACE("shot " + std::to_string(shot));
        EXPECT_TRUE(fs::exists(Shot(shot)));
        if (!fs::exists(Shot(shot))) continue;
        const testsupport::DecodedPng picture =
            testsupport::DecodeWithLibpng(testsupport::ReadFileBytes(Shot(shot).string()));
        EXPECT_EQ(picture.width, static_cast<std::uint32_t>(scene.width));
        EXPECT_EQ(picture.height, static_cast<std::uint32_t>(scene.height));
    }
    EXPECT_FALSE(fs::exists(Shot(Presses + 1)));
    for (const fs::directory_entry& entry : fs::directory_iterator(Shot(1).parent_path()))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

}  // namespace
