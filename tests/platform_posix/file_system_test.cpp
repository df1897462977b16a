#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/sysutils.h"
#include "platform/posix/file_system.h"
#include "support/error_message.h"
#include "support/test_folder.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Makes `folder` the current folder until it goes.
class CurrentFolder {
public:
    explicit CurrentFolder(const fs::path& folder) : FPrevious(fs::current_path()) { fs::current_path(folder); }
    ~CurrentFolder() { fs::current_path(FPrevious); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    fs::path FPrevious;
};

class PosixFileSystemTest : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return (folder.Path() / name).string(); }

    testsupport::TestFolder folder;
    posix::PosixFileSystem files;
};

TEST_F(PosixFileSystemTest, CreateTruncatesAnExistingFile) {
    const std::string file = PathOf("shot.png");
    std::ofstream(file) << "an older and longer content";
    files.CreateFileStream(file)->WriteBuffer("new", 3);
    EXPECT_EQ(fs::file_size(file), 3u);
}

TEST_F(PosixFileSystemTest, FailuresRaiseTheSystemsReason) {
    const std::string missing = PathOf("no-such-folder/shot.png");
    EXPECT_EQ(testsupport::MessageOf<core::EOSError>([&] { files.CreateFileStream(missing); }),
              "No such file or directory");
    EXPECT_EQ(testsupport::MessageOf<core::EOSError>(
                  [&] { files.MoveReplacing(missing, PathOf("b"), platform::MoveDurability::Cached); }),
              "No such file or directory");
}

TEST_F(PosixFileSystemTest, AMoveReplacesTheTargetWithTheFlushedFile) {
    std::ofstream(PathOf("old.png")) << "old";
    {
        auto stream = files.CreateFileStream(PathOf("new.tmp"));
        stream->WriteBuffer("new", 3);
        stream->FlushToDisk();
    }
    files.MoveReplacing(PathOf("new.tmp"), PathOf("old.png"), platform::MoveDurability::WrittenThrough);
    EXPECT_EQ(Read(PathOf("old.png")), "new");
    EXPECT_FALSE(fs::exists(PathOf("new.tmp")));
}

TEST_F(PosixFileSystemTest, ExpandFileNamePrefixesRelativeNamesWithTheCurrentFolder) {
    EXPECT_EQ(files.ExpandFileName("/abs/name.png"), "/abs/name.png");
    EXPECT_EQ(files.ExpandFileName("name.png"), (fs::current_path() / "name.png").string());
    EXPECT_EQ(files.ExpandFileName(""), "");
}

// A name cannot be made absolute without the current folder: that raises,
// rather than passing the relative name on as if it were absolute.
TEST_F(PosixFileSystemTest, ExpandFileNameRaisesWhenTheCurrentFolderIsGone) {
    const fs::path gone = folder.Path() / "gone";
    fs::create_directory(gone);
    const CurrentFolder inside(gone);
    fs::remove(gone);
    EXPECT_EQ(files.ExpandFileName("/abs/name.png"), "/abs/name.png");
    EXPECT_EQ(testsupport::MessageOf<core::EOSError>([&] { files.ExpandFileName("name.png"); }),
              "No such file or directory");
}

}  // namespace
