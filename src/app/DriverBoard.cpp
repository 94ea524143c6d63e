// The driver's board placement: `board` … `end` replaces every item on the board with the items
// the lines name, resting in their cells (docs/driver.md has the token grammar).
#include "app/Driver.h"

#include "board/Lesson.h"
#include "flow/AI.h"
#include "flow/Item.h"
#include "flow/LevelManager.h"
#include "flow/PlaceItems.h"
#include "flow/Square.h"
#include "platform/Engine.h"

#include <sstream>

namespace mb {

namespace {

using Placed = ItemToken;

std::optional<Placed> ParseToken(const std::string& t) {
    return ParseItemToken(t);
}

std::optional<std::string> PlaceBoard(Engine& engine, const std::vector<std::string>& rows) {
    LevelManager* lm = LevelManager::THIS;
    if (!lm || lm->squaresArray.empty() || !lm->GetSquare(0, 0)) return "board: no board is being played";
    if (!BoardIsStill(engine)) return "board: the board is not still";
    if (static_cast<int>(rows.size()) != lm->maxRows)
        return "board: expected " + std::to_string(lm->maxRows) + " rows, found " +
               std::to_string(rows.size());
    std::vector<Placed> cells;
    for (int r = 0; r < lm->maxRows; ++r) {
        std::istringstream in(rows[static_cast<std::size_t>(r)]);
        std::vector<std::string> tokens;
        for (std::string t; in >> t;)
            tokens.push_back(t);
        if (static_cast<int>(tokens.size()) != lm->maxCols)
            return "board: row " + std::to_string(r) + " has " + std::to_string(tokens.size()) +
                   " tokens, expected " + std::to_string(lm->maxCols);
        for (int c = 0; c < lm->maxCols; ++c) {
            auto p = ParseToken(tokens[static_cast<std::size_t>(c)]);
            if (!p) return "board: unknown token " + tokens[static_cast<std::size_t>(c)];
            Square* s = lm->GetSquare(c, r);
            if (!p->empty && (!s || !s->CanGoInto()))
                return "board: cell " + std::to_string(c) + " " + std::to_string(r) + " cannot hold an item";
            cells.push_back(*p);
        }
    }
    PlacedItems made = PlaceItems(*lm, cells);
    // One frame runs the new items' start-ups; then each takes exactly the colour and kind asked.
    engine.RunFrame();
    DressPlacedItems(*lm, made);
    // The hint finder starts afresh on the new board, as after a cascade.
    if (AI::THIS) AI::THIS->Restart();
    return std::nullopt;
}

} // namespace

void InstallBoardCommands(Driver& driver, Engine& engine) {
    driver.placeBoard = [&engine](const std::vector<std::string>& rows) { return PlaceBoard(engine, rows); };
}

} // namespace mb
