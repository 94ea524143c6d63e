// The driver's `locate`: the point it reports is where a finger acts on that thing.
#include "support/GameFixture.h"

#include "platform/Engine.h"

#include <cstdio>

namespace mb {
namespace {

class DriverLocate : public test::GameFixture {
protected:
    // Runs `locate ...` and reads the point it printed.
    Vector2 Point(const std::string& what) {
        driverOut.str("");
        Run("locate " + what);
        Vector2 p{-1, -1};
        EXPECT_EQ(std::sscanf(driverOut.str().c_str(), "{\"x\":%f,\"y\":%f}", &p.x, &p.y), 2)
            << driverOut.str();
        return p;
    }
    void Drag(Vector2 from, Vector2 to) {
        Input& input = engine->input();
        input.PointerDown(from);
        Run("frames 1");
        for (int i = 1; i <= 4; ++i) {
            input.PointerMove({from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4});
            Run("frames 1");
        }
        input.PointerUp(to);
        Run("frames 1");
    }
    // A flick on a slow frame: the press, the moves and the release all queued before one frame.
    void Flick(Vector2 from, Vector2 to) {
        Input& input = engine->input();
        input.PointerDown(from);
        for (int i = 1; i <= 4; ++i)
            input.PointerMove({from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4});
        input.PointerUp(to);
        Run("frames 1");
    }
    void PlayLevel1() {
        WriteLevel(1, "MODE 0\nSIZE 5/5\nLIMIT 0/30\nCOLOR LIMIT 5\nSTARS 100/200/300\n"
                      "10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n");
        Run("frames 2");
        TapAt(*engine, Point("level 1"));
        Run("frames 30");
        EXPECT_EQ(Popups(), Names{"MenuPlay"});
        TapAt(*engine, Point("button CanvasGlobal/MenuPlay/Image/Play"));
        Run("state Playing 10\nsettle");
        // Swapping the first two items of the middle row lines up three 1s; nothing else matches.
        Run("board\n2 3 4 2 3\n3 4 2 3 4\n1 0 1 1 2\n4 2 3 4 3\n2 3 4 2 4\nend");
    }
};

TEST_F(DriverLocate, TheMarkerButtonAndCellItReportsTakeAFinger) {
    PlayLevel1();
    Drag(Point("cell 0 2"), Point("cell 1 2"));
    Run("settle");
    EXPECT_NE(Dump().find("\"limit\":29"), std::string::npos) << Dump();
    TapAt(*engine, Point("button Level/Canvas/Pause"));
    Run("state Pause 5");
}

TEST_F(DriverLocate, AWholeFlickQueuedBeforeOneFrameIsStillTheSwap) {
    PlayLevel1();
    Flick(Point("cell 0 2"), Point("cell 1 2"));
    Run("settle"); // fails while an item is left dragged
    EXPECT_NE(Dump().find("\"limit\":29"), std::string::npos) << Dump();
}

TEST_F(DriverLocate, RefusesWhatIsNotThere) {
    struct Case {
        const char* line;
        const char* reason;
    };
    Run("frames 2");
    for (Case k :
         {Case{"locate", "expected 'locate level N'"}, Case{"locate level x", "expected a level number"},
          Case{"locate level 999", "no marker for level 999"}, Case{"locate cell 0 0", "not on a board"},
          Case{"locate cell a 0", "column and row"}, Case{"locate button Nowhere/X", "there is no"},
          Case{"locate button CanvasGlobal/MenuPause/Image/Play", "is not showing"},
          Case{"locate door 1", "expected 'locate level N'"}}) {
        auto err = TryRun(k.line);
        ASSERT_TRUE(err) << k.line;
        EXPECT_NE(err->find(k.reason), std::string::npos) << k.line << ": " << *err;
    }
}

} // namespace
} // namespace mb
