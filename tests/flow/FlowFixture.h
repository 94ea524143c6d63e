// The real scene with a level being played, plus the few helpers the level-flow tests share:
// placing pieces, reading head-up elements, and collecting the sounds played.
#pragma once

#include "support/GameFixture.h"

#include "board/Square.h"
#include "flow/BoostIcon.h"
#include "flow/LevelManager.h"
#include "match/Item.h"
#include "platform/UI.h"
#include "profile/InitScript.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace mb::test {

// A level text: goal, size, limit kind and amount, colours, stars, then every cell plain.
inline std::string LevelText(int mode, int cols, int rows, int limitKind, int limit, int s1, int s2, int s3,
                             const std::string& extra = "", const std::string& grid = "") {
    std::ostringstream o;
    o << "MODE " << mode << "\nSIZE " << cols << "/" << rows << "\nLIMIT " << limitKind << "/" << limit
      << "\nCOLOR LIMIT 5\nSTARS " << s1 << "/" << s2 << "/" << s3 << "\n"
      << extra;
    if (!grid.empty()) {
        o << grid;
    } else {
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c)
                o << (c ? " " : "") << "10";
            o << "\n";
        }
    }
    return o.str();
}

class FlowTest : public GameFixture {
protected:
    // Opens `text` as level `number` and runs until it is played.
    // A second level in the same run goes through the map, as the player's would.
    void Play(const std::string& text, int number = 1) {
        WriteLevel(number, text);
        if (!started) {
            started = true;
            PlayLevel(number);
            return;
        }
        lm().gameStatus(GameState::Map);
        Run("pref set OpenLevel int " + std::to_string(number) + "\npref set OpenLevelTest int 1\n");
        lm().gameStatus(GameState::Map);
        Run("state Playing");
    }
    bool started = false;

    // Places pieces in the driver's board grammar ("0".."5", "<c>H", "<c>V", "<c>P", "B", "I1",
    // "I2", "."), one string per row. Every other cell is left as it is.
    void PutBoard(const std::vector<std::string>& rows) {
        if (driver->placeBoard) {
            std::string script = "board\n";
            for (auto& r : rows)
                script += r + "\n";
            Run(script + "end\n");
            return;
        }
        for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
            std::istringstream in(rows[static_cast<std::size_t>(row)]);
            std::string tok;
            for (int col = 0; in >> tok; ++col)
                if (tok != ".") Put(col, row, tok);
        }
    }

    // One piece without the driver's placement (the board has no generator of its own here).
    Item& Put(int col, int row, const std::string& token) {
        LevelManager& l = lm();
        Square* sq = l.GetSquare(col, row);
        EXPECT_NE(sq, nullptr) << col << "," << row;
        if (Item* old = sq->item.get()) engine->DestroyImmediate(&old->gameObject());
        Object& o = engine->Instantiate(*l.itemPrefab, l.GameField);
        o.localPosition = sq->gameObject().localPosition;
        o.localPosition.z -= 0.2f;
        Item& item = *o.GetComponent<Item>();
        item.square = sq;
        sq->item = &item;
        if (token == "B") {
            item.color(kBombColor);
            item.currentType = ItemsTypes::BOMB;
        } else if (token[0] == 'I') {
            item.color(kIngredientColorBase + (token[1] - '0'));
            item.currentType = ItemsTypes::INGREDIENT;
        } else {
            item.SetColor(token[0] - '0');
            if (token.size() > 1)
                item.currentType = token[1] == 'H'   ? ItemsTypes::HORIZONTAL_STRIPPED
                                   : token[1] == 'V' ? ItemsTypes::VERTICAL_STRIPPED
                                                     : ItemsTypes::PACKAGE;
        }
        item.ShowPictureOf(item.currentType);
        return item;
    }

    // A board of plain items in every cell that can hold one, in a colour pattern without lines.
    void FillPlain() {
        LevelManager& l = lm();
        std::vector<std::string> rows;
        for (int r = 0; r < l.maxRows; ++r) {
            std::string row;
            for (int c = 0; c < l.maxCols; ++c) {
                Square* s = l.GetSquare(c, r);
                bool holds = s && s->CanGoInto();
                row += (c ? " " : "") +
                       (holds ? std::to_string((c + 2 * (r % 2) + (r / 2) * 3) % 4) : std::string("."));
            }
            rows.push_back(row);
        }
        PutBoard(rows);
    }

    Item* At(int col, int row) {
        Square* s = lm().GetSquare(col, row);
        return s ? s->item.get() : nullptr;
    }
    int CountKind(ItemsTypes kind) {
        int n = 0;
        for (Item* it : engine->All<Item>())
            n += it->currentType == kind;
        return n;
    }

    Object* Hud(const std::string& path) { return lm().FindInLevelCanvas(path); }
    Text* HudText(const std::string& path) {
        Object* o = Hud(path);
        return o ? o->GetComponent<Text>() : nullptr;
    }
    std::string Label(const std::string& path) {
        Text* t = HudText(path);
        return t ? t->text : "<no label " + path + ">";
    }
    BoostIcon* BoostButton(BoostType type) {
        for (auto& b : lm().InGameBoosts)
            if (b && b->type == type) return b.get();
        return nullptr;
    }

    // Sounds played since the last call, by clip name.
    std::vector<std::string> Sounds() {
        std::vector<std::string> out;
        for (auto& s : engine->TakeNewSounds())
            out.push_back(s.name);
        return out;
    }
    static int Count(const std::vector<std::string>& v, const std::string& name) {
        return static_cast<int>(std::count(v.begin(), v.end(), name));
    }

    void Seconds(double s) { Run("wait " + std::to_string(s)); }
    int Stored(const std::string& key) { return engine->settings().GetInt(key, 0); }
};

} // namespace mb::test
