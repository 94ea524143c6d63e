// The end of a level against a player who pauses, quits and taps at the worst moments: nothing
// of one play may reach the next, the pause menu has nothing to pause once the level has ended,
// a popup shields the board and holds the clock, and a won result is on disk at once.
#include "FlowFixture.h"

#include "platform/Settings.h"

#include <filesystem>

namespace mb {
namespace {

// Level 1 is won by one swap: the only block sits under the line it makes.
constexpr const char* kWinLevel = "MODE 3\nSIZE 5/4\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 10/20/30\n"
                                  "20 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n";
// Level 2 is a plain score level, the one started after.
constexpr const char* kNextLevel = "MODE 0\nSIZE 5/4\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 500/1000/1500\n"
                                   "10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n";
// Level 3 runs out with its one move, far from its first star.
constexpr const char* kLastMoveLevel = "MODE 0\nSIZE 5/4\nLIMIT 0/1\nCOLOR LIMIT 4\nSTARS 5000/6000/7000\n"
                                       "10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n";
// Level 4 is timed.
constexpr const char* kTimedLevel = "MODE 0\nSIZE 5/4\nLIMIT 1/60\nCOLOR LIMIT 4\nSTARS 500/1000/1500\n"
                                    "10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n";

// Level 5 has one move and two blocks: the move breaks one, whose piece flies to the goal.
constexpr const char* kLastMoveBlocksLevel =
    "MODE 3\nSIZE 5/4\nLIMIT 0/1\nCOLOR LIMIT 4\nSTARS 10/20/30\n"
    "20 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 20\n";

// A board without lines where swapping (0 0) with (0 1) makes a line of three in row 0.
constexpr const char* kBoard = "board\n1 0 0 2 3\n0 2 3 1 2\n2 3 1 2 3\n3 1 2 3 1\nend\n";
constexpr const char* kLineSwap = "swap 0 0 0 1\n";

class LevelEnd : public test::FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        WriteLevels();
    }
    void WriteLevels() {
        WriteLevel(1, kWinLevel);
        WriteLevel(2, kNextLevel);
        WriteLevel(3, kLastMoveLevel);
        WriteLevel(4, kTimedLevel);
    }
    // A fresh game on an empty data folder with levels 1 to 4 open.
    void Fresh() {
        std::filesystem::remove_all(dataDir);
        Make(1);
        Run("pref set Level.001.StarsCount int 1\npref set Level.002.StarsCount int 1\n"
            "pref set Level.003.StarsCount int 1\nframes 2\n");
    }
    // From the map through the level's own buttons until its board is played, then the board.
    static std::string Start(int level) {
        return "state Map\nselect " + std::to_string(level) +
               "\nframes 30\nui MenuPlay Play\nstate Playing 10\n" + kBoard;
    }
    // Frames from the line-making swap on level `level` until the level ends (its state leaves
    // Playing), on a run of its own: the same seed and lines replay it exactly.
    int FramesUntilTheLevelEnds(int level) {
        Fresh();
        Run(Start(level) + kLineSwap);
        for (int n = 1; n < 600; ++n) {
            Run("frames 1");
            if (lm().gameStatus() != GameState::Playing) return n;
        }
        ADD_FAILURE() << "level " << level << " did not end";
        return 0;
    }
    bool Showing(const std::string& popup) {
        Object* p = lm().FindPopup(popup);
        return p && p->activeInHierarchy();
    }
};

// The pause menu starts to open a few frames before the level ends (as a tap on Pause about a
// second after the deciding swap does), and the player then presses one of its buttons.
TEST_F(LevelEnd, ThePauseMenuOpeningAsTheLevelEndsGoesAwayAndItsButtonsDecideNothing) {
    struct Case {
        const char* name;
        int level;
        const char* pauseBy;
        const char* presses; // the pause menu's button, and what follows it
        GameState endsIn;    // the state the level's own end reaches
    };
    const Case cases[] = {
        {"quit during the win", 1, "key Escape", "try ui MenuPause BackToMap\n", GameState::Win},
        {"pause button, then quit during the win", 1, "click Level/Canvas/Pause",
         "try ui MenuPause BackToMap\n", GameState::Win},
        {"resume during the win", 1, "key Escape", "try ui MenuPause Play\n", GameState::Win},
        {"help, then its play, during the win", 1, "key Escape",
         "try ui MenuPause Info\nframes 30\ntry ui Tutorial PlayTutorial\n", GameState::Win},
        {"resume at no moves left", 3, "key Escape", "try ui MenuPause Play\n", GameState::PreFailed},
        {"quit during the continue offer", 3, "key Escape", "try ui MenuPause BackToMap\n",
         GameState::PreFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int ends = FramesUntilTheLevelEnds(c.level);
        ASSERT_GT(ends, 12);
        Fresh();
        Run(Start(c.level) + kLineSwap + "frames " + std::to_string(ends - 12) + "\n" + c.pauseBy + "\n");
        ASSERT_EQ(lm().gameStatus(), GameState::Playing);
        ASSERT_TRUE(Showing("MenuPause")) << "the menu is opening";
        Run("frames 30");
        EXPECT_FALSE(Showing("MenuPause")) << "the level has ended: nothing is left to pause";
        EXPECT_NE(lm().gameStatus(), GameState::Pause);
        Run(c.presses);
        EXPECT_NE(lm().gameStatus(), GameState::Playing) << "no move is given once the level has ended";
        EXPECT_GE(lm().Limit, 0);
        if (c.endsIn == GameState::Win) {
            Run("state Win 20");
            EXPECT_EQ(Stored("Level.001.StarsCount"), 3) << "the won level keeps its win";
            Run("frames 60\ntry ui MenuComplete CloseMenu\n");
        } else {
            Run("state PreFailed 5\nframes 40\nui PreFailed GiveUp\nstate GameOver 5\nframes 30\n"
                "ui MenuFailed Play\n");
        }
        // The next level is played from its own start: nothing of the last play reaches it.
        Run(Start(2) + "wait 15");
        EXPECT_EQ(lm().gameStatus(), GameState::Playing);
        EXPECT_EQ(lm().Limit, 20);
        EXPECT_EQ(LevelManager::Score, 0);
        EXPECT_EQ(Stored("Level.002.StarsCount"), 1);
        EXPECT_FALSE(engine->settings().HasKey("Score2"));
        EXPECT_EQ(Popups(), Names{});
    }
}

// Whatever a level is doing at its end, leaving it (the pause menu's quit, or the screen going
// back to the map) ends its sequences; the level started next is untouched by them.
TEST_F(LevelEnd, LeavingALevelEndsItsSequencesAndTheNextLevelStartsClean) {
    struct Case {
        const char* name;
        int level;
        const char* toTheEnd; // lines that bring the level to its end state
        GameState leaveWith;  // GameOver as the pause menu's quit sets it, or Map
    };
    const Case cases[] = {
        {"bonus moves, then quit", 1, "swap 0 0 0 1\nstate PreWinAnimations 10\nwait 1.5\n",
         GameState::GameOver},
        {"bonus moves, then the map", 1, "swap 0 0 0 1\nstate PreWinAnimations 10\nwait 1.5\n",
         GameState::Map},
        {"continue offer, then quit", 3, "swap 0 0 0 1\nstate PreFailed 10\nwait 0.8\n", GameState::GameOver},
        {"continue offer, then the map", 3, "swap 0 0 0 1\nstate PreFailed 10\nwait 0.8\n", GameState::Map},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Run(Start(c.level) + c.toTheEnd);
        const int lives = InitScript::lifes();
        lm().gameStatus(c.leaveWith);
        Run("wait 2");
        EXPECT_EQ(lm().gameStatus(), c.leaveWith)
            << "nothing of the play decides the level after it was left";
        EXPECT_FALSE(Showing("PreFailed"));
        EXPECT_FALSE(Showing("MenuComplete"));
        if (c.leaveWith == GameState::GameOver) Run("frames 30\nui MenuFailed Play\n");
        Run(Start(2) + "wait 15");
        EXPECT_EQ(lm().gameStatus(), GameState::Playing);
        EXPECT_EQ(lm().Limit, 20);
        EXPECT_EQ(InitScript::lifes(), lives - 1) << "the one life the new level took";
        EXPECT_EQ(Stored("Level.002.StarsCount"), 1);
        EXPECT_FALSE(engine->settings().HasKey("Score2"));
        EXPECT_EQ(Popups(), Names{}) << "no banner, offer or result of the last play";
        // The board of the new level takes a move.
        Run(std::string(kBoard) + kLineSwap + "settle");
        EXPECT_EQ(lm().moveID, 1);
    }
}

// A popup over the board takes the taps meant for it from the moment it starts to open: no swap
// goes through it. Closed again, the same swap is taken.
TEST_F(LevelEnd, APopupShieldsTheBoardFromTheMomentItStartsToOpen) {
    struct Case {
        const char* name;
        const char* open;  // opens the popup in play
        const char* close; // closes it again
    };
    const Case cases[] = {
        {"pause menu while it opens", "key Escape", "frames 30\nui MenuPause Play"},
        {"boost shop of an empty boost", "boost Bomb\nframes 30", "ui BoostShop CloseMenu"},
        {"gem shop from the gem balance", "click Level/Canvas/GemBalance\nframes 30",
         "ui GemsShop CloseMenu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Run(Start(2) + c.open + "\n" + kLineSwap + "frames 60");
        EXPECT_EQ(lm().moveID, 0) << "the swap went through the popup";
        Run(std::string(c.close) + "\nframes 30\n" + kLineSwap + "settle");
        EXPECT_EQ(lm().moveID, 1);
    }
}

// A shop or the help opened in play holds a timed level's clock until it closes.
TEST_F(LevelEnd, AShopOpenedInPlayHoldsTheClockUntilItCloses) {
    struct Case {
        const char* name;
        const char* open;
        const char* close;
    };
    const Case cases[] = {
        {"boost shop", "boost ExtraTime", "ui BoostShop CloseMenu"},
        {"gem shop", "click Level/Canvas/GemBalance", "ui GemsShop CloseMenu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Run(Start(4) + "wait 1.5");
        const int before = lm().Limit;
        Run(std::string(c.open) + "\nwait 5");
        EXPECT_EQ(lm().Limit, before) << "the clock ran behind the popup";
        Run(std::string(c.close) + "\nwait 3.05");
        EXPECT_EQ(lm().Limit, before - 3) << "the clock goes on once the popup is closed";
    }
}

// The last move's cascade can end while the piece it broke still flies to the goal; the level's
// end is decided when it lands. Until then the board takes no other move: it would be a move
// below zero.
TEST_F(LevelEnd, NoMoveIsTakenWhileTheLastMovesPieceFlies) {
    Play(kLastMoveBlocksLevel, 5);
    Run(std::string(kBoard) + kLineSwap);
    for (int n = 0; n < 300 && lm().DragBlocked(); ++n)
        Run("frames 1");
    ASSERT_FALSE(lm().DragBlocked());
    ASSERT_TRUE(lm().ingredientFly) << "the broken block's piece is on its way";
    ASSERT_EQ(lm().gameStatus(), GameState::Playing);
    Run("press 2 2");
    for (Item* it : engine->All<Item>())
        EXPECT_FALSE(it->dragThis) << "a drag began with no move left";
    Run("move 3 2\nframes 2\nrelease 3 2\nstate PreFailed 5");
    EXPECT_EQ(lm().Limit, 0);
    EXPECT_EQ(lm().moveID, 1);
}

// A win is written to disk as it is stored: a game killed right after it keeps its stars.
TEST_F(LevelEnd, AWonResultIsOnDiskAsSoonAsItIsStored) {
    Fresh();
    Run(Start(1) + kLineSwap + "state Win 20");
    SettingsStore disk; // what a game started after a crash would read
    disk.Open(dataDir);
    EXPECT_EQ(disk.GetInt("Level.001.StarsCount", -1), 3);
    EXPECT_EQ(disk.GetInt("Score1", -1), LevelManager::Score);
}

// The failed popup shows one mark of each pair from its first frame, and its main button says
// where it goes.
TEST_F(LevelEnd, TheFailedPopupShowsOneMarkOfEachPairFromItsFirstFrame) {
    Fresh();
    Run(Start(2) + "key Escape\nframes 30\nui MenuPause BackToMap\n");
    std::string first = Dump();
    EXPECT_NE(first.find("\"marks\":[\"Image/TargetUnCheck1\",\"Image/TargetUnCheck2\"]"), std::string::npos);
    EXPECT_NE(first.find("\"Image/Play/Label\":\"Back to map\""), std::string::npos);
    Run("ui MenuFailed Play");
    EXPECT_EQ(lm().gameStatus(), GameState::Map);
}

} // namespace
} // namespace mb
