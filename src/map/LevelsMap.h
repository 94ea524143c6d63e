// The level map: derives from the stored stars which markers are locked, shows their stars,
// places the avatar at the highest open level and turns a tap on an open marker into
// `LevelSelected`; it can then move the avatar there (jump or walk) and report `LevelReached`.
// Most operations are class-wide and act on the map of the current scene.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "shared/Vocabulary.h"

#include <memory>
#include <string>
#include <vector>

namespace mb {

class IMapProgressManager;
class MapLevel;
class WaypointsMover;

struct LevelReachedEventArgs {
    explicit LevelReachedEventArgs(int number) : Number_(number) {}
    int Number() const { return Number_; }

private:
    int Number_;
};

class LevelsMap : public Behaviour {
public:
    bool IsGenerated = false;
    Ref<mb::WaypointsMover> WaypointsMover;
    Ref<MapLevel> CharacterLevel;
    mb::TranslationType TranslationType = mb::TranslationType::Teleportation;
    bool StarsEnabled = true;
    mb::StarsType StarsType = mb::StarsType::Separated;
    bool IsClickEnabled = true;
    bool IsConfirmationEnabled = false;

    static Event<const LevelReachedEventArgs&> LevelSelected;
    static Event<const LevelReachedEventArgs&> LevelReached;

    // --- class-wide operations on the current map
    static bool IsLevelLocked(int number);
    static void CompleteLevel(int number);
    static void CompleteLevel(int number, int starsCount);
    static void OnLevelSelected(int number);
    static void GoToLevel(int number);
    static void OverrideMapProgressManager(std::unique_ptr<IMapProgressManager> mapProgressManager);
    static void ClearAllProgress();
    static bool IsStarsEnabled();
    static bool GetIsClickEnabled();
    static bool GetIsConfirmationEnabled();
    // The map of the current scene, if there is one.
    static LevelsMap* Current() { return _instance; }
    // The next showing of the map walks the avatar from one level to another instead of placing
    // it at the newest open level; with `select`, the level is chosen on arrival as if tapped.
    static void WalkOnNextShow(int from, int to, bool select);
    // The newest open level: the one the map marks as current.
    int NewestOpenLevel() const;

    // --- design-time operations
    void SetStarsEnabled(bool bEnabled);
    void SetStarsType(mb::StarsType starsType);

    // The active markers by number.
    std::vector<MapLevel*> GetMapLevels() const;
    MapLevel* GetLevel(int number) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    static IMapProgressManager& ProgressManager();
    void Reset();
    void UpdateMapLevels();
    void PlaceCharacterToLastUnlockedLevel();
    void SetCameraToCharacter();
    static void CompleteLevelInternal(int number, int starsCount);
    static void Debug(const std::string& line);
    void TeleportToLevelInternal(int number, bool isQuietly);
    void WalkToLevelInternal(int number);
    void RaiseLevelReached(int number);
    void ClearAllProgressInternal();
    void SetCharacterLevel(MapLevel* level);
    void DeliverPointer();
    void MarkNewestOpenLevel();
    void StartQueuedWalk();
    void FollowWalk();

    static LevelsMap* _instance;
    static std::unique_ptr<IMapProgressManager> _mapProgressManager;

    // The pointer as the markers see it: the marker under it and the one it went down on.
    Ref<MapLevel> hovered_;
    Ref<MapLevel> pressed_;
    Vector2 pressedAt_;
    bool dragged_ = false;

    // A walk asked for the next showing, and the newest open level the last showing had (0
    // before the first), so a level opened since is walked to rather than jumped to.
    struct QueuedWalk {
        int from = 0, to = 0;
        bool select = false;
    };
    static QueuedWalk _queuedWalk;
    int lastNewestOpen_ = 0;
    bool selectOnArrival_ = false;
};

} // namespace mb
