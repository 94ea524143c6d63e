// The game-state machine's entry actions on the real scene.
#include "support/GameFixture.h"

#include "ads_audio/MusicBase.h"
#include "platform/Render.h"

namespace mb {
namespace {

class GameStates : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        WriteLevel(1, "SIZE 4/4\nLIMIT 1/60\nCOLOR LIMIT 4\nSTARS 10/20/30\n");
    }
};

TEST_F(GameStates, StartUpShowsTheMapWithItsMusicAndCameraSize) {
    Run("frames 2");
    EXPECT_EQ(lm().gameStatus(), GameState::Map);
    EXPECT_TRUE(lm().LevelsMap->activeSelf());
    EXPECT_FALSE(lm().Level->activeSelf());
    EXPECT_EQ(MusicBase::Instance->currentTrack(), 0);
    // The reference screen is 720 × 1280: a ratio of 1.78 gives the map camera size 7.
    EXPECT_FLOAT_EQ(engine->mainCamera()->orthographicSize, 7);
}

TEST_F(GameStates, OpenLevelTestOpensTheStoredLevelAtOnceAndIsUsedUp) {
    Run("pref set OpenLevel int 1\npref set OpenLevelTest int 3\nframes 1");
    EXPECT_EQ(lm().gameStatus(), GameState::PrepareGame);
    EXPECT_EQ(engine->settings().GetInt("OpenLevelTest", -1), 0);
    EXPECT_EQ(MusicBase::Instance->currentTrack(), 1) << "the level's track, the map's never started";
    EXPECT_FLOAT_EQ(engine->mainCamera()->orthographicSize, 6.5f);
    // Start-up clears the counter after entering the map, so the level opened there is not counted.
    EXPECT_EQ(lm().passLevelCounter, 0);
    // The timed level shows the second in-play boost button (none are in the scene yet).
    Run("state Playing");
    EXPECT_EQ(engine->time().timeScale, 1);
}

TEST_F(GameStates, PauseStopsGameTimeAndEscapeOnTheMapQuits) {
    PlayLevel(1);
    lm().gameStatus(GameState::Pause);
    double t = engine->time().time;
    Run("frames 30");
    EXPECT_EQ(engine->time().time, t);
    lm().gameStatus(GameState::Playing);
    EXPECT_EQ(engine->time().timeScale, 1);
    lm().gameStatus(GameState::Map);
    EXPECT_FALSE(engine->app().quitRequested());
    Run("key Escape");
    EXPECT_TRUE(engine->app().quitRequested());
}

TEST_F(GameStates, LeavingTheLevelDestroysTheBoard) {
    PlayLevel(1);
    EXPECT_GT(lm().GameField->childCount(), 0u);
    lm().gameStatus(GameState::Map);
    Run("frames 1");
    EXPECT_EQ(lm().GameField->childCount(), 0u);
    EXPECT_FALSE(lm().GameField->activeSelf());
}

TEST_F(GameStates, SameSeedSameScriptSameDump) {
    auto once = [&](std::uint64_t seed) {
        std::filesystem::remove_all(dataDir);
        Make(seed);
        PlayLevel(1);
        Run("frames 120");
        return Dump();
    };
    std::string a = once(7), b = once(7);
    EXPECT_EQ(a, b);
}

} // namespace
} // namespace mb
