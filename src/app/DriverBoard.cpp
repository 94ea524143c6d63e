// The driver's board placement: `board` … `end` replaces every item on the board with the items
// the lines name, resting in their cells (docs/driver.md has the token grammar).
#include "app/Driver.h"

#include "board/AI.h"
#include "board/Square.h"
#include "flow/LevelManager.h"
#include "match/Item.h"
#include "platform/Engine.h"

#include <sstream>

namespace mb {

namespace {

struct Placed {
    bool empty = true;
    std::int32_t color = 0;
    ItemsTypes kind = ItemsTypes::NONE;
};

std::optional<Placed> ParseToken(const std::string& t) {
    Placed p;
    if (t == ".") return p;
    p.empty = false;
    if (t == "B") {
        p.color = kBombColor;
        p.kind = ItemsTypes::BOMB;
        return p;
    }
    if (t == "I1" || t == "I2") {
        p.color = kIngredientColorBase + (t[1] - '0');
        p.kind = ItemsTypes::INGREDIENT;
        return p;
    }
    if (t.empty() || t.size() > 2 || t[0] < '0' || t[0] > '5') return std::nullopt;
    p.color = t[0] - '0';
    if (t.size() == 1) return p;
    switch (t[1]) {
    case 'H':
        p.kind = ItemsTypes::HORIZONTAL_STRIPPED;
        return p;
    case 'V':
        p.kind = ItemsTypes::VERTICAL_STRIPPED;
        return p;
    case 'P':
        p.kind = ItemsTypes::PACKAGE;
        return p;
    default:
        return std::nullopt;
    }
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
    for (Item* it : engine.All<Item>()) {
        if (Square* s = it->square.get(); s && s->item == it) s->item = nullptr;
        engine.Destroy(&it->gameObject());
    }
    std::vector<std::pair<Ref<Item>, Placed>> made;
    for (int r = 0; r < lm->maxRows; ++r)
        for (int c = 0; c < lm->maxCols; ++c) {
            const Placed& p = cells[static_cast<std::size_t>(c + r * lm->maxCols)];
            if (p.empty) continue;
            if (Item* it = lm->GetSquare(c, r)->GenItem(false)) made.emplace_back(it, p);
        }
    // One frame runs the new items' start-ups; then each takes exactly the colour and kind asked.
    engine.RunFrame();
    for (auto& [ref, p] : made) {
        Item* it = ref.get();
        if (!it) continue;
        if (Object* bonus = it->gameObject().Find("5sec")) engine.DestroyImmediate(bonus);
        it->SetColor(p.color);
        it->NextType(ItemsTypes::NONE);
        it->currentType = p.kind;
        it->debugType = p.kind;
        if (p.kind == ItemsTypes::INGREDIENT) {
            const auto kind = static_cast<Ingredients>(p.color - kIngredientColorBase);
            std::size_t slot = lm->ingrTarget[0] == kind   ? 0
                               : lm->ingrTarget[1] == kind ? 1
                                                           : static_cast<std::size_t>(kind) - 1;
            if (it->sprRenderer && slot < it->ingredientItems.size())
                it->sprRenderer->sprite = it->ingredientItems[slot];
        } else {
            it->ShowPictureOf(p.kind);
        }
        it->falling = false;
        it->justCreatedItem = false;
        if (Square* s = it->square.get()) it->gameObject().SetPosition(s->ItemPosition());
    }
    // The hint finder starts afresh on the new board, as after a cascade.
    if (AI::THIS) AI::THIS->Restart();
    return std::nullopt;
}

} // namespace

void InstallBoardCommands(Driver& driver, Engine& engine) {
    driver.placeBoard = [&engine](const std::vector<std::string>& rows) { return PlaceBoard(engine, rows); };
}

} // namespace mb
