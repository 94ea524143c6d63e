/*
 * Picks the small pictures shown for a level's limit and goal. The caption follows the running
 * level controller and can be refreshed when another level is loaded. The map icon instead gets
 * its number from its parent's name, reads that level's file in a routine and sets its picture
 * after a short wait. Both hand the chosen sprite to one helper, which serves UI images and world
 * sprites alike.
 */
#include "flow/HudIcons.h"

#include "board/LevelFile.h"
#include "flow/LevelManager.h"
#include "platform/Engine.h"
#include "platform/UI.h"

#include <charconv>

namespace mb {

namespace {
void SetPicture(Object& o, const Sprite& s) {
    if (auto* img = o.GetComponent<Image>())
        img->sprite = s;
    else if (auto* sr = o.GetComponent<SpriteRenderer>())
        sr->sprite = s;
}
} // namespace

void MovesLabel::OnEnable() {
    ShowCaption();
}

void MovesLabel::ShowCaption() {
    LevelManager* lm = LevelManager::THIS;
    if (!lm) return;
    SetPicture(gameObject(), sprites[lm->limitType == LIMIT::MOVES ? 0 : 1]);
}

void MapTargetIcon::OnEnable() {
    StartRoutine(ReadLevel());
}

Routine MapTargetIcon::ReadLevel() {
    Object* parent = gameObject().parent();
    std::string name = parent ? parent->name : "";
    for (std::size_t at = name.find("Level"); at != std::string::npos; at = name.find("Level"))
        name.erase(at, 5);
    int n = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
    // The whole remainder must be a number: "Level12" gives 12, while "Level12b" or an empty name
    // leaves the icon alone.
    if (ec != std::errc() || end != name.data() + name.size()) co_return;
    num = n;
    // These defaults stand when the file can't be loaded: a score goal limited by moves.
    std::int32_t limit = 0;
    Target goal = Target::SCORE;
    if (auto text = engine().resources().LoadText("Levels/" + std::to_string(num), kMaxLevelFileBytes))
        ParseLevelModeAndLimit(*text, goal, limit);
    tar = goal;
    limitType = limit == 1 ? LIMIT::TIME : LIMIT::MOVES;
    co_await WaitSeconds(0.1);
    if (limitType == LIMIT::TIME) {
        SetPicture(gameObject(), targetSprite[4]);
        co_return;
    }
    // A goal number the game does not know keeps the icon it has.
    auto index = static_cast<std::size_t>(tar);
    if (index < 4) SetPicture(gameObject(), targetSprite[index]);
}

void TargetHolder::Start() {
    keptAcrossSceneLoads = true;
}

} // namespace mb
