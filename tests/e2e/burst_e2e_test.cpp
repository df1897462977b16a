// A burst of presses on a large screen showing a photograph, whose pictures
// take seconds to encode: every press becomes its file, and the window
// answers while the saves go on.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "e2e/program_test.h"
#include "support/libpng_decoder.h"
#include "support/png_chunks.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A line of /proc/PID/status in KiB (VmRSS, VmHWM), 0 when the process is gone.
long StatusKiB(pid_t process, const std::string& key) {
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(key + ":")) return std::stol(line.substr(key.size() + 1));
    return 0;
}

long Milliseconds(Clock::duration duration) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(duration).count());
}

class BurstE2eTest : public e2e::ProgramE2eTest, public testing::WithParamInterface<e2e::Scene> {
protected:
    BurstE2eTest() : ProgramE2eTest(GetParam()) {}

    // Which of the first `presses` shots are on disk, for a failure message.
    std::string SavedSoFar(int presses) const {
        std::string saved = "saved:";
        for (int shot = 1; shot <= presses; ++shot)
            if (fs::exists(Shot(shot))) saved += " " + std::to_string(shot);
        return saved;
    }
};

TEST_P(BurstE2eTest, FivePressesInABurstGiveFiveFilesOfTheScreenWhileTheWindowAnswers) {
    constexpr int Presses = 5;
    const std::optional<pid_t> program = session->FindProgramProcess();
    ASSERT_TRUE(program);
    const long residentAtStart = StatusKiB(*program, "VmRSS");
    const e2e::WindowGeometry mainWindow = e2e::GeometryOf(*session, session->MainWindow());
    const fs::path probeLog = folder.Path() / "responsiveness.log";
    const auto probe = session->StartWindowsProgram(windowProbeExe, {"responsiveness", "Tivalo", "6000"}, probeLog);
    std::this_thread::sleep_for(1500ms);  // the probe starts asking

    // Files and captions are looked for from the first press on, while the presses go on.
    Clock::time_point pressed[Presses];
    Clock::time_point saved[Presses];
    std::atomic<int> pressesMade{0};
    std::atomic<bool> allSaved{false};
    std::set<std::string> captions;
    std::thread watcher([&] {
        const Clock::time_point end = Clock::now() + 120s;
        for (int shot = 1; shot <= Presses && Clock::now() < end;) {
            captions.insert(session->WindowName(session->MainWindow()));
            if (shot <= pressesMade && fs::exists(Shot(shot)))
                saved[shot++ - 1] = Clock::now();
            else
                std::this_thread::sleep_for(10ms);
        }
        allSaved = fs::exists(Shot(Presses));
    });
    for (int press = 0; press < Presses; ++press) {
        pressed[press] = Clock::now();
        pressesMade = press + 1;
        session->HoldKey("Print");
        std::this_thread::sleep_until(pressed[press] + 400ms);
    }
    watcher.join();
    ASSERT_TRUE(allSaved) << SavedSoFar(Presses) << "; caption now \"" << session->WindowName(session->MainWindow())
                          << "\"";
    EXPECT_FALSE(fs::exists(Shot(Presses + 1)));
    // Under 32-bit Wine the probe runs on in a process of its own: its line tells that it is done.
    long longestReply = -1;
    EXPECT_TRUE(session->WaitFor(
        [&] {
            std::ifstream probeOutput(probeLog);
            return static_cast<bool>(probeOutput >> longestReply);
        },
        30s))
        << "the window answered the probe";
    ASSERT_TRUE(session->WaitFor([&] {
        captions.insert(session->WindowName(session->MainWindow()));
        return captions.count("Brendal, saved: screen005.png") != 0;
    }));
    int savedCaptions = 0;
    for (const std::string& caption : captions) savedCaptions += caption.starts_with("Brendal, saved: screen00");
    EXPECT_GE(savedCaptions, 2) << "the caption changes as each save lands";

    std::printf("%dx%d photograph: longest wait for the window %ld ms; press to file", scene.width, scene.height,
                longestReply);
    for (int shot = 0; shot < Presses; ++shot) std::printf(" %ld", Milliseconds(saved[shot] - pressed[shot]));
    std::printf(" ms; resident %ld KiB at start, peak %ld KiB\n", residentAtStart, StatusKiB(*program, "VmHWM"));

    const testsupport::DecodedPng screen = session->ScreenShot();
    for (int shot = 1; shot <= Presses; ++shot) {
        SCOPED_TRACE("shot " + std::to_string(shot));
        const testsupport::DecodedPng picture =
            testsupport::DecodeWithLibpng(testsupport::ReadFileBytes(Shot(shot).string()));
        ASSERT_EQ(picture.width, static_cast<std::uint32_t>(scene.width));
        ASSERT_EQ(picture.height, static_cast<std::uint32_t>(scene.height));
        for (int y = 0; y < scene.height; ++y)
            for (int x = 0; x < scene.width; ++x) {
                if (mainWindow.Contains(x, y)) continue;  // its caption changes with the saves
                for (int c = 0; c < 3; ++c) ASSERT_EQ(picture.Sample(x, y, c), screen.Sample(x, y, c)) << x << "," << y;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, BurstE2eTest,
                         testing::Values(e2e::Scene{1920, 1080, true}, e2e::Scene{3840, 2160, true}),
                         [](const testing::TestParamInfo<e2e::Scene>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
