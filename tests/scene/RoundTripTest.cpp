// A whole visit as a player makes it: the map, a level, its win, and back, every step through a
// marker, a button or a swap.
#include "support/GameFixture.h"

namespace mb {
namespace {

class RoundTrip : public test::GameFixture {};

TEST_F(RoundTrip, MapLevelWinMapThroughButtonsOnly) {
    WriteLevel(1, "MODE 0\nSIZE 5/4\nLIMIT 0/1\nCOLOR LIMIT 4\nSTARS 10/20/3000\n");
    WriteLevel(2, "MODE 0\nSIZE 5/4\nLIMIT 0/10\nCOLOR LIMIT 4\nSTARS 10/20/30\n");
    Run("frames 2\nselect 1\nframes 30\nui MenuPlay Play\nstate Playing 10\n"
        "board\n0 0 1 2 3\n1 2 0 3 2\n2 3 2 1 0\n3 1 3 0 1\nend\n"
        "swap 2 1 2 0\nstate Win 60\nframes 120");
    std::string won = Dump();
    EXPECT_NE(won.find("\"popups\":[\"MenuComplete\"]"), std::string::npos) << won;
    EXPECT_GE(engine->settings().GetInt("Level.001.StarsCount", 0), 1);
    EXPECT_GE(engine->settings().GetInt("Score1", 0), 30);
    Run("ui MenuComplete Next\nstate Map 10\nframes 30");
    std::string back = Dump();
    EXPECT_NE(back.find("\"popups\":[]"), std::string::npos) << back;
    // The won level now has a star, so the next marker is open and can be chosen.
    Run("select 2\nframes 30");
    EXPECT_NE(Dump().find("\"popups\":[\"MenuPlay\"]"), std::string::npos);
    EXPECT_EQ(engine->settings().GetInt("OpenLevel", 0), 2);
}

} // namespace
} // namespace mb
