// Damaged files on the real scene: a level file cut short, a stored-settings file that cannot be
// read, a board snapshot with text in it. Each one gives one log line, the game goes on, and no
// other stored value is lost.
#include "support/GameFixture.h"

#include "board/LevelDebugger.h"
#include "flow/Item.h"
#include "flow/Square.h"
#include "platform/Settings.h"
#include "profile/InitScript.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

namespace mb {
namespace {

namespace fs = std::filesystem;
using test::GameFixture;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

int CountLines(const std::vector<std::string>& lines, std::string_view part) {
    return static_cast<int>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines)
        all += "\n  " + l;
    return all;
}

// A player who has been at it a while: gems, lives and boosts of their own, stars and best scores
// on the levels around the one whose file is damaged.
const std::vector<std::pair<std::string, int>> kProgress = {
    {"Lauched", 1},
    {"Gems", 33},
    {"Lifes", 3},
    {"Music", 1},
    {"Sound", 1},
    {"Stripes", 2},
    {"Score1", 1234},
    {"Score3", 2500},
    {"Level.001.StarsCount", 2},
    {"Level.003.StarsCount", 3},
};

std::string ProgressPrefs() {
    std::string s;
    for (const auto& [key, value] : kProgress)
        s += "pref set " + key + " int " + std::to_string(value) + "\n";
    return s;
}

// ---------------------------------------------------------------------------------------------
// A level file cut short.

// The whole file, and what board construction makes of each of its tokens.
const std::string kLevel = "MODE 0\nSIZE 5/4\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 500/1000/1500\n"
                           "10 10 20 10 10\n10 13 50 14 10\n00 10 10 10 00\n16 10 17 10 16\n";
constexpr SquareTypes E = SquareTypes::EMPTY, B = SquareTypes::BLOCK, W = SquareTypes::WIREBLOCK,
                      S = SquareTypes::SOLIDBLOCK, N = SquareTypes::NONE, U = SquareTypes::UNDESTROYABLE,
                      T = SquareTypes::THRIVING;
constexpr SquareTypes kLevelCells[20] = {E, E, B, E, E, E, W, B, S, E, N, E, E, E, N, U, E, T, E, U};

struct LevelCut {
    const char* name;
    std::string_view cutBefore; // the file ends just before the first occurrence of this text
    const char* problem;        // the one log line that explains it, or nullptr for none
    int cellsRead;              // -1: back to the map; else cells taken from the file, the rest plain
};

const LevelCut kLevelCuts[] = {
    {"InsideTheModeLine", " 0\nSIZE", "Level 2, line 1: MODE needs one whole number", -1},
    {"InsideTheSizeLine", "4\nLIMIT", "Level 2, line 2: SIZE needs 2 numbers, found 1", -1},
    // The board's size is known, but on a fresh start nothing has said how many colours it has.
    {"InsideTheLimitLine", "20\nCOLOR", "Level 2, line 3: LIMIT needs 2 numbers, found 1", -1},
    {"RightAfterTheSizeLine", "LIMIT", "Level 2: its colour count is 0", -1},
    // A load that stops part-way is not played as what was read before the fault.
    {"InsideTheStarsLine", "00/1500", "Level 2, line 5: STARS needs 3 numbers, found 2", -1},
    {"InsideATokenOfTheSecondRow", "0 14 10\n00", "Level 2, line 7: token '5' is shorter", -1},
    {"InsideTheLastToken", "6\n", "Level 2, line 9: token '1' is shorter", -1},
    // Nothing tells this one from a level that leaves its last cells plain.
    {"BetweenTokensOfTheLastRow", "10 16\n", nullptr, 18},
};

void PrintTo(const LevelCut& c, std::ostream* os) {
    *os << c.name;
}

class DamagedLevelFile : public GameFixture, public testing::WithParamInterface<LevelCut> {};

TEST_P(DamagedLevelFile, GivesOneLineAndEitherPlaysWhatItReadOrReturnsToTheMap) {
    const LevelCut& c = GetParam();
    const std::size_t cut = kLevel.find(c.cutBefore);
    ASSERT_NE(cut, std::string::npos);
    WriteLevel(1, kLevel);
    WriteLevel(2, kLevel.substr(0, cut));
    WriteLevel(3, kLevel);
    const bool plays = c.cellsRead >= 0;

    // Chosen on the map as a player would, so the file is read at selection and at preparation.
    Run(ProgressPrefs() + "frames 30\nselect 2\nui MenuPlay Play\n" +
        (plays ? "state Playing 10\n" : "frames 120\n"));

    const std::vector<std::string> log = engine->log().All();
    if (c.problem) {
        EXPECT_EQ(CountLines(log, c.problem), 1) << Joined(log);
    }
    const int backToMap = CountLines(log, "Level 2 cannot be played");
    EXPECT_EQ(backToMap, plays ? 0 : 1) << Joined(log);
    EXPECT_EQ(CountLines(log, "Level 2"), (c.problem ? 1 : 0) + backToMap) << Joined(log);

    if (plays) {
        ASSERT_EQ(lm().gameStatus(), GameState::Playing) << Dump();
        ASSERT_EQ(lm().maxCols * lm().maxRows, 20);
        for (int i = 0; i < 20; ++i) {
            const Square* sq = lm().GetSquare(i % 5, i / 5);
            ASSERT_NE(sq, nullptr) << "cell " << i;
            EXPECT_EQ(sq->type, i < c.cellsRead ? kLevelCells[i] : SquareTypes::EMPTY) << "cell " << i;
        }
    } else {
        EXPECT_EQ(lm().gameStatus(), GameState::Map);
        EXPECT_TRUE(lm().GameField->children().empty()) << "squares left on the field";
        // The player is told why, and the message closes like any popup.
        EXPECT_EQ(Popups(), Names{"LevelRefused"});
        Run("ui LevelRefused CloseMenu\nframes 30");
        EXPECT_EQ(Popups(), Names{}) << "a popup stays open";
        // A level that could not be played costs no life.
        EXPECT_EQ(InitScript::lifes(), 3);
        EXPECT_EQ(engine->settings().GetInt("Lifes"), 3);
        // The game is not stuck: another level plays.
        Run("select 1\nui MenuPlay Play\nstate Playing 10");
        EXPECT_EQ(lm().currentLevel, 1);
    }

    // One level has been played either way, at the price of one life; nothing else changed.
    const auto expectProgress = [&](const char* when) {
        SCOPED_TRACE(when);
        for (const auto& [key, value] : kProgress)
            EXPECT_EQ(engine->settings().GetInt(key, -1), key == "Lifes" ? 2 : value) << key;
    };
    expectProgress("in play");
    Make(1); // a restart reads it all back from the disk
    expectProgress("after a restart");
}

INSTANTIATE_TEST_SUITE_P(Cuts, DamagedLevelFile, testing::ValuesIn(kLevelCuts),
                         [](const testing::TestParamInfo<LevelCut>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------------------------
// A stored-settings file that cannot be read at start-up.

enum class Damage { Content, Directory, SymlinkLoop };

struct StoreDamage {
    const char* name;
    Damage damage;
    // For Content: the damaged bytes made from the good file the game wrote.
    std::string (*make)(const std::string& good);
};

std::string Upto(const std::string& good, std::string_view text, std::size_t extra = 0) {
    const std::size_t at = good.find(text);
    return at == std::string::npos ? "missing " + std::string(text) : good.substr(0, at + extra);
}

const StoreDamage kStoreDamages[] = {
    {"CutInsideTheHeader", Damage::Content, [](const std::string& g) { return g.substr(0, 10); }},
    {"CutInsideAnEntry", Damage::Content, [](const std::string& g) { return Upto(g, "i Gems 33", 8); }},
    {"CutBeforeTheEndMarker", Damage::Content, [](const std::string& g) { return Upto(g, "end "); }},
    {"CutInsideTheEndMarker", Damage::Content,
     [](const std::string& g) { return g.substr(0, g.size() - 1); }},
    {"Empty", Damage::Content, [](const std::string&) { return std::string(); }},
    {"Garbage", Damage::Content,
     [](const std::string& g) {
         std::string bytes(g.size(), '\0');
         for (std::size_t i = 0; i < bytes.size(); ++i)
             bytes[i] = static_cast<char>((i * 37 + 11) % 256);
         return bytes;
     }},
    // Looks like settings, so nothing of it may be taken as such.
    {"SomeOtherTextFile", Damage::Content,
     [](const std::string&) { return std::string("Gems=99999\nLifes=99\n"); }},
    {"DirectoryInItsPlace", Damage::Directory, nullptr},
    {"LinkToItself", Damage::SymlinkLoop, nullptr},
};

void PrintTo(const StoreDamage& c, std::ostream* os) {
    *os << c.name;
}

class DamagedSettingsFile : public GameFixture, public testing::WithParamInterface<StoreDamage> {
protected:
    fs::path StoreFile() const { return dataDir / "settings.txt"; }
    fs::path Aside(int n) const { return dataDir / ("settings.txt.broken-" + std::to_string(n)); }
};

TEST_P(DamagedSettingsFile, IsKeptAsideWithOneLineAndTheGameStartsAfresh) {
    const StoreDamage& c = GetParam();
    WriteLevel(1, kLevel);
    // The good file, as the game itself wrote it on its way out.
    Run(ProgressPrefs() + "frames 2");
    Make(1);
    const std::string good = ReadBytes(StoreFile());
    ASSERT_NE(good.find("i Gems 33\n"), std::string::npos) << good;

    std::string damaged;
    engine.reset(); // no game may write the file while it is being damaged
    switch (c.damage) {
    case Damage::Content:
        damaged = c.make(good);
        WriteBytes(StoreFile(), damaged);
        break;
    case Damage::Directory:
        fs::remove(StoreFile());
        fs::create_directories(StoreFile() / "old");
        break;
    case Damage::SymlinkLoop:
        fs::remove(StoreFile());
        fs::create_symlink("settings.txt", StoreFile());
        break;
    }

    Make(1);
    Run("frames 2");
    const std::vector<std::string> log = engine->log().All();
    ASSERT_EQ(CountLines(log, "Stored settings"), 1) << Joined(log);
    EXPECT_EQ(CountLines(log, StoreFile().string() + " could not be read"), 1) << Joined(log);
    EXPECT_EQ(CountLines(log, "kept it as " + Aside(1).string()), 1) << Joined(log);

    // Kept for a developer to look at, exactly as it was.
    ASSERT_TRUE(fs::exists(fs::symlink_status(Aside(1))));
    EXPECT_FALSE(fs::exists(fs::symlink_status(Aside(2))));
    switch (c.damage) {
    case Damage::Content:
        EXPECT_EQ(ReadBytes(Aside(1)), damaged);
        break;
    case Damage::Directory:
        EXPECT_TRUE(fs::is_directory(Aside(1) / "old"));
        break;
    case Damage::SymlinkLoop:
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Aside(1))));
        break;
    }

    // First-launch defaults, nothing half-read from the damaged file, and on disk already.
    const std::pair<const char*, int> kFirstLaunch[] = {
        {"Lauched", 1}, {"Lifes", 5},   {"Gems", 20},  {"Music", 1},
        {"Sound", 1},   {"Stripes", 0}, {"Score1", 0}, {"Level.001.StarsCount", 0}};
    std::map<std::string, SettingsStore::Value> onDisk;
    std::string why;
    ASSERT_TRUE(SettingsStore::ParseText(ReadBytes(StoreFile()), onDisk, why)) << why;
    for (const auto& [key, value] : kFirstLaunch) {
        EXPECT_EQ(engine->settings().GetInt(key), value) << key;
        EXPECT_EQ(onDisk.contains(key) ? onDisk.at(key).i : 0, value) << key << " on disk";
    }
    EXPECT_EQ(InitScript::Gems, 20);
    EXPECT_EQ(InitScript::lifes(), 5);

    Run("select 1\nui MenuPlay Play\nstate Playing 10");
    EXPECT_EQ(lm().currentLevel, 1);

    // The next start finds a sound store: no report, nothing more kept aside, no second first launch.
    Run("pref set Gems int 21");
    Make(1);
    Run("frames 2");
    EXPECT_EQ(CountLines(engine->log().All(), "Stored settings"), 0) << Joined(engine->log().All());
    EXPECT_FALSE(fs::exists(fs::symlink_status(Aside(2))));
    EXPECT_EQ(engine->settings().GetInt("Gems"), 21);
    EXPECT_EQ(InitScript::Gems, 21);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedSettingsFile, testing::ValuesIn(kStoreDamages),
                         [](const testing::TestParamInfo<StoreDamage>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------------------------
// A stored-settings file that is there but cannot be read now is no damage: the player's profile
// must come back once the reason is gone.

enum class Unreadable { NoPermission, IoError };

struct UnreadableStore {
    const char* name;
    Unreadable why;
};

const UnreadableStore kUnreadableStores[] = {{"NoReadPermission", Unreadable::NoPermission},
                                             {"InputOutputError", Unreadable::IoError}};

void PrintTo(const UnreadableStore& c, std::ostream* os) {
    *os << c.name;
}

class UnreadableSettingsFile : public GameFixture, public testing::WithParamInterface<UnreadableStore> {};

TEST_P(UnreadableSettingsFile, IsLeftAsItIsWhileTheGameRunsOnValuesInMemory) {
    const UnreadableStore& c = GetParam();
    if (c.why == Unreadable::NoPermission && ::geteuid() == 0) GTEST_SKIP() << "root reads any file";
    WriteLevel(1, kLevel);
    Run(ProgressPrefs() + "frames 2");
    Make(1);
    const fs::path store = dataDir / "settings.txt";
    const std::string good = ReadBytes(store);
    engine.reset();
    if (c.why == Unreadable::NoPermission) {
        fs::permissions(store, fs::perms::none);
    } else {
        // Reading this process's memory at address 0 fails with EIO, a real I/O error.
        fs::rename(store, dataDir / "good");
        fs::create_symlink("/proc/self/mem", store);
    }

    Make(1);
    Run("frames 2");
    const std::vector<std::string> log = engine->log().All();
    ASSERT_EQ(CountLines(log, "Stored settings"), 1) << Joined(log);
    EXPECT_EQ(CountLines(log, store.string() + " cannot be read"), 1) << Joined(log);
    // The session plays on what it has in memory: a first launch's values.
    EXPECT_EQ(InitScript::Gems, 20);
    Run("select 1\nui MenuPlay Play\nstate Playing 10");
    // A value the driver sets is not stored, and the line says so.
    const auto refused = TryRun("pref set Gems int 99");
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->find("not stored"), std::string::npos) << *refused;
    engine.reset(); // the way out writes lives and the moment of exit: not over this file

    for (const auto& entry : fs::directory_iterator(dataDir))
        EXPECT_EQ(entry.path().filename().string().find("broken"), std::string::npos) << entry.path();
    if (c.why == Unreadable::IoError) {
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(store)));
        fs::remove(store);
        fs::rename(dataDir / "good", store);
    } else {
        fs::permissions(store, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(ReadBytes(store), good);
    }
    // Once the file reads again, the player's own profile is back.
    Make(1);
    Run("frames 2");
    for (const auto& [key, value] : kProgress)
        EXPECT_EQ(engine->settings().GetInt(key, -1), value) << key;
}

INSTANTIATE_TEST_SUITE_P(Reasons, UnreadableSettingsFile, testing::ValuesIn(kUnreadableStores),
                         [](const testing::TestParamInfo<UnreadableStore>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------------------------
// Values written while the game runs are there at the next start.

struct SessionEnd {
    const char* name;
    const char* script; // how the session ends
    bool killed;        // the process dies right after: only what is on disk counts
};

const SessionEnd kSessionEnds[] = {
    {"ClosedNormally", "", false},
    {"Quit", "quit\n", false},
    {"SentToTheBackgroundThenKilled", "pause\n", true},
};

void PrintTo(const SessionEnd& c, std::ostream* os) {
    *os << c.name;
}

class StoredProgress : public GameFixture, public testing::WithParamInterface<SessionEnd> {};

TEST_P(StoredProgress, WrittenAfterStartUpSurvivesARestart) {
    const SessionEnd& c = GetParam();
    for (int level = 1; level <= 3; ++level)
        WriteLevel(level, kLevel);
    // Key U opens the map's levels with a star each; then level 2 is chosen and started.
    Run(ProgressPrefs() + "frames 2\nkey U\nframes 2\nselect 2\nui MenuPlay Play\nstate Playing 10\n" +
        c.script);

    const std::pair<const char*, int> kExpected[] = {{"Level.001.StarsCount", 1},
                                                     {"Level.002.StarsCount", 1},
                                                     {"OpenLevel", 2},
                                                     {"Lifes", 2},
                                                     {"Gems", 33},
                                                     {"Stripes", 2},
                                                     {"Score3", 2500},
                                                     {"Lauched", 1}};
    if (c.killed) {
        std::map<std::string, SettingsStore::Value> onDisk;
        std::string why;
        ASSERT_TRUE(SettingsStore::ParseText(ReadBytes(dataDir / "settings.txt"), onDisk, why)) << why;
        for (const auto& [key, value] : kExpected)
            EXPECT_EQ(onDisk.contains(key) ? onDisk.at(key).i : 0, value) << key;
        return;
    }
    Make(1);
    Run("frames 2");
    for (const auto& [key, value] : kExpected)
        EXPECT_EQ(engine->settings().GetInt(key), value) << key;
    EXPECT_EQ(InitScript::lifes(), 2);
    EXPECT_EQ(InitScript::Gems, 33);
    EXPECT_EQ(CountLines(engine->log().All(), "Stored settings"), 0);
}

INSTANTIATE_TEST_SUITE_P(Ends, StoredProgress, testing::ValuesIn(kSessionEnds),
                         [](const testing::TestParamInfo<SessionEnd>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------------------------
// A board snapshot with text in it (the developer keys: Keypad 2 saves, Keypad 3 loads).

struct SnapshotText {
    const char* name;
    std::string (*make)(const std::string& saved); // from the snapshot the game just wrote
};

const SnapshotText kSnapshotTexts[] = {
    {"WordFirst", [](const std::string& s) { return "four " + s; }},
    {"WordAfterTheWholeBoard", [](const std::string& s) { return s + "junk "; }},
    {"WordOnASecondLine", [](const std::string& s) { return s + "\nfour\n"; }},
    {"DigitsRunningIntoLetters", [](const std::string& s) { return "12abc " + s; }},
    {"NumberBeyond32Bits", [](const std::string& s) { return "99999999999 " + s; }},
    {"ControlBytes", [](const std::string& s) { return s.substr(0, 6) + "\x01\xff\x7f " + s.substr(6); }},
};

void PrintTo(const SnapshotText& c, std::ostream* os) {
    *os << c.name;
}

// A 9 x 9 level in play with its board saved as a snapshot; the items' colours then moved on by
// one, so that a load that got through would show everywhere.
class SnapshotFixture : public GameFixture {
protected:
    fs::path SaveSnapshot() {
        WriteLevel(1, "SIZE 9/9\nLIMIT 0/20\nCOLOR LIMIT 5\nSTARS 100/200/300\n");
        PlayLevel(1);
        Run("settle\nkey Keypad2");
        return LevelDebugger::FileOf(*engine);
    }
    std::vector<std::int32_t> MoveColoursOn() {
        std::vector<std::int32_t> colours;
        for (int i = 0; i < 81; ++i) {
            Item* item = lm().GetSquare(i % 9, i / 9)->item.get();
            EXPECT_NE(item, nullptr) << "cell " << i;
            if (!item) return colours;
            item->SetColor((item->color() + 1) % 5);
            colours.push_back(item->color());
        }
        return colours;
    }
    // Loads the snapshot; what the log gained meanwhile.
    std::vector<std::string> LoadSnapshot() {
        const std::size_t logged = engine->log().All().size();
        Run("key Keypad3\nframes 2");
        return {engine->log().All().begin() + static_cast<std::ptrdiff_t>(logged), engine->log().All().end()};
    }
    void ExpectColours(const std::vector<std::int32_t>& colours) {
        for (int i = 0; i < 81 && static_cast<std::size_t>(i) < colours.size(); ++i)
            EXPECT_EQ(lm().GetSquare(i % 9, i / 9)->item->color(), colours[static_cast<std::size_t>(i)])
                << "cell " << i;
    }
};

class DamagedSnapshot : public SnapshotFixture, public testing::WithParamInterface<SnapshotText> {};

TEST_P(DamagedSnapshot, GivesOneLineAndChangesNoColour) {
    const fs::path file = SaveSnapshot();
    const std::string damaged = GetParam().make(ReadBytes(file));
    WriteBytes(file, damaged);
    const std::vector<std::int32_t> before = MoveColoursOn();
    ASSERT_FALSE(HasFailure());

    const std::vector<std::string> log = LoadSnapshot();
    EXPECT_EQ(CountLines(log, "Board snapshot not loaded: " + file.string() + " is malformed"), 1)
        << Joined(log);
    ExpectColours(before);
    EXPECT_EQ(lm().gameStatus(), GameState::Playing);
    EXPECT_EQ(ReadBytes(file), damaged) << "the developer's file is left as it was";
}

INSTANTIATE_TEST_SUITE_P(Texts, DamagedSnapshot, testing::ValuesIn(kSnapshotTexts),
                         [](const testing::TestParamInfo<SnapshotText>& info) {
                             return std::string(info.param.name);
                         });

// A snapshot whose values are numbers but not colours of this level (5 colours: 0 to 4): one line,
// and no item changes colour, not even the ones before the bad value.
class SnapshotColours : public SnapshotFixture, public testing::WithParamInterface<std::int32_t> {};

TEST_P(SnapshotColours, OutsideTheLevelAreRefusedWithOneLine) {
    const fs::path file = SaveSnapshot();
    std::string saved = ReadBytes(file);
    // The last cell of the second row gets the bad value.
    std::size_t at = 0;
    for (int blanks = 0; blanks < 17; ++blanks)
        at = saved.find(' ', at) + 1;
    saved.replace(at, saved.find(' ', at) - at, std::to_string(GetParam()));
    WriteBytes(file, saved);
    const std::vector<std::int32_t> before = MoveColoursOn();
    ASSERT_FALSE(HasFailure());
    const std::vector<std::string> log = LoadSnapshot();
    EXPECT_EQ(CountLines(log, "Board snapshot not loaded: colour " + std::to_string(GetParam()) +
                                  " at cell 8 1 is not one of this level's colours 0 to 4"),
              1)
        << Joined(log);
    ExpectColours(before);
}

INSTANTIATE_TEST_SUITE_P(Values, SnapshotColours, testing::Values(5, 555, 1001, 2147483647));

// A file in the level folder far larger than any level: refused with one line before it is read,
// and the game goes back to the map.
TEST_F(GameFixture, ALevelFileLargerThanALevelCanBeIsNotRead) {
    WriteLevel(1, "SIZE 9/9\nLIMIT 0/20\nCOLOR LIMIT 5\nSTARS 100/200/300\n" + std::string(2 << 20, '#'));
    Run("frames 30\nselect 1\nframes 60");
    const std::vector<std::string> log = engine->log().All();
    EXPECT_EQ(CountLines(log, "Level 1: the level file \"Levels/1\" is larger than 1 MiB"), 1) << Joined(log);
    // The same file at its right size plays.
    WriteLevel(1, "SIZE 9/9\nLIMIT 0/20\nCOLOR LIMIT 5\nSTARS 100/200/300\n");
    Run("ui MenuPlay Play\nstate Playing 10");
}

} // namespace
} // namespace mb
