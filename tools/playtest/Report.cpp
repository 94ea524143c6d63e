#include "Report.h"

#include "board/LevelFile.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace mb::playtest {

namespace fs = std::filesystem;

namespace {

bool IsLevelName(const std::string& name) {
    return !name.empty() && name.size() <= 9 && name[0] >= '1' && name[0] <= '9' &&
           name.find_first_not_of("0123456789") == std::string::npos;
}

std::string Fixed(double v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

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

const char* GoalColour(Target t) {
    switch (t) {
    case Target::SCORE:
        return "#4e79a7";
    case Target::COLLECT:
        return "#59a14f";
    case Target::INGREDIENT:
        return "#f28e2b";
    case Target::BLOCKS:
        return "#b07aa1";
    }
    return "#888888";
}

std::string LimitText(const LevelInfo& info) {
    return std::to_string(info.limit) + (info.limitType == LIMIT::TIME ? " s" : " moves");
}

} // namespace

std::vector<LevelInfo> ReadLevels(const fs::path& folder, std::vector<std::string>& problems) {
    std::vector<int> numbers;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeEc;
        if (IsLevelName(name) && it->is_regular_file(typeEc)) numbers.push_back(std::stoi(name));
    }
    if (ec) problems.push_back(folder.string() + ": cannot list the folder: " + ec.message());
    std::sort(numbers.begin(), numbers.end());
    std::vector<LevelInfo> out;
    for (int n : numbers) {
        const fs::path file = folder / std::to_string(n);
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        LevelFileFields f;
        const LevelParseResult parsed = ParseLevelText(text.str(), f);
        if (!in || !parsed.ok) {
            problems.push_back(file.string() + ":" + std::to_string(parsed.line) + ": " +
                               (parsed.ok ? std::string("cannot read the file") : parsed.reason));
            continue;
        }
        out.push_back({n, f.target, f.limitType, f.Limit, f.colorLimit, f.star1, f.star2, f.star3});
    }
    return out;
}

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
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (number == 1) {
            if (line != "level,tier") {
                error = file.string() + ":1: the first line must be 'level,tier'";
                return std::nullopt;
            }
            continue;
        }
        if (line.empty()) continue;
        const std::size_t comma = line.find(',');
        int level = 0, tier = 0;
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

std::vector<LevelRow> Summarise(const std::vector<LevelInfo>& levels,
                                const std::vector<bot::GameResult>& games, const std::map<int, int>& plan) {
    std::vector<LevelRow> rows;
    for (const LevelInfo& info : levels) {
        LevelRow row;
        row.info = info;
        if (auto it = plan.find(info.level); it != plan.end()) row.tier = it->second;
        double stars = 0, left = 0, score = 0, moves = 0;
        int ended = 0;
        for (const bot::GameResult& g : games) {
            if (g.level != info.level) continue;
            ++row.runs;
            if (g.outcome == bot::Outcome::Error) {
                ++row.errors;
                continue;
            }
            ++ended;
            score += g.score;
            moves += g.moves;
            if (g.outcome == bot::Outcome::Won) {
                ++row.wins;
                stars += g.stars;
                left += g.left;
            }
        }
        if (row.runs > 0) {
            row.passRate = static_cast<double>(row.wins) / row.runs;
            row.meanStars = stars / row.runs;
        }
        if (row.wins > 0) row.meanLeft = left / row.wins;
        if (ended > 0) {
            row.meanScore = score / ended;
            row.meanMoves = moves / ended;
        }
        rows.push_back(row);
    }
    return rows;
}

void WriteCsv(std::ostream& out, const std::vector<LevelRow>& rows) {
    out << "level,goal,limit,colours,star1,star2,star3,tier,runs,wins,errors,pass_rate,mean_stars,"
           "mean_left,left_unit,mean_score,mean_moves\n";
    for (const LevelRow& r : rows) {
        const LevelInfo& i = r.info;
        out << i.level << ',' << GoalName(i.target) << ',' << LimitText(i) << ',' << i.colours << ','
            << i.star1 << ',' << i.star2 << ',' << i.star3 << ',' << (r.tier ? std::to_string(*r.tier) : "")
            << ',' << r.runs << ',' << r.wins << ',' << r.errors << ',' << Fixed(r.passRate, 2) << ','
            << Fixed(r.meanStars, 2) << ',' << Fixed(r.meanLeft, 1) << ','
            << (i.limitType == LIMIT::TIME ? "seconds" : "moves") << ',' << Fixed(r.meanScore, 0) << ','
            << Fixed(r.meanMoves, 1) << '\n';
    }
}

std::string Svg(const std::vector<LevelRow>& rows, int runsPerLevel) {
    const double left = 70, right = 60, top = 80, bottom = 60, plotHeight = 300;
    const double step = 16;
    const double plotWidth = std::max<double>(1, static_cast<double>(rows.size())) * step;
    const double width = left + plotWidth + right;
    const double height = top + plotHeight + bottom;
    auto x = [&](std::size_t i) { return left + static_cast<double>(i) * step; };
    auto yDifficulty = [&](double d) { return top + plotHeight * (1 - d); }; // d in 0..1
    auto yStars = [&](double s) { return top + plotHeight * (1 - s / 3); };

    std::ostringstream s;
    s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Fixed(width, 0) << "\" height=\""
      << Fixed(height, 0) << "\" viewBox=\"0 0 " << Fixed(width, 0) << ' ' << Fixed(height, 0)
      << "\" font-family=\"sans-serif\" font-size=\"11\">\n";
    s << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    s << "<text x=\"" << left
      << "\" y=\"22\" font-size=\"15\" font-weight=\"bold\">Moonbrook difficulty curve: "
      << "the bot's failure rate per level (" << runsPerLevel << " runs each)</text>\n";

    // Legend: the bars on the first line, the lines and bands on the second.
    double lx = left;
    auto swatch = [&](double y, const std::string& shape, const std::string& label, double width) {
        s << shape << "<text x=\"" << lx + 18 << "\" y=\"" << y + 9 << "\">" << label << "</text>\n";
        lx += width;
    };
    auto box = [&](double y, const std::string& style) {
        return "<rect x=\"" + Fixed(lx, 0) + "\" y=\"" + Fixed(y, 0) + "\" width=\"12\" height=\"10\" " +
               style + "/>";
    };
    auto line = [&](double y, const std::string& style) {
        return "<line x1=\"" + Fixed(lx, 0) + "\" y1=\"" + Fixed(y + 5, 0) + "\" x2=\"" + Fixed(lx + 14, 0) +
               "\" y2=\"" + Fixed(y + 5, 0) + "\" " + style + "/>";
    };
    for (Target t : {Target::SCORE, Target::COLLECT, Target::INGREDIENT, Target::BLOCKS})
        swatch(32, box(32, std::string("fill=\"") + GoalColour(t) + "\""), GoalName(t), 100);
    swatch(32, box(32, "fill=\"#888\" stroke=\"#000\" stroke-dasharray=\"2,1\""), "timed", 100);
    lx = left;
    swatch(48, box(48, "fill=\"#e6e6e6\""), "designed band of the tier", 190);
    swatch(48, line(48, "stroke=\"#333\" stroke-width=\"2\""), "trend (mean of 5 levels)", 180);
    swatch(48, line(48, "stroke=\"#c9a000\" stroke-width=\"2\""), "mean stars", 100);
    swatch(48, line(48, "stroke=\"#d62728\" stroke-dasharray=\"4,3\""), "targets", 100);

    // Axes and grid.
    for (int p = 0; p <= 100; p += 20) {
        const double y = yDifficulty(p / 100.0);
        s << "<line x1=\"" << left << "\" y1=\"" << Fixed(y, 1) << "\" x2=\"" << Fixed(left + plotWidth, 1)
          << "\" y2=\"" << Fixed(y, 1) << "\" stroke=\"#eeeeee\"/>";
        s << "<text x=\"" << left - 6 << "\" y=\"" << Fixed(y + 4, 1) << "\" text-anchor=\"end\">" << p
          << " %</text>\n";
    }
    for (int st = 0; st <= 3; ++st)
        s << "<text x=\"" << Fixed(left + plotWidth + 6, 1) << "\" y=\"" << Fixed(yStars(st) + 4, 1) << "\">"
          << st << " ★</text>\n";
    s << "<text transform=\"translate(16," << Fixed(top + plotHeight / 2, 1)
      << ") rotate(-90)\" text-anchor=\"middle\">failure rate (100 % − pass rate)</text>\n";
    s << "<text x=\"" << Fixed(left + plotWidth / 2, 1) << "\" y=\"" << Fixed(height - 14, 1)
      << "\" text-anchor=\"middle\">level</text>\n";

    for (std::size_t i = 0; i < rows.size(); ++i) {
        const LevelRow& r = rows[i];
        if (!r.tier) continue;
        const Tier band = TierBand(*r.tier);
        const double y1 = yDifficulty(1 - band.low), y2 = yDifficulty(1 - band.high);
        s << "<rect x=\"" << Fixed(x(i), 1) << "\" y=\"" << Fixed(y1, 1) << "\" width=\"" << step
          << "\" height=\"" << Fixed(y2 - y1, 1) << "\" fill=\"#e6e6e6\"/>\n";
    }
    // The targets: levels 1 to 10 fail at most 20 % of the time, no level more than 85 %.
    const std::size_t firstTen = static_cast<std::size_t>(
        std::count_if(rows.begin(), rows.end(), [](const LevelRow& r) { return r.info.level <= 10; }));
    s << "<line x1=\"" << left << "\" y1=\"" << Fixed(yDifficulty(0.2), 1) << "\" x2=\""
      << Fixed(x(firstTen), 1) << "\" y2=\"" << Fixed(yDifficulty(0.2), 1)
      << "\" stroke=\"#d62728\" stroke-dasharray=\"4,3\"/>\n";
    s << "<line x1=\"" << left << "\" y1=\"" << Fixed(yDifficulty(0.85), 1) << "\" x2=\""
      << Fixed(left + plotWidth, 1) << "\" y2=\"" << Fixed(yDifficulty(0.85), 1)
      << "\" stroke=\"#d62728\" stroke-dasharray=\"4,3\"/>\n";

    std::ostringstream stars;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const LevelRow& r = rows[i];
        const double difficulty = 1 - r.passRate;
        const double y = yDifficulty(difficulty);
        const bool timed = r.info.limitType == LIMIT::TIME;
        s << "<rect x=\"" << Fixed(x(i) + 2, 1) << "\" y=\"" << Fixed(y, 1) << "\" width=\"" << step - 4
          << "\" height=\"" << Fixed(top + plotHeight - y, 1) << "\" fill=\"" << GoalColour(r.info.target)
          << '"' << (timed ? " stroke=\"#000\" stroke-dasharray=\"2,1\"" : "") << "><title>level "
          << r.info.level << ": " << GoalName(r.info.target) << ", " << LimitText(r.info) << ", won "
          << r.wins << " of " << r.runs << ", mean stars " << Fixed(r.meanStars, 2) << "</title></rect>\n";
        if (r.errors > 0)
            s << "<text x=\"" << Fixed(x(i) + step / 2, 1) << "\" y=\"" << Fixed(y - 4, 1)
              << "\" text-anchor=\"middle\" fill=\"#d62728\">×</text>\n";
        if (r.info.level % 5 == 0 || i == 0)
            s << "<text x=\"" << Fixed(x(i) + step / 2, 1) << "\" y=\"" << Fixed(top + plotHeight + 16, 1)
              << "\" text-anchor=\"middle\">" << r.info.level << "</text>\n";
        stars << (i ? " " : "") << Fixed(x(i) + step / 2, 1) << ',' << Fixed(yStars(r.meanStars), 1);
    }
    // The trend: each level's failure rate averaged with its two neighbours on either side.
    std::ostringstream trend;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t from = i < 2 ? 0 : i - 2;
        const std::size_t to = std::min(rows.size(), i + 3);
        double sum = 0;
        for (std::size_t k = from; k < to; ++k)
            sum += 1 - rows[k].passRate;
        trend << (i ? " " : "") << Fixed(x(i) + step / 2, 1) << ','
              << Fixed(yDifficulty(sum / static_cast<double>(to - from)), 1);
    }
    if (!rows.empty())
        s << "<polyline points=\"" << trend.str()
          << "\" fill=\"none\" stroke=\"#333\" stroke-width=\"2\"/>\n";
    if (!rows.empty())
        s << "<polyline points=\"" << stars.str()
          << "\" fill=\"none\" stroke=\"#c9a000\" stroke-width=\"2\"/>\n";
    s << "<rect x=\"" << left << "\" y=\"" << top << "\" width=\"" << Fixed(plotWidth, 1) << "\" height=\""
      << plotHeight << "\" fill=\"none\" stroke=\"#333\"/>\n";
    s << "</svg>\n";
    return s.str();
}

} // namespace mb::playtest
