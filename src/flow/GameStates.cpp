// The game-state machine: entry actions, switching between map and level, preparing and
// building a level.
#include "board/LevelPlayability.h"
#include "flow/BoostIcon.h"
#include "flow/LevelManager.h"
#include "flow/Square.h"
#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/UI.h"
#include "profile/GameRecord.h"
#include "profile/InitScript.h"

#include <cmath>

namespace mb {

// The global canvas is searched first, so a popup there wins over one of the same name on the
// level's own canvas.
Object* LevelManager::FindPopup(const std::string& name) const {
    if (Object* global = engine().FindRoot("CanvasGlobal"))
        if (Object* p = global->Find(name)) return p;
    if (Level)
        if (Object* canvas = Level->Find("Canvas"))
            if (Object* p = canvas->Find(name)) return p;
    return nullptr;
}

bool LevelManager::ShowPopup(const std::string& name) {
    Object* p = FindPopup(name);
    if (!p) {
        engine().log().Write("Popup \"" + name + "\" is not in the scene");
        return false;
    }
    p->SetActive(true);
    return true;
}

// The new state is stored before its entry actions run, because these may call gameStatus again,
// as Map does for a test level and a failed PrepareGame does through FailLevel. Code after such a
// nested call runs when the inner state has already been entered.
void LevelManager::gameStatus(GameState value) {
    // Entering Pause a second time keeps the state remembered first; otherwise pausedFrom would
    // become Pause itself.
    if (value == GameState::Pause && GameStatus != GameState::Pause) pausedFrom = GameStatus;
    GameStatus = value;
    OnStateEntered(value);
    switch (value) {
    case GameState::Map: {
        LeaveLevel();
        SettingsStore& st = engine().settings();
        if (st.GetInt("OpenLevelTest", 0) > 0) {
            // This call prepares the whole level before it returns, so the setting is still above
            // 0 while it runs. That is why FailLevel clears the setting itself before going back
            // to the map.
            gameStatus(GameState::PrepareGame);
            st.SetInt("OpenLevelTest", 0);
            st.Flush();
        } else {
            PlayMusic(0);
            EnableMap(true);
        }
        AfterMapEntered();
        break;
    }
    case GameState::PrepareGame:
        LeaveLevel();
        ++passLevelCounter;
        RecordLevelStart(engine());
        PlayMusic(1);
        PrepareGame();
        break;
    case GameState::Playing:
        // Undoes the zero time scale that Pause sets.
        engine().time().timeScale = 1;
        OnPlayingEntered();
        break;
    case GameState::GameOver:
        // Lost or quit from the pause menu: the move or the reshuffle under way stops with the play.
        LeaveLevel();
        // A loss is recorded with 0 stars whatever was earned, but with the score and moves
        // reached.
        RecordResult(engine(), currentLevel, false, 0, Score, moveID);
        ShowAdsOnLevelEnd();
        ShowPopup("MenuFailed");
        break;
    case GameState::Pause:
        engine().time().timeScale = 0;
        break;
    case GameState::PreWinAnimations:
        DismissPauseMenu();
        StartPreWinAnimations();
        break;
    case GameState::Win:
        RecordResult(engine(), currentLevel, true, stars, Score, moveID);
        // The interstitial follows the result popup's stars (AnimationManager).
        ShowPopup("MenuComplete");
        PlaySound("complete[1]");
        break;
    // The squares and items are built here, not in PrepareGame, which ends by showing the
    // "PrePlay" popup.
    case GameState::WaitForPopup:
        InitLevel();
        break;
    case GameState::PreFailed:
        DismissPauseMenu();
        ShowPopup("PreFailed");
        break;
    default:
        break;
    }
}

// Switches between map and level screen in both directions: camera size, map scrolling, and which
// root objects are active. The field's children are destroyed either way, so no old board is
// carried into the next level.
void LevelManager::EnableMap(bool enable) {
    Camera* cam = camera ? camera : engine().mainCamera();
    if (enable) {
        if (cam) {
            cam->orthographicSize = 5.3f;
            Vector2 screen = engine().screenSize();
            // Height over width, rounded to two decimals to meet the values below: 1080 by 1920
            // gives 1.777..., so 1.78 and size 7. A ratio that matches none keeps 5.3.
            float r = std::round(screen.y / screen.x * 100.0f) / 100.0f;
            auto is = [r](float v) { return std::fabs(r - v) < 0.001f; };
            if (is(1.6f))
                cam->orthographicSize = 6.25f;
            else if (is(1.78f))
                cam->orthographicSize = 7;
            else if (is(1.5f))
                cam->orthographicSize = 5.9f;
            else if (is(1.33f))
                cam->orthographicSize = 5.25f;
            else if (is(1.67f))
                cam->orthographicSize = 6.6f;
            else if (is(1.25f))
                cam->orthographicSize = 4.9f;
            cam->gameObject().localPosition.x = 0;
        }
    } else {
        OnLevelScreenEntered();
        latstMatchColor = -1;
        if (cam) cam->orthographicSize = 6.5f;
        for (const char* name : {"CanvasGlobal"}) {
            if (Object* c = engine().FindRoot(name))
                if (auto* canvas = c->GetComponent<Canvas>()) {
                    canvas->receivesInput = false;
                    canvas->receivesInput = true;
                }
        }
        if (Level)
            if (Object* c = Level->Find("Canvas"))
                if (auto* canvas = c->GetComponent<Canvas>()) {
                    canvas->receivesInput = false;
                    canvas->receivesInput = true;
                }
    }
    SetMapScrolling(enable);
    if (LevelsMap) {
        // Setting the opposite first makes the second call a real change even when the map was
        // already in the wanted state.
        LevelsMap->SetActive(!enable);
        LevelsMap->SetActive(enable);
    }
    if (Level) Level->SetActive(!enable);
    if (GameField) {
        if (enable)
            GameField->SetActive(false);
        else if (cam)
            cam->gameObject().localPosition = {0, 0, -10};
        for (Object* child : GameField->children())
            engine().Destroy(child);
    }
}

// Clears the last level's results and goals, loads the level and checks it before anything is
// offered to the player. The goals must be cleared before LoadLevel, or the reset would wipe what
// loading fills in. Both refusals leave through FailLevel, which has already entered Map when it
// returns, so nothing may follow it here.
void LevelManager::PrepareGame() {
    ActivatedBoost(nullptr);
    Score = 0;
    moveID = 0;
    stars = 0;
    for (Object* o : {blocksObject, ingrObject, scoreTargetObject, star1Anim, star2Anim, star3Anim})
        if (o) o->SetActive(false);
    collectItems = {CollectItems::None, CollectItems::None};
    ingrTarget = {Ingredients::None, Ingredients::None};
    ingrCountTarget = {0, 0};
    TargetBlocks(0);
    EnableMap(false);
    if (GameField) {
        GameField->localPosition = {0, 0, 0};
        firstSquarePosition = {GameField->localPosition.x, GameField->localPosition.y};
    }
    squaresArray.assign(static_cast<std::size_t>(maxRows) * static_cast<std::size_t>(maxCols), nullptr);
    boardFailed = false;
    LoadLevel();
    // A level whose cells cannot be built, or have no colours to fill them, goes back to the map
    // instead of showing a broken board.
    std::size_t cells = static_cast<std::size_t>(maxCols) * static_cast<std::size_t>(maxRows);
    // The number of records must match the grid exactly: 9 by 9 needs 81.
    bool buildable = colorLimit >= 1 && maxCols > 0 && maxRows > 0 && levelSquaresFile.size() == cells;
    // The block count further down dereferences each record without asking, so a single empty one
    // has to stop the level here.
    for (auto& rec : levelSquaresFile)
        buildable = buildable && rec.has_value();
    if (!buildable || !engine().resources().Exists("Levels/" + std::to_string(currentLevel))) {
        FailLevel("its board could not be built");
        return;
    }
    // A level that would hang the game, or end at once with stars it never earned, is not started.
    const std::vector<LevelProblem> problems = CheckLevelPlayable(*this, lastParse);
    // All problems go to the log with their line in the level file; the player is shown just the
    // first.
    if (!problems.empty()) {
        const std::string file = "Levels/" + std::to_string(currentLevel);
        for (const LevelProblem& p : problems)
            engine().log().Write(file + ":" + std::to_string(p.line) + ": " + p.problem);
        FailLevel(problems.front().problem);
        return;
    }
    fruitlessReshuffles = 0;
    reshuffleMoveID = -1;
    std::int32_t blocks = 0;
    for (auto& rec : levelSquaresFile) {
        // A double block counts twice towards the goal: three single and two double blocks give 3
        // + 2 * 2 = 7.
        if (rec->block == SquareTypes::BLOCK)
            blocks += 1;
        else if (rec->block == SquareTypes::DOUBLEBLOCK)
            blocks += 2;
    }
    TargetBlocks(blocks);
    ShowPopup("PrePlay");
    if (InGameBoosts.size() >= 2) {
        // The first boost belongs to levels limited by moves, the second to those limited by time,
        // so at most one of the two is active.
        if (InGameBoosts[0]) InGameBoosts[0]->gameObject().SetActive(limitType == LIMIT::MOVES);
        if (InGameBoosts[1]) InGameBoosts[1]->gameObject().SetActive(limitType == LIMIT::TIME);
    }
}

// Refuses a level both from PrepareGame and from InitLevel. In the second case "PrePlay" has
// already been shown, so it is hidden before the map is entered. The change to Map comes last
// because it runs the map's entry actions at once and reads the test setting cleared above it.
void LevelManager::FailLevel(const std::string& why) {
    boardFailed = true;
    engine().log().Write("Level " + std::to_string(currentLevel) + " cannot be played: " + why +
                         "; back to the map");
    ShowLevelRefused("Level " + std::to_string(currentLevel) + " cannot be played:\n" + why);
    // A pending test level is used up, or the map would open it again at once.
    engine().settings().SetInt("OpenLevelTest", 0);
    engine().settings().Flush();
    if (Object* p = FindPopup("PrePlay")) p->SetActive(false);
    gameStatus(GameState::Map);
}

// Unlike FailLevel, this is for a level already started: it gives a life back and leaves
// boardFailed alone. No result is recorded here, so the level counts as neither outcome.
void LevelManager::EndUnplayableLevel(const std::string& why) {
    engine().log().Write("Level " + std::to_string(currentLevel) + " ends: " + why +
                         "; no life is spent, back to the map");
    ShowLevelRefused("Level " + std::to_string(currentLevel) + " ends:\n" + why);
    // The life spent to start the level is given back, the level is neither won nor lost.
    if (InitScript::Instance) InitScript::Instance->AddLife(1);
    engine().settings().SetInt("OpenLevelTest", 0);
    engine().settings().Flush();
    gameStatus(GameState::Map);
}

// Without the popup in the scene the reason is still in the log, since both callers write it there
// first.
void LevelManager::ShowLevelRefused(const std::string& why) {
    Object* popup = FindPopup("LevelRefused");
    if (!popup) return;
    if (Object* label = popup->Find("Image/Text"))
        if (auto* text = label->GetComponent<Text>()) text->text = why;
    popup->SetActive(true);
}

// Outline and items come after GenerateLevel has succeeded, as a failure has already led back to
// the map. The field is activated last, once squares, items and targets are set up; EnableMap does
// not show it when entering a level.
void LevelManager::InitLevel() {
    if (!GenerateLevel()) {
        FailLevel("its board could not be built");
        return;
    }
    GenerateOutline();
    GenerateItemsForLevel();
    if (limitType == LIMIT::TIME) StartLevelClock();
    InitTargets();
    if (GameField) GameField->SetActive(true);
}

} // namespace mb
