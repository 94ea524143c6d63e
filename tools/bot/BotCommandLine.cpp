/*
 * Turns the bot's command-line words into a BotRequest, or into one error message for the user.
 * Options come as name and value pairs read from left to right, each value checked before it is
 * stored, and the first bad one stops the parse.
 */
#include "BotCommandLine.h"

#include "platform/NumberText.h"
#include "platform/Resources.h"

#include <limits>

namespace mb::bot {

namespace {

// `lo` raises the lower bound where the type alone would allow too much, such as 1 for a level
// number; `out` keeps its old value when the text is refused.
template <class T> bool Whole(const std::string& s, T& out, T lo = std::numeric_limits<T>::min()) {
    auto v = ParseWhole<T>(s, lo, std::numeric_limits<T>::max());
    if (v) out = *v;
    return v.has_value();
}

} // namespace

std::filesystem::path DefaultLevelFolder() {
    return Resources::FindAssetFolder(nullptr) / "Levels";
}

// On false, `error` is set and `request` may already hold the options read before the fault, so it
// should not be used.
bool ParseBotArgs(const std::vector<std::string>& args, BotRequest& request, std::string& error) {
    // Set before the loop so that a `--levels` option replaces it.
    request.levels = DefaultLevelFolder();
    bool haveLevel = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Every option takes a value, so a name in last place is an error either way. For `--level
        // 3 --seed` the loop reaches `--seed` at index 2 of 3 and reports that it needs a value.
        if (i + 1 >= args.size()) {
            error = a == "--level" || a == "--levels" || a == "--seed" || a == "--continues" ||
                            a == "--boost" || a == "--think" || a == "--strength"
                        ? a + " needs a value"
                        : "unknown option '" + a + "'";
            return false;
        }
        // Steps past the value as well, so the next pass starts at an option name. The value is
        // taken as it stands, even if it looks like an option.
        const std::string& v = args[++i];
        if (a == "--level") {
            if (!Whole(v, request.level, 1)) {
                error = "--level needs a level number, not '" + v + "'";
                return false;
            }
            haveLevel = true;
        } else if (a == "--levels") {
            request.levels = v;
        } else if (a == "--seed") {
            if (!Whole(v, request.options.seed)) {
                error = "--seed needs a whole number, not '" + v + "'";
                return false;
            }
        } else if (a == "--continues") {
            if (!Whole(v, request.options.continues, 0)) {
                error = "--continues needs a count, not '" + v + "'";
                return false;
            }
        } else if (a == "--boost") {
            const std::optional<BoostType> b = BoostTypeFromName(v);
            if (!b || !BotCanUse(*b)) {
                error = "--boost takes ExtraMoves or ExtraTime, not '" + v + "'";
                return false;
            }
            // Repeated boosts add up in the order given, whereas for the other options the last
            // one wins.
            request.options.boosts.push_back(*b);
        } else if (a == "--strength") {
            const std::optional<Strength> s = StrengthFromName(v);
            if (!s) {
                error = "--strength takes random, points, goal or lookahead, not '" + v + "'";
                return false;
            }
            request.options.strength = *s;
        } else if (a == "--think") {
            auto think = ParseReal(v, 0, 3600);
            if (think) request.options.thinkSeconds = *think;
            if (!think) {
                error = "--think needs seconds, " + RangeText(0.0, 3600.0) + ", not '" + v + "'";
                return false;
            }
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    // Only the level has no default to fall back on.
    if (!haveLevel) error = "--level is required";
    return haveLevel;
}

} // namespace mb::bot
