#include "BotCommandLine.h"

#include "platform/Resources.h"

#include <charconv>
#include <cmath>

namespace mb::bot {

namespace {

template <class T> bool Whole(const std::string& s, T& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

} // namespace

std::filesystem::path DefaultLevelFolder() {
    return Resources::FindAssetFolder(nullptr) / "Levels";
}

bool ParseBotArgs(const std::vector<std::string>& args, BotRequest& request, std::string& error) {
    request.levels = DefaultLevelFolder();
    bool haveLevel = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (i + 1 >= args.size()) {
            error = a == "--level" || a == "--levels" || a == "--seed" || a == "--continues" ||
                            a == "--boost" || a == "--think" || a == "--strength"
                        ? a + " needs a value"
                        : "unknown option '" + a + "'";
            return false;
        }
        const std::string& v = args[++i];
        if (a == "--level") {
            if (!Whole(v, request.level) || request.level < 1) {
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
            if (!Whole(v, request.options.continues) || request.options.continues < 0) {
                error = "--continues needs a count, not '" + v + "'";
                return false;
            }
        } else if (a == "--boost") {
            const std::optional<BoostType> b = BoostTypeFromName(v);
            if (!b || !BotCanUse(*b)) {
                error = "--boost takes ExtraMoves or ExtraTime, not '" + v + "'";
                return false;
            }
            request.options.boosts.push_back(*b);
        } else if (a == "--strength") {
            const std::optional<Strength> s = StrengthFromName(v);
            if (!s) {
                error = "--strength takes random, points, goal or lookahead, not '" + v + "'";
                return false;
            }
            request.options.strength = *s;
        } else if (a == "--think") {
            char* end = nullptr;
            request.options.thinkSeconds = std::strtod(v.c_str(), &end);
            if (v.empty() || *end != '\0' || !std::isfinite(request.options.thinkSeconds) ||
                request.options.thinkSeconds < 0) {
                error = "--think needs seconds, not '" + v + "'";
                return false;
            }
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    if (!haveLevel) error = "--level is required";
    return haveLevel;
}

} // namespace mb::bot
