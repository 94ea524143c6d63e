// First-time lessons: the first time a level's lesson is due (its store key unset), the board is
// replaced by the lesson's own, and the popup "Lesson" shows what the lesson teaches with a hand
// pointer sliding over the swap to make. The lesson ends when a move is made or on "Skip"
// (which skips the level's other lessons too); either way it is remembered in the store.
#pragma once

#include "board/Lesson.h"
#include "platform/Behaviour.h"
#include "platform/Math.h"

#include <string>

namespace mb {

class Text;

class LessonGuide : public Behaviour {
public:
    Object* popup = nullptr; // "Lesson" under the level's "Canvas" (scene value)
    Text* caption = nullptr; // the lesson's words
    Object* hand = nullptr;  // the pointer; with "From" and "To" rings at the two cells

    void Update() override;

    // The lesson on screen, if any.
    const LevelLesson* shown() const { return shownIndex_ >= 0 ? Lesson(shownIndex_) : nullptr; }
    // A lesson is due in play and not on screen yet: its board replaces the level's as soon as
    // the board is still, so a move read off the board now would be played on another.
    bool AboutToShow() const;
    // The words of a lesson kind.
    static std::string TextFor(const std::string& kind);
    // Reference-screen point of a cell's centre.
    Vector2 CellOnScreen(int col, int row) const;

private:
    const LevelLesson* Lesson(int index) const;
    int NextDue() const;
    bool Fits(const LevelLesson& lesson) const;
    Routine Show(int index);
    void End(bool skipped);
    void MoveHand();

    int level_ = -1;     // the level run the lessons below belong to
    int playedFrom_ = 0; // moveID when the lesson showed
    int shownIndex_ = -1;
    bool placing_ = false;
    int skipFrom_ = -1; // lessons from this index on are skipped for this run
    float handTime_ = 0;
};

} // namespace mb
