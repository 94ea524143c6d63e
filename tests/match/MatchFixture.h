// The real game scene with a board placed through the driver's `board` lines. The usual board is
// "closed": a row of indestructible blocks above and below the playable rows, so nothing is ever
// refilled and no ingredient ever counts as having reached the bottom; `~` in a board stands for
// an ingredient, the inert filler of these tests (it never joins a line and rows, columns and
// packages pass over it), so that only the items a test names can make lines.
#pragma once

#include "support/GameFixture.h"

#include "flow/AI.h"
#include "flow/GameBoard.h"
#include "flow/Item.h"
#include "flow/Square.h"
#include "match/SwapRule.h"
#include "platform/Animation.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace mb::test {

class MatchFixture : public GameFixture {
protected:
    int cols = 0, rows = 0; // the playable area
    bool closed = true;

    // A score level with `c` × `r` playable cells (plus the closed rows) and the given limit line.
    void Closed(int c, int r, const std::string& limit = "LIMIT 0/30", int colours = 6) {
        ClosedGrid(c, Repeat(Row(c, "10"), r), limit, colours);
    }
    // The same with the playable rows' cell tokens given (holes, obstacles), and more header lines.
    void ClosedGrid(int c, const std::string& grid, const std::string& limit = "LIMIT 0/30", int colours = 6,
                    const std::string& header = "MODE 0\n") {
        cols = c;
        rows = static_cast<int>(std::count(grid.begin(), grid.end(), '\n'));
        closed = true;
        std::string text = header + "SIZE " + std::to_string(c) + "/" + std::to_string(rows + 2) + "\n" +
                           limit + "\nCOLOR LIMIT " + std::to_string(colours) +
                           "\nSTARS 100000/200000/300000\n";
        text += Row(c, "16") + grid + Row(c, "16");
        WriteLevel(1, text);
        PlayLevel(1);
    }
    // Any level text; `closed` rows are not added by Place.
    void Level(const std::string& text, int c, int r) {
        cols = c;
        rows = r;
        closed = false;
        WriteLevel(1, text);
        PlayLevel(1);
    }
    static std::string Row(int c, const std::string& token) {
        std::string s;
        for (int i = 0; i < c; ++i)
            s += (i ? " " : "") + token;
        return s + "\n";
    }
    static std::string Repeat(const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += s;
        return out;
    }

    // Row r of a closed board's playable area is board row r + 1.
    int Top() const { return closed ? 1 : 0; }
    void Place(const std::string& body) {
        std::string lines;
        std::istringstream in(body);
        for (std::string line; std::getline(in, line);) {
            if (line.find_first_not_of(" \t") == std::string::npos) continue;
            std::string out;
            std::istringstream words(line);
            for (std::string w; words >> w;)
                out += (out.empty() ? "" : " ") + (w == "~" ? std::string("I1") : w);
            lines += out + "\n";
        }
        std::string dots = Row(cols, ".");
        Run("board\n" + (closed ? dots : "") + lines + (closed ? dots : "") + "end");
    }

    Square* Sq(int c, int r) { return lm().GetSquare(c, r + Top()); }
    Item* At(int c, int r) {
        Square* s = Sq(c, r);
        return s ? s->item.get() : nullptr;
    }
    void Swap(int c1, int r1, int c2, int r2) {
        Run("swap " + std::to_string(c1) + " " + std::to_string(r1 + Top()) + " " + std::to_string(c2) + " " +
            std::to_string(r2 + Top()));
    }
    void Settle(double seconds = 30) { Run("settle " + std::to_string(seconds)); }

    // The items of the playable area as they stand, to tell later which of them were destroyed.
    std::map<std::pair<int, int>, Ref<Item>> Track() {
        std::map<std::pair<int, int>, Ref<Item>> out;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                if (Item* it = At(c, r)) out[{c, r}] = it;
        return out;
    }
    // Rows of 'x' (the item first in that cell was destroyed) and '.' (it lives, or there was none).
    std::string Gone(const std::map<std::pair<int, int>, Ref<Item>>& tracked) {
        std::string s;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                auto it = tracked.find({c, r});
                s += (c ? " " : "") + std::string(it != tracked.end() && !it->second ? "x" : ".");
            }
            s += "\n";
        }
        return s;
    }
    // The playable area in the driver's tokens (`~` for the filler ingredient).
    std::string Board() {
        std::string s;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c)
                s += (c ? " " : "") + Token(At(c, r));
            s += "\n";
        }
        return s;
    }
    static std::string Token(Item* it) {
        if (!it) return ".";
        switch (it->currentType) {
        case ItemsTypes::BOMB:
            return "B";
        case ItemsTypes::INGREDIENT:
            return it->color() == kIngredientColorBase + 1 ? "~" : "I2";
        case ItemsTypes::VERTICAL_STRIPPED:
            return std::to_string(it->color()) + "V";
        case ItemsTypes::HORIZONTAL_STRIPPED:
            return std::to_string(it->color()) + "H";
        case ItemsTypes::PACKAGE:
            return std::to_string(it->color()) + "P";
        default:
            return std::to_string(it->color());
        }
    }
    // Every live item of a kind (of a colour, when given).
    std::vector<Item*> OfKind(ItemsTypes kind, int colour = -1) {
        std::vector<Item*> out;
        for (Item* it : engine->All<Item>())
            if (it->currentType == kind && (colour < 0 || it->color() == colour)) out.push_back(it);
        return out;
    }
    std::vector<std::string> Sounds() {
        std::vector<std::string> out;
        for (auto& s : engine->TakeNewSounds())
            out.push_back(s.name);
        return out;
    }
    static bool Has(const std::vector<std::string>& list, const std::string& what) {
        return std::find(list.begin(), list.end(), what) != list.end();
    }
    struct Move {
        int c1, r1, c2, r2;
    };

    // Every swap the game accepts, as its swap rule judges it on the board as it stands.
    std::vector<Move> LegalMoves() {
        std::vector<Move> out;
        const board::Board b = ReadBoard(lm());
        for (int r = 0; r < b.rows(); ++r)
            for (int c = 0; c < b.cols(); ++c)
                for (auto [dc, dr] : {std::pair{1, 0}, std::pair{0, 1}})
                    for (bool flip : {false, true}) {
                        const board::At a{c, r}, n{c + dc, r + dr};
                        const board::At from = flip ? n : a, to = flip ? a : n;
                        if (b.Inside(n.col, n.row) && match::AcceptsSwap(b, {from, to}))
                            out.push_back({from.col, from.row, to.col, to.row});
                    }
        return out;
    }

    // Runs frames until the predicate holds (at most `seconds` of game time); false on time-out.
    template <class F> bool RunUntil(F&& f, double seconds = 10) {
        return engine->RunUntil(std::forward<F>(f), seconds);
    }
};

} // namespace mb::test
