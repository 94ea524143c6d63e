#include "map/LevelsMap.h"

#include "map/MapCamera.h"
#include "map/MapLevel.h"
#include "map/MapProgressManager.h"
#include "map/WaypointsMover.h"
#include "platform/Engine.h"
#include "platform/Physics2D.h"
#include "platform/Render.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace mb {

namespace {
// A press that travels this far (reference pixels) drags the map instead of tapping a marker.
constexpr float kTapSlop = 24;
// How far from the middle of the view (a share of its half height) a walking avatar may go
// before the camera moves with it.
constexpr float kFollowBand = 0.35f;
} // namespace

Event<const LevelReachedEventArgs&> LevelsMap::LevelSelected;
Event<const LevelReachedEventArgs&> LevelsMap::LevelReached;
LevelsMap* LevelsMap::_instance = nullptr;
LevelsMap::QueuedWalk LevelsMap::_queuedWalk;
std::unique_ptr<IMapProgressManager> LevelsMap::_mapProgressManager;

IMapProgressManager& LevelsMap::ProgressManager() {
    if (!_mapProgressManager) _mapProgressManager = std::make_unique<SettingsMapProgressManager>();
    return *_mapProgressManager;
}

void LevelsMap::Debug(const std::string& line) {
    if (_instance) _instance->engine().log().Write(line);
}

// ---------------------------------------------------------------- lifecycle

void LevelsMap::Awake() {
    _instance = this;
}

void LevelsMap::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void LevelsMap::OnEnable() {
    if (IsGenerated) Reset();
}

void LevelsMap::OnDisable() {
    // A gesture never carries over from one showing of the map to the next.
    hovered_ = nullptr;
    pressed_ = nullptr;
}

void LevelsMap::Reset() {
    // A walk the map was left in the middle of ends where the map is shown anew.
    if (WaypointsMover) WaypointsMover->Stop();
    selectOnArrival_ = false;
    UpdateMapLevels();
    PlaceCharacterToLastUnlockedLevel();
    StartQueuedWalk();
    SetCameraToCharacter();
}

void LevelsMap::WalkOnNextShow(int from, int to, bool select) {
    _queuedWalk = {from, to, select};
}

int LevelsMap::NewestOpenLevel() const {
    int newest = 0;
    for (MapLevel* m : GetMapLevels())
        if (!m->IsLocked) newest = std::max(newest, m->Number);
    return newest;
}

// After a win the avatar walks on from the level it left (a level opened since the last showing
// is walked to as well); a walk that cannot start leaves it at the newest open level.
void LevelsMap::StartQueuedWalk() {
    int newest = NewestOpenLevel();
    QueuedWalk walk = _queuedWalk;
    _queuedWalk = {};
    if (walk.to == 0 && lastNewestOpen_ > 0 && newest > lastNewestOpen_)
        walk = {lastNewestOpen_, newest, false};
    lastNewestOpen_ = newest;
    if (walk.to == 0 || TranslationType != TranslationType::Walk || !WaypointsMover) return;
    MapLevel* from = GetLevel(walk.from);
    MapLevel* to = GetLevel(walk.to);
    if (!from || !to || from->IsLocked || to->IsLocked) return;
    TeleportToLevelInternal(walk.from, true);
    selectOnArrival_ = walk.select;
    WalkToLevelInternal(walk.to);
}

// ---------------------------------------------------------------- markers

std::vector<MapLevel*> LevelsMap::GetMapLevels() const {
    std::vector<MapLevel*> levels;
    for (MapLevel* m : engine().All<MapLevel>())
        if (m->gameObject().activeInHierarchy()) levels.push_back(m);
    std::stable_sort(levels.begin(), levels.end(),
                     [](const MapLevel* a, const MapLevel* b) { return a->Number < b->Number; });
    return levels;
}

MapLevel* LevelsMap::GetLevel(int number) const {
    MapLevel* found = nullptr;
    for (MapLevel* m : GetMapLevels()) {
        if (m->Number != number) continue;
        if (found) throw std::logic_error("two map markers have the level number " + std::to_string(number));
        found = m;
    }
    return found;
}

void LevelsMap::UpdateMapLevels() {
    IMapProgressManager& progress = ProgressManager();
    for (MapLevel* m : GetMapLevels())
        m->UpdateState(progress.LoadLevelStarsCount(m->Number), IsLevelLocked(m->Number));
    MarkNewestOpenLevel();
}

// Gold marks progress, not the avatar: the newest open level wherever the avatar stands.
void LevelsMap::MarkNewestOpenLevel() {
    int newest = NewestOpenLevel();
    for (MapLevel* m : GetMapLevels())
        m->SetCurrent(m->Number == newest);
}

void LevelsMap::PlaceCharacterToLastUnlockedLevel() {
    int highest = 0;
    bool any = false;
    for (MapLevel* m : GetMapLevels())
        if (!m->IsLocked) {
            highest = any ? std::max(highest, m->Number) : m->Number;
            any = true;
        }
    // A map without an open marker has nowhere to put the avatar; it stays where it was.
    if (!any) {
        Debug("No open level on the map for the avatar.");
        return;
    }
    TeleportToLevelInternal(highest, true);
}

void LevelsMap::SetCameraToCharacter() {
    if (!WaypointsMover) return;
    for (MapCamera* cam : engine().All<MapCamera>())
        if (cam->gameObject().activeInHierarchy()) {
            Vector3 p = WaypointsMover->gameObject().position();
            cam->SetPosition({p.x, p.y});
            return;
        }
}

void LevelsMap::SetCharacterLevel(MapLevel* level) {
    CharacterLevel = level;
}

// ---------------------------------------------------------------- class-wide operations

bool LevelsMap::IsLevelLocked(int number) {
    return number > 1 && ProgressManager().LoadLevelStarsCount(number - 1) == 0;
}

void LevelsMap::CompleteLevel(int number) {
    CompleteLevel(number, 1);
}

void LevelsMap::CompleteLevel(int number, int starsCount) {
    CompleteLevelInternal(number, starsCount);
}

void LevelsMap::CompleteLevelInternal(int number, int starsCount) {
    if (IsLevelLocked(number)) {
        Debug("Can't complete locked level " + std::to_string(number) + ".");
        return;
    }
    if (starsCount < 1 || starsCount > 3) {
        Debug("Can't complete level " + std::to_string(number) + ". Invalid stars count " +
              std::to_string(starsCount) + ".");
        return;
    }
    IMapProgressManager& progress = ProgressManager();
    // Stars never go down through a completion.
    progress.SaveLevelStarsCount(number, std::max(progress.LoadLevelStarsCount(number), starsCount));
    if (_instance) _instance->UpdateMapLevels();
}

void LevelsMap::OnLevelSelected(int number) {
    if (LevelSelected.size() > 0 && !IsLevelLocked(number))
        LevelSelected.Raise(LevelReachedEventArgs(number));
    if (!_instance || _instance->IsConfirmationEnabled) return;
    GoToLevel(number);
}

void LevelsMap::GoToLevel(int number) {
    if (!_instance) return;
    if (_instance->TranslationType == TranslationType::Teleportation)
        _instance->TeleportToLevelInternal(number, false);
    else
        _instance->WalkToLevelInternal(number);
}

void LevelsMap::OverrideMapProgressManager(std::unique_ptr<IMapProgressManager> mapProgressManager) {
    _mapProgressManager = std::move(mapProgressManager);
}

void LevelsMap::ClearAllProgress() {
    if (_instance) _instance->ClearAllProgressInternal();
}

void LevelsMap::ClearAllProgressInternal() {
    IMapProgressManager& progress = ProgressManager();
    for (MapLevel* m : GetMapLevels())
        progress.ClearLevelProgress(m->Number);
    Reset();
}

bool LevelsMap::IsStarsEnabled() {
    return _instance && _instance->StarsEnabled;
}

bool LevelsMap::GetIsClickEnabled() {
    return _instance && _instance->IsClickEnabled;
}

bool LevelsMap::GetIsConfirmationEnabled() {
    return _instance && _instance->IsConfirmationEnabled;
}

// ---------------------------------------------------------------- moving the avatar

void LevelsMap::TeleportToLevelInternal(int number, bool isQuietly) {
    MapLevel* level = GetLevel(number);
    if (!level) {
        Debug("There is no marker of level number " + std::to_string(number) + ".");
        return;
    }
    if (level->IsLocked) {
        Debug("Can't jump to locked level number " + std::to_string(number) + ".");
        return;
    }
    if (WaypointsMover && level->PathPivot)
        WaypointsMover->gameObject().SetPosition(level->PathPivot->position());
    SetCharacterLevel(level);
    if (!isQuietly) RaiseLevelReached(number);
}

void LevelsMap::WalkToLevelInternal(int number) {
    MapLevel* level = GetLevel(number);
    if (!level) {
        Debug("There is no marker of level number " + std::to_string(number) + ".");
        return;
    }
    if (level->IsLocked) {
        Debug("Can't go to locked level number " + std::to_string(number) + ".");
        return;
    }
    if (!WaypointsMover || !CharacterLevel) return;
    Ref<MapLevel> target = level;
    Ref<LevelsMap> self = this;
    WaypointsMover->Move(CharacterLevel->PathPivot.get(), level->PathPivot.get(), [self, target, number] {
        if (!self) return;
        LevelsMap& map = *self.get();
        map.RaiseLevelReached(number);
        if (self && target) map.SetCharacterLevel(target.get());
        // "Next" on the win popup: the level the avatar walked to is chosen as a tap would.
        if (self && map.selectOnArrival_) {
            map.selectOnArrival_ = false;
            if (LevelSelected.size() > 0 && !IsLevelLocked(number))
                LevelSelected.Raise(LevelReachedEventArgs(number));
        }
    });
}

void LevelsMap::RaiseLevelReached(int number) {
    MapLevel* level = GetLevel(number);
    if (level && !level->SceneName.empty()) engine().app().LoadScene(level->SceneName);
    if (LevelReached.size() > 0) LevelReached.Raise(LevelReachedEventArgs(number));
}

// ---------------------------------------------------------------- design time

void LevelsMap::SetStarsEnabled(bool bEnabled) {
    StarsEnabled = bEnabled;
    int i = 0;
    for (MapLevel* m : GetMapLevels()) {
        m->UpdateStars(i);
        i = (i + 1) % 4;
        if (m->StarsHoster) m->StarsHoster->SetActive(bEnabled);
        if (m->SolidStarsHoster) m->SolidStarsHoster->SetActive(bEnabled);
    }
}

void LevelsMap::SetStarsType(mb::StarsType starsType) {
    StarsType = starsType;
    for (MapLevel* m : GetMapLevels())
        m->UpdateStarsType(starsType);
}

// ---------------------------------------------------------------- pointer

void LevelsMap::Update() {
    DeliverPointer();
    FollowWalk();
}

// The camera keeps the walking avatar inside the middle of the view once it is in sight: a walk
// that starts off-screen (to a marker the player scrolled to) walks into the view first.
void LevelsMap::FollowWalk() {
    if (!WaypointsMover || !WaypointsMover->isRunning()) return;
    for (MapCamera* mc : engine().All<MapCamera>()) {
        if (!mc->gameObject().activeInHierarchy() || !mc->Camera) continue;
        Vector3 cam = mc->Camera->gameObject().position();
        float half = mc->Camera->orthographicSize;
        float y = WaypointsMover->gameObject().position().y;
        if (std::fabs(y - cam.y) >= half) return;
        float band = half * kFollowBand;
        if (y > cam.y + band)
            mc->SetPosition({cam.x, y - band});
        else if (y < cam.y - band)
            mc->SetPosition({cam.x, y + band});
        return;
    }
}

// The markers' pointer reactions: enter and leave as the marker under the pointer changes, press
// on it, and a tap when the pointer comes up over the marker it went down on. A press on the
// interface (a popup or button above the map) is not a press on a marker.
void LevelsMap::DeliverPointer() {
    Input& in = engine().input();
    Camera* cam = engine().mainCamera();
    if (!cam) return;
    Vector2 screen = in.mousePosition();
    MapLevel* under = nullptr;
    if (!engine().IsPointerOverUI())
        if (Collider2D* c = engine().OverlapPoint(cam->ScreenToWorldPoint(screen).xy()))
            under = c->gameObject().GetComponent<MapLevel>();

    if (hovered_.get() != under) {
        if (MapLevel* old = hovered_.get()) old->OnMouseExit();
        hovered_ = under;
        if (under) under->OnMouseEnter();
    }
    if (in.GetMouseButtonDown(0)) {
        pressed_ = under;
        pressedAt_ = screen;
        dragged_ = false;
        if (under) under->OnMouseDown();
    }
    if (in.GetMouseButton(0) || in.GetMouseButtonUp(0))
        if ((screen - pressedAt_).magnitude() > kTapSlop) dragged_ = true;
    if (in.GetMouseButtonUp(0)) {
        MapLevel* pressed = pressed_.get();
        pressed_ = nullptr;
        if (pressed && pressed == under && !dragged_)
            pressed->OnMouseUpAsButton();
        else if (pressed && pressed == under)
            pressed->OnMouseExit(); // a drag let go over its marker leaves it at its own size
    }
}

} // namespace mb
