/*
 * Turns level files, an optional difficulty plan and a list of played games into the tables and
 * the chart of a playtest report. ReadLevels and ReadPlan supply the levels and their designed
 * tiers, and Summarise joins both with the games into rows, one per level, strength and pace that
 * has games. WriteCsv, OutOfBand and Svg work from those rows alone and do no grouping of their
 * own, so the row order Summarise produces carries through to the output. Bad input is reported as
 * text through an output parameter, and the functions share no mutable state.
 */
#include "Report.h"

#include "board/LevelPlayability.h"

#include "board/LevelFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <tuple>

namespace mb::playtest {

namespace fs = std::filesystem;

namespace {

// Rounds to the given number of decimals, so 0.726 with 2 becomes "0.73". snprintf never writes
// past the buffer: a text longer than 31 characters would be cut short.
std::string Fixed(double v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// The switch has no default, so a compiler can warn when a new target is added. The return after
// it catches values outside the enum.
const char* GoalName(Target t) {
    switch (t) {
    case Target::SCORE:
        return "score";
    case Target::COLLECT:
        return "collect";
    case Target::INGREDIENT:
        return "ingredients";
    case Target::BLOCKS:
        return "blocks";
    }
    return "unknown";
}

// The unit is part of the text, as in "30 moves" or "60 s", so the CSV's limit column is not a
// bare number. Every limit type other than TIME reads as moves.
std::string LimitText(const LevelInfo& info) {
    return std::to_string(info.limit) + (info.limitType == LIMIT::TIME ? " s" : " moves");
}

} // namespace

// A bad level does not stop the reading: its faults go to `problems` and the level is left out of
// the result, so a caller must look at `problems` to know whether the list is complete.
std::vector<LevelInfo> ReadLevels(const fs::path& folder, std::vector<std::string>& problems) {
    std::vector<int> numbers;
    std::error_code ec;
    // The error_code overloads keep a failed listing from throwing. A failure also ends the loop,
    // and `ec` afterwards tells it apart from reaching the last entry.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // A separate error code, so that one entry whose type cannot be read is merely skipped
        // instead of ending the listing through `ec`.
        std::error_code typeEc;
        const std::optional<std::int32_t> number = LevelNumberOfFileName(name);
        if (number && it->is_regular_file(typeEc)) numbers.push_back(*number);
    }
    if (ec) problems.push_back(folder.string() + ": cannot list the folder: " + ec.message());
    // Directory order is unspecified. Sorting the numbers, not the names, puts level 2 before
    // level 10, and Summarise keeps this order in its rows.
    std::sort(numbers.begin(), numbers.end());
    std::vector<LevelInfo> out;
    for (int n : numbers) {
        const fs::path file = folder / std::to_string(n);
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        LevelFileFields f;
        const LevelParseResult parsed = ParseLevelText(text.str(), f);
        // Copying through rdbuf() leaves the state of `in` alone, so this catches a file that did
        // not open. An empty file sets the fail bit on `text` instead and goes on to the
        // playability check.
        if (!in) {
            problems.push_back(file.string() + ":0: cannot read the file");
            continue;
        }
        // The game refuses these, so they are no games to play: each is an error of the run.
        const std::vector<LevelProblem> refused = CheckLevelPlayable(f, parsed);
        for (const LevelProblem& p : refused)
            problems.push_back(file.string() + ":" + std::to_string(p.line) + ": " + p.problem);
        if (!refused.empty()) continue;
        out.push_back({n, f.target, f.limitType, f.Limit, f.colorLimit, f.star1, f.star2, f.star3});
    }
    return out;
}

// Gives the pass rates a tier is designed for; neighbouring bands overlap on purpose of the
// numbers, as 0.65 to 0.85 belongs to both tier 2 and tier 3. An unknown tier gets 0 to 1, a band
// no pass rate can miss.
Tier TierBand(int tier) {
    switch (tier) {
    case 1:
        return {1, 0.80, 1.00};
    case 2:
        return {2, 0.65, 0.95};
    case 3:
        return {3, 0.50, 0.85};
    case 4:
        return {4, 0.35, 0.75};
    case 5:
        return {5, 0.20, 0.65};
    default:
        return {0, 0, 1};
    }
}

// Returns nullopt with `error` set at the first bad line, so a plan is taken whole or not at all.
// A file with just the header is valid and gives an empty map.
std::optional<std::map<int, int>> ReadPlan(const fs::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the plan " + file.string();
        return std::nullopt;
    }
    std::map<int, int> plan;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // The file is opened in binary mode, so a Windows line ending leaves its '\r' here;
        // without this step the header comparison and the tier's end check would fail.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (number == 1) {
            if (line != "level,tier") {
                error = file.string() + ":1: the first line must be 'level,tier'";
                return std::nullopt;
            }
            continue;
        }
        // Blank lines are skipped only after being counted, which keeps the line numbers in error
        // messages right. A blank first line is still refused, as the header check comes earlier.
        if (line.empty()) continue;
        const std::size_t comma = line.find(',');
        // The zeros matter: from_chars leaves its target untouched when a field is empty or too
        // large for an int, and the range checks below then refuse the 0.
        int level = 0, tier = 0;
        // The comma test must come first, since the pointers after it are built from `comma`.
        // Comparing each end pointer demands that the whole field is a number: "12,3x" stops at
        // the 'x' and is refused, and so is "12, 3", because from_chars skips no spaces.
        const bool ok = comma != std::string::npos &&
                        std::from_chars(line.data(), line.data() + comma, level).ptr == line.data() + comma &&
                        std::from_chars(line.data() + comma + 1, line.data() + line.size(), tier).ptr ==
                            line.data() + line.size() &&
                        level >= 1 && tier >= 1 && tier <= 5;
        if (!ok || plan.count(level)) {
            error = file.string() + ":" + std::to_string(number) +
                    ": expected 'level,tier' with a new level and " + "a tier from 1 to 5, found '" + line +
                    "'";
            return std::nullopt;
        }
        plan[level] = tier;
    }
    if (number == 0) {
        error = file.string() + ": the plan is empty";
        return std::nullopt;
    }
    return plan;
}

Interval Wilson(int wins, int runs) {
    if (runs <= 0) return {0, 1};
    constexpr double z = 1.959963984540054; // the 97.5th percentile of the normal distribution
    const double n = runs, p = static_cast<double>(wins) / n;
    const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    const double half = z / (1 + z * z / n) * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n));
    // Rounding can push an end just past 0 or 1 when no game or every game was won, so both are
    // clamped.
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

namespace {

// The sort order of games: level, strength, pace, then seed. The first three are also the key
// Summarise groups by.
auto GameKey(const bot::GameResult& g) {
    return std::make_tuple(g.level, static_cast<int>(g.strength), g.think, g.seed);
}

std::string RowName(const LevelRow& r) {
    std::string name =
        "level " + std::to_string(r.info.level) + ", " + std::string(bot::ToString(r.strength));
    if (r.think > 0) name += " at " + bot::ThinkText(r.think) + " s";
    return name;
}

// True for rows without a pace and for timed rows at the pace the tiers are judged at. The
// comparison is exact, so a pace must be the very same double as kTierThink to count.
bool IsMainPace(const LevelRow& r) {
    return r.think <= 0 || r.think == kTierThink;
}

} // namespace

// Puts games gathered in another order back into report order. Games with equal keys keep the
// order they came in.
void SortGames(std::vector<bot::GameResult>& games) {
    std::stable_sort(games.begin(), games.end(), [](const bot::GameResult& a, const bot::GameResult& b) {
        return GameKey(a) < GameKey(b);
    });
}

// Games of a level that is not in `levels` are dropped, and a level without games gets no row. The
// rows follow the order of `levels`, then strength, then pace, so a level's rows stand together,
// which Svg depends on.
std::vector<LevelRow> Summarise(const std::vector<LevelInfo>& levels,
                                const std::vector<bot::GameResult>& games, const std::map<int, int>& plan) {
    std::map<std::tuple<int, int, double>, std::vector<const bot::GameResult*>> groups;
    for (const bot::GameResult& g : games)
        groups[{g.level, static_cast<int>(g.strength), g.think}].push_back(&g);
    std::vector<LevelRow> rows;
    for (const LevelInfo& info : levels)
        for (auto it = groups.lower_bound({info.level, -1, -1.0});
             it != groups.end() && std::get<0>(it->first) == info.level; ++it) {
            LevelRow row;
            row.info = info;
            row.strength = static_cast<bot::Strength>(std::get<1>(it->first));
            row.think = std::get<2>(it->first);
            if (auto t = plan.find(info.level); t != plan.end()) row.tier = t->second;
            double stars = 0, left = 0, score = 0, moves = 0;
            int ended = 0;
            for (const bot::GameResult* g : it->second) {
                ++row.runs;
                // An errored game still counts in `runs` but adds nothing else. With 10 games, 6
                // won, 3 lost and 1 errored, the pass rate is 0.60, the mean score is taken over 9
                // games and the mean left over 6.
                if (g->outcome == bot::Outcome::Error) {
                    ++row.errors;
                    continue;
                }
                ++ended;
                score += g->score;
                moves += g->moves;
                if (g->outcome == bot::Outcome::Won) {
                    ++row.wins;
                    stars += g->stars;
                    left += g->left;
                    row.threeStars += g->stars >= 3 ? 1 : 0;
                }
            }
            // `runs` is at least 1 here, since a group exists only once a game has been put in it.
            row.passRate = static_cast<double>(row.wins) / row.runs;
            row.pass = Wilson(row.wins, row.runs);
            // Divided by all runs, so a lost game counts as zero stars, whereas `meanLeft` below
            // looks at wins alone.
            row.meanStars = stars / row.runs;
            if (row.wins > 0) row.meanLeft = left / row.wins;
            if (ended > 0) {
                row.meanScore = score / ended;
                row.meanMoves = moves / ended;
            }
            rows.push_back(row);
        }
    return rows;
}

// The first seven columns describe the level itself, and LevelColumnsEnd counts on that number:
// adding or moving one means changing both. Fields are written without quotes, so the commit and
// date must contain no comma or line break. A row without a tier leaves that field empty.
void WriteCsv(std::ostream& out, const std::vector<LevelRow>& rows, const Provenance& made) {
    out << "level,goal,limit,colours,star1,star2,star3,tier,strength,think,runs,wins,errors,pass_rate,"
           "pass_low,pass_high,mean_stars,three_star_rate,mean_left,left_unit,mean_score,mean_moves,commit,"
           "date\n";
    for (const LevelRow& r : rows) {
        const LevelInfo& i = r.info;
        out << i.level << ',' << GoalName(i.target) << ',' << LimitText(i) << ',' << i.colours << ','
            << i.star1 << ',' << i.star2 << ',' << i.star3 << ',' << (r.tier ? std::to_string(*r.tier) : "")
            << ',' << bot::ToString(r.strength) << ',' << bot::ThinkText(r.think) << ',' << r.runs << ','
            << r.wins << ',' << r.errors << ',' << Fixed(r.passRate, 2) << ',' << Fixed(r.pass.low, 2) << ','
            << Fixed(r.pass.high, 2) << ',' << Fixed(r.meanStars, 2) << ','
            << Fixed(r.runs ? static_cast<double>(r.threeStars) / r.runs : 0, 2) << ','
            << Fixed(r.meanLeft, 1) << ',' << (i.limitType == LIMIT::TIME ? "seconds" : "moves") << ','
            << Fixed(r.meanScore, 0) << ',' << Fixed(r.meanMoves, 1) << ',' << made.commit << ',' << made.date
            << '\n';
    }
}

// Gives the position of the seventh comma, so the text before it is exactly the level's own
// columns. For "12,score,30 moves,5,100,200,300,2" that is 31. A row with fewer commas counts in
// full.
std::size_t LevelColumnsEnd(const std::string& row) {
    std::size_t at = 0;
    for (int field = 0; field < 7 && at != std::string::npos; ++field)
        at = row.find(',', at + (field ? 1 : 0));
    return at == std::string::npos ? row.size() : at;
}

// Reports a row only when its whole interval lies outside the band, so a few games rarely accuse a
// level. For tier 3, 0.50 to 0.85, 10 wins of 10 pass because the low end is 0.72, but 100 of 100
// have a low end of 0.96 and read as easier.
std::vector<std::string> OutOfBand(const std::vector<LevelRow>& rows) {
    std::vector<std::string> out;
    for (const LevelRow& r : rows) {
        // The bands are meant for one strength at one pace, so other rows are not measured against
        // them.
        if (!r.tier || r.strength != kTierStrength || !IsMainPace(r)) continue;
        const Tier band = TierBand(*r.tier);
        if (r.pass.high >= band.low && r.pass.low <= band.high) continue;
        out.push_back(RowName(r) + ": passed " + Fixed(r.passRate, 2) + " [" + Fixed(r.pass.low, 2) + ", " +
                      Fixed(r.pass.high, 2) + "], " + (r.pass.high < band.low ? "harder" : "easier") +
                      " than tier " + std::to_string(*r.tier) + "'s band " + Fixed(band.low, 2) + " to " +
                      Fixed(band.high, 2));
    }
    return out;
}

namespace {

// Lookahead leaves the switch and takes the final colour, which also serves any value outside the
// enum.
const char* StrengthColour(bot::Strength s) {
    switch (s) {
    case bot::Strength::Random:
        return "#9c9c9c";
    case bot::Strength::Points:
        return "#59a14f";
    case bot::Strength::Goal:
        return "#4e79a7";
    case bot::Strength::Lookahead:
        break;
    }
    return "#e15759";
}

} // namespace

// Builds the chart as one text. SVG paints in document order, so grid and tier bands come first
// and the curves lie over them. `runsPerLevel` only appears in the title; the tooltips use each
// row's own count.
std::string Svg(const std::vector<LevelRow>& rows, int runsPerLevel, const Provenance& made) {
    std::vector<LevelInfo> levels; // the columns, in order
    std::map<int, std::optional<int>> tiers;
    for (const LevelRow& r : rows)
        if (levels.empty() || levels.back().level != r.info.level) {
            levels.push_back(r.info);
            tiers[r.info.level] = r.tier;
        }
    std::map<int, std::size_t> column;
    for (std::size_t i = 0; i < levels.size(); ++i)
        column[levels[i].level] = i;

    const double left = 70, right = 30, top = 84, bottom = 60, plotHeight = 320;
    const double step = 12;
    // At least one column wide, so that a chart without rows still has a plot area.
    const double plotWidth = std::max<double>(1, static_cast<double>(levels.size())) * step;
    // The minimum leaves room for title and legend; more than 55 levels make the chart wider than
    // 760.
    const double width = std::max(left + plotWidth + right, 760.0);
    const double height = top + plotHeight + bottom;
    // The centre of a level's column. Columns go by position, not level number, so gaps in the
    // numbering take no space: the first level is at 76 and the next at 88, whatever their
    // numbers.
    auto x = [&](int level) { return left + static_cast<double>(column[level]) * step + step / 2; };
    // SVG's y grows downwards, so the rate is flipped: 1 lies at 84, 0.5 at 244 and 0 at 404.
    auto y = [&](double rate) { return top + plotHeight * (1 - rate); };

    std::ostringstream s;
    s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Fixed(width, 0) << "\" height=\""
      << Fixed(height, 0) << "\" viewBox=\"0 0 " << Fixed(width, 0) << ' ' << Fixed(height, 0)
      << "\" font-family=\"sans-serif\" font-size=\"11\">\n";
    s << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    s << "<text x=\"" << left
      << "\" y=\"22\" font-size=\"15\" font-weight=\"bold\">Moonbrook difficulty curve: "
      << "pass rate per level and bot strength (" << runsPerLevel << " games each, 95 % bands)</text>\n";
    if (!made.commit.empty() || !made.date.empty())
        s << "<text x=\"" << left << "\" y=\"38\" fill=\"#555\">commit " << made.commit << ", " << made.date
          << "; timed levels: the line at " << bot::ThinkText(kTierThink)
          << " s a move, ticks at the other paces</text>\n";

    // Legend.
    double lx = left;
    for (bot::Strength st : bot::kStrengths) {
        s << "<rect x=\"" << Fixed(lx, 0) << "\" y=\"48\" width=\"14\" height=\"10\" fill=\""
          << StrengthColour(st) << "\" fill-opacity=\"0.3\" stroke=\"" << StrengthColour(st)
          << "\"/><text x=\"" << Fixed(lx + 18, 0) << "\" y=\"57\">" << bot::ToString(st) << "</text>\n";
        lx += 90;
    }
    s << "<rect x=\"" << Fixed(lx, 0) << "\" y=\"48\" width=\"14\" height=\"10\" fill=\"#e6e6e6\"/><text x=\""
      << Fixed(lx + 18, 0) << "\" y=\"57\">designed band of the tier (for " << bot::ToString(kTierStrength)
      << ")</text>\n";

    for (int p = 0; p <= 100; p += 20) {
        s << "<line x1=\"" << left << "\" y1=\"" << Fixed(y(p / 100.0), 1) << "\" x2=\""
          << Fixed(left + plotWidth, 1) << "\" y2=\"" << Fixed(y(p / 100.0), 1) << "\" stroke=\"#eeeeee\"/>";
        s << "<text x=\"" << left - 6 << "\" y=\"" << Fixed(y(p / 100.0) + 4, 1) << "\" text-anchor=\"end\">"
          << p << " %</text>\n";
    }
    s << "<text transform=\"translate(16," << Fixed(top + plotHeight / 2, 1)
      << ") rotate(-90)\" text-anchor=\"middle\">pass rate</text>\n";
    s << "<text x=\"" << Fixed(left + plotWidth / 2, 1) << "\" y=\"" << Fixed(height - 14, 1)
      << "\" text-anchor=\"middle\">level (timed levels underlined)</text>\n";
    for (const LevelInfo& l : levels) {
        if (const std::optional<int> tier = tiers[l.level]) {
            const Tier band = TierBand(*tier);
            // The upper edge comes from the band's high end. Tier 3 starts at y(0.85) = 132 and is
            // 112 high, reaching down to y(0.50) = 244.
            s << "<rect x=\"" << Fixed(x(l.level) - step / 2, 1) << "\" y=\"" << Fixed(y(band.high), 1)
              << "\" width=\"" << step << "\" height=\"" << Fixed(y(band.low) - y(band.high), 1)
              << "\" fill=\"#e6e6e6\"/>\n";
        }
        if (l.level % 10 == 0 || l.level == levels.front().level)
            s << "<text x=\"" << Fixed(x(l.level), 1) << "\" y=\"" << Fixed(top + plotHeight + 16, 1)
              << "\" text-anchor=\"middle\">" << l.level << "</text>\n";
        if (l.limitType == LIMIT::TIME)
            s << "<line x1=\"" << Fixed(x(l.level) - step / 2 + 1, 1) << "\" y1=\""
              << Fixed(top + plotHeight + 3, 1) << "\" x2=\"" << Fixed(x(l.level) + step / 2 - 1, 1)
              << "\" y2=\"" << Fixed(top + plotHeight + 3, 1) << "\" stroke=\"#000\" stroke-width=\"2\"/>\n";
    }

    for (bot::Strength st : bot::kStrengths) {
        std::vector<const LevelRow*> line;
        for (const LevelRow& r : rows)
            if (r.strength == st && IsMainPace(r)) line.push_back(&r);
        if (line.empty()) continue;
        const char* colour = StrengthColour(st);
        std::ostringstream band, points;
        for (const LevelRow* r : line)
            band << Fixed(x(r->info.level), 1) << ',' << Fixed(y(r->pass.high), 1) << ' ';
        // The way back along the low ends, right to left, closes the outline begun along the high
        // ends. Going left to right again would make the polygon cross itself.
        for (auto it = line.rbegin(); it != line.rend(); ++it)
            band << Fixed(x((*it)->info.level), 1) << ',' << Fixed(y((*it)->pass.low), 1) << ' ';
        for (const LevelRow* r : line)
            points << Fixed(x(r->info.level), 1) << ',' << Fixed(y(r->passRate), 1) << ' ';
        s << "<polygon points=\"" << band.str() << "\" fill=\"" << colour << "\" fill-opacity=\"0.18\"/>\n";
        s << "<polyline points=\"" << points.str() << "\" fill=\"none\" stroke=\"" << colour
          << "\" stroke-width=\"1.5\"/>\n";
        for (const LevelRow* r : line)
            s << "<circle cx=\"" << Fixed(x(r->info.level), 1) << "\" cy=\"" << Fixed(y(r->passRate), 1)
              << "\" r=\"2\" fill=\"" << colour << "\"><title>" << RowName(*r) << ": won " << r->wins
              << " of " << r->runs << " (" << Fixed(r->pass.low, 2) << " to " << Fixed(r->pass.high, 2)
              << "), mean stars " << Fixed(r->meanStars, 2) << "</title></circle>\n";
    }
    // The other paces of timed levels become short ticks: thin for less thinking time than
    // kTierThink, thick for more.
    for (const LevelRow& r : rows) {
        if (IsMainPace(r)) continue;
        s << "<line x1=\"" << Fixed(x(r.info.level) - 4, 1) << "\" y1=\"" << Fixed(y(r.passRate), 1)
          << "\" x2=\"" << Fixed(x(r.info.level) + 4, 1) << "\" y2=\"" << Fixed(y(r.passRate), 1)
          << "\" stroke=\"" << StrengthColour(r.strength) << "\" stroke-width=\""
          << (r.think < kTierThink ? "1" : "2.5") << "\"><title>" << RowName(r) << ": won " << r.wins
          << " of " << r.runs << "</title></line>\n";
    }
    // Errors lower the pass rate like losses do, so a mark above the plot shows which levels have
    // them, with the count in its tooltip.
    for (const LevelRow& r : rows)
        if (r.errors > 0)
            s << "<text x=\"" << Fixed(x(r.info.level), 1) << "\" y=\"" << Fixed(top - 4, 1)
              << "\" text-anchor=\"middle\" fill=\"#d62728\">×<title>" << RowName(r) << ": " << r.errors
              << " games could not be played</title></text>\n";
    s << "<rect x=\"" << left << "\" y=\"" << top << "\" width=\"" << Fixed(plotWidth, 1) << "\" height=\""
      << plotHeight << "\" fill=\"none\" stroke=\"#333\"/>\n";
    s << "</svg>\n";
    return s.str();
}

} // namespace mb::playtest
