// The driver's map command and dump member: `select N` taps the marker of level N as a player
// would, and "map" reports the markers, the avatar and the camera.
#include "app/Driver.h"

#include "map/LevelsMap.h"
#include "map/MapCamera.h"
#include "map/MapLevel.h"
#include "map/WaypointsMover.h"
#include "platform/Engine.h"
#include "platform/Render.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace mb {

namespace {

// Where a tap can land on a marker: on the screen, clear of its very edges.
bool Tappable(Vector2 p, Vector2 screen) {
    constexpr float kMargin = 48;
    return p.x >= kMargin && p.x <= screen.x - kMargin && p.y >= kMargin && p.y <= screen.y - kMargin;
}

std::string Num(float v) {
    if (!std::isfinite(v)) return JsonNumber(static_cast<double>(v));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", static_cast<double>(v));
    return buf;
}

std::optional<std::string> Select(Engine& engine, const std::vector<std::string>& w) {
    int number = 0;
    if (w.size() != 2) return "select: expected a level number";
    auto [end, ec] = std::from_chars(w[1].data(), w[1].data() + w[1].size(), number);
    if (ec != std::errc() || end != w[1].data() + w[1].size()) return "select: expected a level number";
    LevelsMap* map = LevelsMap::Current();
    if (!map || !map->gameObject().activeInHierarchy()) return "select: the map is not showing";
    MapLevel* marker = nullptr;
    try {
        marker = map->GetLevel(number);
    } catch (const std::logic_error& e) {
        return std::string("select: ") + e.what();
    }
    if (!marker) return "select: the map has no marker for level " + w[1];
    Camera* cam = engine.mainCamera();
    if (!cam) return "select: there is no camera";
    Vector2 screen = engine.screenSize();
    Vector2 at = cam->WorldToScreenPoint(marker->gameObject().position());
    if (!Tappable(at, screen) || engine.UIHitTest(at)) {
        // A player scrolls the marker into view (and out from under the map's buttons) first;
        // the map camera keeps to its bounds. A popup over the whole map still takes the tap.
        if (auto* mapCamera = cam->gameObject().GetComponent<MapCamera>()) {
            Vector3 p = marker->gameObject().position();
            mapCamera->SetPosition({p.x, p.y});
        }
        engine.RunFrame();
        at = cam->WorldToScreenPoint(marker->gameObject().position());
        if (!Tappable(at, screen))
            return "select: the marker of level " + w[1] + " cannot be brought on screen";
    }
    TapAt(engine, at);
    return std::nullopt;
}

std::string MapDump(Engine& engine) {
    LevelsMap* map = LevelsMap::Current();
    if (!map) return "null";
    std::string j = "{\"shown\":";
    j += map->gameObject().activeInHierarchy() ? "true" : "false";
    MapLevel* character = map->CharacterLevel.get();
    j += ",\"character\":" + std::to_string(character ? character->Number : 0);
    j += ",\"walking\":";
    j += map->WaypointsMover && map->WaypointsMover->isRunning() ? "true" : "false";
    j += ",\"newestOpen\":" + std::to_string(map->NewestOpenLevel());
    if (map->WaypointsMover) {
        Vector3 p = map->WaypointsMover->gameObject().position();
        j += ",\"avatar\":[" + Num(p.x) + "," + Num(p.y) + "]";
    }
    if (Camera* cam = engine.mainCamera()) {
        Vector3 c = cam->gameObject().position();
        j += ",\"camera\":[" + Num(c.x) + "," + Num(c.y) + "],\"cameraSize\":" + Num(cam->orthographicSize);
    }
    j += ",\"levels\":[";
    bool first = true;
    for (MapLevel* m : map->GetMapLevels()) {
        if (!first) j += ",";
        first = false;
        j += "{\"number\":" + std::to_string(m->Number) + ",\"locked\":" + (m->IsLocked ? "true" : "false") +
             ",\"stars\":" + std::to_string(m->StarsCount) + (m->IsCurrent() ? ",\"current\":true" : "") +
             (m->isShaking() ? ",\"shaking\":true" : "") + "}";
    }
    return j + "]}";
}

} // namespace

void InstallMapCommands(Driver& driver, Engine& engine) {
    driver.extraCommands["select"] = [&engine](const std::vector<std::string>& w, const std::string&) {
        return Select(engine, w);
    };
    driver.extraDumpMembers["map"] = [](Engine& e) { return MapDump(e); };
}

} // namespace mb
