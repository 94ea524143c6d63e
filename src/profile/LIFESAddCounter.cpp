#include "profile/LIFESAddCounter.h"

#include "platform/Engine.h"
#include "platform/UI.h"
#include "profile/InitScript.h"

#include <climits>
#include <cmath>
#include <cstdio>

namespace mb {

namespace {
// Saturates rather than overflow: whatever the countdown holds, the label is made of numbers.
int Floor(float v) {
    const double f = std::floor(static_cast<double>(v));
    if (!(f > INT_MIN)) return std::isnan(f) ? 0 : INT_MIN;
    return f < INT_MAX ? static_cast<int>(f) : INT_MAX;
}
} // namespace

void LIFESAddCounter::Start() {
    text = gameObject().GetComponent<Text>();
    if (InitScript* p = InitScript::Instance)
        TotalTimeForRestLife = p->TotalTimeForRestLifeHours * 60 * 60 + p->TotalTimeForRestLifeMin * 60 +
                               p->TotalTimeForRestLifeSec;
}

// Shown again (the map after a level): catch up on the next frame.
void LIFESAddCounter::OnEnable() {
    startTimer = false;
}

void LIFESAddCounter::OnApplicationPause(bool paused) {
    if (paused)
        InitScript::DateOfExit = engine().clock().Now().ToString();
    else
        startTimer = false;
}

void LIFESAddCounter::OnApplicationQuit() {
    InitScript::DateOfExit = engine().clock().Now().ToString();
}

void LIFESAddCounter::Update() {
    InitScript* profile = InitScript::Instance;
    if (!profile) return;
    if (IsDriving()) {
        if (!startTimer && InitScript::lifes() < profile->CapOfLife && CheckPassedTime()) startTimer = true;
        if (startTimer) {
            TimeCount(static_cast<float>(engine().time().deltaTime));
            // Counted up to now: a counter that takes over later must not count this time again.
            InitScript::DateOfExit = engine().clock().Now().ToString();
        }
    } else {
        // Another counter drives the shared countdown; if this one takes over, it catches up first.
        startTimer = false;
    }
    if (!text) return;
    if (InitScript::lifes() < profile->CapOfLife) {
        text->enabled = true;
        text->text = TimeText(InitScript::RestLifeTimer, profile->TotalTimeForRestLifeHours > 0);
    } else {
        text->text = kFullText;
    }
}

std::string LIFESAddCounter::TimeText(float rest, bool withHours) {
    char buf[64];
    if (withHours) {
        int h = Floor(rest / 3600);
        int m = Floor((rest - static_cast<float>(h) * 3600) / 60);
        int s = Floor(rest - static_cast<float>(h) * 3600 - static_cast<float>(m) * 60);
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, s);
    } else {
        int m = Floor(rest / 60);
        int s = Floor(rest - static_cast<float>(m) * 60);
        std::snprintf(buf, sizeof buf, "%02d:%02d", m, s);
    }
    return buf;
}

bool LIFESAddCounter::IsDriving() {
    for (LIFESAddCounter* c : engine().All<LIFESAddCounter>())
        if (c->isActiveAndEnabled()) return c == this;
    return false;
}

bool LIFESAddCounter::CheckPassedTime() {
    InitScript* profile = InitScript::Instance;
    Clock& clock = engine().clock();
    static const std::string kNever = DateTime{1, 1, 1, 0, 0, 0}.ToString();
    if (InitScript::DateOfExit.empty() || InitScript::DateOfExit == kNever)
        InitScript::DateOfExit = clock.Now().ToString();
    auto exit = DateTime::Parse(InitScript::DateOfExit);
    if (!exit) {
        // A text we cannot read (another locale wrote it, or it is damaged) counts as now: the
        // countdown goes on from where it was, and no lives are granted for time we cannot know.
        engine().log().Write("DateOfExit \"" + InitScript::DateOfExit +
                             "\" cannot be read; counting from now");
        InitScript::DateOfExit = clock.Now().ToString();
        exit = clock.Now();
    }
    double elapsed = static_cast<double>(clock.Now().ToSeconds() - exit->ToSeconds());
    // A clock moved back makes the countdown grow once by the time it went back, but by no more
    // than one period: years back would leave a countdown no life ever comes out of.
    if (elapsed < -static_cast<double>(TotalTimeForRestLife)) {
        engine().log().Write("DateOfExit \"" + InitScript::DateOfExit +
                             "\" is later than now by more than a refill period; counting from now");
        InitScript::DateOfExit = clock.Now().ToString();
        exit = clock.Now();
        elapsed = 0;
    }
    float allDue = TotalTimeForRestLife * static_cast<float>(profile->CapOfLife - InitScript::lifes());
    if (elapsed > static_cast<double>(allDue)) {
        profile->RestoreLifes();
        InitScript::RestLifeTimer = 0;
        return false;
    }
    TimeCount(static_cast<float>(clock.Now().ToSeconds() - exit->ToSeconds()));
    return true;
}

void LIFESAddCounter::TimeCount(float tick) {
    InitScript* profile = InitScript::Instance;
    if (InitScript::RestLifeTimer <= 0) ResetTimer();
    InitScript::RestLifeTimer -= tick;
    if (InitScript::RestLifeTimer <= 1.0f && InitScript::lifes() < profile->CapOfLife) {
        profile->AddLife(1);
        ResetTimer();
    }
}

void LIFESAddCounter::ResetTimer() {
    InitScript::RestLifeTimer = TotalTimeForRestLife;
}

} // namespace mb
