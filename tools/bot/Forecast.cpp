#include "Forecast.h"

#include "match/Fall.h"
#include "match/Recolour.h"
#include "match/Refill.h"
#include "match/Runs.h"
#include "match/SpecialReach.h"
#include "match/SwapRule.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace mb::bot {

void Tally::Add(const Tally& t) {
    destroyed += t.destroyed;
    score += t.score;
    goalPieces += t.goalPieces;
    layersHit += t.layersHit;
    obstaclesBroken += t.obstaclesBroken;
    thrivingBroken += t.thrivingBroken;
    striped += t.striped;
    packages += t.packages;
    bombs += t.bombs;
    ingredientRows += t.ingredientRows;
}

Tally Forecast::Total() const {
    Tally sum;
    for (const Tally& w : waves)
        sum.Add(w);
    return sum;
}

namespace {
// Below every code a real piece has (plain colours from 0, kNoColour for an empty goal slot).
constexpr std::int32_t kUnknownBase = -2;

match::Swap AsSwap(const Move& m) {
    return {{m.col, m.row}, {m.toCol, m.toRow}};
}

// A copy of the board for the swap rule to exchange pieces on, its storage kept from call to call:
// the search asks for every swap it weighs.
board::Board& Scratch(const board::Board& b) {
    thread_local board::Board scratch;
    scratch = b;
    return scratch;
}
} // namespace

board::Piece UnknownPiece(int n) {
    board::Piece p;
    p.color = kUnknownBase - n;
    return p;
}

bool IsUnknown(const board::Piece& piece) {
    return piece.color <= kUnknownBase;
}

bool Accepts(const board::Board& board, const Move& m) {
    if (!board.Inside(m.col, m.row) || !board.Inside(m.toCol, m.toRow)) return false;
    const match::SwapVerdict v = match::JudgeSwapInPlace(Scratch(board), AsSwap(m));
    return v.starts && v.accepted;
}

std::vector<Move> AcceptedMoves(const board::Board& board) {
    std::vector<Move> out;
    board::Board& rules = Scratch(board);
    constexpr std::array<std::pair<int, int>, 4> kDirs{{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};
    for (int r = 0; r < board.rows(); ++r)
        for (int c = 0; c < board.cols(); ++c)
            for (auto [dc, dr] : kDirs)
                if (board.Inside(c + dc, r + dr))
                    if (const match::SwapVerdict v =
                            match::JudgeSwapInPlace(rules, {{c, r}, {c + dc, r + dr}});
                        v.starts && v.accepted)
                        out.push_back({c, r, c + dc, r + dr});
    return out;
}

namespace {

bool IsStriped(ItemsTypes k) {
    return k == ItemsTypes::VERTICAL_STRIPPED || k == ItemsTypes::HORIZONTAL_STRIPPED;
}

bool IsHole(const board::Cell& c) {
    return !c.exists || c.type == SquareTypes::NONE;
}

// The points a broken layer or obstacle is worth (every kind the same, as the levels are set).
constexpr int kObstaclePoints = 100;
constexpr int kPiecePoints = 10;
// Rounds of slides and refills a wave may take before the forecast stops looking: each round moves
// pieces down, so a board settles long before.
constexpr int kSettleRounds = 64;
// Re-colourings of a sampled refill's lines, as the game repeats them (a board of few colours may
// never lose them all).
constexpr int kRecolourRounds = 16;

// One wave at a time on a working copy of the board.
class Simulation {
public:
    // Without a generator new items are unknown and match nothing.
    Simulation(const board::Board& board, const Goal& goal, Random* refills = nullptr)
        : b_(board), goal_(goal), refills_(refills), doomed_(Size()), unscored_(Size()), inGroup_(Size()),
          specials_(Size(), ItemsTypes::NONE) {
        // None come with the refill: a board without them never has one.
        for (int r = 0; r < b_.rows() && !ingredients_; ++r)
            for (int c = 0; c < b_.cols() && !ingredients_; ++c)
                if (const board::Piece* p = b_.PieceAt(c, r); p && p->kind == ItemsTypes::INGREDIENT)
                    ingredients_ = true;
    }

    board::Board& board() { return b_; }
    const Goal& goal() const { return goal_; }

    // The swap's own wave: the exchange, the combinations it fires, the lines it makes, and the
    // specials it leaves.
    Tally FirstWave(const Move& m) {
        Tally t;
        const board::Piece dragged = b_.at(m.col, m.row).piece;
        const board::Piece partner = b_.at(m.toCol, m.toRow).piece;
        std::swap(b_.at(m.col, m.row).piece, b_.at(m.toCol, m.toRow).piece);
        if (dragged.kind == ItemsTypes::INGREDIENT) t.ingredientRows += m.toRow - m.row;
        if (partner.kind == ItemsTypes::INGREDIENT) t.ingredientRows += m.row - m.toRow;
        const match::SwapVerdict s = match::MeasureExchanged(b_, AsSwap(m));

        Combinations(m, dragged, partner, t);
        const std::vector<match::Run> groups = match::FindRuns(b_, FindSeparating::NONE, 3);
        DoomGroups(groups);
        SwapSpecials(m, s, dragged, partner, groups);
        Resolve(t);
        return t;
    }

    // A later wave: the lines that the fallen pieces make. False when there are none.
    bool NextWave(Tally& t) {
        const std::vector<match::Run> groups = match::FindRuns(b_, FindSeparating::NONE, 3);
        if (groups.empty()) return false;
        DoomGroups(groups);
        CascadeSpecial(groups);
        Resolve(t);
        return true;
    }

private:
    std::size_t Size() const {
        return static_cast<std::size_t>(b_.cols()) * static_cast<std::size_t>(b_.rows());
    }
    std::size_t Index(board::At a) const {
        return static_cast<std::size_t>(a.col) +
               static_cast<std::size_t>(a.row) * static_cast<std::size_t>(b_.cols());
    }
    board::At AtOf(std::size_t i) const {
        const auto cols = static_cast<std::size_t>(b_.cols());
        return {static_cast<int>(i % cols), static_cast<int>(i / cols)};
    }

    void Doom(board::At a, bool scored = true) {
        const std::size_t i = Index(a);
        if (doomed_[i] || !b_.PieceAt(a.col, a.row)) return;
        doomed_[i] = 1;
        if (!scored) unscored_[i] = 1;
        queue_.push_back(i);
    }
    void DoomGroups(const std::vector<match::Run>& groups) {
        for (const match::Run& g : groups)
            for (board::At a : g) {
                inGroup_[Index(a)] = 1;
                Doom(a);
            }
    }
    // A special's effect fired at `at` (match::SpecialReach): the pieces it takes, and the blocks
    // its row or column strikes, which break once the pieces are gone.
    void Fire(board::At at, ItemsTypes kind) {
        const match::Reach reach = match::SpecialReach(b_, at, kind);
        for (board::At a : reach.pieces)
            Doom(a);
        lineHits_.insert(lineHits_.end(), reach.obstacles.begin(), reach.obstacles.end());
    }
    void FireRow(int r) { Fire({0, std::clamp(r, 0, b_.rows() - 1)}, ItemsTypes::HORIZONTAL_STRIPPED); }
    void FireColumn(int c) { Fire({std::clamp(c, 0, b_.cols() - 1), 0}, ItemsTypes::VERTICAL_STRIPPED); }

    void Combinations(const Move& m, const board::Piece& dragged, const board::Piece& partner, Tally& t) {
        if (dragged.kind == ItemsTypes::INGREDIENT || partner.kind == ItemsTypes::INGREDIENT) return;
        const bool draggedBomb = dragged.kind == ItemsTypes::BOMB;
        const bool partnerBomb = partner.kind == ItemsTypes::BOMB;
        if (draggedBomb && partnerBomb) {
            for (std::size_t i = 0; i < Size(); ++i)
                Doom(AtOf(i));
            return;
        }
        if (draggedBomb || partnerBomb) {
            const board::Piece& other = draggedBomb ? partner : dragged;
            const board::At bombCell = draggedBomb ? board::At{m.toCol, m.toRow} : board::At{m.col, m.row};
            const match::Reach sameColour = match::SpecialReach(b_, bombCell, ItemsTypes::BOMB, other.color);
            const int n = static_cast<int>(sameColour.pieces.size());
            if (other.kind == ItemsTypes::NONE)
                for (board::At a : sameColour.pieces)
                    Doom(a);
            if (IsStriped(other.kind)) t.striped += n;
            if (other.kind == ItemsTypes::PACKAGE) t.packages += n;
            Doom(bombCell, false);
            return;
        }
        if (IsStriped(dragged.kind) && IsStriped(partner.kind)) {
            FireRow(m.toRow);
            FireColumn(m.col);
        }
        const bool draggedPackage = dragged.kind == ItemsTypes::PACKAGE;
        const bool partnerPackage = partner.kind == ItemsTypes::PACKAGE;
        if ((IsStriped(dragged.kind) && partnerPackage) || (draggedPackage && IsStriped(partner.kind))) {
            // The 3 × 3 round the package turns into alternating striped items that all fire.
            const int pc = partnerPackage ? m.col : m.toCol;
            const int pr = partnerPackage ? m.row : m.toRow;
            for (int d = -1; d <= 1; ++d) {
                FireRow(pr + d);
                FireColumn(pc + d);
            }
        }
        if (draggedPackage && partnerPackage)
            for (int r = m.row - 2; r <= m.row + 2; ++r)
                for (int c = m.col - 2; c <= m.col + 2; ++c) {
                    const board::At a{std::clamp(c, 0, b_.cols() - 1), std::clamp(r, 0, b_.rows() - 1)};
                    if (const board::Piece* p = b_.PieceAt(a.col, a.row); p && match::FiredOver(*p)) Doom(a);
                }
    }

    // Where a vertical and a horizontal line cross: a cell with a line of three or more each way
    // through it. Such a cell is always in one of the wave's lines (`groups`): the scan that finds
    // lines takes the vertical one there, or the horizontal one when another line reached it first.
    std::optional<board::At> Crossing(const std::vector<match::Run>& groups) const {
        for (const match::Run& g : groups)
            for (board::At a : g)
                if (match::RunAt(b_, a, FindSeparating::VERTICAL, 3).size() > 2 &&
                    match::RunAt(b_, a, FindSeparating::HORIZONTAL, 3).size() > 2)
                    return a;
        return std::nullopt;
    }

    // The swap's rules for who carries a special: runs of four give striped items, of five a colour
    // bomb, a crossing of two lines a package.
    void SwapSpecials(const Move& m, const match::SwapVerdict& s, const board::Piece& dragged,
                      const board::Piece& partner, const std::vector<match::Run>& groups) {
        const std::size_t draggedCell = Index({m.toCol, m.toRow});
        const std::size_t partnerCell = Index({m.col, m.row});
        const ItemsTypes stripe =
            m.row == m.toRow ? ItemsTypes::HORIZONTAL_STRIPPED : ItemsTypes::VERTICAL_STRIPPED;
        const int S = s.runAtTo, N = s.runAtFrom, T = s.weight;
        const bool draggedOwnsIt = N < 4 && S > 3;
        if (S == 4 || N == 4) {
            if (draggedOwnsIt) {
                specials_[draggedCell] = stripe;
            } else {
                specials_[partnerCell] = stripe;
                if (S == 4) specials_[draggedCell] = stripe;
            }
        }
        if (T > 4) {
            if (draggedOwnsIt) {
                if (S > 4) specials_[draggedCell] = ItemsTypes::BOMB;
            } else if (N > 4) {
                specials_[partnerCell] = ItemsTypes::BOMB;
                if (S > 4) specials_[draggedCell] = ItemsTypes::BOMB;
            }
        }
        if (const std::optional<board::At> x = Crossing(groups)) {
            const std::int32_t color = b_.at(*x).piece.color;
            if (color == dragged.color && specials_[draggedCell] == ItemsTypes::NONE)
                specials_[draggedCell] = ItemsTypes::PACKAGE;
            else if (color == partner.color && specials_[draggedCell] == ItemsTypes::NONE)
                specials_[partnerCell] = ItemsTypes::PACKAGE;
        }
        // A carrier that is not in a line of this wave keeps its special pending; nothing is left.
        for (std::size_t i = 0; i < Size(); ++i)
            if (!inGroup_[i]) specials_[i] = ItemsTypes::NONE;
    }

    // Lines the player did not make earn one special per wave: a crossing, else a run of 4 or 5+.
    void CascadeSpecial(const std::vector<match::Run>& groups) {
        if (const std::optional<board::At> x = Crossing(groups)) {
            specials_[Index(*x)] = ItemsTypes::PACKAGE;
            return;
        }
        for (const match::Run& g : groups) {
            if (g.size() == 4) {
                specials_[Index(g[0])] = ItemsTypes::HORIZONTAL_STRIPPED;
                return;
            }
            if (g.size() >= 5) {
                specials_[Index(g[0])] = ItemsTypes::BOMB;
                return;
            }
        }
    }

    // One hit on a cell's obstacles, as the game's squares take it: the top object goes, the cell
    // is a block while layers are left under it and empty after the last.
    void Strike(board::Cell& c, Tally& t) {
        if (c.layers <= 0 || c.type == SquareTypes::UNDESTROYABLE) return;
        const SquareTypes kind = c.type;
        t.score += kObstaclePoints;
        if (kind == SquareTypes::BLOCK) {
            ++t.layersHit;
            if (goal_.target == Target::BLOCKS && goal_.blocksLeft > 0) --goal_.blocksLeft;
        } else {
            ++t.obstaclesBroken;
            if (kind == SquareTypes::THRIVING) ++t.thrivingBroken;
        }
        if (c.layers > 1) c.type = SquareTypes::BLOCK;
        if (--c.layers == 0) c.type = SquareTypes::EMPTY;
    }
    // A solid or thriving block struck by its neighbour's removal or by a row or column.
    void Break(board::At a, Tally& t) {
        board::Cell& c = b_.at(a);
        if (c.exists && (c.type == SquareTypes::SOLIDBLOCK || c.type == SquareTypes::THRIVING)) Strike(c, t);
    }

    // The hit on the cell of a removed piece: touching solid and thriving blocks break, then the
    // cell's own top layer.
    void Hit(board::At a, Tally& t) {
        constexpr std::array<std::pair<int, int>, 4> kNeighbours{{{0, 1}, {0, -1}, {-1, 0}, {1, 0}}};
        for (auto [dc, dr] : kNeighbours)
            if (b_.Inside(a.col + dc, a.row + dr)) Break({a.col + dc, a.row + dr}, t);
        board::Cell& c = b_.at(a);
        if (c.type == SquareTypes::WIREBLOCK || c.type == SquareTypes::BLOCK) Strike(c, t);
    }

    void CountGoal(const board::Piece& p, Tally& t) {
        if (goal_.target == Target::COLLECT && p.kind != ItemsTypes::NONE) return;
        if (goal_.target != Target::COLLECT && goal_.target != Target::INGREDIENT) return;
        for (std::size_t k = 0; k < 2; ++k)
            if (goal_.remaining[k] > 0 && goal_.wanted[k] == p.color) {
                --goal_.remaining[k];
                ++t.goalPieces;
            }
    }

    // Fires every special reached, removes the removed pieces, leaves the earned specials, then
    // lets the board settle.
    void Resolve(Tally& t) {
        for (std::size_t q = 0; q < queue_.size(); ++q) {
            const board::At a = AtOf(queue_[q]);
            const ItemsTypes kind = b_.at(a).piece.kind;
            if (IsStriped(kind) || kind == ItemsTypes::PACKAGE) Fire(a, kind);
        }
        colour_.assign(Size(), 0);
        for (std::size_t i : queue_) {
            const board::At a = AtOf(i);
            board::Cell& cell = b_.at(a);
            colour_[i] = cell.piece.color;
            ++t.destroyed;
            if (!unscored_[i]) t.score += kPiecePoints;
            CountGoal(cell.piece, t);
            cell.hasPiece = false;
            cell.piece = {};
            Hit(a, t);
        }
        for (board::At a : lineHits_)
            Break(a, t);
        for (std::size_t i = 0; i < Size(); ++i) {
            const ItemsTypes kind = specials_[i];
            if (kind == ItemsTypes::NONE || !doomed_[i]) continue;
            if (kind == ItemsTypes::BOMB) ++t.bombs;
            if (kind == ItemsTypes::PACKAGE) ++t.packages;
            if (IsStriped(kind)) ++t.striped;
            board::Cell& cell = b_.at(AtOf(i));
            cell.hasPiece = true;
            cell.piece = {};
            cell.piece.kind = kind;
            cell.piece.color = kind == ItemsTypes::BOMB ? kBombColor : colour_[i];
        }
        Settle(t);
        queue_.clear();
        lineHits_.clear();
        std::fill(doomed_.begin(), doomed_.end(), 0);
        std::fill(unscored_.begin(), unscored_.end(), 0);
        std::fill(inGroup_.begin(), inGroup_.end(), 0);
        std::fill(specials_.begin(), specials_.end(), ItemsTypes::NONE);
    }

    // The rows of every ingredient on the board, summed: what they fell is the sum's growth.
    int IngredientRows() const {
        int sum = 0;
        if (!ingredients_) return 0;
        for (int r = 0; r < b_.rows(); ++r)
            for (int c = 0; c < b_.cols(); ++c)
                if (const board::Piece* p = b_.PieceAt(c, r); p && p->kind == ItemsTypes::INGREDIENT)
                    sum += r;
        return sum;
    }

    // As the cascade goes on after a removal: the fall, the ingredients at the bottom leaving, the
    // refill and the slides into the gaps nothing falls into; the gaps a slide leaves are closed by
    // the next fall, unless lines wait first (the next wave removes them, and then falls).
    void Settle(Tally& t) {
        for (int round = 0; round < kSettleRounds; ++round) {
            const int before = IngredientRows();
            match::Fall(b_);
            t.ingredientRows += IngredientRows() - before;
            Leave(t);
            Refill();
            const int beforeSlides = IngredientRows();
            const bool slid = Slide();
            t.ingredientRows += IngredientRows() - beforeSlides;
            if (!slid || !match::FindRuns(b_, FindSeparating::NONE, 3).empty()) break;
        }
    }

    // Rounds of slides, each piece from the left column and the bottom up, until none moves.
    bool Slide() {
        bool any = false;
        // A slide needs a free cell to go into; after a refill most boards have none.
        bool free = false;
        for (int r = 0; r < b_.rows() && !free; ++r)
            for (int c = 0; c < b_.cols() && !free; ++c)
                free = !b_.at(c, r).hasPiece && match::Receives(b_.at(c, r));
        if (!free) return false;
        for (int round = 0; round < kSettleRounds; ++round) {
            bool moved = false;
            for (int c = 0; c < b_.cols(); ++c)
                for (int r = b_.rows() - 1; r >= 0; --r) {
                    if (!b_.PieceAt(c, r)) continue;
                    for (const match::Step& step : match::SlideFrom(b_, {c, r})) {
                        match::Apply(b_, step);
                        moved = true;
                    }
                }
            if (!moved) break;
            any = true;
        }
        return any;
    }

    void Leave(Tally& t) {
        for (int c = 0; c < b_.cols(); ++c) {
            int exit = b_.rows() - 1;
            while (exit >= 0 && IsHole(b_.at(c, exit)))
                --exit;
            if (exit < 0) continue;
            board::Cell& cell = b_.at(c, exit);
            if (!cell.hasPiece || cell.piece.kind != ItemsTypes::INGREDIENT) continue;
            ++t.destroyed;
            t.score += kPiecePoints;
            CountGoal(cell.piece, t);
            cell.hasPiece = false;
            cell.piece = {};
        }
    }

    void Refill() {
        const std::vector<board::At> cells = match::RefillCells(b_, true);
        for (board::At a : cells) {
            board::Cell& cell = b_.at(a);
            cell.hasPiece = true;
            cell.piece = refills_ ? board::Piece{} : UnknownPiece(unknown_++);
            cell.piece.justCreated = refills_ != nullptr;
            cell.piece.coloured = !refills_;
        }
        if (!refills_) return;
        // Each new piece draws a colour its neighbours leave, and lines among the new pieces are
        // drawn again, as the game's refill does.
        for (board::At a : cells)
            Draw(a, -1);
        for (int round = 0; round < kRecolourRounds; ++round) {
            const std::vector<match::Recolour> plan = match::RecolourPlan(b_, true);
            if (plan.empty()) break;
            for (const match::Recolour& r : plan)
                Draw(r.at, r.except);
        }
        for (board::At a : cells)
            b_.at(a).piece.justCreated = false;
    }

    void Draw(board::At a, std::int32_t except) {
        const std::int32_t colours = std::max(1, goal_.colours);
        match::FreshColours(match::AroundOf(b_, a), a, b_.cols(), colours, except, allowed_);
        board::Piece& p = b_.at(a).piece;
        p.color =
            allowed_.empty()
                ? refills_->Range(0, colours)
                : allowed_[static_cast<std::size_t>(refills_->Range(0, static_cast<int>(allowed_.size())))];
        p.coloured = true;
    }

    board::Board b_;
    Goal goal_;
    Random* refills_ = nullptr;
    int unknown_ = 0;
    bool ingredients_ = false;
    std::vector<char> doomed_;
    std::vector<char> unscored_;
    std::vector<char> inGroup_;
    std::vector<ItemsTypes> specials_;
    std::vector<std::size_t> queue_;
    std::vector<board::At> lineHits_;
    std::vector<std::int32_t> colour_;
    std::vector<std::int32_t> allowed_;
};

Forecast Play(Simulation& sim, const Move& move, int waves) {
    Forecast f;
    f.accepted = true;
    f.waves.push_back(sim.FirstWave(move));
    for (int w = 1; w < waves; ++w) {
        Tally t;
        if (!sim.NextWave(t)) break;
        f.waves.push_back(t);
    }
    return f;
}

} // namespace

Forecast Predict(const board::Board& board, const Move& move, const Goal& goal, int waves) {
    if (!Accepts(board, move)) return {};
    Simulation sim(board, goal);
    return Play(sim, move, waves);
}

Forecast PlaySampled(board::Board& board, Goal& goal, const Move& move, Random& random, int waves) {
    if (!Accepts(board, move)) return {};
    Simulation sim(board, goal, &random);
    const Forecast f = Play(sim, move, waves);
    board = sim.board();
    const std::int32_t before = goal.score;
    goal = sim.goal();
    goal.score = before + f.Total().score;
    if (goal.limitType == LIMIT::MOVES) --goal.limitLeft;
    return f;
}

bool Goal::Met() const {
    if (score < passMark) return false;
    switch (target) {
    case Target::COLLECT:
    case Target::INGREDIENT:
        return remaining[0] <= 0 && remaining[1] <= 0;
    case Target::BLOCKS:
        return blocksLeft <= 0;
    case Target::SCORE:
        break;
    }
    return false;
}

} // namespace mb::bot
