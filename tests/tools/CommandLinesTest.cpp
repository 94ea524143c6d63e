// Every tool refuses a bad argument before doing anything: a line that says what is wrong, its
// usage line, and status 2. Numbers are read whole and within range, never in part.
#include "support/Subprocess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mb {
namespace {

// One row of the table below. The name becomes part of the test's name, so it has to be unique and
// made of letters and digits.
struct BadCommandLine {
    const char* name;
    std::vector<std::string> argv; // the program first
    const char* reason;            // part of the line before the usage line
};

// GoogleTest finds this overload through the type's namespace and uses it in failure messages.
// Without it a failing row would be shown as raw bytes.
void PrintTo(const BadCommandLine& c, std::ostream* os) {
    *os << c.name;
}

// The paths come from the build as macros. These strings must stay above the table: objects at
// namespace scope in one source file are initialised from top to bottom, and the table copies
// them.
const std::string kGame = MOONBROOK_GAME_EXE, kMonkey = MOONBROOK_MONKEY_EXE, kBot = MOONBROOK_BOT_EXE,
                  kLevels = MOONBROOK_LEVELS_EXE, kSounds = MOONBROOK_SOUNDS_EXE,
                  kPlaytest = MOONBROOK_PLAYTEST_EXE;

// A row breaks one thing, and any other option in it is good, so the message can be tied to that
// fault. The numbers cover zero, a sign, a tail such as "3x", hexadecimal, nan, inf and a seed too
// large for 64 bits, because the usual conversion functions accept part of such text or give it a
// value.
const BadCommandLine kBadCommandLines[] = {
    {"MonkeySeedsNotANumber", {kMonkey, "--seeds", "abc"}, "--seeds needs a whole number from 1 to 100000"},
    {"MonkeySeedsZero", {kMonkey, "--seeds", "0"}, "--seeds needs"},
    {"MonkeySeedsWithATail", {kMonkey, "--seeds", "3x"}, "--seeds needs"},
    {"MonkeySecondsNotANumber", {kMonkey, "--seconds", "soon"}, "--seconds needs a number"},
    {"MonkeySecondsNaN", {kMonkey, "--seconds", "nan"}, "--seconds needs"},
    {"MonkeySecondsHex", {kMonkey, "--seconds", "0x10"}, "--seconds needs"},
    {"MonkeySecondsZero", {kMonkey, "--seconds", "0"}, "--seconds needs"},
    {"MonkeyFirstNegative", {kMonkey, "--first", "-1"}, "--first needs a seed"},
    {"MonkeyNoValue", {kMonkey, "--seeds"}, "--seeds needs a value"},
    {"MonkeyUnknown", {kMonkey, "--fast"}, "unknown option '--fast'"},
    {"BotLevelNotANumber", {kBot, "--level", "one"}, "--level needs a level number"},
    {"BotLevelZero", {kBot, "--level", "0"}, "--level needs a level number"},
    {"BotSeedOverflow", {kBot, "--level", "1", "--seed", "99999999999999999999999"}, "--seed needs"},
    {"BotThinkInfinite", {kBot, "--level", "1", "--think", "inf"}, "--think needs seconds"},
    {"BotNoLevel", {kBot}, "--level is required"},
    {"PlaytestRunsZero", {kPlaytest, "--runs", "0"}, "bad value '0' for --runs"},
    {"PlaytestRunsWithATail", {kPlaytest, "--runs", "5x"}, "bad value '5x' for --runs"},
    {"PlaytestThinkHex", {kPlaytest, "--thinks", "0x2"}, "bad value '0x2' for --thinks"},
    {"PlaytestShardPastTheEnd", {kPlaytest, "--shard", "5/4"}, "bad value '5/4' for --shard"},
    {"PlaytestMergeNoShards", {kPlaytest, "merge", "--out", "x"}, "at least one shard folder"},
    {"PlaytestCalibrateNoGames", {kPlaytest, "calibrate"}, "no recorded games given"},
    {"PlaytestVerifyJobsZero", {kPlaytest, "verify", "--jobs", "0", "x"}, "--jobs needs a count"},
    {"LevelsNoCommand", {kLevels}, ""},
    {"LevelsUnknownCommand", {kLevels, "fix", "assets"}, ""},
    {"SoundsRateZero", {kSounds, "out", "--rate", "0"}, "--rate needs a whole number from 8000 to 96000"},
    {"SoundsRateWithATail", {kSounds, "out", "--rate", "44100Hz"}, "--rate needs"},
    {"GameSeedNotANumber", {kGame, "--headless", "--seed", "x1"}, "--seed needs a whole number"},
    {"GameSeedNegative", {kGame, "--headless", "--seed", "-1"}, "--seed needs a whole number"},
    {"GameUnknown", {kGame, "--window-size", "2"}, "unknown option '--window-size'"},
};

class ToolCommandLine : public testing::TestWithParam<BadCommandLine> {};

TEST_P(ToolCommandLine, IsRefusedWithAUsageLineAndStatusTwo) {
    const BadCommandLine& c = GetParam();
    const test::Child child = test::RunToEnd(c.argv);
    // The status means something only if the process was started, so this is checked first.
    ASSERT_GT(child.pid, 0) << c.argv[0];
    // The exit code can be read only from a process that ended by itself. One killed by a signal
    // stops here and shows what it had printed.
    ASSERT_TRUE(WIFEXITED(child.status)) << child.stderrText;
    EXPECT_EQ(WEXITSTATUS(child.status), 2) << child.stderrText;
    EXPECT_NE(child.stderrText.find(c.reason), std::string::npos) << child.stderrText;
    // The usage line is looked for apart from the reason, so a tool that prints just one of the
    // two fails.
    EXPECT_NE(child.stderrText.find("usage: "), std::string::npos) << child.stderrText;
    EXPECT_TRUE(child.stdoutText.empty()) << child.stdoutText; // nothing was run
}

// Makes one test per row, with names such as
// Tools/ToolCommandLine.IsRefusedWithAUsageLineAndStatusTwo/BotNoLevel, so that a single row can
// be run with a filter.
INSTANTIATE_TEST_SUITE_P(Tools, ToolCommandLine, testing::ValuesIn(kBadCommandLines),
                         [](const testing::TestParamInfo<BadCommandLine>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace mb
