// `locate`: where on the screen a player would put a finger, without touching anything. Tools
// that give the pointer themselves (the browser test taps the page) ask for the point here.
//
//   locate level N      the map marker of level N
//   locate button PATH  the centre of the UI button at PATH ("Root/child/…")
//   locate cell C R     the centre of a board cell
//
// Prints one line of JSON in logical screen pixels, top left origin: {"x":360,"y":640}.
#include "app/Driver.h"

#include "flow/LevelManager.h"
#include "flow/Square.h"
#include "map/LevelsMap.h"
#include "map/MapLevel.h"
#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/UI.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace mb {

namespace {

std::optional<int> Whole(const std::string& s) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<std::string> Locate(Engine& engine, const std::vector<std::string>& w, Vector2& at) {
    const std::string usage = "locate: expected 'locate level N', 'locate button PATH' or 'locate cell C R'";
    if (w.size() < 3) return usage;
    Camera* cam = engine.mainCamera();
    if (w[1] == "level" && w.size() == 3) {
        auto number = Whole(w[2]);
        if (!number) return "locate: expected a level number, not '" + w[2] + "'";
        LevelsMap* map = LevelsMap::Current();
        if (!map || !map->gameObject().activeInHierarchy()) return "locate: the map is not showing";
        MapLevel* marker = nullptr;
        try {
            marker = map->GetLevel(*number);
        } catch (const std::logic_error& e) {
            return std::string("locate: ") + e.what();
        }
        if (!marker) return "locate: the map has no marker for level " + w[2];
        if (!cam) return "locate: there is no camera";
        at = cam->WorldToScreenPoint(marker->gameObject().position());
        return std::nullopt;
    }
    if (w[1] == "button" && w.size() == 3) {
        const std::string& path = w[2];
        std::size_t slash = path.find('/');
        Object* root = engine.FindRoot(path.substr(0, slash));
        Object* target = root && slash != std::string::npos ? root->Find(path.substr(slash + 1)) : root;
        if (!target) return "locate: there is no " + path;
        if (!target->activeInHierarchy()) return "locate: " + path + " is not showing";
        ScreenRect r = UIBounds(*target);
        at = {r.x + r.w / 2, r.y + r.h / 2};
        return std::nullopt;
    }
    if (w[1] == "cell" && w.size() == 4) {
        auto col = Whole(w[2]), row = Whole(w[3]);
        if (!col || !row) return "locate: expected a cell's column and row";
        LevelManager* lm = LevelManager::THIS;
        Square* s = lm ? lm->GetSquare(*col, *row) : nullptr;
        if (!s) return "locate: cell " + w[2] + " " + w[3] + " is not on a board";
        if (!cam) return "locate: there is no camera";
        at = cam->WorldToScreenPoint(s->gameObject().position());
        return std::nullopt;
    }
    return usage;
}

} // namespace

void InstallLocateCommands(Driver& driver, Engine& engine, std::ostream& out) {
    driver.extraCommands["locate"] = [&engine, &out](const std::vector<std::string>& w,
                                                     const std::string&) -> std::optional<std::string> {
        Vector2 at;
        if (auto error = Locate(engine, w, at)) return error;
        char line[64];
        std::snprintf(line, sizeof line, "{\"x\":%.1f,\"y\":%.1f}", static_cast<double>(at.x),
                      static_cast<double>(at.y));
        out << line << '\n';
        out.flush();
        return std::nullopt;
    };
}

} // namespace mb
