// The bot's command line and the result line its workers report.
#include "Bot.h"
#include "BotCommandLine.h"

#include <gtest/gtest.h>

namespace mb::bot {
namespace {

// The two results cover both ends of the format: one gives nearly every field a value of its own,
// the other sets only a level and an error and leaves the rest at their defaults.
TEST(BotResult, CsvLineRoundTrips) {
    GameResult won;
    won.level = 12;
    // The largest 64-bit unsigned value: reading the seed through a signed integer or a double
    // would not bring it back exactly.
    won.seed = 18446744073709551615ull;
    won.strength = Strength::Lookahead;
    won.think = 1.5;
    won.outcome = Outcome::Won;
    won.stars = 3;
    won.score = 5120;
    won.goalScore = 3300;
    won.limitType = LIMIT::TIME;
    won.left = 17;
    won.moves = 31;
    // Seconds are written with two decimals, so 73.25 comes back exactly, where 73.251 would lose
    // its last digit.
    won.seconds = 73.25;
    GameResult failed;
    failed.level = 3;
    failed.error = "the board did not settle";
    for (const GameResult& r : {won, failed}) {
        const std::string line = ToCsv(r);
        EXPECT_EQ(line.find('\n'), std::string::npos);
        const std::optional<GameResult> back = FromCsv(line);
        ASSERT_TRUE(back) << line;
        EXPECT_EQ(*back, r) << line;
    }
    // The round trip alone would still pass if writer and reader swapped the same two columns, so
    // the exact text pins their order. The closing comma is the empty error field.
    EXPECT_EQ(ToCsv(won), "12,18446744073709551615,lookahead,1.5,won,3,5120,3300,seconds,17,31,73.25,");
    EXPECT_EQ(ToCsv(failed), "3,0,goal,,error,0,0,0,moves,0,0,0.00,the board did not settle")
        << "no pace on a level without a clock";
}

// The format has no quoting, so the text is changed for good: each comma, quote and line break
// becomes one semicolon. The quote and comma after swap thus give two in a row.
TEST(BotResult, ErrorTextStaysOneField) {
    GameResult r;
    r.error = "line 3: \"swap\", then\nsettle";
    const std::optional<GameResult> back = FromCsv(ToCsv(r));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->error, "line 3: ;swap;; then;settle");
}

TEST(BotResult, MalformedLinesAreRejected) {
    // The well-formed line the bad ones are varied from. It must parse, or the rejections below
    // would prove nothing. Its fourth field, the pace, may be blank.
    ASSERT_TRUE(FromCsv("1,1,goal,,won,3,100,90,moves,2,10,1.0,"));
    // The column header is refused like any other bad line. A blank pace is allowed but 0 is not,
    // a blank goal score or time is refused, and so is nan, though common number parsers accept
    // it. The last line lacks the strength and pace columns, leaving 11 fields of 13.
    for (const char* line :
         {"", "level,seed,strength,think,outcome,stars,score,goal_score,limit,left,moves,seconds,error",
          "1,1,goal,,won,3,100,90,moves,2,10", "1,1,goal,,tied,3,100,90,moves,2,10,1.0,",
          "1,1,goal,,won,3,100,90,turns,2,10,1.0,", "1,x,goal,,won,3,100,90,moves,2,10,1.0,",
          "1,1,goal,,won,3,100,,moves,2,10,1.0,", "1,1,goal,,won,3,100,90,moves,2,10,,",
          "1,1,goal,,won,3,100,90,moves,2,10,nan,", "1,1,expert,,won,3,100,90,moves,2,10,1.0,",
          "1,1,goal,0,won,3,100,90,moves,2,10,1.0,", "1,1,goal,fast,won,3,100,90,moves,2,10,1.0,",
          "1,1,won,3,100,90,moves,2,10,1.0,"})
        EXPECT_FALSE(FromCsv(line)) << line;
}

TEST(BotCommandLine, ReadsEveryOption) {
    BotRequest r;
    std::string error;
    ASSERT_TRUE(ParseBotArgs({"--level", "7", "--levels", "/tmp/lv", "--seed", "42", "--continues", "2",
                              "--boost", "ExtraMoves", "--think", "1.5", "--strength", "random"},
                             r, error))
        << error;
    EXPECT_EQ(r.level, 7);
    EXPECT_EQ(r.levels, "/tmp/lv");
    EXPECT_EQ(r.options.seed, 42u);
    EXPECT_EQ(r.options.continues, 2);
    EXPECT_EQ(r.options.boosts, std::vector<BoostType>{BoostType::ExtraMoves});
    EXPECT_DOUBLE_EQ(r.options.thinkSeconds, 1.5);
    EXPECT_EQ(r.options.strength, Strength::Random);

    // A fresh request, since the first one already holds the values parsed above.
    BotRequest defaults;
    ASSERT_TRUE(ParseBotArgs({"--level", "1"}, defaults, error));
    EXPECT_EQ(defaults.options.continues, 0) << "buys nothing unless told to";
    EXPECT_TRUE(defaults.options.boosts.empty()) << "uses no boosts unless told to";
    // Only the last path component is compared, so the test does not depend on where the folder
    // lies.
    EXPECT_EQ(defaults.levels.filename(), "Levels");
    EXPECT_EQ(defaults.options.strength, Strength::Goal) << "the bot the levels were tuned with";
}

TEST(BotCommandLine, RejectsBadOptions) {
    // A level is required and starts at 1. Strength names are case-sensitive, and inf is refused
    // although it reads as a number. The unknown option is tried with and without a value, so that
    // it fails for its name and not just for a missing value.
    const std::vector<std::vector<std::string>> bad = {{},
                                                       {"--seed", "1"},
                                                       {"--level"},
                                                       {"--level", "0"},
                                                       {"--level", "x"},
                                                       {"--level", "1", "--seed", "-1"},
                                                       {"--level", "1", "--continues", "-2"},
                                                       {"--level", "1", "--boost", "Bomb"},
                                                       {"--level", "1", "--boost", "Nothing"},
                                                       {"--level", "1", "--think", "-1"},
                                                       {"--level", "1", "--think", "inf"},
                                                       {"--level", "1", "--strength", "Goal"},
                                                       {"--level", "1", "--strength"},
                                                       {"--level", "1", "--fast"},
                                                       {"--level", "1", "--fast", "yes"}};
    for (const auto& args : bad) {
        BotRequest r;
        // Declared anew for each case, so a message left by an earlier one cannot satisfy the
        // check that every refusal gives a reason.
        std::string error;
        EXPECT_FALSE(ParseBotArgs(args, r, error)) << testing::PrintToString(args);
        EXPECT_FALSE(error.empty()) << testing::PrintToString(args);
    }
}

} // namespace
} // namespace mb::bot
