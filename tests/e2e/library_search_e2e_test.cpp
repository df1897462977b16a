// The program run from a folder into which a web page has dropped a library
// named like one that Windows loads into the program on demand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "e2e/desktop_session.h"
#include "support/test_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The theme library: the window manager loads it at the program's first
// window. Windows looks for such a library in the program's folder first,
// unless the program restricts the search; Wine prefers its own copy unless
// told to take the one found first, as Windows does. (Wine 8 resolves the
// delayed imports of its own libraries, such as the theme library's
// msimg32, from the program's folder whatever the program asked: a planted
// msimg32 would tell nothing about the program.)
constexpr const char* PlantedName = "uxtheme";

class LibrarySearchE2eTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* exe = std::getenv("TIVALO_EXE");
        const char* showPicture = std::getenv("TIVALO_SHOW_PICTURE");
        if (exe == nullptr || showPicture == nullptr)
            GTEST_SKIP() << "TIVALO_EXE and TIVALO_SHOW_PICTURE name no Windows builds";
        // Built beside show-picture; it leaves "<its file>.loaded" beside itself when loaded.
        const fs::path plantedLibrary =
            fs::path(showPicture).parent_path().parent_path() / "planted_library" / "planted-library.dll";
        const fs::path downloads = folder.Path() / "Downloads";
        fs::create_directories(downloads);
        program = downloads / "tivalo.exe";
        fs::copy_file(exe, program);
        fs::copy_file(plantedLibrary, downloads / (std::string(PlantedName) + ".dll"));
        marker = downloads / (std::string(PlantedName) + ".dll.loaded");

        session = std::make_unique<e2e::DesktopSession>(folder.Path(), 1024, 768);
        session->RunWineTool({"reg", "add", "HKCU\\Software\\Wine\\AppDefaults\\tivalo.exe\\DllOverrides", "/v",
                              PlantedName, "/d", "native,builtin", "/f"});
        session->StartProgramInPlace(program);
        session->Focus(session->MainWindow());
    }

    // A button of the main window, by its centre's place from the client
    // area's lower right corner; the frame is 3 pixels wide.
    void ClickNearLowerRight(int left, int up) const {
        const e2e::WindowGeometry window = e2e::GeometryOf(*session, session->MainWindow());
        session->Click(window.x + window.width - 3 - left, window.y + window.height - 3 - up);
    }

    // Waits for a window of the program to open, then closes it with a key.
    ::testing::AssertionResult OpensAndCloses(const std::string& title, const std::string& closingKey) const {
        std::vector<std::string> windows;
        if (!session->WaitFor([&] { return !(windows = session->FindWindows(title)).empty(); }, 20s))
            return ::testing::AssertionFailure() << "no window \"" << title << "\"";
        session->Focus(windows.front());
        e2e::Run({"xdotool", "key", closingKey}, session->Environment());
        if (!session->WaitFor([&] { return !session->WindowVisible(windows.front()); }, 10s))
            return ::testing::AssertionFailure() << "\"" << title << "\" stays open";
        return ::testing::AssertionSuccess();
    }

    testsupport::TestFolder folder;
    std::unique_ptr<e2e::DesktopSession> session;
    fs::path program;
    fs::path marker;
};

TEST_F(LibrarySearchE2eTest, ALibraryPlantedBesideTheProgramIsNeverLoaded) {
    EXPECT_FALSE(fs::exists(marker)) << "loaded at start";

    session->HoldKey("Print");
    const fs::path shot = program.parent_path() / "Output" / "screen001.png";
    EXPECT_TRUE(session->WaitFor([&] { return fs::exists(shot); })) << "the capture";
    EXPECT_FALSE(fs::exists(marker)) << "loaded at a capture";

    ClickNearLowerRight(50, 190);  // "Browse"
    EXPECT_TRUE(OpensAndCloses("Browse for Folder", "Escape"));
    EXPECT_FALSE(fs::exists(marker)) << "loaded at Browse";

    ClickNearLowerRight(125, 19);  // "About"
    EXPECT_TRUE(OpensAndCloses("About", "alt+F4"));
    EXPECT_FALSE(fs::exists(marker)) << "loaded at About";
    EXPECT_TRUE(session->ProgramRunning());
}

}  // namespace
