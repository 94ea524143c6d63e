/*
 * Reads a level's text into LevelFileFields and checks the same text for its designers. The text
 * is split into numbered lines, each line is classified by its keyword, and a LevelReader applies
 * it to the fields; a line without a keyword is a grid row. The game's parse stops at the first
 * line that cannot be read and reports its number and reason. The checker drives the same reader
 * over fields of its own, looks at them after each line, then adds whole-file, lesson and
 * playability findings. SIZE must come before the grid rows, and MODE before COLLECT ITEMS,
 * because those lines are read by what is already set.
 */
#include "board/LevelFile.h"

#include "board/LevelPlayability.h"
#include "platform/NumberText.h"
#include "platform/TextParts.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace mb {
namespace {

// Deletes each occurrence in one pass from left to right, without looking again at text that a
// deletion has joined: taking "MODE" out of "MOMODEDE" leaves "MODE". The keyword must not be
// empty, because an empty one matches everywhere and removes nothing, so the loop would not end.
std::string RemoveAll(std::string_view line, std::string_view keyword) {
    std::string out;
    out.reserve(line.size());
    while (!line.empty()) {
        if (line.starts_with(keyword)) {
            line.remove_prefix(keyword.size());
        } else {
            out.push_back(line.front());
            line.remove_prefix(1);
        }
    }
    return out;
}

// A number of the file: decimal with an optional sign and blanks around it; anything else, or a
// value outside int32, is no number.
std::optional<std::int32_t> ParseInt(std::string_view s) {
    return ParseWhole<std::int32_t>(Trim(s), std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::int32_t>::max());
}

std::optional<std::int32_t> DigitOf(char c) {
    if (c < '0' || c > '9') return std::nullopt;
    return c - '0';
}

// A piece of file text fit for a message: control characters escaped, long text cut.
std::string Quote(std::string_view s) {
    // Counts characters of the input, not of the result: 24 control characters written as \x..
    // give 96 characters between the quotes.
    constexpr std::size_t kMaxShown = 24;
    std::string out = "'";
    for (std::size_t i = 0; i < s.size() && i < kMaxShown; ++i) {
        // Taken as unsigned so that bytes from 0x80 up, as in UTF-8 text, are not negative where
        // char is signed; they would otherwise pass the test for control characters and be
        // escaped.
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            // The high half of the byte comes first, then the low half: 0x1b is written as \x1b.
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xf]);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    if (s.size() > kMaxShown) out += "...";
    return out + "'";
}

// One line without its line feed. The text is a view into the string given to SplitLines, so that
// string must outlive it.
struct Line {
    std::string_view text;
    int number = 0; // as an editor counts it: empty lines, though dropped, still count
};

std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    int number = 0;
    std::size_t start = 0;
    // The limit is inclusive so that the stretch after the last line feed is visited too. When no
    // line feed is left, end is the text's size and start moves one past it, which ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        ++number;
        if (end > start) lines.push_back({text.substr(start, end - start), number});
        start = end + 1;
    }
    return lines;
}

// The values also serve as indexes into LevelChecker::firstLine_, which has ten places, so a new
// kind needs a larger array there as well as a case in the switches below.
enum class LineKind {
    Mode,
    Size,
    Limit,
    ColorLimit,
    Stars,
    CollectCount,
    CollectItems,
    LessonRow,
    Lesson,
    Grid
};

// Prefix and removed text differ where a blank must follow the keyword: "SIZE 9/11" matches "SIZE
// " and loses "SIZE", leaving " 9/11" to be trimmed. "SIZE9/11" does not match and is treated as a
// grid row.
struct Keyword {
    LineKind kind;
    std::string_view prefix;  // what the line must begin with
    std::string_view removed; // what is deleted from the line to leave its value part
};

// The classification order matters: "LIMIT" is tested before "COLOR LIMIT ".
constexpr std::array kKeywords{
    Keyword{LineKind::Mode, "MODE", "MODE"},
    Keyword{LineKind::Size, "SIZE ", "SIZE"},
    Keyword{LineKind::Limit, "LIMIT", "LIMIT"},
    Keyword{LineKind::ColorLimit, "COLOR LIMIT ", "COLOR LIMIT"},
    Keyword{LineKind::Stars, "STARS", "STARS"},
    Keyword{LineKind::CollectCount, "COLLECT COUNT ", "COLLECT COUNT"},
    Keyword{LineKind::CollectItems, "COLLECT ITEMS ", "COLLECT ITEMS"},
    Keyword{LineKind::LessonRow, "LESSON ROW ", "LESSON ROW"},
    Keyword{LineKind::Lesson, "LESSON ", "LESSON"},
};

// The first matching entry wins. "LESSON ROW 0 1" also begins with "LESSON ", so the entry for the
// rows has to stand before the one for the lesson itself. Null means that no keyword fits, which
// makes the line a grid row.
const Keyword* Classify(std::string_view line) {
    for (const Keyword& k : kKeywords)
        if (line.starts_with(k.prefix)) return &k;
    return nullptr;
}

// Grid has no entry in the table and so gets the name after the loop.
std::string_view NameOf(LineKind kind) {
    for (const Keyword& k : kKeywords)
        if (k.kind == kind) return k.removed;
    return "grid row";
}

// Remembers where a value was set. Both callers come here after a line that did not abort, and a
// repeated keyword overwrites the earlier number, just as its value overwrites the earlier value.
// Lesson and grid lines have no number of their own here.
void NoteLine(LevelLines& lines, LineKind kind, int number) {
    switch (kind) {
    case LineKind::Mode:
        lines.mode = number;
        break;
    case LineKind::Size:
        lines.size = number;
        break;
    case LineKind::Limit:
        lines.limit = number;
        break;
    case LineKind::ColorLimit:
        lines.colorLimit = number;
        break;
    case LineKind::Stars:
        lines.stars = number;
        break;
    case LineKind::CollectCount:
        lines.collectCount = number;
        break;
    case LineKind::CollectItems:
        lines.collectItems = number;
        break;
    case LineKind::LessonRow:
    case LineKind::Lesson:
    case LineKind::Grid:
        break;
    }
}

// What one line said, for the checker: how many "/" parts its value had.
struct LineOutcome {
    LineKind kind = LineKind::Grid;
    // For a grid row this is the number of tokens; for lesson lines it stays 0.
    std::size_t parts = 0;
    // Why reading must stop at this line; empty when the line was applied.
    std::optional<std::string> abort;
};

// Applies lines one at a time, so that the checker can look at the fields between lines.
class LevelReader {
public:
    // Holds a reference, so the fields must outlive the reader.
    explicit LevelReader(LevelFileFields& fields) : f_(fields) {}

    // Applies one line to the fields. Lesson lines and grid rows have readers of their own; the
    // other keywords share the split at "/" and go on to ApplyKeyword. A returned abort reason
    // means the caller should feed no further lines.
    LineOutcome Apply(std::string_view line) {
        const Keyword* keyword = Classify(line);
        if (!keyword) return ApplyGridRow(line);
        LineOutcome out;
        out.kind = keyword->kind;
        if (keyword->kind == LineKind::Lesson || keyword->kind == LineKind::LessonRow) {
            // Only the prefix at the front is cut here, so the rest of a lesson line keeps its
            // text as written, whereas the keywords below are deleted wherever they occur in the
            // line.
            ApplyLesson(keyword->kind, line.substr(keyword->prefix.size()));
            return out;
        }
        // Must be a named string: the parts are views, and they are still read inside
        // ApplyKeyword.
        const std::string value = RemoveAll(line, keyword->removed);
        const std::vector<std::string_view> parts = SplitNonEmpty(Trim(value), '/');
        out.parts = parts.size();
        out.abort = ApplyKeyword(keyword->kind, Trim(value), parts);
        return out;
    }

    bool SizeSeen() const { return sizeSeen_; }
    std::int64_t GridRows() const { return gridRow_; }

private:
    // Reads the first `count` parts as integers; extra parts are not read at all.
    static std::optional<std::string> Numbers(LineKind kind, const std::vector<std::string_view>& parts,
                                              std::size_t count, std::vector<std::int32_t>& out) {
        // The count is compared first, so on success a caller may index the first `count` numbers.
        // `out` is expected to be empty. On failure it may hold the numbers before the bad one,
        // but the callers return before they touch a field: in "5/x" the 5 is read and dropped.
        if (parts.size() < count)
            return std::string(NameOf(kind)) + " needs " + std::to_string(count) + " numbers, found " +
                   std::to_string(parts.size());
        for (std::size_t i = 0; i < count; ++i) {
            const std::optional<std::int32_t> n = ParseInt(parts[i]);
            if (!n) return Quote(parts[i]) + " is not a whole number in the int32 range";
            out.push_back(*n);
        }
        return std::nullopt;
    }

    std::optional<std::string> ApplyKeyword(LineKind kind, std::string_view value,
                                            const std::vector<std::string_view>& parts) {
        std::vector<std::int32_t> n;
        switch (kind) {
        case LineKind::Mode: {
            // The undivided value is parsed, not its parts, so "MODE 1/2" is refused instead of
            // being read as 1.
            const std::optional<std::int32_t> v = ParseInt(value);
            if (!v) return "MODE needs one whole number, found " + Quote(value);
            // A number without an enumerator passes too; reading does not judge the goal.
            f_.target = static_cast<Target>(*v);
            return std::nullopt;
        }
        case LineKind::ColorLimit: {
            const std::optional<std::int32_t> v = ParseInt(value);
            if (!v) return "COLOR LIMIT needs one whole number, found " + Quote(value);
            f_.colorLimit = *v;
            return std::nullopt;
        }
        case LineKind::Size: {
            if (auto e = Numbers(kind, parts, 2, n)) return e;
            // Tested before the multiplication below, which keeps the product small and free of
            // negative sides. A refused size leaves the old grid and its dimensions in place.
            if (n[0] < 1 || n[0] > kMaxBoardSide || n[1] < 1 || n[1] > kMaxBoardSide)
                return "board size " + std::to_string(n[0]) + "/" + std::to_string(n[1]) + " outside 1.." +
                       std::to_string(kMaxBoardSide) + " per side";
            f_.maxCols = n[0];
            f_.maxRows = n[1];
            // Makes a fresh cell for each square, so nothing of an earlier grid remains, whether
            // it came from the previous level or from an earlier SIZE line.
            f_.levelSquaresFile.assign(static_cast<std::size_t>(n[0] * n[1]), SquareBlocks{});
            sizeSeen_ = true;
            return std::nullopt;
        }
        case LineKind::Limit:
            if (auto e = Numbers(kind, parts, 2, n)) return e;
            f_.limitType = static_cast<LIMIT>(n[0]);
            f_.Limit = n[1];
            return std::nullopt;
        case LineKind::Stars:
            if (auto e = Numbers(kind, parts, 3, n)) return e;
            f_.star1 = n[0];
            f_.star2 = n[1];
            f_.star3 = n[2];
            return std::nullopt;
        case LineKind::CollectCount:
            // The upper limit is tested first because the numbers are copied into a fixed array.
            // Passing the parts' own count to Numbers means it cannot find too few: one value sets
            // the first slot and leaves the second as it was, and a line without values changes
            // nothing.
            if (parts.size() > f_.ingrCountTarget.size()) return "more than two COLLECT COUNT values";
            if (auto e = Numbers(kind, parts, parts.size(), n)) return e;
            std::copy(n.begin(), n.end(), f_.ingrCountTarget.begin());
            return std::nullopt;
        // The goal asked for is the one in the fields at this moment, so the result depends on a
        // MODE line standing above this one. It also decides which of the two arrays the numbers
        // go to.
        case LineKind::CollectItems:
            // Stored, and so read, only for the two goals that have goal pieces.
            if (f_.target != Target::COLLECT && f_.target != Target::INGREDIENT) return std::nullopt;
            if (parts.size() > 2) return "more than two COLLECT ITEMS values";
            if (auto e = Numbers(kind, parts, parts.size(), n)) return e;
            for (std::size_t i = 0; i < n.size(); ++i) {
                if (f_.target == Target::COLLECT)
                    f_.collectItems[i] = static_cast<CollectItems>(n[i]);
                else
                    f_.ingrTarget[i] = static_cast<Ingredients>(n[i]);
            }
            return std::nullopt;
        // Apply sends these kinds elsewhere before it gets here; they are listed so that the
        // switch names each kind.
        case LineKind::LessonRow:
        case LineKind::Lesson:
        case LineKind::Grid:
            break;
        }
        return std::nullopt;
    }

    // Reads one row of cell tokens, the first digit being the square and the second its obstacle.
    // Rows are placed by counting them, not by their line number, so dropped empty lines between
    // them do not matter.
    LineOutcome ApplyGridRow(std::string_view line) {
        LineOutcome out;
        const std::vector<std::string_view> tokens = SplitNonEmpty(line, ' ');
        out.parts = tokens.size();
        if (!sizeSeen_) {
            out.abort = "grid row before the SIZE line";
            return out;
        }
        // The whole row is checked before any cell is written, so an aborted row leaves no trace.
        std::vector<SquareBlocks> cells;
        // Index of the row's first cell, row by row: with 9 columns, row 2 starts at 18. A row
        // that is too long runs on into the cells of the next row, which that row then writes
        // over.
        const std::size_t first = static_cast<std::size_t>(gridRow_) * static_cast<std::size_t>(f_.maxCols);
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            const std::string_view token = tokens[i];
            // Tested per token, so a row of blanks below the grid passes. On a 9 x 11 board the
            // last row starts at 90, and a tenth token there would need index 99, one past the
            // end.
            if (first + i >= f_.levelSquaresFile.size()) {
                out.abort = "more cells than SIZE " + std::to_string(f_.maxCols) + "/" +
                            std::to_string(f_.maxRows) + " holds";
                return out;
            }
            if (token.size() < 2) {
                out.abort = "token " + Quote(token) + " is shorter than two characters";
                return out;
            }
            const std::optional<std::int32_t> base = DigitOf(token[0]);
            const std::optional<std::int32_t> obstacle = DigitOf(token[1]);
            if (!base || !obstacle) {
                out.abort = "token " + Quote(token) + " does not begin with two digits";
                return out;
            }
            // "13" gives EMPTY with a WIREBLOCK on it. Characters after the second are not looked
            // at, and digits without a SquareTypes value, such as 9, are stored as they are.
            cells.push_back({static_cast<SquareTypes>(*base), static_cast<SquareTypes>(*obstacle)});
        }
        for (std::size_t i = 0; i < cells.size(); ++i)
            f_.levelSquaresFile[first + i] = cells[i];
        // A line of blanks has no tokens but is still counted, so it takes up a row and leaves
        // that row's cells as SIZE made them.
        ++gridRow_;
        return out;
    }

    // "LESSON kind c1 r1 c2 r2" starts a lesson; each "LESSON ROW tokens" adds a row to its board.
    // Kept as written: whether it fits the board is for the game and the checker to judge.
    void ApplyLesson(LineKind kind, std::string_view value) {
        // The list is emptied once, at the first lesson line of the text, so later lessons add to
        // it. This comes before the row is handled below, so that a LESSON ROW cannot be attached
        // to a lesson of the level played before.
        if (!lessonsCleared_) {
            f_.lessons.clear();
            lessonsCleared_ = true;
        }
        if (kind == LineKind::LessonRow) {
            // A row with no lesson above it is dropped without an abort; the checker reports it.
            if (!f_.lessons.empty()) f_.lessons.back().rows.emplace_back(Trim(value));
            return;
        }
        const std::vector<std::string_view> words = SplitNonEmpty(value, ' ');
        LevelLesson lesson;
        lesson.kind = words.empty() ? "" : std::string(words[0]);
        // A number that is missing or unreadable stays -1, which is off the board: "LESSON swap 3
        // 4 4" gives 3, 4, 4, -1. Words after the fourth number are ignored.
        lesson.move = {-1, -1, -1, -1};
        for (std::size_t i = 1; i < words.size() && i <= 4; ++i)
            lesson.move[i - 1] = ParseInt(words[i]).value_or(-1);
        // The number last given to SetLine, which must therefore be called before Apply.
        lesson.line = line_;
        f_.lessons.push_back(std::move(lesson));
    }

public:
    void SetLine(int line) { line_ = line; }
    // A text without lessons leaves none from the level played before.
    void Finish() {
        if (!lessonsCleared_) f_.lessons.clear();
    }

private:
    LevelFileFields& f_;
    bool lessonsCleared_ = false;
    int line_ = 0;
    bool sizeSeen_ = false;
    std::int64_t gridRow_ = 0; // wide: a file of many blank rows must not overflow it
};

} // namespace

// Applies the lines in order and stops at the first one that aborts. The fields are written
// directly, so what earlier lines set stays set even when the result is not ok. Values that no
// line mentions keep what the caller passed in, except the lessons.
LevelParseResult ParseLevelText(std::string_view text, LevelFileFields& fields) {
    LevelParseResult result;
    LevelReader reader(fields);
    for (const Line& line : SplitLines(text)) {
        reader.SetLine(line.number);
        LineOutcome outcome = reader.Apply(line.text);
        // Updated before the abort is looked at, so a failed result still tells whether a SIZE
        // line had been read.
        result.sizeLineSeen = reader.SizeSeen();
        if (outcome.abort) {
            result.ok = false;
            result.line = line.number;
            result.reason = std::move(*outcome.abort);
            // Needed on this way out too, or a text that fails before its first lesson would keep
            // the old lessons.
            reader.Finish();
            return result;
        }
        NoteLine(result.lines, outcome.kind, line.number);
    }
    reader.Finish();
    return result;
}

// Looks at lines beginning with MODE or LIMIT and skips the rest, so a faulty grid does not matter
// here. "COLOR LIMIT" is not mistaken for LIMIT because the word must start the line. The first
// unreadable value ends the search, and what was set before it stays.
void ParseLevelModeAndLimit(std::string_view text, Target& target, std::int32_t& limit) {
    for (const Line& line : SplitLines(text)) {
        if (line.text.starts_with("MODE")) {
            const std::optional<std::int32_t> v = ParseInt(RemoveAll(line.text, "MODE"));
            if (!v) return;
            target = static_cast<Target>(*v);
        } else if (line.text.starts_with("LIMIT")) {
            const std::string value = RemoveAll(line.text, "LIMIT");
            const std::vector<std::string_view> parts = SplitNonEmpty(Trim(value), '/');
            const std::optional<std::int32_t> v = parts.empty() ? std::nullopt : ParseInt(parts[0]);
            if (!v) return;
            limit = *v;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The designers' check.

namespace {

// The fallback after the switch is reachable, because MODE stores any whole number as a Target.
std::string TargetName(Target t) {
    switch (t) {
    case Target::SCORE:
        return "score";
    case Target::COLLECT:
        return "collect";
    case Target::INGREDIENT:
        return "ingredient";
    case Target::BLOCKS:
        return "blocks";
    }
    return "unknown";
}

// The digits of NONE, EMPTY, BLOCK and DOUBLEBLOCK; the other square types stand in the second
// digit.
bool KnownBase(std::int32_t d) {
    return d == 0 || d == 1 || d == 2 || d == 5;
}
// The digits of NONE, WIREBLOCK, SOLIDBLOCK, UNDESTROYABLE and THRIVING.
bool KnownObstacle(std::int32_t d) {
    return d == 0 || d == 3 || d == 4 || d == 6 || d == 7;
}
// How many "/" parts a line's reader takes; 0 where it takes them all (or has no parts).
std::size_t NumbersRead(LineKind kind) {
    // These must agree with the counts that ApplyKeyword passes to Numbers. The COLLECT lines need
    // no entry, since a third value there aborts the read instead of being ignored.
    switch (kind) {
    case LineKind::Size:
    case LineKind::Limit:
        return 2;
    case LineKind::Stars:
        return 3;
    default:
        return 0;
    }
}

// Checks one text through the same reader that the game uses, so both agree on what a line means.
// An object serves for one run: the fields, the first-line numbers and the reader's row count are
// not reset.
class LevelChecker {
public:
    // What a designer should tidy, then what refuses the level; in line order, whole-file last.
    std::vector<LevelProblem> Run(std::string_view text) {
        // The loop of ParseLevelText is repeated here because each line must be checked before the
        // next one can overwrite its values.
        LevelParseResult parse;
        for (const Line& line : SplitLines(text)) {
            reader_.SetLine(line.number);
            const LineOutcome outcome = reader_.Apply(line.text);
            parse.sizeLineSeen = reader_.SizeSeen();
            if (outcome.abort) {
                parse.ok = false;
                parse.line = line.number;
                parse.reason = *outcome.abort;
                // The reason is not added as a problem here; it travels in `parse` to the
                // playability check below.
                break;
            }
            NoteLine(parse.lines, outcome.kind, line.number);
            CheckLine(line, outcome);
        }
        reader_.Finish();
        // After an aborted read the lines below the stop are unknown, and these checks would
        // report them as missing.
        if (parse.ok) {
            CheckWholeFile();
            CheckLessons();
        }
        // A value that no line set is reported above as its missing line.
        const bool missingLines = std::any_of(problems_.begin(), problems_.end(),
                                              [](const LevelProblem& p) { return p.line == 0; });
        // Two filters apply: findings without a line are dropped when missing lines have already
        // been reported, and a finding equal to one in the list is not added twice.
        for (LevelProblem& p : CheckLevelPlayable(f_, parse))
            if (!(missingLines && p.line == 0) &&
                std::find(problems_.begin(), problems_.end(), p) == problems_.end())
                problems_.push_back(std::move(p));
        std::stable_sort(problems_.begin(), problems_.end(),
                         [](const LevelProblem& a, const LevelProblem& b) {
                             return (a.line == 0 ? std::numeric_limits<int>::max() : a.line) <
                                    (b.line == 0 ? std::numeric_limits<int>::max() : b.line);
                         });
        // A member is not moved by a plain return, so the move saves a copy; the list is left
        // unusable for a second run.
        return std::move(problems_);
    }

private:
    void Add(int line, std::string problem) { problems_.push_back({line, std::move(problem)}); }

    // Must run right after Apply, while the fields hold what this line has just set.
    void CheckLine(const Line& line, const LineOutcome& outcome) {
        if (outcome.kind == LineKind::Grid) {
            CheckGridRow(line);
            return;
        }
        if (outcome.kind == LineKind::LessonRow) {
            if (f_.lessons.empty()) Add(line.number, "LESSON ROW before any LESSON line");
            return;
        }
        if (outcome.kind == LineKind::Lesson) return; // a level may have several
        // Lines are numbered from 1, so 0 can mean that the keyword has not been seen. On a repeat
        // the first number is kept, so a third LIMIT line also points back to the first.
        int& first = firstLine_[static_cast<std::size_t>(outcome.kind)];
        if (first != 0) {
            std::string what = std::string(NameOf(outcome.kind)) + " given again (first on line " +
                               std::to_string(first) + ")";
            if (outcome.kind == LineKind::Size && reader_.GridRows() > 0)
                what += ": it discards the grid rows above";
            Add(line.number, what);
        } else {
            first = line.number;
        }
        const std::size_t used = NumbersRead(outcome.kind);
        if (used != 0 && outcome.parts > used)
            Add(line.number, std::string(NameOf(outcome.kind)) + " takes " + std::to_string(used) +
                                 " numbers; the rest is ignored");

        // What refuses the level (goal, limit, colours, star marks) is the playability check's.
        switch (outcome.kind) {
        case LineKind::Stars:
            // Equal marks are reported as well, such as 100/100/300.
            if (!(f_.star1 < f_.star2 && f_.star2 < f_.star3))
                Add(line.number, "star thresholds must ascend, found " + std::to_string(f_.star1) + "/" +
                                     std::to_string(f_.star2) + "/" + std::to_string(f_.star3));
            break;
        case LineKind::CollectCount:
            // Looks at the slots this line has set. More than two parts would have aborted the
            // read, so the index stays inside the array.
            for (std::size_t i = 0; i < outcome.parts; ++i)
                if (f_.ingrCountTarget[i] < 0)
                    Add(line.number, "COLLECT COUNT value " + std::to_string(i + 1) + " is negative");
            break;
        case LineKind::CollectItems:
            CheckCollectItems(line, outcome);
            break;
        default:
            break;
        }
    }

    // Whether a slot's wish can be met is the playability check's, with the slot's count; a value
    // out of range is worth a word even on a slot that counts nothing.
    void CheckCollectItems(const Line& line, const LineOutcome& outcome) {
        if (firstLine_[static_cast<std::size_t>(LineKind::Mode)] == 0)
            Add(line.number,
                "COLLECT ITEMS before the MODE line (read with the goal of the level played before)");
        if (f_.target == Target::COLLECT) {
            for (std::size_t i = 0; i < outcome.parts; ++i) {
                const auto v = static_cast<std::int32_t>(f_.collectItems[i]);
                if (v < 0 || v > kItemColorCount)
                    Add(line.number, "COLLECT ITEMS value " + std::to_string(v) + " outside 0.." +
                                         std::to_string(kItemColorCount) + " (0 none, 1.." +
                                         std::to_string(kItemColorCount) + " colour + 1)");
            }
        } else if (f_.target == Target::INGREDIENT) {
            for (std::size_t i = 0; i < outcome.parts; ++i) {
                const auto v = static_cast<std::int32_t>(f_.ingrTarget[i]);
                if (v < 0 || v > 2) Add(line.number, "ingredient " + std::to_string(v) + " outside 0..2");
            }
        } else {
            Add(line.number, "COLLECT ITEMS is ignored on a " + TargetName(f_.target) + " level");
        }
    }

    // Checks the shape of a row that the reader has already accepted, so what is found here does
    // not stop the read.
    void CheckGridRow(const Line& line) {
        const std::int64_t row = reader_.GridRows() - 1; // the reader has counted this row already
        std::vector<std::string_view> tokens = SplitNonEmpty(line.text, ' ');
        // A carriage return of a CR LF file ends the last token; the game never reads it.
        if (!tokens.empty() && tokens.back().ends_with('\r')) {
            tokens.back().remove_suffix(1);
            if (tokens.back().empty()) tokens.pop_back();
        }
        // A row with tokens this far down has aborted in the reader, so what arrives here is a
        // line of blanks below the grid.
        if (row >= f_.maxRows) {
            Add(line.number, "grid row " + std::to_string(row + 1) + " is beyond the " +
                                 std::to_string(f_.maxRows) + " rows of SIZE");
            return;
        }
        const auto cols = static_cast<std::size_t>(f_.maxCols);
        if (tokens.size() > cols)
            Add(line.number, "row has " + std::to_string(tokens.size()) + " cells, SIZE gives " +
                                 std::to_string(cols) + " columns (the rest runs into the next row)");
        else if (tokens.size() < cols)
            Add(line.number, "row has " + std::to_string(tokens.size()) + " cells, SIZE gives " +
                                 std::to_string(cols) + " columns");
        for (std::string_view token : tokens) {
            if (token.size() > 2) {
                Add(line.number, "token " + Quote(token) + " has more than two characters");
                continue;
            }
            // Subtracting without a test is fine because the reader has refused tokens that do not
            // begin with two digits.
            const std::int32_t base = token[0] - '0';
            const std::int32_t obstacle = token[1] - '0';
            // A chain, so each token gives at most one finding: "98" is reported for its base
            // digit and not also for its obstacle.
            if (!KnownBase(base))
                Add(line.number,
                    "unknown base digit in " + Quote(token) + " (0 hole, 1 cell, 2 block, 5 double)");
            else if (base == 0 && obstacle != 0)
                Add(line.number, "a hole takes no obstacle, found " + Quote(token));
            else if (!KnownObstacle(obstacle))
                Add(line.number, "unknown obstacle digit in " + Quote(token) +
                                     " (0 none, 3 wire, 4 solid, 6 indestructible, 7 thriving)");
        }
    }

    void CheckWholeFile() {
        const auto lineOf = [&](LineKind k) { return firstLine_[static_cast<std::size_t>(k)]; };
        const struct {
            LineKind kind;
            const char* carried;
        } needed[] = {{LineKind::Mode, "goal"},
                      {LineKind::Size, "grid"},
                      {LineKind::Limit, "limit"},
                      {LineKind::ColorLimit, "colour count"},
                      {LineKind::Stars, "stars"}};
        for (const auto& n : needed)
            if (lineOf(n.kind) == 0)
                Add(0, "no " + std::string(NameOf(n.kind)) + " line (the " + n.carried +
                           " of the level played before would stay)");
        // Without a SIZE line there is no grid to count rows against, and the checks below are
        // left out with it.
        if (lineOf(LineKind::Size) == 0) return;

        const int sizeLine = lineOf(LineKind::Size);
        // Only a shortage is reported here; rows beyond the grid are found as they are read. The
        // finding goes to the SIZE line, as there is no line to point at for a row that is absent.
        if (reader_.GridRows() < f_.maxRows)
            Add(sizeLine, "grid has " + std::to_string(reader_.GridRows()) + " rows, SIZE gives " +
                              std::to_string(f_.maxRows));

        if (f_.target == Target::COLLECT || f_.target == Target::INGREDIENT) NamedWithoutCount();
        if ((f_.target == Target::SCORE || f_.target == Target::BLOCKS) &&
            (f_.ingrCountTarget[0] > 0 || f_.ingrCountTarget[1] > 0))
            Add(lineOf(LineKind::CollectCount),
                "COLLECT COUNT shows a goal panel but counts for nothing on a " + TargetName(f_.target) +
                    " level");
    }

    // A slot that names what to collect but counts none shows an empty goal: likely a slip.
    void NamedWithoutCount() {
        // The finding goes to the COLLECT COUNT line, where the number belongs, or to the COLLECT
        // ITEMS line when there is no such line.
        const int countLine = firstLine_[static_cast<std::size_t>(LineKind::CollectCount)];
        const int itemsLine = firstLine_[static_cast<std::size_t>(LineKind::CollectItems)];
        const bool colours = f_.target == Target::COLLECT;
        for (std::size_t s = 0; s < 2; ++s) {
            const std::int32_t what = colours ? static_cast<std::int32_t>(f_.collectItems[s])
                                              : static_cast<std::int32_t>(f_.ingrTarget[s]);
            if (f_.ingrCountTarget[s] <= 0 && what != 0)
                Add(countLine ? countLine : itemsLine,
                    "goal slot " + std::to_string(s + 1) + " names what to collect but no count above 0");
        }
    }

    // Each lesson names a known kind, shows a swap of two neighbouring items, and gives one row of
    // items for every board row, each on a cell that can hold it.
    void CheckLessons() {
        const std::int32_t cols = f_.maxCols, rows = f_.maxRows;
        // Solid, indestructible and thriving blocks fill their cell: no item stands in it.
        auto cellHoldsItem = [&](std::int32_t c, std::int32_t r) {
            // Column plus row times columns, the same order in which the reader fills the grid.
            const auto& cell = f_.levelSquaresFile[static_cast<std::size_t>(c + r * cols)];
            if (!cell || cell->block == SquareTypes::NONE) return false;
            const auto o = static_cast<std::int32_t>(cell->obstacle);
            // Wire, obstacle 3, is not in the list, so a wired cell may hold an item.
            return o != 4 && o != 6 && o != 7;
        };
        for (const LevelLesson& l : f_.lessons) {
            const auto& kinds = LessonKinds();
            if (std::find(kinds.begin(), kinds.end(), l.kind) == kinds.end()) {
                std::string known;
                for (std::string_view k : kinds)
                    known += (known.empty() ? "" : ", ") + std::string(k);
                Add(l.line, "unknown lesson " + Quote(l.kind) + " (" + known + ")");
            }
            const auto& m = l.move;
            const bool inside = m[0] >= 0 && m[0] < cols && m[1] >= 0 && m[1] < rows && m[2] >= 0 &&
                                m[2] < cols && m[3] >= 0 && m[3] < rows;
            // The distance is measured once all four numbers are on the board. Column and row
            // differences are added and must make 1: 3 4 to 4 4 gives 1 + 0, while a diagonal step
            // gives 2 and the same cell twice gives 0.
            if (!inside) {
                Add(l.line, "a LESSON needs the swap it shows as four cell numbers on the board: column row "
                            "column row");
            } else if (std::abs(m[0] - m[2]) + std::abs(m[1] - m[3]) != 1) {
                Add(l.line, "the lesson's swap is not between two neighbouring cells");
            }
            // With the wrong number of rows, tokens could not be matched to cells, so the rest of
            // this lesson is skipped.
            if (static_cast<std::int32_t>(l.rows.size()) != rows) {
                Add(l.line, "the lesson has " + std::to_string(l.rows.size()) +
                                " LESSON ROW lines; the board has " + std::to_string(rows) + " rows");
                continue;
            }
            // Lessons are checked even when the file has no SIZE line; this keeps cellHoldsItem
            // from indexing a grid of another size.
            if (f_.levelSquaresFile.size() != static_cast<std::size_t>(cols * rows)) continue;
            std::vector<std::optional<ItemToken>> items;
            for (std::int32_t r = 0; r < rows; ++r) {
                const std::vector<std::string_view> tokens =
                    SplitNonEmpty(l.rows[static_cast<std::size_t>(r)], ' ');
                const int at = l.line + 1 + r;
                if (static_cast<std::int32_t>(tokens.size()) != cols) {
                    Add(at, "LESSON ROW has " + std::to_string(tokens.size()) + " items; the board has " +
                                std::to_string(cols) + " columns");
                    // Marks the whole board as unknown, so the swap check below finds no item to
                    // judge after a row of the wrong length.
                    items.assign(static_cast<std::size_t>(cols * rows), std::nullopt);
                    break;
                }
                for (std::int32_t c = 0; c < cols; ++c) {
                    const std::optional<ItemToken> t = ParseItemToken(tokens[static_cast<std::size_t>(c)]);
                    if (!t)
                        Add(at, "unknown lesson item " + Quote(tokens[static_cast<std::size_t>(c)]) +
                                    " (. 0-5 <c>H <c>V <c>P B I1 I2)");
                    else if (!t->empty && !cellHoldsItem(c, r))
                        Add(at, "lesson item in column " + std::to_string(c) +
                                    " stands on a cell that holds none");
                    // An unreadable token is stored as well, without a value, so that later items
                    // keep their index.
                    items.push_back(t);
                }
            }
            if (inside && items.size() == static_cast<std::size_t>(cols * rows))
                for (int k = 0; k < 2; ++k) {
                    // Each round takes one column and row pair of the move: with 9 columns, 3 4 4
                    // 4 looks up 3 + 4 * 9 = 39 and then 40. An unknown item gives no finding, as
                    // its token has been reported already.
                    const auto& t = items[static_cast<std::size_t>(m[2 * k] + m[2 * k + 1] * cols)];
                    if (t && t->empty) Add(l.line, "the lesson's swap moves an empty cell");
                }
        }
    }

    // Must be declared before the reader, which is built with a reference to it.
    LevelFileFields f_; // a fresh start: what the game has before its first level
    LevelReader reader_{f_};
    // One place for each LineKind, holding the line where that keyword first stood, or 0.
    std::array<int, 10> firstLine_{};
    std::vector<LevelProblem> problems_;
};

} // namespace

// A new checker for each text, so nothing carries over from one check to the next.
std::vector<LevelProblem> CheckLevelText(std::string_view text) {
    return LevelChecker{}.Run(text);
}

} // namespace mb
