// The level controller: owns the board, the game state and the level being played. Declared
// once; its operations are defined in flow/, in files named after their concern
// (flow/LevelLoading.cpp, flow/BoardConstruction.cpp, flow/Cascade.cpp, flow/GameStates.cpp …).
// The rules it applies, at the moments its routines set, are the pure functions of board/ and match/.
#pragma once

#include "board/Board.h"
#include "board/GameEnums.h"
#include "board/LevelFile.h"
#include "flow/CountedItems.h"
#include "platform/Behaviour.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Render.h"
#include "platform/Resources.h"
#include "platform/Routine.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mb {

class Item;
class Square;
class Camera;
class BoostIcon;

struct GemProduct {
    int count = 0;
    float price = 0;
};

class LevelManager : public Behaviour, public LevelFileFields {
public:
    LevelManager();
    ~LevelManager() override;

    static LevelManager* THIS;
    static LevelManager* Instance;
    static std::int32_t Score;

    // --- templates and pictures (the scene sets these)
    TemplatePtr itemPrefab, squarePrefab;
    Sprite squareSprite, squareSprite1, outline1, outline2, outline3;
    TemplatePtr blockPrefab, wireBlockPrefab, solidBlockPrefab, undesroyableBlockPrefab, thrivingBlockPrefab;
    Object* GameField = nullptr;
    float squareWidth = 1.2f, squareHeight = 1.2f;
    Vector2 firstSquarePosition;
    std::vector<Ref<Square>> squaresArray;
    std::vector<std::vector<Ref<Item>>> combinedItems;
    Ref<Item> lastDraggedItem, lastSwitchedItem;
    std::vector<Ref<Item>> destroyAnyway;
    TemplatePtr popupScore;
    std::int32_t scoreForItem = 10;
    std::int32_t scoreForBlock = 100, scoreForWireBlock = 100, scoreForSolidBlock = 100,
                 scoreForThrivingBlock = 100;
    std::int32_t currentLevel = 1;
    std::int32_t FailedCost = 12, ExtraFailedMoves = 5, ExtraFailedSecs = 30;
    std::vector<GemProduct> gemsProducts;
    std::string gemsCurrency = "$"; // written before a gem pack's price (scene value)
    bool thrivingBlockDestroyed = false;
    std::vector<std::vector<Ref<Item>>> newCombines;
    std::int32_t BoostColorfullBomb = 0, BoostPackage = 0, BoostStriped = 0;
    Ref<BoostIcon> emptyBoostIcon, activatedBoost;
    std::vector<Ref<Object>> itemExplPool = std::vector<Ref<Object>>(20);
    std::int32_t stars = 0;
    bool showPopupScores = true;
    TemplatePtr stripesEffect;
    Object* star1Anim = nullptr;
    Object* star2Anim = nullptr;
    Object* star3Anim = nullptr;
    std::vector<Color> scoresColors, scoresColorsOutline;
    std::vector<Sprite> ingrediendSprites;
    std::vector<std::string> targetDiscriptions;
    Object* ingrObject = nullptr;
    Object* blocksObject = nullptr;
    Object* scoreTargetObject = nullptr;
    bool ingredientFly = false;
    std::vector<Object*> gratzWords;
    Object* Level = nullptr;
    Object* LevelsMap = nullptr;
    std::vector<Ref<BoostIcon>> InGameBoosts;
    std::int32_t passLevelCounter = 0;
    std::int32_t moveID = 0;
    bool onlyFalling = false;
    CountedItems countedSquares;
    board::Board ruleBoard; // the board as the rule functions read it, refreshed by each scan
    Sprite doubleBlock;
    bool FacebookEnable = false;
    std::int32_t latstMatchColor = -1;
    Camera* camera = nullptr; // the controller's camera (the main camera)

    // --- game state
    GameState gameStatus() const { return GameStatus; }
    void gameStatus(GameState value);
    bool DragBlocked() const { return dragBlocked; }
    void DragBlocked(bool value) { dragBlocked = value; }
    std::int32_t TargetBlocks() const { return targetBlocks; }
    void TargetBlocks(std::int32_t value) { targetBlocks = value < 0 ? 0 : value; }
    BoostIcon* ActivatedBoost() const;
    void ActivatedBoost(BoostIcon* value);

    // --- behaviour hooks
    void Awake() override;
    void Start() override;
    void Update() override;
    // Sent to the background or losing focus mid-level: play stops at once and the pause menu
    // is what the player comes back to.
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    // --- level file (flow/LevelLoading.cpp)
    void LoadLevel();
    bool LoadDataFromLocal(std::int32_t level);

    // --- grid (flow/Grid.cpp)
    Square* GetSquare(int col, int row, bool safe = false) const;
    std::vector<Item*> GetRow(int row) const;
    std::vector<Item*> GetColumn(int col) const;
    std::vector<Item*> GetItems() const;
    Vector2 GetPosition(const Item& item) const;
    Vector2 GetPosition(const Square& square) const;

    // --- board construction (flow/BoardConstruction.cpp)
    void CreateObstacles(int col, int row, Square& square, SquareTypes type);

    // --- obstacles (flow/Obstacles.cpp): the growth step at the end of a cascade
    void GrowThrivingBlocks();

    // --- match engine (flow/Generation.cpp, Matching.cpp, Destruction.cpp, Cascade.cpp,
    // Reshuffle.cpp): refill, line search, destruction, cascade, reshuffle
    void GenerateNewItems(bool falling = true);
    // The runs of the board, one group per run; the list is `newCombines`, renewed by every scan.
    const std::vector<std::vector<Ref<Item>>>& GetMatches(FindSeparating separating = FindSeparating::NONE,
                                                          int matches = 3);
    bool CheckExtraPackage(const std::vector<std::vector<Ref<Item>>>& rowItems);
    void FindMatches();
    Routine FindMatchDelay();
    Routine FallingDown();
    bool IsAllDestoyFinished() const;
    bool IsAllItemsFallDown() const;
    void DestroyItems(bool withoutEffects);
    void SetTypeByColor(std::int32_t p, ItemsTypes nextType);
    void DestroyDoubleBomb(int col);
    std::array<Item*, 9> GetItemsAround(const Square& square) const;
    void StrippedShow(Object& obj, bool horrizontal);
    void NoMatches();
    Routine NoMatchesCor();
    void ReGenLevel();
    Routine RegenMatches(bool onlyFalling);
    // The cascade FindMatches started last; routines that start one of their own wait for the
    // board to be still first, so that one cascade at a time owns the grid.
    RoutineHandle cascadeRoutine;
    // No cascade runs, input is free, and no item falls or is being removed.
    bool IsBoardStill() const;
    // Selections of the pre-win sequence and the boosts.
    std::vector<Item*> GetRandomItems(int count);
    std::vector<Item*> GetAllExtaItems() const;
    // --- end of the match engine's block

    // --- score and goals (flow/Score.cpp, flow/Goals.cpp)
    void PopupScore(std::int32_t value, Vector3 pos, std::int32_t color);
    void CheckCollectedTarget(Object* piece);
    // Plays a clip of the sound bank by its field name ("click", "swish[0]", "destroy" = random).
    void PlaySound(const std::string& clip);

    // ==== level flow: score, goals, end of level, boosts (flow/Score.cpp, flow/Goals.cpp,
    // flow/PreWin.cpp, flow/Boosts.cpp) ====
    void UpdateBar();
    void CheckStars();
    // The goal of this level is reached (the limit aside); a score goal never is.
    bool IsTargetMet() const;
    // The win/loss test; ingredients that reached the bottom queued for removal; the ingredient
    // pieces of a goal slot on the board.
    void CheckWinLose();
    void CheckIngredient();
    std::vector<Square*> GetBottomRow() const;
    std::vector<Item*> GetIngredients(int slot) const;
    // Sets up goal panels for the loaded level (the head-up display, and the pre-play popup with
    // its own panels): two slots of one colour or kind merge, a lone icon is centred.
    void SetUpGoalPanels(Object* ingr, Object* blocks, Object* scoreTarget, float icon1X, float icon2X);
    // Shows the one goal panel of the level's goal kind.
    void ShowGoalPanel(Object* ingr, Object* blocks, Object* scoreTarget) const;
    // The pre-play boosts picked in "MenuPlay", applied once the board has its items.
    void SetPreBoosts();
    // The armed bomb and colour-change tools fired on the tapped item's cell.
    void FireBombBoost(Item& item);
    void FireRandomColorBoost(Item& item);
    // The clock of timed levels, the pre-win sequence and the flight of a counted piece to its
    // goal panel, each a timed routine on the controller.
    Routine TimeTick();
    Routine PreWinAnimationsCor();
    Routine StartAnimateIngredient(Ref<Object> copy, int slot);
    RoutineHandle levelClock;
    RoutineHandle preWinSequence;
    // UI helpers: an element of the level's "Canvas" by path; the world point under a UI element.
    Object* FindInLevelCanvas(const std::string& path) const;
    Vector3 UiToWorld(const Object& ui) const;
    Vector3 WorldToUi(Vector3 world) const;
    // Opens the boost shop on the offers of one kind.
    void ShowBoostShop(BoostType kind);
    // ==== end of level flow ====

    // --- states and screens (flow/GameStates.cpp)
    void EnableMap(bool enable);
    void PrepareGame();
    void InitLevel();
    void LockBoosts();
    void UnLockBoosts();
    Object* GetExplFromPool();
    // Shows a popup under "CanvasGlobal" or the level's "Canvas" by name; false if there is none.
    bool ShowPopup(const std::string& name);
    Object* FindPopup(const std::string& name) const;

    // --- the end of a play (flow/LevelEnd.cpp)
    // The level being played has ended (won, lost, being decided, or left).
    bool LevelHasEnded() const;
    // Back from the pause menu or its help: the state paused from returns; a game that was not
    // paused (the menu opened as the level changed state) keeps its state.
    void ResumeFromPause();
    // The board is in play, a move or a reshuffle of it: the pause menu holds it still.
    bool CanPause() const { return GameStatus == GameState::Playing || GameStatus == GameState::RegenLevel; }
    // A popup is showing: it shields the board behind it, and in play it holds the clock.
    bool BoardShielded() const;
    bool ClockHeld() const;

    // Builds the cells and the outline of the loaded level at once (benchmarks and tools).
    bool BuildBoardForBenchmark() {
        if (!GenerateLevel()) return false;
        GenerateOutline();
        return true;
    }
    // Set when the board of the current level could not be built (the game went back to the map).
    bool boardFailed = false;
    // Reshuffles in a row without a move between them; this many more end the level, since the
    // board evidently cannot offer one.
    static constexpr int kMaxFruitlessReshuffles = 5;
    // The level ends without costing a life, with `why` in the log and on screen (the popup
    // "LevelRefused"), and the game goes back to the map.
    void EndUnplayableLevel(const std::string& why);

    // --- board snapshot, developer keys Keypad 2 / Keypad 3 (flow/BoardSnapshot.cpp)
    void SaveItemsSnapshot();
    void LoadItemsSnapshot();

    // An interstitial may show (the win popup asks once its stars have played out).
    void ShowAdsOnLevelEnd();

private:
    // Links to the other subsystems, each in the file of the subsystem it reaches (see
    // flow/Links.cpp for the ones whose subsystem has not landed yet).
    void OnStateEntered(GameState state); // the profile's ad rules
    void PlayMusic(int track);            // music player: stop, loop, track, play
    void AfterMapEntered();               // the rating prompt
    void OnPlayingEntered();              // the move-hint finder starts its check
    void StartPreWinAnimations();         // the pre-win sequence
    void OnLevelScreenEntered();          // the profile notes the moment the level screen opened
    void SetMapScrolling(bool enabled);   // the map camera's scrolling
    void GenerateItemsForLevel();         // the board's first items
    void StartLevelClock();               // the clock of a timed level
    void InitTargets();                   // the goal display

    // level file
    bool ProcessGameDataFromString(const std::string& mapText);
    // --- damaged level files (flow/LevelLoading.cpp): one play reads its file at selection and
    // again at preparation, and a fault in it is logged once.
    void ReportLoadProblem(std::string line);
    std::string lastLoadProblem;
    LevelParseResult lastParse; // what the latest parse of a level file reported
    // Tells the player on the map why a level could not be played.
    void ShowLevelRefused(const std::string& why);
    int fruitlessReshuffles = 0;
    std::int32_t reshuffleMoveID = -1;
    // construction
    bool GenerateLevel();
    void CreateSquare(int col, int row, bool chessColor);
    void GenerateOutline();
    void SetOutline(int col, int row, float zRot);
    Object& CreateOutline(Square& square);
    void AnimateField(Vector3 pos);
    Routine ReturnToPool(Ref<Object> effect);
    void HandleInput();
    void FailLevel(const std::string& why);
    void HandleDeveloperKeys();
    // The sequences of a play stop when it ends or is left: the pre-win sequence and the clock,
    // and the continue offer and end-of-level banners go away; one left running would act on
    // the next level. Leaving the level screen also stops the board's own routines and clears
    // what a play leaves behind.
    void EndLevelSequences();
    void LeaveLevel();
    void ReleaseDrags();
    // The pause menu opening as the level ends goes away: there is nothing left to pause.
    void DismissPauseMenu();
    GameState pausedFrom = GameState::Playing;

    GameState GameStatus = GameState::Map;
    bool dragBlocked = false;
    std::int32_t targetBlocks = 0;
};

} // namespace mb
