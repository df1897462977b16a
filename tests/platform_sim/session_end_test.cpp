// The end of the user's session: the query every program agrees to, the
// reasons programs give to keep it waiting, and the end itself or its cancellation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/sim/simulated_desktop.h"
#include "support/test_folder.h"

namespace {

class SessionEndTest : public ::testing::Test {
protected:
    std::unique_ptr<platform::SessionWatch> Watch() {
        return desktop.App().WatchSessionEnd([this] {
            heard.emplace_back("end");
            reasonsWhenHeard = desktop.BlockReasons();
        });
    }

    testsupport::TestFolder folder;
    sim::SimulatedDesktop desktop{{}, folder.Path()};
    std::vector<std::string> heard;
    std::vector<std::string> reasonsWhenHeard;
};

TEST_F(SessionEndTest, AReasonIsListedWhileItLivesAndTheProgramHearsTheEnd) {
    const auto watch = Watch();
    auto block = desktop.App().KeepSessionFromEnding("Saving screenshots");
    EXPECT_EQ(desktop.BlockReasons(), std::vector<std::string>{"Saving screenshots"});
    desktop.EndSession();
    EXPECT_EQ(desktop.ListedBlockReasons(), std::vector<std::string>{"Saving screenshots"});
    EXPECT_EQ(heard, std::vector<std::string>{"end"});
    EXPECT_EQ(reasonsWhenHeard, std::vector<std::string>{"Saving screenshots"}) << "the end does not remove it";
    EXPECT_TRUE(desktop.SessionEnded());
    block.reset();
    EXPECT_TRUE(desktop.BlockReasons().empty());
}

TEST_F(SessionEndTest, ACancelledEndListsTheReasonsButTheProgramHearsNothing) {
    const auto watch = Watch();
    const auto block = desktop.App().KeepSessionFromEnding("Saving screenshots");
    desktop.EndSession(true);
    EXPECT_EQ(desktop.ListedBlockReasons(), std::vector<std::string>{"Saving screenshots"});
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(desktop.SessionEnded());
}

// One reason a window: a newer one replaces it, and ending either removes it.
// Without a watch, or with none left, nobody hears the end.
TEST_F(SessionEndTest, OneReasonAWindowAndOnlyLiveWatchesHear) {
    auto older = desktop.App().KeepSessionFromEnding("older");
    auto newer = desktop.App().KeepSessionFromEnding("newer");
    EXPECT_EQ(desktop.BlockReasons(), std::vector<std::string>{"newer"});
    older.reset();
    EXPECT_TRUE(desktop.BlockReasons().empty());
    Watch().reset();
    desktop.EndSession();
    EXPECT_TRUE(desktop.ListedBlockReasons().empty());
    EXPECT_TRUE(heard.empty());
}

}  // namespace
