/*
 * Runs a level's lessons one at a time as a small state machine driven by Update. While nothing is
 * shown, Update looks for the first unseen lesson that fits the board and, once the board is
 * still, starts Show. That routine lays out the lesson's items, waits a frame, dresses them and
 * opens the popup; placing_ covers the wait and shownIndex_ the time on screen. From then on
 * Update moves the hand until moveID grows or the popup is closed, and End stores the result.
 */
#include "flow/LessonGuide.h"

#include "flow/AI.h"
#include "flow/Item.h"
#include "flow/LevelManager.h"
#include "flow/PlaceItems.h"
#include "flow/Square.h"
#include "platform/Engine.h"
#include "platform/Physics2D.h"
#include "platform/Render.h"
#include "platform/UI.h"

#include <cmath>
#include <sstream>

namespace mb {

namespace {

// The hand slides from the item to its neighbour in this long, rests, and starts again.
constexpr float kHandLoop = 1.6f;
constexpr float kHandSlide = 0.8f;

bool BoardStill(Engine& e, const LevelManager& lm) {
    if (lm.DragBlocked() || lm.ingredientFly) return false;
    // In the middle of a swap the squares already hold the exchanged items while the items still
    // name their old squares, so the last test fails then too.
    for (Item* it : e.All<Item>())
        if (it->falling || it->destroying || it->dragThis || !it->square || it->square->item != it)
            return false;
    return e.CountAll<Rigidbody2D>() == 0;
}

} // namespace

std::string LessonGuide::TextFor(const std::string& kind) {
    static const std::pair<const char*, const char*> texts[] = {
        {"swap", "Swap two neighbours to line up three of a kind"},
        {"striped", "Line up four: a striped item clears its whole line"},
        {"package", "Make an L or a T: a package blows up all around it"},
        {"bomb", "Line up five: a colour bomb takes every item of one colour"},
        {"score", "Reach the score before the moves run out"},
        {"collect", "Collect the pieces the goal shows"},
        {"ingredient", "Bring the ingredients down to the bottom"},
        {"blocks", "Break all the ice: match on top of it"},
        {"time", "Beat the clock: reach the goal before time runs out"},
        {"block", "Ice under an item breaks when you match on it"},
        {"double", "Thick ice takes two matches to break"},
        {"wire", "A wired item can't move: match it to cut the wire"},
        {"solid", "Match next to a stone block to break it"},
        {"undestroyable", "Iron blocks never break: play around them"},
        {"thriving", "Moss grows every move that doesn't break it: match next to it"},
    };
    for (auto [k, t] : texts)
        if (kind == k) return t;
    return "";
}

const LevelLesson* LessonGuide::Lesson(int index) const {
    LevelManager* lm = LevelManager::THIS;
    if (!lm || index < 0 || static_cast<std::size_t>(index) >= lm->lessons.size()) return nullptr;
    return &lm->lessons[static_cast<std::size_t>(index)];
}

// A lesson whose board does not match the level's (a file the checker would refuse) is skipped.
bool LessonGuide::Fits(const LevelLesson& l) const {
    LevelManager* lm = LevelManager::THIS;
    if (!lm || TextFor(l.kind).empty() || static_cast<int>(l.rows.size()) != lm->maxRows) return false;
    for (int k = 0; k < 2; ++k) {
        Square* s = lm->GetSquare(l.move[2 * k], l.move[2 * k + 1]);
        if (l.move[2 * k] < 0 || l.move[2 * k + 1] < 0 || l.move[2 * k] >= lm->maxCols ||
            l.move[2 * k + 1] >= lm->maxRows || !s || !s->CanGoInto())
            return false;
    }
    // Each row needs exactly maxCols readable tokens. With 9 columns, a tenth token has no square
    // and fails inside the loop, while a row of eight leaves c at 8 and fails after it. Only an
    // empty token may stand on a square that items cannot enter.
    for (int r = 0; r < lm->maxRows; ++r) {
        std::istringstream in(l.rows[static_cast<std::size_t>(r)]);
        int c = 0;
        for (std::string t; in >> t; ++c) {
            auto token = ParseItemToken(t);
            Square* s = c < lm->maxCols ? lm->GetSquare(c, r) : nullptr;
            if (!token || !s || (!token->empty && !s->CanGoInto())) return false;
        }
        if (c != lm->maxCols) return false;
    }
    return true;
}

int LessonGuide::NextDue() const {
    LevelManager* lm = LevelManager::THIS;
    if (!lm) return -1;
    for (std::size_t i = 0; i < lm->lessons.size(); ++i) {
        if (skipFrom_ >= 0 && static_cast<int>(i) >= skipFrom_) break;
        const LevelLesson& l = lm->lessons[i];
        // The key depends on the kind alone, so a kind already seen in another level is not due
        // again. The stored value is tested first, which spares seen lessons the walk over the
        // board in Fits.
        if (engine().settings().GetInt(LessonKey(l.kind), 0) == 0 && Fits(l)) return static_cast<int>(i);
    }
    return -1;
}

bool LessonGuide::AboutToShow() const {
    LevelManager* lm = LevelManager::THIS;
    if (!lm || !popup || shownIndex_ >= 0) return false;
    return placing_ || (lm->gameStatus() == GameState::Playing && NextDue() >= 0);
}

void LessonGuide::Update() {
    LevelManager* lm = LevelManager::THIS;
    if (!lm || !popup) return;
    if (lm->currentLevel != level_ || lm->gameStatus() == GameState::PrepareGame) {
        // A new run of a level: its lessons are looked at afresh.
        level_ = lm->currentLevel;
        skipFrom_ = -1;
        shownIndex_ = -1;
        placing_ = false;
        popup->SetActive(false);
    }
    if (shownIndex_ >= 0) {
        if (!popup->activeSelf()) {
            End(true); // closed with "Skip"
        } else if (lm->moveID > playedFrom_) {
            End(false);
        } else {
            MoveHand();
        }
        return;
    }
    if (placing_ || lm->gameStatus() != GameState::Playing) return;
    // Whether a lesson is due first: looking over the whole board every frame costs more.
    if (int next = NextDue(); next >= 0 && BoardStill(engine(), *lm)) StartRoutine(Show(next));
}

Routine LessonGuide::Show(int index) {
    LevelManager* lm = LevelManager::THIS;
    const LevelLesson* l = Lesson(index);
    if (!lm || !l) co_return;
    // Stays set across the frame wait, so that Update does not start a second Show.
    placing_ = true;
    std::vector<ItemToken> cells;
    // Cells are listed row by row. Fits has checked the row lengths, so with 9 columns row 1,
    // column 2 is entry 11.
    for (const std::string& row : l->rows) {
        std::istringstream in(row);
        for (std::string t; in >> t;)
            cells.push_back(ParseItemToken(t).value_or(ItemToken{}));
    }
    lm->DragBlocked(true);
    PlacedItems made = PlaceItems(*lm, cells);
    co_await NextFrame();
    placing_ = false;
    // The controller may be gone or its lesson list changed after the wait, so both pointers are
    // fetched again.
    lm = LevelManager::THIS;
    l = Lesson(index);
    if (!lm || !l) co_return;
    DressPlacedItems(*lm, made);
    lm->DragBlocked(false);
    if (AI::THIS) AI::THIS->Restart();
    // There must be no wait between this and opening the popup: Update takes a set shownIndex_
    // with a closed popup for "Skip".
    shownIndex_ = index;
    playedFrom_ = lm->moveID;
    handTime_ = 0;
    if (caption) caption->text = TextFor(l->kind);
    popup->SetActive(true);
    MoveHand();
}

void LessonGuide::End(bool skipped) {
    LevelManager* lm = LevelManager::THIS;
    if (const LevelLesson* l = shown()) {
        engine().settings().SetInt(LessonKey(l->kind), 1);
        // "Skip" skips the level's other lessons as well, for good.
        if (skipped && lm) {
            // With four lessons and number 1 on screen, the keys of 1, 2 and 3 are set. Lesson 0,
            // if it was passed over because it did not fit, stays unseen.
            for (std::size_t i = static_cast<std::size_t>(shownIndex_); i < lm->lessons.size(); ++i)
                engine().settings().SetInt(LessonKey(lm->lessons[i].kind), 1);
            skipFrom_ = shownIndex_;
        }
        engine().settings().Flush();
    }
    shownIndex_ = -1;
    if (popup) popup->SetActive(false);
}

Vector2 LessonGuide::CellOnScreen(int col, int row) const {
    LevelManager* lm = LevelManager::THIS;
    Camera* cam = engine().mainCamera();
    Square* s = lm ? lm->GetSquare(col, row) : nullptr;
    if (!cam || !s) return {};
    Vector2 p = cam->WorldToScreenPoint(s->ItemPosition());
    Vector2 screen = engine().screenSize();
    // Scales screen pixels to the reference size: on a screen twice kReferenceWidth wide, x = 300
    // becomes 150.
    return {p.x * kReferenceWidth / screen.x, p.y * kReferenceHeight / screen.y};
}

void LessonGuide::MoveHand() {
    const LevelLesson* l = shown();
    if (!l || !hand) return;
    // Unscaled time keeps the hand moving even when timeScale is 0.
    handTime_ += static_cast<float>(engine().time().unscaledDeltaTime);
    Vector2 from = CellOnScreen(l->move[0], l->move[1]);
    Vector2 to = CellOnScreen(l->move[2], l->move[3]);
    // At 2.0 s the loop is 0.4 s in, so t = 0.5 and the eased k = 0.25 * 2 = 0.5, halfway. At 1.2
    // s t is 1.5, so k stays 1 and the hand rests on the target.
    float t = std::fmod(handTime_, kHandLoop) / kHandSlide;
    float k = t >= 1 ? 1 : t * t * (3 - 2 * t);
    auto place = [](Object* o, Vector2 at) {
        if (!o) return;
        if (auto* r = o->GetComponent<Rect>()) {
            r->anchor = {0, 0};
            r->offset = at;
        }
    };
    place(hand, from + (to - from) * k);
    if (Object* parent = hand->parent()) {
        place(parent->Find("From"), from);
        place(parent->Find("To"), to);
    }
}

} // namespace mb
