// A head-up label. It picks what it shows by its own object's name and rewrites its text every
// frame: "Score", "BestScore", "Limit", "TargetBlocks", "TargetIngr1", "TargetIngr2", "Lifes",
// "Gems", "TargetScore", "Level", "TargetDescription1". A name that matches none is left alone.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Math.h"

#include <string>

namespace mb {

class Text;

class Counter_ : public Behaviour {
public:
    Text* txt = nullptr;
    float lastTime = 0;
    bool alert = false;

    void Start() override;
    void OnEnable() override;
    void Update() override;

    // Colours of the moves/time counter: normal, and running out.
    static constexpr Color kNormalText = Color::White();
    static constexpr Color kNormalOutline{148 / 255.0f, 61 / 255.0f, 95 / 255.0f, 1};
    static constexpr Color kAlertText{216 / 255.0f, 0, 0, 1};
    static constexpr Color kAlertOutline = Color::White();
    // The time left is drawn smaller than a number of moves.
    static constexpr float kTimeScale = 0.68f;

    // "{0:00}:{1:00}" of a number of seconds (95 gives 01:35).
    static std::string TimeText(int seconds);

private:
    void UpdateLimit();
    void SetColors(bool alerted);
    void ShowGoalCount(int left);
    Vector3 normalScale_{1, 1, 1};
};

} // namespace mb
