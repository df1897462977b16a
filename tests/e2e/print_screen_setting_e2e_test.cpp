// The program under Wine tells the user, from its tray icon, when Windows
// keeps Print Screen for its own screen capture: the keyboard setting is
// planted in the prefix's registry, and the balloon is looked for as Wine's
// notification area draws it.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "e2e/program_test.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// Wine shows a balloon about 2 s after the program asks for it.
constexpr auto BalloonWait = 10s;

struct SettingCase {
    const char* name;
    std::optional<int> storedValue;  // none: the user never chose
    bool windows11;                  // build 22631, else Wine's default Windows 7
    bool balloon;
};

class PrintScreenSettingE2eTest : public ProgramE2eTest, public ::testing::WithParamInterface<SettingCase> {
protected:
    void BeforeProgramStarts() override {
        const SettingCase& c = GetParam();
        if (c.windows11) {
            session->RunWineTool({"winecfg", "-v", "win10"});
            // A 32-bit program reads the 32-bit view of the machine's software keys.
            for (const char* view : {"/reg:32", "/reg:64"})
                session->RunWineTool({"reg", "add", "HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion", "/v",
                                      "CurrentBuildNumber", "/t", "REG_SZ", "/d", "22631", "/f", view});
        }
        if (c.storedValue)
            session->RunWineTool({"reg", "add", "HKCU\\Control Panel\\Keyboard", "/v",
                                  "PrintScreenKeyForSnippingEnabled", "/t", "REG_DWORD", "/d",
                                  std::to_string(*c.storedValue), "/f"});
    }

    bool BalloonShows() const {
        return session->WaitFor(
            [&] {
                try {
                    session->RunWindowsProgram(windowProbeExe, {"balloon"});
                    return true;
                } catch (const std::runtime_error&) {
                    return false;  // none shows yet
                }
            },
            BalloonWait);
    }
};

TEST_P(PrintScreenSettingE2eTest, TheBalloonShowsAtStartExactlyWhenWindowsTakesPrintScreen) {
    EXPECT_EQ(BalloonShows(), GetParam().balloon);
    // Capturing goes on as before either way.
    session->Focus(session->MainWindow());
    session->HoldKey("Print");
    EXPECT_TRUE(Saved(1));
}

INSTANTIATE_TEST_SUITE_P(Settings, PrintScreenSettingE2eTest,
                         ::testing::Values(SettingCase{"On", 1, true, true}, SettingCase{"Off", 0, true, false},
                                           SettingCase{"NeverChosenOnWindows11", std::nullopt, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
