// The output folder chooser and the About dialog.
#include <gtest/gtest.h>

#include "app/About.h"
#include "app/folder_chooser.h"
#include "program_fixture.h"

namespace {

using apptest::ProgramTest;

class FolderChooserTest : public ProgramTest {
protected:
    std::string Choose(std::optional<std::string> answer) {
        desktop.NextFolderDialog.answer = std::move(answer);
        desktop.Click(form->Handle(), "Button2");
        return form->FolderEdit.Text();
    }
};

TEST_F(FolderChooserTest, TheChosenFolderGetsOneTrailingBackslash) {
    EXPECT_EQ(Choose("C:\\Users\\me\\Pictures"), "C:\\Users\\me\\Pictures\\");
    // A drive root already ends with one: a second is appended.
    EXPECT_EQ(Choose("D:\\"), "D:\\\\");
    EXPECT_EQ(Choose(std::nullopt), "");
    ASSERT_EQ(desktop.FolderDialogs().size(), 3u);
    const sim::FolderDialogRecord& dialog = desktop.FolderDialogs()[0];
    EXPECT_EQ(dialog.title, "Select output folder");
    EXPECT_TRUE(dialog.fileSystemFoldersOnly);
    EXPECT_EQ(dialog.owner, desktop.App().Window());
}

// Captures can be saved under paths longer than 260 characters, and such a
// folder comes back from the dialog whole.
TEST_F(FolderChooserTest, ALongFolderPathComesBackWhole) {
    const std::string folder = "C:\\" + std::string(150, 'a') + "\\" + std::string(150, 'b');
    EXPECT_EQ(Choose(folder), folder + "\\");
    PressPrintScreen();
    EXPECT_TRUE(ErrorTexts().empty());
    EXPECT_TRUE(Exists(HostFile(folder + "\\screen001.png")));
}

// Were the field emptied, captures would go to the program's folder unseen.
TEST_F(FolderChooserTest, AFolderWithoutAPathLeavesTheFieldAndSaysWhy) {
    Choose("C:\\Shots");
    EXPECT_EQ(Choose(""), "C:\\Shots\\");
    EXPECT_EQ(ErrorTexts(), (std::vector<std::string>{"Windows cannot give the path of the chosen folder, so the "
                                                      "output folder stays as it was."}));
}

TEST_F(FolderChooserTest, NumberingGoesOnInTheNewFolder) {
    PressPrintScreen();
    Choose("C:\\Shots");
    PressPrintScreen();
    EXPECT_TRUE(Exists(OutputFile("screen001.png")));
    EXPECT_TRUE(Exists(HostFile("C:\\Shots\\screen002.png")));
}

TEST_F(FolderChooserTest, CapturesDuringTheDialogUseTheFolderShownAtThatMoment) {
    desktop.DuringModalLoop = [this] { PressPrintScreen(); };
    Choose("C:\\Later");
    EXPECT_TRUE(Exists(OutputFile("screen001.png")));
    EXPECT_EQ(form->FolderEdit.Text(), "C:\\Later\\");
}

struct PlacementCase {
    const char* name;
    sim::TaskbarEdge edge;
    core::TPoint expected;
};

class DialogPlacement : public ::testing::TestWithParam<PlacementCase> {};

// A 320 x 380 dialog on a 1280 x 1024 screen with a 40-pixel task bar: it is
// centred in a rectangle of the work area's size at the screen's origin.
TEST_P(DialogPlacement, CentresTheDialogInTheWorkAreaSizeFromTheOrigin) {
    testsupport::TestFolder root;
    sim::DesktopSpec spec{1280, 1024, 32, 40, GetParam().edge};
    sim::SimulatedDesktop desktop(spec, root.Path());
    desktop.NextFolderDialog = {"C:\\", {5, 5, 325, 385}};
    std::string result;
    app::BrowseForFolder(desktop, "Select output folder", app::BIF_RETURNONLYFSDIRS, result);
    EXPECT_EQ(result, "C:\\");
    ASSERT_EQ(desktop.FolderDialogs().size(), 1u);
    const core::TRect placed = desktop.FolderDialogs()[0].initialBounds;
    EXPECT_EQ((core::TPoint{placed.Left, placed.Top}), GetParam().expected);
    EXPECT_EQ(placed.Width(), 320);
    EXPECT_EQ(placed.Height(), 380);
}

INSTANTIATE_TEST_SUITE_P(TaskBar, DialogPlacement,
                         ::testing::Values(PlacementCase{"Bottom", sim::TaskbarEdge::Bottom, {480, 302}},
                                           PlacementCase{"Left", sim::TaskbarEdge::Left, {460, 322}},
                                           PlacementCase{"Top", sim::TaskbarEdge::Top, {480, 302}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BrowseCallback, IgnoresEveryMessageButInitialized) {
    testsupport::TestFolder root;
    sim::SimulatedDesktop desktop({640, 480, 32}, root.Path());
    const core::HWND dialog = desktop.AddWindow({{10, 10, 110, 110}});
    for (std::uint32_t message : {0u, 2u, 3u, 4u}) EXPECT_EQ(app::BrowseCallback(desktop, dialog, message, 0, 0), 0);
    EXPECT_EQ(desktop.Windows().OuterRect(dialog), (core::TRect{10, 10, 110, 110}));
}

class AboutDialogTest : public ProgramTest {
protected:
    // Opens the dialog with the About button; `user` acts while it is open.
    void OpenAbout(const std::function<void(core::HWND dialog)>& user) {
        desktop.DuringModalLoop = [this, user] {
            const core::HWND dialog = desktop.Foreground();
            dialogs.push_back(dialog);
            user(dialog);
        };
        desktop.Click(form->Handle(), "Button3");
        desktop.DuringModalLoop = nullptr;
    }

    std::vector<core::HWND> dialogs;
};

TEST_F(AboutDialogTest, ShowsNameVersionAndLinkInAStayOnTopDialog) {
    OpenAbout([this](core::HWND dialog) {
        EXPECT_EQ(desktop.Caption(dialog), "About");
        EXPECT_TRUE(desktop.IsTopmost(dialog));
        EXPECT_EQ(desktop.Border(dialog), vcl::TBorderStyle::bsDialog);
        EXPECT_EQ(desktop.Control(dialog, "Label1").Text(), "Tivalo 1.0");
        EXPECT_EQ(desktop.Control(dialog, "Label5").Text(), app::ProductAddress);
        EXPECT_EQ(desktop.Control(dialog, "Button4").Text(), "OK");
        EXPECT_FALSE(desktop.Control(dialog, "Label3").Text().empty());
        EXPECT_FALSE(desktop.Control(dialog, "Label4").Text().empty());
        desktop.Click(dialog, "Button4");
    });
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_FALSE(desktop.IsWindow(dialogs[0]));
    EXPECT_EQ(desktop.Foreground(), form->Handle());
}

TEST_F(AboutDialogTest, TheLinkOpensThePageEachTimeAndTheDialogStaysOpen) {
    OpenAbout([this](core::HWND dialog) {
        desktop.Click(dialog, "Label5");
        EXPECT_TRUE(desktop.IsVisible(dialog));
        desktop.Click(dialog, "Label5");
        EXPECT_TRUE(desktop.IsVisible(dialog));
        desktop.CloseWindow(dialog);  // the caption's close button
    });
    ASSERT_EQ(desktop.OpenedDocuments().size(), 2u);
    for (const sim::OpenedDocument& opened : desktop.OpenedDocuments()) {
        EXPECT_EQ(opened.parent, dialogs[0]);
        EXPECT_EQ(opened.document, std::string("http://") + app::ProductAddress);
    }
    EXPECT_FALSE(desktop.IsWindow(dialogs[0]));
}

TEST_F(AboutDialogTest, EachOpeningBuildsANewDialogAndCapturesGoOnMeanwhile) {
    OpenAbout([this](core::HWND dialog) {
        PressPrintScreen();
        desktop.Click(dialog, "Button4");
    });
    OpenAbout([this](core::HWND dialog) { desktop.Click(dialog, "Button4"); });
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_NE(dialogs[0], dialogs[1]);
    EXPECT_TRUE(Exists(OutputFile("screen001.png")));
    EXPECT_TRUE(desktop.MessageBoxes().empty());
}

}  // namespace
