// The on-screen countdown to the next life, which also drives the refill. It runs only while it
// is shown; time spent hidden or in the background is caught up from InitScript::DateOfExit when
// it runs again. When several counters show at once (the map's and the life shop's), the first
// of them drives the shared countdown and the others only show it, so lives never come faster.
#pragma once

#include "platform/Behaviour.h"

#include <string>

namespace mb {

class Text;

class LIFESAddCounter : public Behaviour {
public:
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // The label for a countdown: "mm:ss" (minutes not wrapped), or "hh:mm:ss" when the refill
    // period has an hours part.
    static std::string TimeText(float restLifeTimer, bool withHours);
    static constexpr const char* kFullText = "   Full";

private:
    Text* text = nullptr;
    float TotalTimeForRestLife = 900; // seconds; replaced by the profile's period at start
    bool startTimer = false;

    // This is the first counter showing: it catches up and counts for all of them.
    bool IsDriving();
    bool CheckPassedTime();
    void TimeCount(float tick);
    void ResetTimer();
};

} // namespace mb
