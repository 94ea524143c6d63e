// The stored settings' keys of a level's stars and best score: the profile writes them, the map
// and the level's end read them.
#pragma once

#include <cstdio>
#include <string>

namespace mb {

// "Level.{0:000}.StarsCount": Level.007.StarsCount, Level.1234.StarsCount.
inline std::string LevelStarsKey(int number) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "Level.%03d.StarsCount", number);
    return buf;
}

// "Score" + the level number without leading zeros: Score7.
inline std::string LevelScoreKey(int number) {
    return "Score" + std::to_string(number);
}

} // namespace mb
