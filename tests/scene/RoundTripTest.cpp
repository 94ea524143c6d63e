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
    EXPECT_EQ(Popups(), Names{"MenuComplete"});
    EXPECT_GE(engine->settings().GetInt("Level.001.StarsCount", 0), 1);
    EXPECT_GE(engine->settings().GetInt("Score1", 0), 30);
    Run("ui MenuComplete Next\nstate Map 10\nframes 30");
    EXPECT_EQ(Popups(), Names{});
    // The won level now has a star, so the next marker is open and can be chosen.
    Run("select 2\nframes 30");
    EXPECT_EQ(Popups(), Names{"MenuPlay"});
    EXPECT_EQ(engine->settings().GetInt("OpenLevel", 0), 2);
}

} // namespace
} // namespace mb
