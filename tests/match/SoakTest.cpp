// A seeded soak: random legal swaps on several shipped boards, with the board checked every time
// it comes to rest.
#include "match/MatchFixture.h"

#include "platform/Random.h"
#include "platform/Render.h"

#include <fstream>

namespace mb {
namespace {

class Soak : public test::MatchFixture {
protected:
    void ExpectRestingBoard(int level, int swap) {
        SCOPED_TRACE("level " + std::to_string(level) + ", swap " + std::to_string(swap));
        LevelManager& l = lm();
        ASSERT_EQ(l.gameStatus(), GameState::Playing);
        ASSERT_FALSE(l.DragBlocked());
        ASSERT_EQ(l.latstMatchColor, -1);
        for (Item* it : engine->All<Item>()) {
            ASSERT_TRUE(it->square) << "a live item without a square";
            ASSERT_EQ(it->square->item.get(), it) << "a live item that is not its square's item";
            ASSERT_TRUE(it->square->CanGoInto()) << ToString(it->square->type);
        }
        for (int r = 0; r < l.maxRows; ++r)
            for (int c = 0; c < l.maxCols; ++c)
                if (Square* s = l.GetSquare(c, r); s && s->item) {
                    ASSERT_EQ(s->item->square.get(), s);
                } else if (s && s->CanGoInto()) {
                    // A gap may stay only where nothing can reach it: no refill from above, no
                    // item above to fall in, none up to either side to slide in.
                    auto holds = [&](int cc, int rr) {
                        Square* q = l.GetSquare(cc, rr);
                        return q && q->item;
                    };
                    int above = r - 1;
                    while (above >= 0 && l.GetSquare(c, above)->IsNone())
                        --above;
                    ASSERT_TRUE(s->IsHaveSolidAbove())
                        << "a gap the refill should have filled at " << c << "," << r;
                    ASSERT_FALSE(above >= 0 && holds(c, above)) << "a gap under an item at " << c << "," << r;
                    ASSERT_FALSE(holds(c - 1, r - 1) || holds(c + 1, r - 1))
                        << "a gap an item beside it should have slid into at " << c << "," << r;
                }
        ASSERT_TRUE(l.GetMatches(FindSeparating::NONE, 3).empty()) << "a line was left standing";
    }

    static std::string ShippedLevel(int n) {
        std::ifstream in(std::filesystem::path(MOONBROOK_SOURCE_ASSETS) / "Levels" / std::to_string(n));
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(Soak, TwoThousandRandomSwapsLeaveEveryRestingBoardSound) {
    // Time, wires, holes, solid blocks, ingredients, and everything with thriving blocks. Goals
    // other than ingredients become score goals, so no level ends before its share of swaps.
    const int levels[] = {5, 6, 8, 9, 10, 12};
    constexpr int kSwaps = 2000;
    constexpr int kPerLevel = kSwaps / 6 + 1;
    Random pick(20240611);
    int total = 0;
    for (int n : levels) {
        std::string text = ShippedLevel(n);
        ASSERT_FALSE(text.empty()) << n;
        if (n != 10 && text.rfind("MODE ", 0) == 0) text[5] = '0'; // the goal digit of the first line
        Make(static_cast<std::uint64_t>(n));
        WriteLevel(n, text);
        PlayLevel(n);
        const auto wanted = lm().ingrCountTarget;
        Settle();
        int done = 0, idle = 0;
        while (done < kPerLevel && idle < 10) {
            ExpectRestingBoard(n, done);
            if (HasFatalFailure()) return;
            // Enough moves left, the ingredients' spawn chance of a real level, and a goal that is
            // never met.
            lm().Limit = 30;
            lm().ingrCountTarget = wanted;
            lm().star1 = 1 << 30; // goals count now: no first star, no win while the soak plays
            std::vector<Move> moves = LegalMoves();
            if (moves.empty()) {
                // No move: the hint finder reshuffles the board within a second.
                ++idle;
                Run("wait 1.2");
                Settle(60);
                continue;
            }
            idle = 0;
            const Move m = moves[static_cast<std::size_t>(pick.Range(0, static_cast<int>(moves.size())))];
            const int before = lm().moveID;
            Run("swap " + std::to_string(m.c1) + " " + std::to_string(m.r1) + " " + std::to_string(m.c2) +
                " " + std::to_string(m.r2));
            Settle(60);
            ASSERT_EQ(lm().moveID, before + 1) << "a legal swap was refused";
            ++done;
        }
        total += done;
    }
    EXPECT_GE(total, kSwaps);
}

// The same play at a windowed frame rate: frames of 1/144 s, most of them without a physics step,
// so the removal routines (which resume at physics steps) and the cascade (which waits in game
// time, frame by frame) meet in every possible order. An item that left its special behind after
// the cascade had let others fall into its square would leave one of them orphaned here.
TEST_F(Soak, FastFramesLeaveEveryRestingBoardSoundToo) {
    std::string text = ShippedLevel(8);
    text[5] = '0';
    WriteLevel(8, text);
    PlayLevel(8);
    Random pick(5);
    Camera* cam = engine->mainCamera();
    auto screen = [&](int c, int r) {
        return cam->WorldToScreenPoint(lm().GetSquare(c, r)->gameObject().position());
    };
    auto still = [&] { return BoardIsStill(*engine); };
    auto frames = [&](auto&& until, double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 144) {
            if (until()) return true;
            engine->RunFrame(1.0 / 144);
        }
        return until();
    };
    int swaps = 0;
    for (int round = 0; round < 400 && swaps < 300; ++round) {
        ASSERT_TRUE(frames(still, 60));
        ExpectRestingBoard(8, swaps);
        if (HasFatalFailure()) return;
        lm().Limit = 30;
        auto moves = LegalMoves();
        if (moves.empty()) {
            frames([] { return false; }, 1.2);
            continue;
        }
        const Move m = moves[static_cast<std::size_t>(pick.Range(0, static_cast<int>(moves.size())))];
        Input& in = engine->input();
        const Vector2 a = screen(m.c1, m.r1), b = screen(m.c2, m.r2);
        in.PointerDown(a);
        engine->RunFrame(1.0 / 144);
        in.PointerMove(a + (b - a) * 0.5f);
        engine->RunFrame(1.0 / 144);
        in.PointerUp(b);
        engine->RunFrame(1.0 / 144);
        ++swaps;
    }
    EXPECT_GE(swaps, 300);
}

} // namespace
} // namespace mb
