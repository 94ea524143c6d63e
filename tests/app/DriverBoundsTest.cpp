// What a script may ask of the driver is bounded: each line out of range fails with a clear reason
// on its own line number instead of running for hours, overflowing or growing the stack.
#include "support/GameFixture.h"
#include "support/ResourceLimits.h"

#include "platform/Clock.h"

#include <string>

namespace mb {
namespace {

using test::GameFixture;

// Sends the driver numbers, nesting and writes at or past their limits, and checks both the
// refusal and the state left behind. Failures come back from the script run as a line and a
// reason, or as plain text through TryRun. Most checks then read the engine's clock, its frame
// count or the dump, since a refusal alone would not show that nothing was applied. Clock steps
// within one test build on each other, so their order matters.
class DriverBounds : public GameFixture {
protected:
    DateTime Now() { return engine->clock().Now(); }
};

TEST_F(DriverBounds, RefusesCountsAndSecondsOutOfRangeWithTheirLine) {
    struct Case {
        std::string line;
        const char* reason;
    };
    // Frames and seconds share one ceiling: at 60 frames a second, 216000 frames are 3600 seconds.
    // The hex, nan and inf entries are forms that strtod would accept, so they need a refusal of
    // their own. 2147483648 is one above the largest 32-bit integer, and 1e39 is above the largest
    // 32-bit float, about 3.4e38.
    const Case cases[] = {
        {"frames 216001", "frames: expected a whole number from 0 to 216000"},
        {"frames 99999999999999999999", "frames: expected"},
        {"frames -1", "frames: expected"},
        {"frames 0x10", "frames: expected"},
        {"wait 0x10", "wait: expected seconds, a number from 0 to 3600"},
        {"wait 3601", "wait: expected seconds"},
        {"wait 1e400", "wait: expected seconds"},
        {"wait nan", "wait: expected seconds"},
        {"wait inf", "wait: expected seconds"},
        {"wait -1", "wait: expected seconds"},
        {"state Playing 1e9", "state: expected a state name and optional seconds, a number from 0 to 3600"},
        {"state Playing 0x1e", "state: expected"},
        {"settle 86400", "settle: expected optional seconds"},
        {"clock +10000000000000", "clock +SECONDS: expected a number from 0 to"},
        {"clock +inf", "clock +SECONDS: expected"},
        {"clock +nan", "clock +SECONDS: expected"},
        {"clock +0x10", "clock +SECONDS: expected"},
        {"clock +-5", "clock +SECONDS: expected"},
        {"pref set Gems int 2147483648", "pref set: not a 32-bit integer"},
        {"pref set Gems float 1e39", "pref set: not a 32-bit float"},
        {"pref set Gems float 0x10", "pref set: not a 32-bit float"},
        {"tap 99999999999 0", "tap: expected C R"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const DateTime before = Now();
        // The bad line sits between two good ones, so a reported line of 2 shows that counting
        // starts at 1 and includes the line already run.
        auto fail = driver->Run(ParseScript("frames 1\n" + c.line + "\nframes 1\n"));
        ASSERT_TRUE(fail);
        EXPECT_EQ(fail->line, 2);
        EXPECT_NE(fail->reason.find(c.reason), std::string::npos) << fail->reason;
        EXPECT_EQ(Now(), before);
    }
}

TEST_F(DriverBounds, NestedTryIsBoundedAndItsRefusalIsNotSwallowed) {
    std::string deep;
    for (int i = 0; i < 20000; ++i)
        deep += "try ";
    // A try normally swallows the failure of its command. Here the failure must still reach the
    // caller, or a line nested too deep would pass unnoticed.
    auto fail = driver->Run(ParseScript("frames 1\n" + deep + "frames 1\n"));
    ASSERT_TRUE(fail);
    EXPECT_EQ(fail->line, 2);
    EXPECT_NE(fail->reason.find("try: nested 20000 deep; at most 8"), std::string::npos) << fail->reason;
    // Within the bound, a nested try is a try.
    const auto frames = engine->time().frameCount;
    // Only the first line advances frames. The refused click in the second is swallowed and adds
    // none, hence exactly 2 more.
    Run("try try try frames 2\ntry try click Nowhere/Button");
    EXPECT_EQ(engine->time().frameCount, frames + 2);
    EXPECT_TRUE(TryRun("try try try"));
}

TEST_F(DriverBounds, TheClockMovesFarButNeverWrapsOrPassesTheLastDate) {
    const DateTime start = Now();
    // Two steps of 285 years each, once an overflow of the clock's count.
    Run("clock +9e9\nclock +9e9");
    EXPECT_EQ(Now(), start.AddSeconds(18'000'000'000));
    EXPECT_GT(Now().year, 2500);
    // Right up to the last moment the clock's text can hold, and not a second past it.
    const double room = static_cast<double>(DateTime::Last().ToSeconds() - Now().ToSeconds());
    // The cast makes to_string print a whole number; for a double it would add six decimals.
    Run("clock +" + std::to_string(static_cast<long long>(room)));
    EXPECT_EQ(Now(), DateTime::Last());
    // An explicit step past the end is refused, whereas the 120 frames run below are accepted and
    // leave the clock where it is.
    auto fail = TryRun("clock +1");
    ASSERT_TRUE(fail);
    EXPECT_NE(fail->find("the clock stops at 12/31/9999 23:59:59"), std::string::npos) << *fail;
    // Frames still run at the end of time; the clock stays there.
    Run("frames 120");
    EXPECT_EQ(Now(), DateTime::Last());
    // The clock can be set back from the end. The half second of the 1.5 step must be kept: with
    // 30 frames, another 0.5, it makes exactly 2 seconds.
    Run("clock set 01/01/2030 12:00:00\nclock +1.5\nframes 30");
    EXPECT_EQ(Now(), (DateTime{2030, 1, 1, 12, 0, 2}));
}

TEST_F(DriverBounds, FloatsThatAreNoJsonNumberAreWrittenAsStrings) {
    Run("pref set Odd float nan\npref set Big float inf\npref set Small float -inf\npref set Fine float 0.5\n"
        "frames 1");
    const std::string dump = Dump();
    EXPECT_NE(dump.find("\"Odd\":\"NaN\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"Big\":\"Infinity\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"Small\":\"-Infinity\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"Fine\":0.5"), std::string::npos) << dump;
    // Each pattern has the value directly after the colon, so the quoted forms above do not match.
    // JSON has no such bare values, and one of them would make the whole dump unreadable to a
    // strict parser.
    for (const char* bare : {":nan", ":inf", ":-inf", ":NaN", ":Infinity"})
        EXPECT_EQ(dump.find(bare), std::string::npos) << bare << "\n" << dump;
}

TEST_F(DriverBounds, APrefThatCouldNotBeStoredFailsItsLine) {
    Run("pref set Gems int 5");
    std::optional<std::string> set, del;
    {
        // The limit lasts only for this block. Both results are kept outside it, so the checks and
        // the final write, which must succeed again, run without it.
        test::ScopedFileSizeLimit full(8); // a full disk
        set = TryRun("pref set Gems int 6");
        del = TryRun("pref del Gems");
    }
    ASSERT_TRUE(set);
    EXPECT_NE(set->find("pref set: Gems is set in memory but not stored: cannot write"), std::string::npos)
        << *set;
    ASSERT_TRUE(del);
    EXPECT_NE(del->find("pref del: Gems is deleted in memory but not on disk"), std::string::npos) << *del;
    Run("pref set Gems int 7");
}

} // namespace
} // namespace mb
