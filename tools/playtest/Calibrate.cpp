/*
 * Fits the players' pass rates from recorded games to the bots' rates from a playtest report,
 * level by level on the logit scale. RunCalibrate reads both inputs, calls FitStrength for each
 * bot strength, keeps the successful fit with the lowest deviance and writes one Predict row for
 * each report row of that strength. Failures come back as an empty optional, a filled `error` or a
 * Fit whose `ok` is false, so look at those before using the values.
 */
#include "Calibrate.h"

#include "BotCommandLine.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <ostream>
#include <sstream>

namespace mb::playtest {

namespace fs = std::filesystem;

namespace {

// The two-sided 95 % point of the standard normal distribution: Predict's interval reaches this
// many standard errors to either side.
constexpr double kZ = 1.959963984540054;

// getline yields no field after a final comma, so the empty last one is added by hand: "7,won,"
// gives "7", "won" and "". Without it such a row would fail the callers' field counts.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> out;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, ','))
        out.push_back(field);
    if (!line.empty() && line.back() == ',') out.emplace_back();
    return out;
}

template <class T> bool Whole(const std::string& s, T& out) {
    const std::optional<T> v = ParseWhole<T>(s, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    if (v) out = *v;
    return v.has_value();
}

double Sigmoid(double x) {
    return 1 / (1 + std::exp(-x));
}

// A rate kept off 0 and 1 by half a game on either side, so that its logit is finite.
double Logit(int wins, int runs) {
    // With 20 runs, 0 wins give 0.5 / 21 and a logit of about -3.71, 10 wins give 0 and 20 wins
    // about 3.71.
    const double p = (wins + 0.5) / (runs + 1.0);
    return std::log(p / (1 - p));
}

std::string Fixed(double v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

} // namespace

// A failed read returns an empty map, but so do files without results. Only `error` tells them
// apart, and it is not cleared here, so it must be empty on entry.
std::map<int, Attempts> ReadRecordedGames(const std::vector<fs::path>& files, int& skipped,
                                          std::string& error) {
    std::map<int, Attempts> out;
    skipped = 0;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            error = "cannot read " + file.string();
            return {};
        }
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.rfind("result,", 0) != 0) continue;
            const std::vector<std::string> f = Fields(line);
            long long game = 0;
            int level = 0, stars = 0, score = 0, moves = 0;
            // The field count is tested first, so the indexing after it stays in range. Stars,
            // score and moves must read as numbers too, though only the level and the outcome are
            // used.
            if (f.size() != 7 || !Whole(f[1], game) || !Whole(f[2], level) || level < 1 ||
                (f[3] != "won" && f[3] != "lost") || !Whole(f[4], stars) || !Whole(f[5], score) ||
                !Whole(f[6], moves)) {
                ++skipped;
                continue;
            }
            Attempts& a = out[level];
            ++a.games;
            a.won += f[3] == "won" ? 1 : 0;
        }
    }
    return out;
}

std::optional<std::vector<BotRate>> ReadReportRates(const fs::path& report, std::string& error) {
    std::ifstream in(report, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line)) {
        error = "cannot read the report " + report.string();
        return std::nullopt;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> header = Fields(line);
    // A missing name gives header.size(), one past the last column, which the max test below
    // catches for all five at once.
    auto column = [&](const char* name) {
        return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    const std::size_t level = column("level"), strength = column("strength"), think = column("think"),
                      runs = column("runs"), wins = column("wins");
    if (std::max({level, strength, think, runs, wins}) >= header.size()) {
        error =
            report.string() + ": not a playtest report (no level, strength, think, runs and wins columns)";
        return std::nullopt;
    }
    std::vector<BotRate> rates;
    for (int number = 2; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> f = Fields(line);
        BotRate r;
        // A row with another number of fields gets no strength, which keeps the indexing in range
        // and refuses the row below.
        const std::optional<bot::Strength> s =
            f.size() == header.size() ? bot::StrengthFromName(f[strength]) : std::nullopt;
        if (!s || !Whole(f[level], r.level) || !Whole(f[runs], r.runs) || !Whole(f[wins], r.wins) ||
            r.runs < 1 || r.wins < 0 || r.wins > r.runs) {
            error = report.string() + ":" + std::to_string(number) + ": not a report row";
            return std::nullopt;
        }
        r.strength = *s;
        // Rows at other paces are dropped only here, after the checks, so a malformed one still
        // fails the whole report.
        if (!f[think].empty() && f[think] != bot::ThinkText(kTierThink)) continue;
        rates.push_back(r);
    }
    return rates;
}

Fit FitStrength(bot::Strength strength, const std::vector<BotRate>& rates,
                const std::map<int, Attempts>& players) {
    Fit fit;
    fit.strength = strength;
    struct Point {
        double x;
        int games, won;
    };
    std::vector<Point> points;
    for (const BotRate& r : rates) {
        if (r.strength != strength) continue;
        const auto p = players.find(r.level);
        if (p == players.end() || p->second.games == 0) continue;
        points.push_back({Logit(r.wins, r.runs), p->second.games, p->second.won});
    }
    fit.levels = static_cast<int>(points.size());
    // If every level had the same bot rate, a and b could not be told apart and the matrix below
    // would be singular. With no points the lambda is not called, so front() is not reached.
    const bool spread = std::any_of(points.begin(), points.end(),
                                    [&](const Point& p) { return std::abs(p.x - points.front().x) > 1e-9; });
    if (points.size() < 3 || !spread) {
        fit.why = "needs recorded games on at least three levels where the bot's pass rates differ";
        return fit;
    }
    // Newton's method on the log-likelihood, from a = logit of the players' overall rate, b = 0.
    int games = 0, won = 0;
    for (const Point& p : points) {
        games += p.games;
        won += p.won;
    }
    double a = Logit(won, games), b = 0;
    double info[2][2] = {{0, 0}, {0, 0}};
    bool converged = false;
    for (int step = 0; step < 100 && !converged; ++step) {
        double g0 = 0, g1 = 0;
        info[0][0] = info[0][1] = info[1][1] = 0;
        for (const Point& p : points) {
            const double mu = Sigmoid(a + b * p.x);
            const double w = p.games * mu * (1 - mu);
            // A level with 10 games, 8 won and mu 0.5 adds 3 to the gradient for a and 3x to the
            // one for b, with weight 2.5. Both sums are 0 at the maximum.
            g0 += p.won - p.games * mu;
            g1 += (p.won - p.games * mu) * p.x;
            info[0][0] += w;
            info[0][1] += w * p.x;
            info[1][1] += w * p.x * p.x;
        }
        const double det = info[0][0] * info[1][1] - info[0][1] * info[0][1];
        // Written as a negation so that NaN also stops the loop; dividing by a determinant near 0
        // would throw the step far off.
        if (!(det > 1e-12)) break;
        const double da = (info[1][1] * g0 - info[0][1] * g1) / det;
        const double db = (info[0][0] * g1 - info[0][1] * g0) / det;
        a += da;
        b += db;
        // Results that are all won, all lost or split cleanly by x have no finite maximum, so the
        // steps run outwards. Leaving here keeps `converged` false.
        if (!std::isfinite(a) || !std::isfinite(b) || std::abs(a) > 50 || std::abs(b) > 50) break;
        converged = std::abs(da) < 1e-9 && std::abs(db) < 1e-9;
    }
    if (!converged) {
        fit.why = "the fit does not converge (players' results too close to all won or all lost)";
        return fit;
    }
    // These sums date from just before the last step, which was below 1e-9, so they hold for the
    // final a and b. Their inverse is the covariance.
    const double det = info[0][0] * info[1][1] - info[0][1] * info[0][1];
    fit.ok = true;
    fit.a = a;
    fit.b = b;
    fit.cov[0][0] = info[1][1] / det;
    fit.cov[1][1] = info[0][0] / det;
    fit.cov[0][1] = fit.cov[1][0] = -info[0][1] / det;
    for (const Point& p : points) {
        const double mu = Sigmoid(a + b * p.x);
        // Nothing observed adds 0, the limit of n log n, without taking log(0). For 10 games, 8
        // won and mu 0.5, the level adds 2 * (8 ln 1.6 + 2 ln 0.4), about 3.85.
        auto term = [](double observed, double expected) {
            return observed > 0 ? observed * std::log(observed / expected) : 0.0;
        };
        fit.deviance += 2 * (term(p.won, p.games * mu) + term(p.games - p.won, p.games * (1 - mu)));
    }
    return fit;
}

Prediction Predict(const Fit& fit, const BotRate& rate) {
    const double x = Logit(rate.wins, rate.runs);
    const double eta = fit.a + fit.b * x;
    // The variance of a + b x. Rounding could take it just below 0, and the square root would then
    // be NaN.
    const double se = std::sqrt(std::max(0.0, fit.cov[0][0] + 2 * x * fit.cov[0][1] + x * x * fit.cov[1][1]));
    // The interval is taken on the logit scale and mapped back, so its ends stay between 0 and 1:
    // eta 0 with se 0.5 gives about 0.27 to 0.73.
    return {Sigmoid(eta), {Sigmoid(eta - kZ * se), Sigmoid(eta + kZ * se)}};
}

// Returns 2 for bad arguments and 1 when something cannot be read, fitted or written. Progress
// goes to `err`, so `out` carries only the CSV.
int RunCalibrate(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    constexpr const char* kUsage =
        "usage: moonbrook-playtest calibrate [--report FILE] [--out FILE] GAMES...";
    fs::path report = bot::DefaultLevelFolder() / ".." / ".." / "docs" / "playtest" / "report.csv";
    fs::path outFile;
    std::vector<fs::path> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--report" || a == "--out") {
            if (i + 1 >= args.size()) {
                err << "moonbrook-playtest calibrate: " << a << " needs a value\n" << kUsage << '\n';
                return 2;
            }
            (a == "--report" ? report : outFile) = args[++i];
        } else if (a.rfind("--", 0) == 0) {
            err << "moonbrook-playtest calibrate: unknown option '" << a << "'\n" << kUsage << '\n';
            return 2;
        } else {
            files.push_back(a);
        }
    }
    if (files.empty()) {
        err << "moonbrook-playtest calibrate: no recorded games given\n" << kUsage << '\n';
        return 2;
    }
    std::string error;
    const std::optional<std::vector<BotRate>> rates = ReadReportRates(report, error);
    int skipped = 0;
    const std::map<int, Attempts> players =
        rates ? ReadRecordedGames(files, skipped, error) : std::map<int, Attempts>{};
    if (!rates || !error.empty()) {
        err << "moonbrook-playtest calibrate: " << error << '\n';
        return 1;
    }
    if (skipped > 0)
        err << "moonbrook-playtest calibrate: " << skipped << " result lines could not be read\n";

    std::optional<Fit> best;
    for (bot::Strength s : bot::kStrengths) {
        const Fit fit = FitStrength(s, *rates, players);
        err << "calibrate: " << bot::ToString(s) << ": ";
        if (!fit.ok) {
            err << fit.why << " (" << fit.levels << " levels)\n";
            continue;
        }
        err << "logit(player) = " << Fixed(fit.a, 3) << " + " << Fixed(fit.b, 3) << " logit(bot), deviance "
            << Fixed(fit.deviance, 2) << " over " << fit.levels << " levels\n";
        // On equal deviance the strength tried first stays.
        if (!best || fit.deviance < best->deviance) best = fit;
    }
    if (!best) {
        err << "moonbrook-playtest calibrate: no strength could be fitted\n";
        return 1;
    }
    err << "calibrate: predicting with " << bot::ToString(best->strength) << ", the closest fit\n";

    std::ostringstream csv;
    csv << "level,strength,bot_pass,player_games,player_won,player_pass,predicted,predicted_low,predicted_"
           "high\n";
    for (const BotRate& r : *rates) {
        if (r.strength != best->strength) continue;
        const Prediction p = Predict(*best, r);
        // A level without recorded games gets zero counts and an empty player_pass, which cannot
        // be mistaken for a pass rate of 0.00.
        const auto seen = players.find(r.level);
        const Attempts a = seen == players.end() ? Attempts{} : seen->second;
        csv << r.level << ',' << bot::ToString(r.strength) << ','
            << Fixed(static_cast<double>(r.wins) / r.runs, 2) << ',' << a.games << ',' << a.won << ','
            << (a.games ? Fixed(static_cast<double>(a.won) / a.games, 2) : std::string()) << ','
            << Fixed(p.pass, 2) << ',' << Fixed(p.interval.low, 2) << ',' << Fixed(p.interval.high, 2)
            << '\n';
    }
    out << csv.str();
    if (!outFile.empty()) {
        std::ofstream file(outFile, std::ios::binary);
        file << csv.str();
        // Closing flushes, so a failed last write shows in the stream's state before it is tested.
        file.close();
        if (!file) {
            err << "moonbrook-playtest calibrate: cannot write " << outFile.string() << '\n';
            return 1;
        }
    }
    return 0;
}

} // namespace mb::playtest
