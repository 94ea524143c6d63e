// The profile's stored values brought into the ranges they mean something in, as start-up reads
// them: the store is outside input (a damaged disk, an older build, a hand edit), and a value out
// of range would turn into float-to-int and signed overflows, an unreadable countdown and lives
// that never come back.
#pragma once

#include "platform/Clock.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mb {

// More gems than a nine-digit balance: never earned in play, and room left for any purchase.
inline constexpr std::int32_t kMostGems = 999'999'999;

struct StoredProfile {
    float RestLifeTimer = 0;
    std::string DateOfExit;
    std::int32_t Lifes = 0;
    std::int32_t Gems = 0;
    std::int32_t Music = 0;
    std::int32_t Sound = 0;
};

struct StoredProfileRanges {
    std::int32_t CapOfLife = 5;
    float refillPeriod = 960; // seconds
    DateTime now;
};

// Each value out of its range is replaced, with one line for the log saying what and why:
// RestLifeTimer 0 to the refill period (NaN gives 0), Lifes 0 to the cap, Gems 0 to kMostGems,
// Music and Sound 0 or 1, and a DateOfExit later than now by more than a refill period (a clock
// far ahead when it was written) becomes now. A DateOfExit that does not read as a date is left
// to the life timer, which counts from now then.
std::vector<std::string> BringIntoRange(StoredProfile& profile, const StoredProfileRanges& ranges);

} // namespace mb
