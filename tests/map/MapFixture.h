// The real game scene with a map of a few levels, and small helpers to read the map's state.
#pragma once

#include "support/GameFixture.h"

#include "map/LevelsMap.h"
#include "map/MapLevel.h"
#include "map/WaypointsMover.h"
#include "platform/Render.h"

#include <string>
#include <vector>

namespace mb::test {

// Counts the numbers a class-wide map event carries while it is alive.
class Listener {
public:
    explicit Listener(Event<const LevelReachedEventArgs&>& event) : event_(event) {
        event_.Add(this, [this](const LevelReachedEventArgs& a) { numbers.push_back(a.Number()); });
    }
    ~Listener() { event_.Remove(this); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    std::vector<int> numbers;

private:
    Event<const LevelReachedEventArgs&>& event_;
};

class MapFixture : public GameFixture {
protected:
    static constexpr int kLevels = 8;

    void SetUp() override {
        GameFixture::SetUp();
        for (int n = 1; n <= kLevels; ++n)
            WriteLevel(n, "SIZE 9/9\nCOLOR LIMIT 5\nSTARS 100/200/300\n");
    }
    // Stores stars for levels before the scene starts, then shows the map.
    void StartWithStars(const std::vector<std::pair<int, int>>& stars) {
        std::string script;
        for (auto [level, count] : stars)
            script += "pref set " + InitScriptKey(level) + " int " + std::to_string(count) + "\n";
        Run(script + "frames 1\n");
    }
    static std::string InitScriptKey(int level) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "Level.%03d.StarsCount", level);
        return buf;
    }
    // Leaves the map for a level, as the pre-play popup's Play does.
    void OpenLevelFromMap(int level) {
        engine->settings().SetInt("OpenLevel", level);
        lm().gameStatus(GameState::PrepareGame);
        Run("state Playing");
    }
    LevelsMap& map() { return *LevelsMap::Current(); }
    MapLevel& marker(int n) { return *map().GetLevel(n); }
    std::vector<int> OpenLevels() {
        std::vector<int> open;
        for (MapLevel* m : map().GetMapLevels())
            if (!m->IsLocked) open.push_back(m->Number);
        return open;
    }
    int CharacterNumber() { return map().CharacterLevel ? map().CharacterLevel->Number : 0; }
    Vector3 AvatarPosition() { return map().WaypointsMover->gameObject().position(); }
    bool LogHas(const std::string& line) { return engine->log().Contains(line); }
};

} // namespace mb::test
