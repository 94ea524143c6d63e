// The real scene with a level being played, plus the few helpers the level-flow tests share:
// placing pieces, reading head-up elements, and collecting the sounds played.
#pragma once

#include "support/GameFixture.h"

#include "flow/BoostIcon.h"
#include "flow/Item.h"
#include "flow/LevelManager.h"
#include "flow/Square.h"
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

    // Places every piece of the board in the driver's grammar ("0".."5", "<c>H", "<c>V",
    // "<c>P", "B", "I1", "I2", "." for none), one string per row.
    void PutBoard(const std::vector<std::string>& rows) {
        std::string script = "board\n";
        for (auto& r : rows)
            script += r + "\n";
        Run(script + "end\n");
    }

    // One piece put in place of whatever the cell holds; the rest of the board stays.
    Item& Put(int col, int row, const std::string& token) {
        LevelManager& l = lm();
        std::vector<std::string> rows;
        for (int r = 0; r < l.maxRows; ++r) {
            std::string line;
            for (int c = 0; c < l.maxCols; ++c)
                line += (c ? " " : "") + (c == col && r == row ? token : Token(At(c, r)));
            rows.push_back(line);
        }
        PutBoard(rows);
        return *At(col, row);
    }
    static std::string Token(const Item* it) {
        if (!it) return ".";
        std::string c = std::to_string(it->color());
        switch (it->currentType) {
        case ItemsTypes::BOMB:
            return "B";
        case ItemsTypes::INGREDIENT:
            return "I" + std::to_string(it->color() - kIngredientColorBase);
        case ItemsTypes::HORIZONTAL_STRIPPED:
            return c + "H";
        case ItemsTypes::VERTICAL_STRIPPED:
            return c + "V";
        case ItemsTypes::PACKAGE:
            return c + "P";
        default:
            return c;
        }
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

    // The dumps a script prints, one per line.
    std::vector<std::string> Dumps(const std::string& script) {
        driverOut.str("");
        Run(script);
        std::vector<std::string> out;
        std::istringstream in(driverOut.str());
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }
    // The first member of that name in a dump, at any depth in the order the dump writes them: a
    // string's text ("Playing" for "state"), anything else as JSON ("12" for "limit", "[3,0]" for
    // "ingrCountTarget"); "<none>" when there is none.
    static std::string Member(const std::string& dump, const std::string& name) {
        const JsonValue parsed = ReadDump(dump);
        const JsonValue* v = parsed.First(name);
        if (!v) return "<none>";
        return v->kind == JsonValue::Kind::String ? v->text : JsonCompact(*v);
    }
    int Stored(const std::string& key) { return engine->settings().GetInt(key, 0); }
};

} // namespace mb::test
