// Calibration: how the bots' pass rates translate into real players'. The player's own recorded
// games (see profile/GameRecord.h) give a pass rate per level; for each bot strength a logistic
// model, logit(player) = a + b · logit(bot), is fitted to them by maximum likelihood, and the
// strength that fits best predicts a player's pass rate, with its 95 % interval, on every level of
// the playtest report, recorded or not.
#pragma once

#include "Report.h"

#include <filesystem>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace mb::playtest {

struct Attempts {
    int games = 0;
    int won = 0;
};

// The result lines of recorded game files, per level. Lines that are not results are skipped;
// a result line that does not read (a file cut short) is counted in `skipped`.
std::map<int, Attempts> ReadRecordedGames(const std::vector<std::filesystem::path>& files, int& skipped,
                                          std::string& error);

// One report row as calibration needs it: a strength's wins on a level at the tiers' pace.
struct BotRate {
    int level = 0;
    bot::Strength strength = bot::Strength::Goal;
    int runs = 0;
    int wins = 0;
};
// The rows of a report.csv at move limits or the tiers' pace.
std::optional<std::vector<BotRate>> ReadReportRates(const std::filesystem::path& report, std::string& error);

struct Fit {
    bot::Strength strength = bot::Strength::Goal;
    bool ok = false;
    std::string why; // when not ok
    double a = 0, b = 0;
    double cov[2][2] = {{0, 0}, {0, 0}}; // of (a, b)
    double deviance = 0;
    int levels = 0; // with both a bot rate and recorded games
};

// The maximum-likelihood fit for one strength's rates.
Fit FitStrength(bot::Strength strength, const std::vector<BotRate>& rates,
                const std::map<int, Attempts>& players);

struct Prediction {
    double pass = 0;
    Interval interval;
};
Prediction Predict(const Fit& fit, const BotRate& rate);

// `calibrate [--report FILE] [--out FILE] GAMES...`; returns the exit status.
int RunCalibrate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace mb::playtest
