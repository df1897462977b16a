// The program as a user gets it: unpacked from the release zip into a folder
// of the user's choosing (scripts/lib/package.sh) and started where it lies.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/desktop_session.h"
#include "support/libpng_decoder.h"
#include "support/png_chunks.h"
#include "support/test_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::vector<std::string> FileNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
}

TEST(PackageE2eTest, TheUnpackedProgramSavesIntoItsOwnFolderAndQuitsFromTheTray) {
    const char* packaged = std::getenv("TIVALO_PACKAGED_EXE");
    if (packaged == nullptr) GTEST_SKIP() << "TIVALO_PACKAGED_EXE names no unpacked release program";
    const fs::path exe = packaged;
    const fs::path output = exe.parent_path() / "Output";
    ASSERT_FALSE(fs::exists(output));
    testsupport::TestFolder folder;
    e2e::DesktopSession session(folder.Path(), 1024, 768);
    session.StartProgramInPlace(exe);
    session.Focus(session.MainWindow());

    session.HoldKey("Print");
    const fs::path shot = output / "screen001.png";
    ASSERT_TRUE(session.WaitFor([&] { return fs::exists(shot); })) << shot;
    const testsupport::DecodedPng picture = testsupport::DecodeWithLibpng(testsupport::ReadFileBytes(shot.string()));
    EXPECT_EQ(picture.width, 1024u);
    EXPECT_EQ(picture.height, 768u);
    EXPECT_EQ(FileNames(output), std::vector<std::string>{"screen001.png"});

    ASSERT_TRUE(session.QuitFromTrayMenu());
    EXPECT_TRUE(session.WaitFor([&] { return !session.ProgramRunning(); }, 20s));
}

}  // namespace
