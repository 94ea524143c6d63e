// Goals and limits of the level being played: the goal display, counting destroyed pieces with
// their flight to the goal panel, ingredients leaving at the bottom, the clock of timed levels
// and the win/loss test.
#include "flow/HudIcons.h"
#include "flow/Item.h"
#include "flow/LevelManager.h"
#include "flow/ProgressBarScript.h"
#include "flow/Square.h"
#include "platform/Animation.h"
#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/UI.h"

#include <algorithm>

namespace mb {

namespace {
// Flying pieces are drawn over the board and its effects.
constexpr int kSortingLayerUI = 5;

// Null is accepted, so the result of a failed Find can be passed straight in.
void SetActive(Object* o, bool active) {
    if (o) o->SetActive(active);
}

// Keeps the present picture when the index lies outside the list. The negative test comes before
// the cast, since -1 as a size_t would become a huge number.
void SetIcon(Object* icon, const std::vector<Sprite>& sprites, int index) {
    if (!icon || index < 0 || static_cast<std::size_t>(index) >= sprites.size()) return;
    if (auto* img = icon->GetComponent<Image>()) img->sprite = sprites[static_cast<std::size_t>(index)];
}

// Moves only x, relative to the parent; y and z keep their place in the panel.
void PlaceX(Object* o, float x) {
    if (o) o->localPosition.x = x;
}
} // namespace

// ---------------------------------------------------------------- UI and world

Object* LevelManager::FindInLevelCanvas(const std::string& path) const {
    if (!Level) return nullptr;
    Object* canvas = Level->Find("Canvas");
    return canvas ? canvas->Find(path) : nullptr;
}

// Takes the centre of the element in reference units, scales it to screen pixels and sends that
// point through the camera. A centre at half the reference width thus lands at half the screen
// width, whatever the screen size. Depth is set to 0, and with no camera the result is the origin.
Vector3 LevelManager::UiToWorld(const Object& ui) const {
    Camera* cam = camera ? camera : engine().mainCamera();
    ScreenRect b = UIBounds(ui);
    Vector2 screen = engine().screenSize();
    Vector2 p{(b.x + b.w / 2) * screen.x / kReferenceWidth, (b.y + b.h / 2) * screen.y / kReferenceHeight};
    Vector3 w = cam ? cam->ScreenToWorldPoint(p) : Vector3{};
    return {w.x, w.y, 0};
}

// Goes the opposite way to UiToWorld: screen pixels become reference units. It divides by the
// screen size, which therefore must not be zero.
Vector3 LevelManager::WorldToUi(Vector3 world) const {
    Camera* cam = camera ? camera : engine().mainCamera();
    if (!cam) return {};
    Vector2 s = cam->WorldToScreenPoint(world);
    Vector2 screen = engine().screenSize();
    return {s.x * kReferenceWidth / screen.x, s.y * kReferenceHeight / screen.y, 0};
}

// ---------------------------------------------------------------- goal display

void LevelManager::SetUpGoalPanels(Object* ingr, Object* blocks, Object* scoreTarget, float icon1X,
                                   float icon2X) {
    SetActive(blocks, false);
    SetActive(ingr, false);
    SetActive(scoreTarget, false);
    Object* icon1 = ingr ? ingr->Find("Ingr1") : nullptr;
    Object* icon2 = ingr ? ingr->Find("Ingr2") : nullptr;
    SetActive(icon1, true);
    SetActive(icon2, true);
    PlaceX(icon1, icon1X);
    PlaceX(icon2, icon2X);
    // A reference, not a copy: the merging below changes the level's own counters, which
    // CheckCollectedTarget and IsTargetMet read later.
    auto& count = ingrCountTarget;
    if (count[0] > 0 || count[1] > 0) {
        SetActive(blocks, false);
        SetActive(ingr, true);
        if (target == Target::COLLECT) {
            // Two slots asking for the same piece become one: 5 and 3 turn into 8 and 0. Left
            // apart, one destroyed piece would match both slots in CheckCollectedTarget and count
            // twice.
            if (count[0] > 0 && count[1] > 0 && collectItems[0] == collectItems[1]) {
                count[0] += count[1];
                count[1] = 0;
                collectItems[1] = CollectItems::None;
            }
            // Collect pictures are read two places further on in the list that ingredients index
            // directly. Since colour 0 is stored as collect value 1, its picture is number 3.
            SetIcon(icon1, ingrediendSprites, static_cast<int>(collectItems[0]) + 2);
            SetIcon(icon2, ingrediendSprites, static_cast<int>(collectItems[1]) + 2);
        } else if (target == Target::INGREDIENT) {
            if (count[0] > 0 && count[1] > 0 && ingrTarget[0] == ingrTarget[1]) {
                count[0] += count[1];
                count[1] = 0;
                ingrTarget[1] = Ingredients::None;
            }
            SetIcon(icon1, ingrediendSprites, static_cast<int>(ingrTarget[0]));
            SetIcon(icon2, ingrediendSprites, static_cast<int>(ingrTarget[1]));
        }
        // A lone goal is centred at x 0 and the other icon hidden. A merged pair ends up here too,
        // because its second count is now zero.
        if (count[0] == 0 && count[1] > 0) {
            SetActive(icon1, false);
            PlaceX(icon2, 0);
        } else if (count[0] > 0 && count[1] == 0) {
            SetActive(icon2, false);
            PlaceX(icon1, 0);
        }
    }
    // Has the last word on which panel is visible, so it must come after the counters are merged
    // and the icons set.
    ShowGoalPanel(ingr, blocks, scoreTarget);
}

// The panel shows what wins the level: a score level with block layers on its board still shows
// its score, and a collect level its pieces.
void LevelManager::ShowGoalPanel(Object* ingr, Object* blocks, Object* scoreTarget) const {
    // The three flags exclude each other, so one panel is requested at a time: blocks first, then
    // pieces, and score when neither applies. A collect level with both counts at zero therefore
    // falls back to the score panel.
    const bool counted = ingrCountTarget[0] > 0 || ingrCountTarget[1] > 0;
    const bool blocksGoal = target == Target::BLOCKS && TargetBlocks() > 0;
    const bool pieces = !blocksGoal && target != Target::SCORE && counted;
    SetActive(blocks, blocksGoal);
    SetActive(ingr, pieces);
    SetActive(scoreTarget, !blocksGoal && !pieces);
}

void LevelManager::InitTargets() {
    SetUpGoalPanels(ingrObject, blocksObject, scoreTargetObject, -105.2f, 33.5f);
    // The level screen is shown before the level file is read, so the bar marks and the
    // moves/time caption are set again for the level just loaded.
    if (ProgressBarScript::Instance) ProgressBarScript::Instance->PlaceStarMarks();
    for (MovesLabel* caption : engine().All<MovesLabel>())
        caption->ShowCaption();
}

// ---------------------------------------------------------------- counting destroyed pieces

void LevelManager::CheckCollectedTarget(Object* piece) {
    if (!piece) return;
    if (Item* item = piece->GetComponent<Item>()) {
        // Both slots are tried, and a slot already at zero is passed over, so surplus pieces start
        // no flight.
        for (int k = 0; k < 2; ++k) {
            if (ingrCountTarget[static_cast<std::size_t>(k)] <= 0) continue;
            bool counts = false;
            Sprite picture;
            // Only plain pieces count towards a collect goal. The goal value is the colour plus
            // one, so colour 2 meets goal value 3.
            if (item->currentType == ItemsTypes::NONE &&
                static_cast<int>(collectItems[static_cast<std::size_t>(k)]) == item->color() + 1) {
                counts = true;
                if (item->color() >= 0 && static_cast<std::size_t>(item->color()) < item->items.size())
                    picture = item->items[static_cast<std::size_t>(item->color())];
            } else if (item->currentType == ItemsTypes::INGREDIENT &&
                       item->color() == static_cast<int>(ingrTarget[static_cast<std::size_t>(k)]) + 1000) {
                // An ingredient's colour is 1000 plus its kind, so a kind with value 1 is
                // recognised by colour 1001.
                counts = true;
                // The first child's renderer is preferred; the item's own renderer serves only
                // when that gave no picture.
                if (piece->childCount() > 0)
                    if (auto* sr = piece->child(0)->GetComponent<SpriteRenderer>()) picture = sr->sprite;
                if (picture.empty() && item->sprRenderer) picture = item->sprRenderer->sprite;
            }
            if (!counts) continue;
            // The flight uses a separate object holding its own picture, so it can go on after the
            // piece itself is gone. The counter is left alone here; StartAnimateIngredient lowers
            // it.
            Object& copy = engine().CreateObject("IngredientFly");
            copy.SetPosition(piece->position());
            copy.localScale = {0.5f, 0.5f, 1};
            auto& sr = copy.AddComponent<SpriteRenderer>();
            sr.sprite = picture;
            if (item->sprRenderer) sr.size = item->sprRenderer->size;
            sr.sortingLayer = kSortingLayerUI;
            sr.sortingOrder = 1;
            StartRoutine(StartAnimateIngredient(Ref<Object>(&copy), k));
        }
        // An item ends here even if it met no goal, so it can't be taken for a block layer below.
        return;
    }
    // A block layer of a cell: the object under the cell, or the cell itself.
    bool isCell =
        piece->GetComponent<Square>() || (piece->parent() && piece->parent()->GetComponent<Square>());
    if (TargetBlocks() > 0 && isCell) {
        Object& copy = engine().CreateObject("BlockFly");
        copy.SetPosition(piece->position());
        // The world scale is used because the copy is created without the piece's parent, whose
        // scaling would otherwise be lost.
        copy.localScale = piece->lossyScale();
        auto& sr = copy.AddComponent<SpriteRenderer>();
        if (auto* own = piece->GetComponent<SpriteRenderer>()) {
            sr.sprite = own->sprite;
            sr.size = own->size;
        }
        sr.sortingLayer = kSortingLayerUI;
        sr.sortingOrder = 1;
        StartRoutine(StartAnimateIngredient(Ref<Object>(&copy), 0));
    }
}

// Lowers the slot's counter, flies the copy to its goal icon, then destroys it and may test for
// the end of the level. The counter drops before the flight, so it runs ahead of what the player
// sees land.
Routine LevelManager::StartAnimateIngredient(Ref<Object> copy, int slot) {
    auto& count = ingrCountTarget[static_cast<std::size_t>(slot)];
    // Stops at zero: with 1 left and two copies started, the first takes it to 0 and the second
    // changes nothing.
    if (count > 0) --count;
    ingredientFly = true;
    Object* dest = nullptr;
    if (TargetBlocks() > 0)
        dest = blocksObject;
    else if (ingrObject)
        dest = ingrObject->Find(slot == 0 ? "Ingr1" : "Ingr2");
    // With no destination the end equals the start, so the copy only bobs in place and the routine
    // still finishes.
    Vector3 start = copy ? copy->position() : Vector3{};
    Vector3 end = dest ? UiToWorld(*dest) : start;
    float r = engine().random().Range(-2.0f, 0.5f);
    // Sideways movement is done at 0.4 while height arrives at 0.5. Before that, height swings by
    // r until 0.2, between 2 units down and half a unit up, so that copies take different paths.
    Curve curveX = Curve::Flat({{0, start.x}, {0.4f, end.x}});
    Curve curveY = Curve::Flat({{0, start.y}, {0.2f, start.y + r}, {0.5f, end.y}});
    // Progress gained per second. The flight ends at progress 0.5, so it lasts 1 second at speed
    // 0.5, 1.25 seconds at 0.4 and about 0.83 at 0.6.
    float speed = engine().random().Range(0.4f, 0.6f);
    double startTime = engine().time().time;
    while (true) {
        auto p = static_cast<float>((engine().time().time - startTime) * speed);
        // The copy is checked on each pass, as it may vanish during a wait; the rest of the
        // routine must still run to its end.
        if (copy) {
            copy->SetPosition({curveX.Evaluate(p), curveY.Evaluate(p), 0});
            copy->localRotation -= static_cast<float>(Time::fixedDeltaTime * 1000);
        }
        co_await NextPhysicsStep();
        // Here p is still the value from before the wait, so the copy has stood at its final
        // position for a step before it is destroyed.
        if (p >= 0.5f) {
            if (copy) engine().Destroy(copy.get());
            // Landing mid-cascade, the test waits for that cascade's end, which runs it: pieces
            // the cascade has yet to clear may still meet the goal of the last move.
            if (gameStatus() == GameState::Playing && !cascadeRoutine.running()) CheckWinLose();
            ingredientFly = false;
            co_return;
        }
    }
}

// ---------------------------------------------------------------- ingredients at the bottom

std::vector<Square*> LevelManager::GetBottomRow() const {
    // Searches each column upwards from the last row to the first square that isn't NONE. With 9
    // rows and holes in rows 8 and 7, the column's exit is row 6. A column made only of holes adds
    // nothing, so an index here is not a column number.
    std::vector<Square*> out;
    for (int col = 0; col < maxCols; ++col)
        for (int row = maxRows - 1; row >= 0; --row)
            if (Square* s = GetSquare(col, row); s && s->type != SquareTypes::NONE) {
                out.push_back(s);
                break;
            }
    return out;
}

// Only queues the ingredients in destroyAnyway; it neither removes them nor touches the counters.
void LevelManager::CheckIngredient() {
    for (Square* s : GetBottomRow())
        if (Item* it = s->item.get(); it && it->currentType == ItemsTypes::INGREDIENT)
            destroyAnyway.emplace_back(it);
}

// Finds the ingredients by kind and colour among the engine's items. GenColor compares the size of
// this list with the count still needed, to keep too many from appearing. A slot other than 0 or 1
// gives an empty list instead of reading past ingrTarget.
std::vector<Item*> LevelManager::GetIngredients(int slot) const {
    std::vector<Item*> out;
    if (slot < 0 || slot > 1) return out;
    int colour = static_cast<int>(ingrTarget[static_cast<std::size_t>(slot)]) + kIngredientColorBase;
    for (Item* it : engine().All<Item>())
        if (it->currentType == ItemsTypes::INGREDIENT && it->color() == colour) out.push_back(it);
    return out;
}

// ---------------------------------------------------------------- limits and the end of a level

bool LevelManager::IsTargetMet() const {
    switch (target) {
    case Target::BLOCKS:
        return TargetBlocks() <= 0;
    case Target::COLLECT:
    case Target::INGREDIENT:
        return ingrCountTarget[0] <= 0 && ingrCountTarget[1] <= 0;
    // A score goal is never reported as met, so CheckWinLose lets such a level run until its limit
    // is spent.
    default:
        return false;
    }
}

void LevelManager::CheckWinLose() {
    bool met = IsTargetMet();
    // With moves or seconds left, the level can only be won, never lost. If star1 is 1000 and the
    // score 900, play goes on even though the goal is met; the same score with nothing left is a
    // failure.
    if (Limit > 0) {
        if (met && Score >= star1) gameStatus(GameState::PreWinAnimations);
        return;
    }
    Limit = 0;
    bool failed = (target != Target::SCORE && !met) || Score < star1;
    gameStatus(failed ? GameState::PreFailed : GameState::PreWinAnimations);
}

void LevelManager::StartLevelClock() {
    // A second TimeTick running beside the first would take two seconds off for each one played.
    if (levelClock.running()) StopRoutine(levelClock);
    levelClock = StartRoutine(TimeTick());
}

// Takes the first second off at once, before any waiting. Outside Playing it keeps looping without
// counting, and it ends only when the status is Map.
Routine LevelManager::TimeTick() {
    while (true) {
        if (gameStatus() == GameState::Playing && limitType == LIMIT::TIME) {
            Limit -= 1;
            CheckWinLose();
        }
        if (gameStatus() == GameState::Map) co_return;
        // A second of the level's time; the time a popup over the level (a shop, the help) holds
        // the clock does not count.
        double until = engine().time().time + 1;
        // The small tolerance keeps rounding in the summed frame times from costing an extra
        // frame.
        while (engine().time().time + 1e-9 < until) {
            co_await NextFrame();
            // A held frame pushes the deadline back by its own length: if the clock is held after
            // 0.4 seconds, about 0.6 remain when it is released.
            if (ClockHeld()) until += engine().time().deltaTime;
        }
    }
}

} // namespace mb
