#include "board/LevelPlayability.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <deque>
#include <limits>
#include <string>

namespace mb {
namespace {

// What a cell of the file is once the board is built: the digits the builder acts on, and any
// other digit as the plain cell it becomes.
struct CellKind {
    bool hole = false;
    bool holdsItem = false; // an item stands in it from the start
    bool wired = false;
    bool everHoldsItem = false; // or will once its solid or thriving block is broken
};

CellKind KindOf(const std::optional<SquareBlocks>& record) {
    CellKind k;
    if (!record) return k;
    const auto base = static_cast<std::int32_t>(record->block);
    if (base == 0) {
        k.hole = true;
        return k;
    }
    const bool obstacles = base == 1 || base == 2 || base == 5;
    const auto obstacle = obstacles ? static_cast<std::int32_t>(record->obstacle) : 0;
    k.holdsItem = obstacle != 4 && obstacle != 6 && obstacle != 7;
    k.wired = obstacle == 3;
    k.everHoldsItem = obstacle != 6;
    return k;
}

class Board {
public:
    Board(const LevelFileFields& f) : cols_(f.maxCols), rows_(f.maxRows), cells_(f.levelSquaresFile.size()) {
        for (std::size_t i = 0; i < cells_.size(); ++i)
            cells_[i] = KindOf(f.levelSquaresFile[i]);
    }
    bool On(int c, int r) const { return c >= 0 && r >= 0 && c < cols_ && r < rows_; }
    const CellKind& At(int c, int r) const { return cells_[static_cast<std::size_t>(c + r * cols_)]; }
    bool Item(int c, int r) const { return On(c, r) && At(c, r).holdsItem; }

    // Some swap of two plain items can make a line: a cell X in a run of three cells that hold
    // items, and a neighbour M of X outside that run, both free of wires (a wired item cannot be
    // dragged, and a plain item cannot be swapped onto one). Nothing else changes a board that
    // has no such swap: no line, so no block breaks and no wire either.
    bool SwapCanMakeALine() const {
        constexpr int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < cols_; ++c) {
                if (!Item(c, r) || At(c, r).wired) continue;
                for (const auto& m : kSteps) {
                    const int mc = c + m[0], mr = r + m[1];
                    if (!Item(mc, mr) || At(mc, mr).wired) continue;
                    // Runs through X along each axis, the one towards M left out.
                    for (const auto& a : kSteps) {
                        if (a[0] == m[0] && a[1] == m[1]) continue;
                        if (a[0] == -m[0] && a[1] == -m[1] && RunAcross(c, r, a[0], a[1])) return true;
                        if (Item(c + a[0], r + a[1]) && Item(c + 2 * a[0], r + 2 * a[1])) return true;
                    }
                }
            }
        return false;
    }

    // An ingredient can get from some cell it may spawn in (any but the bottom row) to the lowest
    // cell of a column, where it leaves: falling straight down (through holes) or sliding down
    // diagonally, never through an indestructible block.
    bool IngredientCanLeave() const {
        std::vector<char> reached(cells_.size(), 0);
        std::deque<std::pair<int, int>> open;
        for (int r = 0; r + 1 < rows_; ++r)
            for (int c = 0; c < cols_; ++c)
                if (At(c, r).everHoldsItem && !At(c, r).hole) Visit(c, r, reached, open);
        while (!open.empty()) {
            const auto [c, r] = open.front();
            open.pop_front();
            if (IsExit(c, r)) return true;
            int below = r + 1;
            while (below < rows_ && At(c, below).hole)
                ++below;
            if (below < rows_ && At(c, below).everHoldsItem) Visit(c, below, reached, open);
            for (int dc : {-1, 1})
                if (On(c + dc, r + 1) && !At(c + dc, r + 1).hole && At(c + dc, r + 1).everHoldsItem)
                    Visit(c + dc, r + 1, reached, open);
        }
        return false;
    }

private:
    bool RunAcross(int c, int r, int dc, int dr) const {
        // X in the middle of a run along the axis away from M is covered by the straight runs;
        // this is the run with X between its two neighbours on the axis across M.
        return Item(c + dr, r + dc) && Item(c - dr, r - dc);
    }
    bool IsExit(int c, int r) const {
        for (int below = r + 1; below < rows_; ++below)
            if (!At(c, below).hole) return false;
        return true;
    }
    void Visit(int c, int r, std::vector<char>& reached, std::deque<std::pair<int, int>>& open) const {
        char& seen = reached[static_cast<std::size_t>(c + r * cols_)];
        if (seen) return;
        seen = 1;
        open.emplace_back(c, r);
    }

    int cols_, rows_;
    std::vector<CellKind> cells_;
};

class Check {
public:
    Check(const LevelFileFields& f, const LevelParseResult& p) : f_(f), lines_(p.lines) {}

    std::vector<LevelProblem> Run(const LevelParseResult& parse) {
        if (!parse.ok) {
            // What was read before the fault is not the level its author meant.
            Add(parse.line, "the game stops reading here: " + parse.reason);
            return Done();
        }
        const auto target = static_cast<std::int32_t>(f_.target);
        if (target < 0 || target > 3)
            Add(lines_.mode,
                "unknown goal " + std::to_string(target) + " (0 score, 1 collect, 2 ingredient, 3 blocks)");
        const auto kind = static_cast<std::int32_t>(f_.limitType);
        if (kind != 0 && kind != 1)
            Add(lines_.limit, "unknown limit kind " + std::to_string(kind) + " (0 moves, 1 seconds)");
        if (f_.Limit <= 0) Add(lines_.limit, "the limit must be above 0, found " + std::to_string(f_.Limit));
        if (f_.colorLimit < kMinPlayableColors || f_.colorLimit > kItemColorCount)
            Add(lines_.colorLimit, "colour count " + std::to_string(f_.colorLimit) + " outside " +
                                       std::to_string(kMinPlayableColors) + ".." +
                                       std::to_string(kItemColorCount) +
                                       " (fewer colours line up by themselves without end)");
        if (f_.star1 <= 0) Add(lines_.stars, "the first star must be above 0 (it is the pass mark)");
        if (f_.star3 <= 0) Add(lines_.stars, "the third star must be above 0 (the score bar divides by it)");

        const std::size_t cells = static_cast<std::size_t>(f_.maxCols) * static_cast<std::size_t>(f_.maxRows);
        const bool board = f_.maxCols > 0 && f_.maxRows > 0 && f_.levelSquaresFile.size() == cells &&
                           std::all_of(f_.levelSquaresFile.begin(), f_.levelSquaresFile.end(),
                                       [](const auto& rec) { return rec.has_value(); });
        if (!board) {
            Add(lines_.size, "no board: the cells were never given a SIZE line");
            return Done();
        }
        const Board b(f_);
        if (!b.SwapCanMakeALine())
            Add(lines_.size,
                "no swap on this board can ever make a line (holes, blocks, wires or a cell boxed in)");
        switch (f_.target) {
        case Target::COLLECT:
            GoalSlots(true);
            break;
        case Target::INGREDIENT:
            GoalSlots(false);
            if (!b.IngredientCanLeave())
                Add(lines_.mode,
                    "no ingredient can reach the bottom of the board, so none can leave the board");
            break;
        case Target::BLOCKS: {
            std::int32_t layers = 0;
            for (const auto& cell : f_.levelSquaresFile) {
                if (cell->block == SquareTypes::BLOCK) layers += 1;
                if (cell->block == SquareTypes::DOUBLEBLOCK) layers += 2;
            }
            if (layers == 0) Add(lines_.mode, "a blocks level needs at least one block layer (20 or 50)");
            break;
        }
        default:
            break;
        }
        return Done();
    }

private:
    void Add(int line, std::string problem) { problems_.push_back({line, std::move(problem)}); }

    std::vector<LevelProblem> Done() {
        std::stable_sort(problems_.begin(), problems_.end(),
                         [](const LevelProblem& a, const LevelProblem& b) {
                             return (a.line == 0 ? 1 << 30 : a.line) < (b.line == 0 ? 1 << 30 : b.line);
                         });
        return std::move(problems_);
    }

    // A slot that counts pieces must name what it counts, and that must be able to appear.
    void GoalSlots(bool colours) {
        const int countLine = lines_.collectCount, itemsLine = lines_.collectItems;
        std::array<std::int32_t, 2> counts = f_.ingrCountTarget, whats{};
        for (std::size_t s = 0; s < 2; ++s)
            whats[s] = colours ? static_cast<std::int32_t>(f_.collectItems[s])
                               : static_cast<std::int32_t>(f_.ingrTarget[s]);
        // Two slots that want the same are played as one, the first (the goal panel merges them).
        if (counts[0] > 0 && counts[1] > 0 && whats[0] == whats[1]) {
            counts[0] = counts[0] > std::numeric_limits<std::int32_t>::max() - counts[1]
                            ? std::numeric_limits<std::int32_t>::max()
                            : counts[0] + counts[1];
            counts[1] = 0;
        }
        bool anySlot = false;
        for (std::size_t s = 0; s < 2; ++s) {
            const std::int32_t count = counts[s];
            const std::int32_t what = whats[s];
            const std::string slot = "goal slot " + std::to_string(s + 1);
            if (count <= 0) continue;
            anySlot = true;
            if (colours && (what < 0 || what > kItemColorCount)) {
                Add(itemsLine, "COLLECT ITEMS value " + std::to_string(what) + " outside 0.." +
                                   std::to_string(kItemColorCount) + " (0 none, 1.." +
                                   std::to_string(kItemColorCount) + " colour + 1)");
            } else if (!colours && (what < 0 || what > 2)) {
                Add(itemsLine, "ingredient " + std::to_string(what) + " outside 0..2");
            } else if (what == 0) {
                Add(itemsLine ? itemsLine : countLine, slot + " wants " + std::to_string(count) +
                                                           " pieces but names no " +
                                                           (colours ? "colour" : "ingredient"));
            } else if (colours && what > f_.colorLimit) {
                Add(itemsLine, slot + " wants colour item " + std::to_string(what) + " but only " +
                                   std::to_string(f_.colorLimit) + " colours are in play");
            } else if (!colours && what != static_cast<std::int32_t>(s) + 1) {
                // Ingredients spawn only from the slot of their own kind.
                Add(itemsLine,
                    slot + " names ingredient " + std::to_string(what) +
                        ", which never spawns there; slot 1 takes ingredient 1 and slot 2 ingredient 2");
            }
        }
        // A slot that cannot be filled is named above; this is the level with no slot at all.
        if (!anySlot)
            Add(lines_.mode, std::string("a ") + (colours ? "collect" : "ingredient") +
                                 " level needs COLLECT COUNT and COLLECT ITEMS for at least one goal slot");
    }

    const LevelFileFields& f_;
    LevelLines lines_;
    std::vector<LevelProblem> problems_;
};

} // namespace

std::vector<LevelProblem> CheckLevelPlayable(const LevelFileFields& fields, const LevelParseResult& parse) {
    return Check(fields, parse).Run(parse);
}

std::optional<std::int32_t> LevelNumberOfFileName(std::string_view name) {
    if (name.empty() || name.size() > 9 || name[0] < '1' || name[0] > '9') return std::nullopt;
    std::int32_t n = 0;
    const auto [end, err] = std::from_chars(name.data(), name.data() + name.size(), n);
    if (err != std::errc() || end != name.data() + name.size()) return std::nullopt;
    return n;
}

} // namespace mb
