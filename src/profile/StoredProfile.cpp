/*
 * Checks the stored values one after another, corrects p in place and returns the lines for the
 * log, which the caller has to write. A value in range is left alone and adds no line, so an empty
 * result means nothing was changed.
 */
#include "profile/StoredProfile.h"

#include <cmath>
#include <cstdio>

namespace mb {

namespace {

// %g also prints NaN and infinities as words, so a damaged timer still gives a readable log line.
std::string FloatText(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

void ClampInt(const char* key, std::int32_t& v, std::int32_t lo, std::int32_t hi,
              std::vector<std::string>& out) {
    if (v >= lo && v <= hi) return;
    const std::int32_t used = v < lo ? lo : hi;
    out.push_back("Stored " + std::string(key) + " " + std::to_string(v) + " is outside " +
                  std::to_string(lo) + " to " + std::to_string(hi) + "; " + std::to_string(used) +
                  " is used");
    v = used;
}

} // namespace

std::vector<std::string> BringIntoRange(StoredProfile& p, const StoredProfileRanges& r) {
    std::vector<std::string> out;
    // A period that is NaN, infinite or not positive counts as 0, and then 0 is the only timer
    // value accepted.
    const float period = std::isfinite(r.refillPeriod) && r.refillPeriod > 0 ? r.refillPeriod : 0;
    if (!(p.RestLifeTimer >= 0 && p.RestLifeTimer <= period)) {
        // NaN fails both comparisons: it becomes 0, which starts a fresh period.
        const float used = p.RestLifeTimer > period ? period : 0;
        out.push_back("Stored RestLifeTimer " + FloatText(p.RestLifeTimer) + " is outside 0 to " +
                      FloatText(period) + "; " + FloatText(used) + " is used");
        p.RestLifeTimer = used;
    }
    // A negative cap is taken as 0, which keeps the upper bound from falling below the lower one.
    ClampInt("Lifes", p.Lifes, 0, r.CapOfLife > 0 ? r.CapOfLife : 0, out);
    ClampInt("Gems", p.Gems, 0, kMostGems, out);
    ClampInt("Music", p.Music, 0, 1, out);
    ClampInt("Sound", p.Sound, 0, 1, out);
    if (auto exit = DateTime::Parse(p.DateOfExit)) {
        // Negative for a date in the past, which therefore passes however old it is. With a period
        // of 960, a date 900 s ahead is kept and one 1000 s ahead becomes now.
        const std::int64_t ahead = exit->ToSeconds() - r.now.ToSeconds();
        if (static_cast<double>(ahead) > static_cast<double>(period)) {
            const std::string now = r.now.ToString();
            out.push_back("Stored DateOfExit " + p.DateOfExit +
                          " is later than now by more than a refill period; " + now + " is used");
            p.DateOfExit = now;
        }
    }
    return out;
}

} // namespace mb
