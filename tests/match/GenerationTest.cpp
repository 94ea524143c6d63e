// New items' colours: every colour in play about equally often, on a new board and in the refill
// of a cascade, over many seeds.
#include "match/MatchFixture.h"

#include "platform/Random.h"

#include <set>

namespace mb {
namespace {

class Generation : public test::MatchFixture {
protected:
    // How far the count of each colour may stray from an equal share, as a fraction of that share.
    // Far wider than chance gives for the samples below, far narrower than a colour kept off most
    // cells.
    static constexpr double kTolerance = 0.2;

    static void ExpectEvenColours(const std::vector<int>& counts, const std::string& what) {
        long total = 0;
        for (int n : counts)
            total += n;
        ASSERT_GT(total, 0) << what;
        const double share = static_cast<double>(total) / static_cast<double>(counts.size());
        for (std::size_t c = 0; c < counts.size(); ++c)
            EXPECT_NEAR(counts[c], share, share * kTolerance)
                << what << ": colour " << c << " came " << counts[c] << " times of " << total;
    }

    static constexpr const char* kOpenBoard = "MODE 0\nSIZE 8/8\nLIMIT 0/500\nCOLOR LIMIT 5\nSTARS "
                                              "100000/200000/300000\n";
    static std::string OpenGrid() { return Repeat(Row(8, "10"), 8); }
};

TEST_F(Generation, EveryColourInPlayIsAboutEquallyLikelyOnANewBoard) {
    std::vector<int> counts(5);
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        Make(seed);
        Level(kOpenBoard + OpenGrid(), 8, 8);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                Item* it = At(c, r);
                ASSERT_NE(it, nullptr);
                ASSERT_GE(it->color(), 0);
                ASSERT_LT(it->color(), 5);
                ++counts[static_cast<std::size_t>(it->color())];
            }
    }
    ExpectEvenColours(counts, "new boards");
}

TEST_F(Generation, EveryColourInPlayIsAboutEquallyLikelyInRefills) {
    std::vector<int> counts(5);
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        Make(seed);
        Level(kOpenBoard + OpenGrid(), 8, 8);
        Random pick(seed);
        for (int move = 0; move < 30; ++move) {
            const std::vector<Move> moves = LegalMoves();
            if (moves.empty()) break;
            // Weak references: a new item may take the memory of one removed.
            std::set<const Item*> before;
            std::vector<Ref<Item>> live;
            for (Item* it : engine->All<Item>())
                live.emplace_back(it);
            const Move m = moves[static_cast<std::size_t>(pick.Range(0, static_cast<int>(moves.size())))];
            Run("swap " + std::to_string(m.c1) + " " + std::to_string(m.r1) + " " + std::to_string(m.c2) +
                " " + std::to_string(m.r2));
            Settle(60);
            for (const Ref<Item>& r : live)
                if (r) before.insert(r.get());
            // The new plain items that came through the cascade.
            for (Item* it : engine->All<Item>())
                if (!before.count(it) && it->currentType == ItemsTypes::NONE)
                    ++counts[static_cast<std::size_t>(it->color())];
        }
    }
    ExpectEvenColours(counts, "refills");
}

} // namespace
} // namespace mb
