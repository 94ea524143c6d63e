// Levels the game cannot play to an end: refused before they start, or ended when reshuffle after
// reshuffle gives no move. Either way the player is told why, no life is spent, and the map is back.
#include "support/GameFixture.h"

#include "platform/UI.h"
#include "profile/InitScript.h"

namespace mb {
namespace {

// The checks look at a refusal from several sides: the popup's text, the engine's log, the life
// count and the stored stars, so a level that fails silently or takes a life is caught.
class UnplayableLevel : public test::GameFixture {
protected:
    // A fresh profile with level 1 won, so that level 2 can be chosen on the map.
    void StartOnTheMap() { Run("pref set Level.001.StarsCount int 1\nframes 30"); }
    // Gives an empty string when the popup is missing, hidden or without its label, so a caller
    // searching for a phrase gets a failed expectation instead of a null pointer.
    std::string Message() {
        Object* popup = lm().FindPopup("LevelRefused");
        if (!popup || !popup->activeSelf()) return "";
        Object* label = popup->Find("Image/Text");
        Text* text = label ? label->GetComponent<Text>() : nullptr;
        return text ? text->text : "";
    }
    // Matches any part of any line logged so far, so a check does not depend on what is written
    // around the phrase or after it.
    bool Logged(const std::string& part) {
        for (const std::string& line : engine->log().All())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
};

// Four rows of four cells, to agree with SIZE 4/4 in the level texts below.
constexpr const char* kGrid = "10 10 10 10\n10 10 10 10\n10 10 10 10\n10 10 10 10\n";

TEST_F(UnplayableLevel, IsRefusedWithItsReasonOnScreenAndInTheLogAndCostsNoLife) {
    struct Case {
        const char* name;
        std::string text;
        const char* logged; // the file:line: problem line
    };
    const std::string head = "MODE 0\nSIZE 4/4\nLIMIT 0/20\n";
    const Case cases[] = {
        {"one colour", head + "COLOR LIMIT 1\nSTARS 100/200/300\n" + kGrid, "Levels/2:4: colour count 1"},
        {"a colour count no board could hold", head + "COLOR LIMIT 2147483647\nSTARS 100/200/300\n" + kGrid,
         "Levels/2:4: colour count 2147483647"},
        {"all holes",
         head + "COLOR LIMIT 4\nSTARS 100/200/300\n00 00 00 00\n00 00 00 00\n00 00 00 00\n00 00 00 00\n",
         "Levels/2:2: no swap on this board"},
        {"the most negative limit",
         "MODE 0\nSIZE 4/4\nLIMIT 0/-2147483648\nCOLOR LIMIT 4\nSTARS 100/200/300\n" + std::string(kGrid),
         "Levels/2:3: the limit must be above 0"},
        {"a collect goal with nothing to collect",
         "MODE 1\nSIZE 4/4\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 100/200/300\n" + std::string(kGrid),
         "Levels/2:1: a collect level needs COLLECT COUNT"},
        {"a load that stopped part-way",
         head + "COLOR LIMIT 4\nSTARS 100/200/300\n10 10 10 10\n10 1x 10 10\n",
         "Levels/2:7: the game stops reading"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(1);
        // Level 1 is a playable level. It is the one started after the refusal, to show that the
        // game still works once the popup is closed.
        WriteLevel(1, head + "COLOR LIMIT 4\nSTARS 100/200/300\n" + kGrid);
        WriteLevel(2, c.text);
        StartOnTheMap();
        // Read on the map before level 2 is chosen, so a life taken at any point of the refused
        // start shows up as a difference.
        const int lives = InitScript::lifes();
        Run("select 2\nui MenuPlay Play\nframes 60");
        EXPECT_EQ(lm().gameStatus(), GameState::Map);
        EXPECT_TRUE(Logged(c.logged)) << Dump();
        EXPECT_TRUE(Logged("Level 2 cannot be played")) << Dump();
        EXPECT_NE(Message().find("Level 2 cannot be played"), std::string::npos) << Message();
        EXPECT_EQ(InitScript::lifes(), lives) << "no life spent";
        EXPECT_EQ(engine->settings().GetInt("Level.002.StarsCount", 0), 0) << "no stars stored";
        Run("ui LevelRefused CloseMenu\nframes 30\nselect 1\nui MenuPlay Play\nstate Playing 10");
        EXPECT_EQ(lm().currentLevel, 1) << "the next level plays";
    }
}

// Only the lower piece moving up can complete the row, so both ends and the lower piece must share
// a colour: 1 chance in 36 if six colours fall evenly and independently.
TEST_F(UnplayableLevel, ReshufflesThatKeepGivingNoMoveEndTheLevelWithoutCostingALife) {
    // A run of three with one free neighbour in six colours: a move is possible, but rarely dealt.
    WriteLevel(1, "MODE 0\nSIZE 3/2\nLIMIT 0/20\nCOLOR LIMIT 6\nSTARS 100/200/300\n10 10 10\n00 10 00\n");
    StartOnTheMap();
    const int lives = InitScript::lifes();
    Run("select 1\nui MenuPlay Play\nstate Playing 10");
    // Starting the level does take a life. The check after the level ends expects the first count
    // again, so that life must have been given back.
    EXPECT_EQ(InitScript::lifes(), lives - 1);
    int reshuffles = 0;
    // The condition takes the new sounds each time it is tested, so each noMatch is counted once,
    // and the count is complete when the map returns.
    ASSERT_TRUE(engine->RunUntil(
        [&] {
            for (const auto& s : engine->TakeNewSounds())
                reshuffles += s.name == "noMatch";
            return lm().gameStatus() == GameState::Map;
        },
        120))
        << "the level goes on (a reshuffle dealt a move: pick another board)";
    // The log and popup texts below spell out the number 5, so changing this constant means
    // changing them too.
    EXPECT_EQ(reshuffles, LevelManager::kMaxFruitlessReshuffles);
    EXPECT_TRUE(Logged("Level 1 ends: no move after 5 reshuffles; no life is spent"));
    EXPECT_NE(Message().find("no move after 5 reshuffles"), std::string::npos) << Message();
    EXPECT_EQ(InitScript::lifes(), lives);
    // The single star is the one StartOnTheMap stored; ending the level this way must neither
    // clear nor replace it.
    EXPECT_EQ(engine->settings().GetInt("Level.001.StarsCount", 0), 1) << "the stored result stays";
}

} // namespace
} // namespace mb
