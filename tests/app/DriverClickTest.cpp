// The driver's `click PATH` and `try COMMAND`, and what a timed-out settle reports.
#include "support/GameFixture.h"

namespace mb {
namespace {

class DriverClick : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        WriteLevel(1, "MODE 0\nSIZE 5/5\nLIMIT 0/30\nCOLOR LIMIT 5\nSTARS 100/200/300\n"
                      "10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n");
        PlayLevel(1);
    }
};

TEST_F(DriverClick, TapsAButtonThroughThePointer) {
    Run("click Level/Canvas/Pause\nstate Pause 5");
    EXPECT_EQ(lm().gameStatus(), GameState::Pause);
    Run("click CanvasGlobal/MenuPause/Image/Play\nstate Playing 5");
}

TEST_F(DriverClick, RefusesWhatAFingerCouldNotPress) {
    struct Case {
        const char* setup; // lines run first
        const char* path;
        const char* reason;
    };
    for (Case k :
         {Case{"", "Nowhere/Button", "there is no Nowhere/Button"},
          Case{"", "Level/Canvas/NoSuchChild", "there is no"}, Case{"", "Level/Canvas", "is not a button"},
          Case{"", "CanvasGlobal/MenuPause/Image/Play", "is not showing"},
          // The pause popup's shade lies over the head-up display.
          Case{"click Level/Canvas/Pause\nstate Pause 5", "Level/Canvas/Pause", "is covered there"}}) {
        if (*k.setup) Run(k.setup);
        auto err = TryRun(std::string("click ") + k.path);
        ASSERT_TRUE(err) << k.path;
        EXPECT_NE(err->find(k.reason), std::string::npos) << *err;
    }
}

TEST_F(DriverClick, TryKeepsTheScriptGoingPastARefusal) {
    const int before = static_cast<int>(engine->time().frameCount);
    EXPECT_EQ(TryRun("try click Nowhere/Button\ntry boost NoSuchBoost\nframes 3"), std::nullopt);
    EXPECT_EQ(static_cast<int>(engine->time().frameCount), before + 3);
    // A line that is tried still acts when the game takes it.
    Run("try click Level/Canvas/Pause\nstate Pause 5");
    for (const char* bad : {"try", "try board"}) {
        auto err = TryRun(bad);
        ASSERT_TRUE(err) << bad;
        EXPECT_NE(err->find("try:"), std::string::npos) << *err;
    }
}

TEST_F(DriverClick, ATimedOutSettleSaysWhatStillMoves) {
    // A finger held down on an item keeps it dragged.
    Run("press 2 2");
    auto err = TryRun("settle 0.2");
    ASSERT_TRUE(err);
    EXPECT_NE(err->find("is being dragged"), std::string::npos) << *err;
    Run("release 2 2\nsettle 2");
}

} // namespace
} // namespace mb
