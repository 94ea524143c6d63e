// The pre-win sequence: moves left become striped items one every half second, the specials are
// fired, the banner shows, and the best result is stored.
#include "FlowFixture.h"

namespace mb {
namespace {

using test::LevelText;

class PreWin : public test::FlowTest {
protected:
    // Both directions are added up, as a converted item may be striped either way.
    int Striped() {
        return CountKind(ItemsTypes::VERTICAL_STRIPPED) + CountKind(ItemsTypes::HORIZONTAL_STRIPPED);
    }
    bool Shown(const char* name) {
        Object* o = Hud(name);
        return o && o->activeSelf();
    }
    // A level with no move to play is not started: these start with one, then use it up.
    void PlayWithNoMovesLeft(const std::string& text, int number = 1) {
        Play(text, number);
        lm().Limit = 0;
    }
};

TEST_F(PreWin, SevenMovesLeftBecomeSevenStripedItemsOneStepEveryHalfSecond) {
    Play(LevelText(0, 8, 5, 0, 7, 100, 200, 300));
    // All 8 × 5 = 40 cells are made plain, so a striped item counted later was made by the
    // sequence.
    FillPlain();
    ASSERT_EQ(CountKind(ItemsTypes::NONE), 40);
    lm().PopupScore(150, {}, 0);
    lm().gameStatus(GameState::PreWinAnimations);
    EXPECT_TRUE(Shown("CompleteLabel"));
    double t0 = engine->time().time;
    std::vector<std::pair<double, int>> steps; // (time, moves shown) at each change
    int shown = lm().Limit;
    int mostStriped = 0;
    // The seventh step is due at 1.0 + 6 × 0.5 = 4.0 s and an eighth would fall at 4.5 s, so
    // watching until 4.6 s also shows that none follows.
    while (engine->time().time - t0 < 4.6) {
        Run("frames 1");
        // The highest count is kept because the striped items are fired later and leave the board.
        mostStriped = std::max(mostStriped, Striped());
        if (Label("TopBar/Limit") != std::to_string(shown)) {
            shown = std::stoi(Label("TopBar/Limit"));
            steps.emplace_back(engine->time().time - t0, shown);
        }
    }
    ASSERT_EQ(steps.size(), 7u);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].second, 6 - static_cast<int>(i));
        // Steps are noticed only at frame ends, so each may be off by two and a half frames of a
        // sixtieth of a second.
        EXPECT_NEAR(steps[i].first, 1.0 + 0.5 * static_cast<double>(i), 2.5 / 60);
    }
    EXPECT_EQ(mostStriped, 7);
    Run("state Win 20");
    EXPECT_EQ(Striped(), 0) << "every special left on the board was fired";
    EXPECT_GT(LevelManager::Score, 150) << "what the fired items destroy scores";
    EXPECT_EQ(Stored("Level.001.StarsCount"), lm().stars);
    EXPECT_EQ(Stored("Score1"), LevelManager::Score);
}

TEST_F(PreWin, TimedLevelStripesEightItemsWhateverTheTimeLeft) {
    Play(LevelText(0, 8, 5, 1, 90, 100, 200, 300));
    FillPlain();
    lm().gameStatus(GameState::PreWinAnimations);
    int before = lm().Limit;
    // At the same pace the eighth step comes at 1.0 + 7 × 0.5 = 4.5 s. The count below needs a
    // board on which nothing has been fired yet, as destroyed items would also lower the number of
    // plain ones.
    Seconds(5.2);
    int converted = 40 - CountKind(ItemsTypes::NONE);
    EXPECT_EQ(converted, 8);
    EXPECT_EQ(lm().Limit, before) << "the clock does not count and no time is spent";
}

TEST_F(PreWin, FewerPlainItemsThanMovesConvertsThemAllAndMovesKeepTheRest) {
    Play(LevelText(0, 3, 3, 0, 12, 100, 200, 300));
    // No three alike stand in a row or column, so no match takes items away before they are
    // converted.
    PutBoard({"0 1 2", "3 4 0", "1 2 3"});
    lm().gameStatus(GameState::PreWinAnimations);
    // Nine steps end at 1.0 + 8 × 0.5 = 5 s, which six seconds cover.
    Seconds(6);
    EXPECT_EQ(lm().Limit, 3) << "nine plain items for twelve moves";
}

TEST_F(PreWin, SequenceShowsItsBannerThenWinsWithTheSecondCompleteSoundAndTheLifeBack) {
    PlayWithNoMovesLeft(LevelText(0, 3, 3, 0, 1, 100, 200, 300));
    InitScript::lifes(3);
    // Set after the level has started, because starting one resets the score. 100 is exactly the
    // first star.
    LevelManager::Score = 100;
    // Reading the sounds also clears them, so the counts below cover only the sequence.
    Sounds();
    lm().gameStatus(GameState::PreWinAnimations);
    // The life comes back on entering the sequence, before the state reaches Win.
    EXPECT_EQ(InitScript::lifes(), 4) << "a won level costs no life";
    Seconds(2.4);
    EXPECT_FALSE(Shown("CompleteLabel"));
    EXPECT_TRUE(Shown("PreCompleteBanner"));
    auto heard = Sounds();
    EXPECT_EQ(Count(heard, "complete[0]"), 1);
    EXPECT_EQ(lm().gameStatus(), GameState::PreWinAnimations);
    Run("state Win 4");
    EXPECT_FALSE(Shown("PreCompleteBanner"));
    EXPECT_EQ(Count(Sounds(), "complete[1]"), 1);
}

TEST_F(PreWin, StoredResultIsReplacedOnlyByABetterOne) {
    struct Case {
        int storedStars, storedScore, score;
        // A score of 2500 earns two stars and meets a better result, a worse one, and one with
        // equal stars but a higher score. The last case sits exactly on the first threshold and
        // earns one star.
        int expectStars, expectScore;
    };
    // Thresholds 1000 / 2000 / 3000.
    for (Case c : {Case{3, 5000, 2500, 3, 5000}, Case{1, 1200, 2500, 2, 2500}, Case{2, 2600, 2500, 2, 2600},
                   Case{0, 0, 1000, 1, 1000}}) {
        SCOPED_TRACE(c.score);
        Make(1);
        started = false;
        // The stars key pads the level number to three digits, the score key does not.
        Run("pref set Level.012.StarsCount int " + std::to_string(c.storedStars) + "\npref set Score12 int " +
            std::to_string(c.storedScore));
        PlayWithNoMovesLeft(LevelText(0, 3, 3, 0, 1, 1000, 2000, 3000), 12);
        // PopupScore is used instead of setting Score because it also works out the stars.
        lm().PopupScore(c.score, {}, 0);
        lm().gameStatus(GameState::PreWinAnimations);
        Run("state Win 10");
        EXPECT_EQ(Stored("Level.012.StarsCount"), c.expectStars);
        EXPECT_EQ(Stored("Score12"), c.expectScore);
    }
}

TEST_F(PreWin, EnteringItAgainWhileItRunsWinsOnceWithOneLifeBack) {
    PlayWithNoMovesLeft(LevelText(0, 3, 3, 0, 1, 100, 200, 300));
    InitScript::lifes(2);
    Run("key W");
    Seconds(0.5);
    // The second press lands half a second in, while the first sequence is still running.
    Run("key W");
    Run("state Win 10");
    // Time for a second win to show itself, had the second press started one: it would give
    // another life or another sound.
    Seconds(6);
    EXPECT_EQ(InitScript::lifes(), 3);
    EXPECT_EQ(Count(Sounds(), "complete[1]"), 1);
}

} // namespace
} // namespace mb
