/*
 * Plays a match-three swap forward on a copy of the board and reports, wave by wave, what it
 * destroys, scores and leaves behind. Predict and PlaySampled first ask Accepts, then hand board
 * and goal to a Simulation, whose FirstWave handles the swap and whose NextWave repeats until no
 * line forms or the wave limit is reached. A wave first marks cells as doomed and lets Resolve
 * remove, drop and refill afterwards, so the marking steps see the pieces still in place. Legality
 * and run lengths come from the match rules, which read a converted board in per-thread scratch
 * storage. Predict refills with unknown pieces; PlaySampled draws random ones and writes the
 * result back.
 */
#include "BoardModel.h"

#include "match/Runs.h"
#include "match/SwapRule.h"
#include "platform/TextParts.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <utility>

namespace mb::bot {

// Sums field by field, so a counter added to Tally must also be added here or Total silently drops
// it.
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

Board::Board(int cols, int rows)
    : cols_(cols), rows_(rows), cells_(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows)) {}

// Scans upwards from the bottom, so trailing holes are skipped: with 9 rows and holes in rows 7
// and 8 the exit is row 6. A column made up of holes gives -1, which Leave checks for.
int Board::ExitRow(int col) const {
    for (int r = rows_ - 1; r >= 0; --r)
        if (!at(col, r).IsHole()) return r;
    return -1;
}

namespace {

// An empty result has two meanings, an empty cell (".") or a token that cannot be read, and ok
// tells them apart. Parse must therefore test ok before it trusts a missing piece.
std::optional<Piece> ParseItemToken(const std::string& t, bool& ok) {
    ok = true;
    if (t == ".") return std::nullopt;
    if (t == "B") return Piece{kBombColor, ItemsTypes::BOMB};
    if (t == "I1" || t == "I2") return Piece{kIngredientColorBase + (t[1] - '0'), ItemsTypes::INGREDIENT};
    if (!t.empty() && t[0] >= '0' && t[0] <= '5') {
        const std::int32_t color = t[0] - '0';
        if (t.size() == 1) return Piece{color, ItemsTypes::NONE};
        if (t.size() == 2 && t[1] == 'H') return Piece{color, ItemsTypes::HORIZONTAL_STRIPPED};
        if (t.size() == 2 && t[1] == 'V') return Piece{color, ItemsTypes::VERTICAL_STRIPPED};
        if (t.size() == 2 && t[1] == 'P') return Piece{color, ItemsTypes::PACKAGE};
    }
    ok = false;
    return std::nullopt;
}

// A level-file token as the board construction turns it into a cell.
std::optional<Cell> ParseCellToken(const std::string& t) {
    // The first digit picks the ground and its layers, the second the obstacle on top. "24"
    // becomes a SOLIDBLOCK that keeps layers = 1 underneath, and "50" a BLOCK with two layers.
    if (t.size() != 2 || t[0] < '0' || t[0] > '9' || t[1] < '0' || t[1] > '9') return std::nullopt;
    Cell c;
    const int base = t[0] - '0';
    const int obstacle = t[1] - '0';
    if (base == 0) return c; // a hole
    c.type = SquareTypes::EMPTY;
    if (base == 2) c.layers = 1;
    if (base == 5) c.layers = 2;
    if (c.layers > 0) c.type = SquareTypes::BLOCK;
    // An obstacle replaces the type but leaves layers alone, which is how Break and Hit later know
    // whether to uncover a BLOCK or an EMPTY cell. For other ground digits the obstacle digit is
    // ignored.
    if (base == 1 || base == 2 || base == 5) {
        if (obstacle == 3) c.type = SquareTypes::WIREBLOCK;
        if (obstacle == 4) c.type = SquareTypes::SOLIDBLOCK;
        if (obstacle == 6) c.type = SquareTypes::UNDESTROYABLE;
        if (obstacle == 7) c.type = SquareTypes::THRIVING;
    }
    return c;
}

} // namespace

std::optional<Board> Board::Parse(const std::vector<std::string>& items,
                                  const std::vector<std::string>& cells) {
    if (items.empty()) return std::nullopt;
    // The first row fixes the width; a later row with a different word count rejects the whole
    // board. An empty cells list is allowed and stands for plain "10" ground everywhere.
    const std::size_t cols = Words(items[0]).size();
    if (cols == 0 || (!cells.empty() && cells.size() != items.size())) return std::nullopt;
    Board b(static_cast<int>(cols), static_cast<int>(items.size()));
    for (int r = 0; r < b.rows(); ++r) {
        const std::vector<std::string> it = Words(items[static_cast<std::size_t>(r)]);
        const std::vector<std::string> ce =
            cells.empty() ? std::vector<std::string>(cols, "10") : Words(cells[static_cast<std::size_t>(r)]);
        if (it.size() != cols || ce.size() != cols) return std::nullopt;
        for (int c = 0; c < b.cols(); ++c) {
            std::optional<Cell> cell = ParseCellToken(ce[static_cast<std::size_t>(c)]);
            bool ok = false;
            std::optional<Piece> piece = ParseItemToken(it[static_cast<std::size_t>(c)], ok);
            // A piece on a cell that cannot hold one is rejected here, so a parsed board never
            // starts with an item inside a hole or a blocking obstacle.
            if (!cell || !ok || (piece && !cell->TakesItems())) return std::nullopt;
            cell->piece = piece;
            b.at(c, r) = *cell;
        }
    }
    return b;
}

// Reuses the caller's board, which lets Scratch avoid a fresh one per call. Cells without a piece
// are skipped below and keep what Reset gave them, as hasPiece is only ever set to true here.
void ToRules(const Board& b, board::Board& out) {
    out.Reset(b.cols(), b.rows());
    for (int r = 0; r < out.rows(); ++r)
        for (int c = 0; c < out.cols(); ++c) {
            const Cell& in = b.at(c, r);
            board::Cell& cell = out.at(c, r);
            cell.exists = !in.IsHole();
            cell.type = in.type;
            cell.layers = in.layers;
            if (!in.piece || !cell.exists) continue;
            cell.hasPiece = true;
            cell.piece.kind = in.piece->kind;
            // A code of its own below every real one: an unknown refill joins no line, not even
            // with another unknown.
            cell.piece.color = in.piece->color == kUnknownColor ? -2 - (c + r * out.cols()) : in.piece->color;
        }
}

board::Board ToRules(const Board& b) {
    board::Board out;
    ToRules(b, out);
    return out;
}

namespace {
// The board value the rule calls below read, its storage kept from call to call: the search asks
// them for every swap it weighs.
board::Board& Scratch(const Board& b) {
    // The returned reference is shared by every caller on the thread, and the next call overwrites
    // it. Finish with one converted board before asking for another.
    thread_local board::Board scratch;
    ToRules(b, scratch);
    return scratch;
}
} // namespace

namespace {

bool IsStriped(ItemsTypes k) {
    return k == ItemsTypes::VERTICAL_STRIPPED || k == ItemsTypes::HORIZONTAL_STRIPPED;
}

// Takes part in a run of `color`: ingredients and unknown refills never do.
bool Joins(const Cell& cell, std::int32_t color) {
    return cell.piece && cell.piece->kind != ItemsTypes::INGREDIENT && cell.piece->color == color &&
           color != kUnknownColor;
}

struct SwapMeasure {
    int S = 0; // the dragged item's run at its new cell
    int N = 0; // the partner's run at its new cell
    int T = 0; // both, with the bonuses for colour bombs and special pairs
};

// The game's measures of a swap, on the board with the two pieces already exchanged.
SwapMeasure Measure(const Board& swapped, const Move& m) {
    // After the exchange the dragged piece stands at the "to" cell and the partner at the "from"
    // cell, so runAtTo fills S and runAtFrom fills N. Passing a board that is not yet exchanged
    // would measure the wrong pieces.
    const match::SwapVerdict v =
        match::MeasureExchanged(Scratch(swapped), {{m.col, m.row}, {m.toCol, m.toRow}});
    return {v.runAtTo, v.runAtFrom, v.weight};
}

// Only the pieces trade places; type and layers belong to the cell and stay where they are.
void SwapPieces(Board& b, const Move& m) {
    std::swap(b.at(m.col, m.row).piece, b.at(m.toCol, m.toRow).piece);
}

} // namespace

int RunAt(const Board& board, int col, int row) {
    if (!board.Inside(col, row)) return 0;
    return static_cast<int>(match::RunAt(Scratch(board), {col, row}, FindSeparating::NONE, 3).size());
}

bool Accepts(const Board& board, const Move& m) {
    if (!board.Inside(m.col, m.row) || !board.Inside(m.toCol, m.toRow)) return false;
    const match::SwapVerdict v =
        match::JudgeSwapInPlace(Scratch(board), {{m.col, m.row}, {m.toCol, m.toRow}});
    return v.starts && v.accepted;
}

std::vector<Move> AcceptedMoves(const Board& board) {
    std::vector<Move> out;
    // One conversion serves the whole scan, so the loop depends on each judgement leaving this
    // board as it found it, and on nothing in between calling Scratch again.
    board::Board& rules = Scratch(board);
    // With four directions a neighbouring pair is judged once from each side. The two are separate
    // moves, because the simulation treats the dragged piece and its partner differently when it
    // places specials.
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

struct Group {
    std::vector<std::size_t> cells;
    bool horizontal = false;
};

// One wave at a time on a working copy of the board.
class Simulation {
public:
    // Without a generator new items are unknown and match nothing.
    Simulation(const Board& board, const Goal& goal, Random* refills = nullptr)
        : b_(board), goal_(goal), refills_(refills), doomed_(Size()), unscored_(Size()), specials_(Size()) {}

    // PlaySampled copies the end state out through board() and goal(). The goal here has its
    // remaining pieces and blocks counted down, but its score is untouched; points live in the
    // tallies.
    Board& board() { return b_; }
    const Goal& goal() const { return goal_; }

    // The swap's own wave: the exchange, the combinations it fires, the lines it makes, and the
    // specials it leaves.
    Tally FirstWave(const Move& m) {
        Tally t;
        // Both cells must hold a piece, since the optionals are dereferenced unchecked; callers
        // run Accepts first. The copies are taken before the exchange because afterwards each cell
        // holds the other piece.
        const Piece dragged = *b_.at(m.col, m.row).piece;
        const Piece partner = *b_.at(m.toCol, m.toRow).piece;
        SwapPieces(b_, m);
        // Rows count downwards as positive. An ingredient dragged from row 3 to row 4 adds 1, and
        // one pushed up by the swap subtracts 1.
        if (dragged.kind == ItemsTypes::INGREDIENT) t.ingredientRows += m.toRow - m.row;
        if (partner.kind == ItemsTypes::INGREDIENT) t.ingredientRows += m.row - m.toRow;
        const SwapMeasure s = Measure(b_, m);

        // Combinations only marks cells, so Groups still finds lines through pieces that are
        // already doomed. SwapSpecials needs those lines, and Resolve must come last because it
        // empties the cells and clears the marks.
        Combinations(m, dragged, partner, t);
        const std::vector<Group> groups = Groups();
        for (const Group& g : groups)
            for (std::size_t i : g.cells)
                Doom(i);
        SwapSpecials(m, s, dragged, partner, groups);
        Resolve(t);
        return t;
    }

    // A later wave: the lines that the fallen pieces make. False when there are none.
    bool NextWave(Tally& t) {
        const std::vector<Group> groups = Groups();
        // Leaves the tally untouched when it returns false, and the callers then drop it instead
        // of recording an empty wave.
        if (groups.empty()) return false;
        for (const Group& g : groups)
            for (std::size_t i : g.cells)
                Doom(i);
        CascadeSpecial(groups);
        Resolve(t);
        return true;
    }

private:
    std::size_t Size() const {
        return static_cast<std::size_t>(b_.cols()) * static_cast<std::size_t>(b_.rows());
    }
    std::size_t Index(int c, int r) const {
        return static_cast<std::size_t>(c) +
               static_cast<std::size_t>(r) * static_cast<std::size_t>(b_.cols());
    }
    int Col(std::size_t i) const { return static_cast<int>(i % static_cast<std::size_t>(b_.cols())); }
    int Row(std::size_t i) const { return static_cast<int>(i / static_cast<std::size_t>(b_.cols())); }
    Cell& At(std::size_t i) { return b_.at(Col(i), Row(i)); }

    void Doom(std::size_t i, bool scored = true) {
        // A cell enters the queue at most once. That ends the chain when two striped pieces hit
        // each other, and keeps a piece shared by two lines from scoring twice. The first call
        // also decides whether the piece is scored.
        if (doomed_[i] || !At(i).piece) return;
        doomed_[i] = 1;
        if (!scored) unscored_[i] = 1;
        queue_.push_back(i);
    }
    // What rows, columns and explosions reach: colour bombs and ingredients stay.
    void DoomByEffect(int c, int r) {
        if (!b_.Inside(c, r)) return;
        const Cell& cell = b_.at(c, r);
        if (cell.piece && cell.piece->kind != ItemsTypes::BOMB && cell.piece->kind != ItemsTypes::INGREDIENT)
            Doom(Index(c, r));
    }
    void FireRow(int r) {
        for (int c = 0; c < b_.cols(); ++c) {
            DoomByEffect(c, r);
            // Every cell of the line is recorded, even one without a piece, so that Resolve can
            // break solid and thriving blocks standing in its path.
            lineHits_.push_back(Index(c, r));
        }
    }
    void FireColumn(int c) {
        for (int r = 0; r < b_.rows(); ++r) {
            DoomByEffect(c, r);
            lineHits_.push_back(Index(c, r));
        }
    }
    // Covers a square of side 2 × radius + 1. Coordinates past the edge fold back onto the border,
    // which is already inside the square, and Doom ignores the repeats: radius 1 at column 0
    // visits columns 0, 0 and 1.
    void Explode(int col, int row, int radius) {
        for (int r = row - radius; r <= row + radius; ++r)
            for (int c = col - radius; c <= col + radius; ++c)
                DoomByEffect(std::clamp(c, 0, b_.cols() - 1), std::clamp(r, 0, b_.rows() - 1));
    }

    void Combinations(const Move& m, const Piece& dragged, const Piece& partner, Tally& t) {
        if (dragged.kind == ItemsTypes::INGREDIENT || partner.kind == ItemsTypes::INGREDIENT) return;
        const bool draggedBomb = dragged.kind == ItemsTypes::BOMB;
        const bool partnerBomb = partner.kind == ItemsTypes::BOMB;
        // Two colour bombs clear every piece. Doom is called directly, so ingredients and other
        // bombs go too, which DoomByEffect would have spared.
        if (draggedBomb && partnerBomb) {
            for (std::size_t i = 0; i < Size(); ++i)
                Doom(i);
            return;
        }
        if (draggedBomb || partnerBomb) {
            const Piece& other = draggedBomb ? partner : dragged;
            // The pieces are already exchanged, so a dragged bomb is found at the move's target
            // and a partner bomb at its origin.
            const std::size_t bombCell = draggedBomb ? Index(m.toCol, m.toRow) : Index(m.col, m.row);
            int sameColour = 0;
            for (std::size_t i = 0; i < Size(); ++i) {
                const Cell& c = At(i);
                if (!c.piece || c.piece->color != other.color) continue;
                ++sameColour;
                if (other.kind == ItemsTypes::NONE) Doom(i);
            }
            // With a striped or package partner the pieces of its colour are counted, not doomed.
            // The partner stands on the board and counts as well: a red striped piece among 9 reds
            // in total adds 9 to striped.
            if (IsStriped(other.kind)) t.striped += sameColour;
            if (other.kind == ItemsTypes::PACKAGE) t.packages += sameColour;
            // The bomb used up by the swap counts as destroyed but earns no 10 points.
            Doom(bombCell, false);
            return;
        }
        if (IsStriped(dragged.kind) && IsStriped(partner.kind)) {
            // The cross does not depend on which way the two pieces are striped. Swapping (2,3)
            // with (3,3) fires row 3 and column 2; both pieces lie on that cross, so Resolve then
            // fires their own directions too.
            FireRow(m.toRow);
            FireColumn(m.col);
        }
        const bool draggedPackage = dragged.kind == ItemsTypes::PACKAGE;
        const bool partnerPackage = partner.kind == ItemsTypes::PACKAGE;
        if ((IsStriped(dragged.kind) && partnerPackage) || (draggedPackage && IsStriped(partner.kind))) {
            // The 3 × 3 round the package turns into alternating striped items that all fire.
            const int pc = partnerPackage ? m.col : m.toCol;
            const int pr = partnerPackage ? m.row : m.toRow;
            // The centre is where the package stands after the exchange. At a border the clamp
            // repeats a line, for example rows 0, 0 and 1 for a package in row 0, and the repeat
            // changes nothing.
            for (int d = -1; d <= 1; ++d) {
                FireRow(std::clamp(pr + d, 0, b_.rows() - 1));
                FireColumn(std::clamp(pc + d, 0, b_.cols() - 1));
            }
        }
        // A 5 × 5 square around the move's origin. It contains both packages, so each also
        // explodes with radius 1 in Resolve.
        if (draggedPackage && partnerPackage) Explode(m.col, m.row, 2);
    }

    // Horizontal and vertical runs of three or more among the pieces whose colour is known.
    std::vector<Group> Groups() const {
        // Horizontal runs come first, then vertical ones, and CascadeSpecial depends on that
        // order. Runs are maximal, so five in a row is one group of 5, and a cell where two lines
        // cross is listed in both groups.
        std::vector<Group> out;
        for (int horizontal = 1; horizontal >= 0; --horizontal) {
            const int outer = horizontal ? b_.rows() : b_.cols();
            const int inner = horizontal ? b_.cols() : b_.rows();
            for (int o = 0; o < outer; ++o) {
                int start = 0;
                while (start < inner) {
                    auto cellAt = [&](int k) -> const Cell& {
                        return horizontal ? b_.at(k, o) : b_.at(o, k);
                    };
                    const Cell& first = cellAt(start);
                    int end = start + 1;
                    if (first.piece && Joins(first, first.piece->color))
                        while (end < inner && Joins(cellAt(end), first.piece->color))
                            ++end;
                    if (end - start >= 3) {
                        Group g;
                        g.horizontal = horizontal;
                        for (int k = start; k < end; ++k)
                            g.cells.push_back(horizontal ? Index(k, o) : Index(o, k));
                        out.push_back(std::move(g));
                    }
                    // Continuing at the end of the run keeps one line from being reported again as
                    // shorter overlapping ones. A cell that joins nothing advances the scan by
                    // one.
                    start = end;
                }
            }
        }
        return out;
    }

    static std::optional<std::size_t> Crossing(const std::vector<Group>& groups) {
        for (const Group& h : groups) {
            if (!h.horizontal) continue;
            for (std::size_t i : h.cells)
                for (const Group& v : groups)
                    if (!v.horizontal && std::find(v.cells.begin(), v.cells.end(), i) != v.cells.end())
                        return i;
        }
        return std::nullopt;
    }

    static bool InGroups(const std::vector<Group>& groups, std::size_t i) {
        for (const Group& g : groups)
            if (std::find(g.cells.begin(), g.cells.end(), i) != g.cells.end()) return true;
        return false;
    }

    // The swap's rules for who carries a special: runs of four give striped items, of five a colour
    // bomb, a crossing of two lines a package.
    void SwapSpecials(const Move& m, const SwapMeasure& s, const Piece& dragged, const Piece& partner,
                      const std::vector<Group>& groups) {
        // The cells are named after the exchange: the dragged piece now stands at the target and
        // the partner at the origin.
        const std::size_t draggedCell = Index(m.toCol, m.toRow);
        const std::size_t partnerCell = Index(m.col, m.row);
        const ItemsTypes stripe =
            m.row == m.toRow ? ItemsTypes::HORIZONTAL_STRIPPED : ItemsTypes::VERTICAL_STRIPPED;
        // True when the dragged piece's run alone is long enough to earn a special. With S = 4 and
        // N = 3 only the dragged cell gets a stripe; with 4 and 4 both cells do.
        const bool draggedOwnsIt = s.N < 4 && s.S > 3;
        if (s.S == 4 || s.N == 4) {
            if (draggedOwnsIt) {
                specials_[draggedCell] = stripe;
            } else {
                specials_[partnerCell] = stripe;
                if (s.S == 4) specials_[draggedCell] = stripe;
            }
        }
        // Runs after the stripes so that a bomb can replace one: S = 4 and N = 5 first gives both
        // cells a stripe, then turns the partner's into a bomb.
        if (s.T > 4) {
            if (draggedOwnsIt) {
                if (s.S > 4) specials_[draggedCell] = ItemsTypes::BOMB;
            } else if (s.N > 4) {
                specials_[partnerCell] = ItemsTypes::BOMB;
                if (s.S > 4) specials_[draggedCell] = ItemsTypes::BOMB;
            }
        }
        // The package goes to a swapped cell of the crossing's colour, not to the crossing itself
        // as in CascadeSpecial.
        if (const std::optional<std::size_t> x = Crossing(groups)) {
            const std::int32_t color = At(*x).piece->color;
            if (color == dragged.color && !specials_[draggedCell])
                specials_[draggedCell] = ItemsTypes::PACKAGE;
            else if (color == partner.color && !specials_[draggedCell])
                specials_[partnerCell] = ItemsTypes::PACKAGE;
        }
        // A carrier that is not destroyed in this wave keeps its special pending; nothing is left.
        for (std::size_t i = 0; i < Size(); ++i)
            if (specials_[i] && !InGroups(groups, i)) specials_[i].reset();
    }

    // Lines the player did not make earn one special per wave: a crossing, else a run of 4 or 5+.
    void CascadeSpecial(const std::vector<Group>& groups) {
        if (const std::optional<std::size_t> x = Crossing(groups)) {
            specials_[*x] = ItemsTypes::PACKAGE;
            return;
        }
        // The first long enough group wins, not the longest: a row of 4 is listed before a column
        // of 5, so the wave leaves a striped piece. The carrier is the leftmost or topmost cell,
        // and the stripe is horizontal even for a vertical run.
        for (const Group& g : groups) {
            if (g.cells.size() == 4) {
                specials_[g.cells.front()] = ItemsTypes::HORIZONTAL_STRIPPED;
                return;
            }
            if (g.cells.size() >= 5) {
                specials_[g.cells.front()] = ItemsTypes::BOMB;
                return;
            }
        }
    }

    void Break(std::size_t i, Tally& t) {
        Cell& c = At(i);
        // Other types return early, and a broken block changes type, so hitting the same cell
        // several times in a wave counts once.
        if (c.type != SquareTypes::SOLIDBLOCK && c.type != SquareTypes::THRIVING) return;
        if (c.type == SquareTypes::THRIVING) ++t.thrivingBroken;
        ++t.obstaclesBroken;
        t.score += 100;
        c.type = c.layers > 0 ? SquareTypes::BLOCK : SquareTypes::EMPTY;
    }

    // The hit on the cell of a destroyed item: touching solid and thriving blocks break, then the
    // cell's own top layer.
    void Hit(std::size_t i, Tally& t) {
        const int col = Col(i), row = Row(i);
        constexpr std::array<std::pair<int, int>, 4> kNeighbours{{{0, 1}, {0, -1}, {-1, 0}, {1, 0}}};
        for (auto [dc, dr] : kNeighbours)
            if (b_.Inside(col + dc, row + dr)) Break(Index(col + dc, row + dr), t);
        Cell& c = At(i);
        // Wire absorbs the hit, so a layer beneath it survives until a later one. Without wire
        // each hit takes one layer, and blocksLeft counts layers, not cells: a two-layer cell
        // takes two off it.
        if (c.type == SquareTypes::WIREBLOCK) {
            ++t.obstaclesBroken;
            t.score += 100;
            c.type = c.layers > 0 ? SquareTypes::BLOCK : SquareTypes::EMPTY;
        } else if (c.type == SquareTypes::BLOCK && c.layers > 0) {
            ++t.layersHit;
            t.score += 100;
            if (--c.layers == 0) c.type = SquareTypes::EMPTY;
            if (goal_.target == Target::BLOCKS && goal_.blocksLeft > 0) --goal_.blocksLeft;
        }
    }

    void CountGoal(const Piece& p, Tally& t) {
        // When collecting, only plain pieces count; a striped piece of the wanted colour does not.
        // An ingredient goal has no such test on kind and goes by colour alone.
        if (goal_.target == Target::COLLECT && p.kind != ItemsTypes::NONE) return;
        if (goal_.target != Target::COLLECT && goal_.target != Target::INGREDIENT) return;
        for (std::size_t k = 0; k < 2; ++k)
            if (goal_.remaining[k] > 0 && goal_.wanted[k] == p.color) {
                --goal_.remaining[k];
                ++t.goalPieces;
            }
    }

    // Fires every special reached, removes the destroyed pieces, leaves the earned specials, lets
    // the rest fall and ingredients at the bottom leave, and fills from above with unknown pieces.
    void Resolve(Tally& t) {
        // Firing appends to queue_ while it is being walked, so the loop uses an index, re-reads
        // the size and copies the piece; iterators could dangle. Pieces stay in place until the
        // queue stops growing, because each special must still be readable.
        for (std::size_t q = 0; q < queue_.size(); ++q) {
            const std::size_t i = queue_[q];
            const Piece p = *At(i).piece;
            if (p.kind == ItemsTypes::VERTICAL_STRIPPED) FireColumn(Col(i));
            if (p.kind == ItemsTypes::HORIZONTAL_STRIPPED) FireRow(Row(i));
            if (p.kind == ItemsTypes::PACKAGE) Explode(Col(i), Row(i), 1);
        }
        // Keeps the colour of each removed piece, since a striped or package special left in its
        // cell takes that colour.
        std::vector<std::int32_t> colour(Size(), 0);
        for (std::size_t i : queue_) {
            const Piece p = *At(i).piece;
            colour[i] = p.color;
            ++t.destroyed;
            if (!unscored_[i]) t.score += 10;
            CountGoal(p, t);
            Hit(i, t);
            At(i).piece.reset();
        }
        for (std::size_t i : lineHits_)
            Break(i, t);
        // Specials are placed once firing is over, so a new one does not go off in its own wave,
        // and before Fall, so it drops with the rest.
        for (std::size_t i = 0; i < Size(); ++i) {
            if (!specials_[i] || !doomed_[i]) continue;
            const ItemsTypes kind = *specials_[i];
            if (kind == ItemsTypes::BOMB) ++t.bombs;
            if (kind == ItemsTypes::PACKAGE) ++t.packages;
            if (IsStriped(kind)) ++t.striped;
            At(i).piece = Piece{kind == ItemsTypes::BOMB ? kBombColor : colour[i], kind};
        }
        // Fall must precede Leave, or an ingredient reaching the exit would wait for another wave,
        // and Leave must precede Refill, so that the cell it frees can be filled in this one.
        Fall(t);
        Leave(t);
        Refill();
        queue_.clear();
        lineHits_.clear();
        std::fill(doomed_.begin(), doomed_.end(), 0);
        std::fill(unscored_.begin(), unscored_.end(), 0);
        for (auto& s : specials_)
            s.reset();
    }

    // Each piece drops into the next cell below, passing holes, until something stops it.
    void Fall(Tally& t) {
        // Working from the bottom up, a sweep moves each piece at most one step and lets the one
        // above follow into the freed cell. No piece can fall more than rows - 1 steps, so the
        // sweep limit does not cut a fall short.
        for (int sweep = 0; sweep < b_.rows(); ++sweep) {
            bool moved = false;
            for (int c = 0; c < b_.cols(); ++c)
                for (int r = b_.rows() - 2; r >= 0; --r) {
                    Cell& from = b_.at(c, r);
                    if (!from.piece) continue;
                    int target = r + 1;
                    while (target < b_.rows() && b_.at(c, target).IsHole())
                        ++target;
                    if (target >= b_.rows()) continue;
                    Cell& to = b_.at(c, target);
                    if (!to.TakesItems() || to.piece) continue;
                    // Holes passed on the way count too: an ingredient dropping from row 2 across
                    // holes in rows 3 and 4 lands in row 5 and adds 3.
                    if (from.piece->kind == ItemsTypes::INGREDIENT) t.ingredientRows += target - r;
                    to.piece = from.piece;
                    from.piece.reset();
                    moved = true;
                }
            if (!moved) break;
        }
    }

    void Leave(Tally& t) {
        for (int c = 0; c < b_.cols(); ++c) {
            const int exit = b_.ExitRow(c);
            if (exit < 0) continue;
            Cell& cell = b_.at(c, exit);
            // Only the exit cell is checked, so at most one ingredient leaves per column and wave;
            // another one above it waits for a later wave.
            if (!cell.piece || cell.piece->kind != ItemsTypes::INGREDIENT) continue;
            ++t.destroyed;
            t.score += 10;
            CountGoal(*cell.piece, t);
            cell.piece.reset();
        }
    }

    void Refill() {
        for (int c = 0; c < b_.cols(); ++c) {
            bool blocked = false;
            for (int r = 0; r < b_.rows(); ++r) {
                Cell& cell = b_.at(c, r);
                // The first cell from the top that is neither a hole nor able to take items shuts
                // off everything below it, and empty cells there stay empty. Holes let new pieces
                // through.
                if (!cell.IsHole() && !cell.TakesItems()) blocked = true;
                if (!blocked && cell.TakesItems() && !cell.piece)
                    cell.piece =
                        Piece{refills_ ? refills_->Range(0, std::max(1, goal_.colours)) : kUnknownColor,
                              ItemsTypes::NONE};
            }
        }
    }

    // Must stay declared before the per-cell vectors: members are initialised in declaration
    // order, and Size() reads b_ to size them.
    Board b_;
    Goal goal_;
    Random* refills_ = nullptr;
    // This vector, unscored_ and specials_ are indexed by column + row × columns. They hold the
    // marks of a single wave, and Resolve clears them along with the queue and the line hits.
    std::vector<char> doomed_;
    std::vector<char> unscored_;
    std::vector<std::optional<ItemsTypes>> specials_;
    // Doomed cells in the order they were reached, serving first as the list of specials to fire
    // and then as the list of pieces to remove.
    std::vector<std::size_t> queue_;
    std::vector<std::size_t> lineHits_;
};

} // namespace

Forecast Predict(const Board& board, const Move& move, const Goal& goal, int waves) {
    Forecast f;
    // A refused move returns a forecast without waves. An accepted one plays its first wave
    // whatever the value of waves, which only limits how many follow.
    if (!Accepts(board, move)) return f;
    f.accepted = true;
    Simulation sim(board, goal);
    f.waves.push_back(sim.FirstWave(move));
    for (int w = 1; w < waves; ++w) {
        Tally t;
        if (!sim.NextWave(t)) break;
        f.waves.push_back(t);
    }
    return f;
}

Forecast PlaySampled(Board& board, Goal& goal, const Move& move, Random& random, int waves) {
    Forecast f;
    // A refused move returns before board, goal or move limit is touched, and draws nothing from
    // the generator.
    if (!Accepts(board, move)) return f;
    f.accepted = true;
    Simulation sim(board, goal, &random);
    f.waves.push_back(sim.FirstWave(move));
    for (int w = 1; w < waves; ++w) {
        Tally t;
        if (!sim.NextWave(t)) break;
        f.waves.push_back(t);
    }
    // If the wave limit ended the loop, this board may still contain lines that have not been
    // cleared.
    board = sim.board();
    // The simulation leaves Goal::score alone, so the points are added here from the tallies: 500
    // before and waves of 60 and 30 give 590.
    const std::int32_t before = goal.score;
    goal = sim.goal();
    goal.score = before + f.Total().score;
    if (goal.limitType == LIMIT::MOVES) --goal.limitLeft;
    return f;
}

bool Goal::Met() const {
    // The pass mark applies on top of the target: with the wanted pieces collected or the blocks
    // gone, the goal still stays open until the score reaches it.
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
