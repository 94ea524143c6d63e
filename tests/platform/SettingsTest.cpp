/*
 * Exercises a key-value store that lives in memory and reaches disk as one text file. The usual
 * path is Open on a folder, some Set calls, Flush, then a second store opened on the same folder,
 * so that the file is the one link between the two. Other tests put something damaged, unreadable
 * or in the way at the store's path and check what Open or Flush returns, what is logged and what
 * is left on disk. Damaged content is renamed aside, while a file that merely cannot be read stays
 * where it is. The last part checks how the environment selects the default folder.
 */
#include "platform/Settings.h"

#include "support/ResourceLimits.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace mb {
namespace {

namespace fs = std::filesystem;

using test::TempFolder;

// Binary mode keeps line ends and zero bytes as they are. A file that cannot be opened gives an
// empty string, the same as an empty file.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The parent folder has to exist: ofstream does not create it, and a failed open is not reported
// here. Tests that plant a file before the first Open therefore create the folder themselves.
void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class SettingsStoreTest : public testing::Test {
protected:
    // One level below the temporary folder, so it does not exist until Open or the test itself
    // creates it.
    fs::path Folder() const { return tmp_.path() / "data"; }
    fs::path StoreFile() const { return Folder() / "settings.txt"; }

    TempFolder tmp_{"mb-settings"};
    // Stores are locals of the test bodies and get a pointer to this log; as a fixture member it
    // outlives them.
    Log log_;
};

// Bitwise equality, so that -0, NaN payloads and denormals count as kept.
void ExpectSameEntries(const SettingsStore& a, const SettingsStore& b) {
    // The loop below tests only ia against its end, so equal sizes have to be settled first or ib
    // could run past its own.
    ASSERT_EQ(a.Entries().size(), b.Entries().size());
    for (auto ia = a.Entries().begin(), ib = b.Entries().begin(); ia != a.Entries().end(); ++ia, ++ib) {
        SCOPED_TRACE(testing::PrintToString(ia->first));
        EXPECT_EQ(ia->first, ib->first);
        EXPECT_EQ(ia->second.kind, ib->second.kind);
        // The fields i, f and s are compared whatever the kind is, so those that an entry's kind
        // does not use have to match as well.
        EXPECT_EQ(ia->second.i, ib->second.i);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(ia->second.f), std::bit_cast<std::uint32_t>(ib->second.f));
        EXPECT_EQ(ia->second.s, ib->second.s);
    }
}

TEST_F(SettingsStoreTest, EveryKindAndAwkwardTextRoundTripsExactly) {
    using Lim = std::numeric_limits<float>;
    // Several of these imitate the file format itself: "end 0" and "s x y" look like whole lines,
    // and "%41" would come back as "A" if the percent sign were not escaped. The string with a
    // zero byte needs its length of 8 spelled out, since the plain literal would stop after "nul".
    // The "\x80\xff" bytes are not valid UTF-8 and still have to survive.
    const std::string awkward[] = {
        "",
        " ",
        "two words",
        "tab\there",
        "new\nline",
        "cr\rlf\r\n",
        "%",
        "%41",
        "\\",
        "end 0",
        "s x y",
        "Ünïcødé ✓",
        std::string("nul\0byte", 8),
        "\x01\x7f\x80\xff",
        std::string(5000, 'x'),
    };
    // The last two are NaNs with payload bits, the final one with its sign set too. Text such as
    // "nan" alone could not bring them back bit for bit.
    const float floats[] = {0.0f,
                            -0.0f,
                            1.0f / 3.0f,
                            959.5f,
                            Lim::denorm_min(),
                            Lim::min(),
                            Lim::max(),
                            -Lim::max(),
                            Lim::infinity(),
                            -Lim::infinity(),
                            Lim::quiet_NaN(),
                            std::bit_cast<float>(0x7fa00001u),
                            std::bit_cast<float>(0xffc00123u)};
    const std::int32_t ints[] = {0, -1, 1, INT32_MIN, INT32_MAX, 20};

    SettingsStore store(&log_);
    ASSERT_TRUE(store.Open(Folder()));
    // Runs on through the three loops, so the generated keys stay distinct.
    int n = 0;
    for (const std::string& text : awkward) {
        // The text serves as key and as value, so escaping is tested in both places, the empty key
        // included.
        store.SetString(text, text);
        store.SetString("s" + std::to_string(n++), text);
    }
    for (float f : floats)
        store.SetFloat("f" + std::to_string(n++), f);
    for (std::int32_t i : ints)
        store.SetInt("i" + std::to_string(n++), i);
    store.SetInt("Level.007.StarsCount", 3);
    store.SetFloat("RestLifeTimer", 12.25f);
    ASSERT_TRUE(store.Flush());

    SettingsStore reread(&log_);
    ASSERT_TRUE(reread.Open(Folder()));
    ExpectSameEntries(store, reread);
    EXPECT_EQ(reread.GetString(std::string("nul\0byte", 8)), std::string("nul\0byte", 8));
    EXPECT_TRUE(log_.All().empty());
}

TEST_F(SettingsStoreTest, ReadsOfAMissingKeyOrAnotherKindGiveTheDefault) {
    // No Open here: setting and reading work on memory alone.
    SettingsStore store;
    store.SetInt("Lifes", 5);
    store.SetFloat("RestLifeTimer", 3.5f);
    store.SetString("DateOfExit", "03/05/2024 07:08:09");

    EXPECT_EQ(store.GetInt("Lifes"), 5);
    // Numbers are not converted between kinds: Lifes holds the int 5, yet a float read gives the
    // default -1, not 5.
    EXPECT_EQ(store.GetFloat("Lifes", -1), -1);
    EXPECT_EQ(store.GetString("Lifes", "none"), "none");
    EXPECT_EQ(store.GetInt("RestLifeTimer", 7), 7);
    EXPECT_EQ(store.GetInt("DateOfExit"), 0);
    EXPECT_EQ(store.GetInt("Gems"), 0);
    EXPECT_EQ(store.GetInt("Gems", 20), 20);
    EXPECT_EQ(store.GetString("Missing"), "");
    EXPECT_FALSE(store.HasKey("Gems"));

    store.SetString("Lifes", "5"); // a new kind replaces the old value
    EXPECT_EQ(store.GetInt("Lifes", -1), -1);
    EXPECT_EQ(store.GetString("Lifes"), "5");
    EXPECT_EQ(store.Entries().at("Lifes").kind, SettingsStore::Kind::String);
}

TEST_F(SettingsStoreTest, DeletionsAreStoredByTheNextFlush) {
    SettingsStore store(&log_);
    ASSERT_TRUE(store.Open(Folder()));
    store.SetInt("Level.001.StarsCount", 3);
    store.SetInt("Level.002.StarsCount", 2);
    store.SetInt("Gems", 20);
    ASSERT_TRUE(store.Flush());

    store.DeleteKey("Level.002.StarsCount");
    // Deleting an absent key is harmless, and the flush after it still succeeds.
    store.DeleteKey("NeverThere");
    ASSERT_TRUE(store.Flush());
    SettingsStore reread;
    ASSERT_TRUE(reread.Open(Folder()));
    EXPECT_TRUE(reread.HasKey("Level.001.StarsCount"));
    EXPECT_FALSE(reread.HasKey("Level.002.StarsCount"));

    store.DeleteAll();
    EXPECT_TRUE(store.Entries().empty());
    ASSERT_TRUE(store.Flush());
    // reread still holds the two entries of its first Open. Opening again has to drop them, not
    // merge the file into them.
    ASSERT_TRUE(reread.Open(Folder()));
    EXPECT_TRUE(reread.Entries().empty());
}

TEST_F(SettingsStoreTest, OpenCreatesTheFolderAndWritesNothingUntilFlush) {
    const fs::path nested = tmp_.path() / "a" / "b" / "moonbrook";
    SettingsStore store(&log_);
    store.SetInt("Gems", 1);
    ASSERT_TRUE(store.Open(nested));
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_EQ(store.File(), nested / "settings.txt");
    EXPECT_FALSE(fs::exists(store.File()));
    EXPECT_TRUE(store.Entries().empty()); // the store is what the folder holds
    store.SetInt("Gems", 20);
    ASSERT_TRUE(store.Flush());
    EXPECT_TRUE(fs::is_regular_file(store.File()));
    for (const auto& entry : fs::directory_iterator(nested))
        EXPECT_EQ(entry.path().filename(), "settings.txt");
    EXPECT_TRUE(log_.All().empty());
}

TEST_F(SettingsStoreTest, FlushBeforeOpenKeepsValuesInMemoryOnly) {
    SettingsStore store(&log_);
    bool written = false;
    // The callback stands for a file really written. Without a folder Flush returns true, since
    // nothing went wrong, but the callback must stay silent.
    store.SetFlushed([&] { written = true; });
    store.SetInt("Lifes", 4);
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(written);
    EXPECT_TRUE(store.File().empty());
    EXPECT_EQ(store.GetInt("Lifes"), 4);
    EXPECT_TRUE(fs::is_empty(tmp_.path()));
}

TEST_F(SettingsStoreTest, OpenReportsAFolderItCannotCreateAndFlushesThenFail) {
    // A regular file in the middle of the path makes creating the folder fail for every user, root
    // included, which permission bits would not.
    WriteBytes(tmp_.path() / "file", "x");
    SettingsStore store(&log_);
    EXPECT_FALSE(store.Open(tmp_.path() / "file" / "moonbrook"));
    // TakeNew is used so that the check after the flush counts the flush's own message and not
    // this one again.
    ASSERT_EQ(log_.TakeNew().size(), 1u);
    store.SetInt("Gems", 3);
    // This differs from a store on which Open was never called, whose Flush returns true: here a
    // folder was asked for and could not be had.
    EXPECT_FALSE(store.Flush()); // never a silent success for values that went nowhere
    EXPECT_EQ(log_.TakeNew().size(), 1u);
    EXPECT_EQ(store.GetInt("Gems"), 3);
}

// The text form is what old installs have on disk: pin it.
TEST_F(SettingsStoreTest, FileFormatIsStable) {
    // A header, one line per entry with kind letter, key and value, then an end line with the
    // entry count. Space, percent, newline and non-ASCII bytes are escaped byte by byte, so "100%
    // Ü" becomes 100%25%20%C3%9C, while slash and colon stay. Lines come out in key order, not in
    // the order of the Set calls below. 1e-45 is enough digits to read back as the smallest
    // denormal.
    const std::string text = "moonbrook-settings 1\n"
                             "s %25%20odd%0A 100%25%20%C3%9C\n"
                             "s DateOfExit 03/05/2024%2007:08:09\n"
                             "i Gems -20\n"
                             "f RestLifeTimer 959.5\n"
                             "f Tiny 1e-45\n"
                             "end 5\n";
    SettingsStore store;
    ASSERT_TRUE(store.Open(Folder()));
    store.SetString("DateOfExit", "03/05/2024 07:08:09");
    store.SetInt("Gems", -20);
    store.SetFloat("RestLifeTimer", 959.5f);
    store.SetString("% odd\n", "100% Ü");
    store.SetFloat("Tiny", std::numeric_limits<float>::denorm_min());
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(ReadBytes(StoreFile()), text);

    // Puts the pinned text in place again, so that reading is tested against it even if the
    // comparison above has failed.
    WriteBytes(StoreFile(), text);
    SettingsStore reread;
    ASSERT_TRUE(reread.Open(Folder()));
    ExpectSameEntries(store, reread);
}

// ---- damaged stores ----------------------------------------------------------------------------

const std::string kGood = "moonbrook-settings 1\n"
                          "s DateOfExit 03/05/2024%2007:08:09\n"
                          "i Gems 20\n"
                          "f RestLifeTimer 959.5\n"
                          "end 3\n";

// What stands at the store's path: a regular file with given bytes, a directory or a named pipe.
enum class Damage { Content, Directory, Fifo };

struct DamageCase {
    // Also becomes the test's name suffix, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    Damage damage;
    // Used for Damage::Content alone.
    std::string content;
};

// GoogleTest finds this overload through the argument's namespace and prints the short name in
// place of the object's bytes.
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

std::string CutAt(std::size_t n) {
    return kGood.substr(0, n);
}
// Changes the first match only. The text in from must occur in kGood: otherwise find returns npos
// and replace throws, and as kDamages is built during static initialisation, that would end the
// program before main.
std::string Replace(const std::string& from, const std::string& to) {
    std::string s = kGood;
    s.replace(s.find(from), from.size(), to);
    return s;
}

// Built from kGood, which has to be defined above it because globals of one file are initialised
// in order. The header line takes 21 bytes with its newline, so CutAt(21) keeps just the header
// and substr(21) drops just that. Most replacements leave the count at 3, so the fault named is
// the one that must be noticed: RepeatedKey still has three lines, but two share the key Gems.
// CutBeforeLastNewline shows that even the final newline is required.
const DamageCase kDamages[] = {
    {"Empty", Damage::Content, ""},
    {"CutInHeader", Damage::Content, CutAt(10)},
    {"CutAfterHeader", Damage::Content, CutAt(21)},
    {"CutInAnEntry", Damage::Content, CutAt(40)},
    {"CutAfterAnEntry", Damage::Content, CutAt(kGood.find("i Gems"))},
    {"CutBeforeEndMarker", Damage::Content, CutAt(kGood.find("end"))},
    {"CutInEndMarker", Damage::Content, CutAt(kGood.size() - 3)},
    {"CutBeforeLastNewline", Damage::Content, CutAt(kGood.size() - 1)},
    {"Garbage", Damage::Content, "hello world\nthis is not a store\n"},
    {"Binary", Damage::Content,
     std::string("\x7f"
                 "ELF\x02\x01\x00\x00\xff\xfe\n\x00\x10",
                 14)},
    {"ZeroFilled", Damage::Content, std::string(4096, '\0')},
    {"NoHeader", Damage::Content, kGood.substr(21)},
    {"NewerVersion", Damage::Content, Replace("settings 1", "settings 2")},
    {"UnknownKind", Damage::Content, Replace("i Gems", "b Gems")},
    {"MissingValue", Damage::Content, Replace("i Gems 20", "i Gems")},
    {"ExtraField", Damage::Content, Replace("i Gems 20", "i Gems 20 5")},
    {"IntAboveRange", Damage::Content, Replace("Gems 20", "Gems 2147483648")},
    {"IntBelowRange", Damage::Content, Replace("Gems 20", "Gems -2147483649")},
    {"IntNotANumber", Damage::Content, Replace("Gems 20", "Gems 2O")},
    {"FloatOverflow", Damage::Content, Replace("959.5", "1e999")},
    {"FloatNotANumber", Damage::Content, Replace("959.5", "fast")},
    {"BadEscape", Damage::Content, Replace("%20", "%G0")},
    {"EscapeCutShort", Damage::Content, Replace("07:08:09", "07:08:0%2")},
    {"RawTabInKey", Damage::Content, Replace("i Gems", "i Ge\tms")},
    {"RepeatedKey", Damage::Content, Replace("f RestLifeTimer", "f Gems")},
    {"WrongCount", Damage::Content, Replace("end 3", "end 2")},
    {"TextAfterEnd", Damage::Content, kGood + "i Lifes 5\n"},
    {"WindowsLineEnds", Damage::Content, "moonbrook-settings 1\r\ni Gems 20\r\nend 1\r\n"},
    {"Directory", Damage::Directory, ""},
    {"Fifo", Damage::Fifo, ""},
};

// Joins the fixture's folder and log with GetParam, so one test body runs once per table row.
class DamagedStoreTest : public SettingsStoreTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedStoreTest, IsKeptAsideReportedAndReplacedByAnEmptyStore) {
    const DamageCase& c = GetParam();
    fs::create_directories(Folder());
    switch (c.damage) {
    case Damage::Content:
        WriteBytes(StoreFile(), c.content);
        break;
    case Damage::Directory:
        fs::create_directories(StoreFile());
        // Makes the directory non-empty; the file is looked for again after the rename, to show
        // that the contents moved along.
        WriteBytes(StoreFile() / "inside", "x");
        break;
    case Damage::Fifo:
        // Opening a pipe for reading blocks while there is no writer, so a store that simply
        // opened the path would hang here instead of failing.
        ASSERT_EQ(::mkfifo(StoreFile().c_str(), 0600), 0);
        break;
    }

    SettingsStore store(&log_);
    EXPECT_FALSE(store.Open(Folder()));
    EXPECT_TRUE(store.Entries().empty());

    const fs::path aside = Folder() / "settings.txt.broken-1";
    // symlink_status looks at the entry itself and opens nothing, so it works for the pipe and
    // would also notice a dangling link.
    EXPECT_FALSE(fs::exists(fs::symlink_status(StoreFile())));
    ASSERT_TRUE(fs::exists(fs::symlink_status(aside)));
    if (c.damage == Damage::Content) {
        EXPECT_EQ(ReadBytes(aside), c.content); // kept, byte for byte
    } else if (c.damage == Damage::Directory) {
        EXPECT_TRUE(fs::exists(aside / "inside"));
    }

    // One message has to name both paths, the original and the place where the old data now lies.
    const auto lines = log_.TakeNew();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(StoreFile().string()), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(aside.string()), std::string::npos) << lines[0];

    // The game goes on with a fresh store.
    store.SetInt("Gems", 20);
    ASSERT_TRUE(store.Flush());
    SettingsStore reread(&log_);
    // The new file opens cleanly and logs nothing, so the damage is reported once and not again at
    // the next start.
    EXPECT_TRUE(reread.Open(Folder()));
    EXPECT_EQ(reread.GetInt("Gems"), 20);
    EXPECT_TRUE(log_.TakeNew().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedStoreTest, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<DamageCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(SettingsStoreTest, AStoreKeptAsideNeverReplacesAnEarlierOne) {
    fs::create_directories(Folder());
    // Numbers 1 and 2 are taken, so the damaged store has to move to broken-3 and leave both files
    // as they were.
    WriteBytes(Folder() / "settings.txt.broken-1", "first");
    WriteBytes(Folder() / "settings.txt.broken-2", "second");
    WriteBytes(StoreFile(), "third");
    SettingsStore store(&log_);
    EXPECT_FALSE(store.Open(Folder()));
    EXPECT_EQ(ReadBytes(Folder() / "settings.txt.broken-1"), "first");
    EXPECT_EQ(ReadBytes(Folder() / "settings.txt.broken-2"), "second");
    EXPECT_EQ(ReadBytes(Folder() / "settings.txt.broken-3"), "third");
    ASSERT_EQ(log_.All().size(), 1u);
    EXPECT_NE(log_.All()[0].find("settings.txt.broken-3"), std::string::npos);
}

// A store that is there but cannot be read just now is no damaged store: nothing may set it aside
// or write over it, or one bad moment would cost the player their whole profile.
enum class Unreadable { NoPermission, IoError, NoFileHandles };

struct UnreadableCase {
    const char* name;
    Unreadable why;
};

void PrintTo(const UnreadableCase& c, std::ostream* os) {
    *os << c.name;
}

const UnreadableCase kUnreadables[] = {
    {"NoPermission", Unreadable::NoPermission},
    {"IoError", Unreadable::IoError},
    {"NoFileHandles", Unreadable::NoFileHandles},
};

class UnreadableStoreTest : public SettingsStoreTest, public testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableStoreTest, IsReportedOnceAndNeverSetAsideNorWrittenOver) {
    const UnreadableCase& c = GetParam();
    // Root passes permission checks, so removing the bits would not make the file unreadable.
    if (c.why == Unreadable::NoPermission && ::geteuid() == 0) GTEST_SKIP() << "root reads any file";
    fs::create_directories(Folder());
    WriteBytes(StoreFile(), kGood);
    // An optional lets the handle shortage begin and end at chosen points. The test's own file
    // access needs handles too, so the shortage must cover no more than the Open call.
    std::optional<test::ScopedNoFileHandles> noHandles;
    switch (c.why) {
    case Unreadable::NoPermission:
        fs::permissions(StoreFile(), fs::perms::none);
        break;
    case Unreadable::IoError:
        // Reading this process's own memory at address 0 fails with EIO: a real I/O error.
        fs::rename(StoreFile(), Folder() / "good");
        // The real store waits under the name "good", and the link takes its place.
        fs::create_symlink("/proc/self/mem", StoreFile());
        break;
    case Unreadable::NoFileHandles:
        break;
    }
    // Has to be read before the handles run out. The link yields an empty string that is not used,
    // as that case returns before the comparison; with the permissions removed, the read gives an
    // empty string too.
    const std::string before = fs::is_symlink(StoreFile()) ? "" : ReadBytes(StoreFile());

    SettingsStore store(&log_);
    {
        if (c.why == Unreadable::NoFileHandles) noHandles.emplace();
        EXPECT_FALSE(store.Open(Folder()));
        // Does nothing in the other cases, where the optional is empty. In this one it must come
        // before the directory listing and file reads below.
        noHandles.reset();
    }
    EXPECT_TRUE(store.Entries().empty());
    const auto lines = log_.TakeNew();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(StoreFile().string() + " cannot be read"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("runs on the values in memory"), std::string::npos) << lines[0];

    // The game plays on with values in memory; a flush says it did not store them.
    store.SetInt("Gems", 1);
    EXPECT_EQ(store.GetInt("Gems"), 1);
    // Handles are available again by now, yet the flush still refuses: having failed to read the
    // file, this store must not replace it. The reason goes to LastError without a second log
    // line, as Open has already reported it.
    EXPECT_FALSE(store.Flush());
    EXPECT_NE(store.LastError().find("not written over"), std::string::npos) << store.LastError();
    EXPECT_TRUE(log_.TakeNew().empty());

    for (const auto& entry : fs::directory_iterator(Folder()))
        EXPECT_EQ(entry.path().filename().string().find("broken"), std::string::npos) << entry.path();
    // The link leads to no store that could be read later, so it is enough that no rename has
    // replaced it.
    if (c.why == Unreadable::IoError) {
        EXPECT_TRUE(fs::is_symlink(StoreFile()));
        return;
    }
    fs::permissions(StoreFile(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadBytes(StoreFile()), before);
    // Once the reason is gone the store reads as it always did.
    SettingsStore later(&log_);
    // It takes a new Open to get the stored values back: Gems is 20 again, not the 1 that was set
    // in memory.
    ASSERT_TRUE(later.Open(Folder()));
    EXPECT_EQ(later.GetInt("Gems"), 20);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreadableStoreTest, testing::ValuesIn(kUnreadables),
                         [](const testing::TestParamInfo<UnreadableCase>& info) {
                             return std::string(info.param.name);
                         });

// No temporary file of a flush is left behind, whichever way it ended.
void ExpectNoTemporaryFiles(const fs::path& folder) {
    // The prefix matches the bare "settings.txt.new" as well as names with a suffix, such as
    // "settings.txt.new-1-1".
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_FALSE(entry.path().filename().string().starts_with("settings.txt.new")) << entry.path();
}

TEST_F(SettingsStoreTest, AFailedFlushIsReportedAndLeavesTheOldStore) {
    SettingsStore store(&log_);
    int written = 0; // what the browser build copies to the page's storage: only files written
    store.SetFlushed([&] { ++written; });
    ASSERT_TRUE(store.Open(Folder()));
    store.SetInt("Gems", 20);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(written, 1);
    const std::string before = ReadBytes(StoreFile());

    // The disk is full: the new file cannot be written whole.
    store.SetInt("Gems", 5);
    {
        test::ScopedFileSizeLimit full(8);
        EXPECT_FALSE(store.Flush());
    }
    ASSERT_EQ(log_.TakeNew().size(), 1u);
    // The error names the step that failed: "write" here, "create" in the next block, where no
    // file could be opened at all.
    EXPECT_NE(store.LastError().find("write"), std::string::npos) << store.LastError();
    EXPECT_EQ(ReadBytes(StoreFile()), before);
    // A failed flush does not roll memory back: the store holds 5 while the file still says 20.
    EXPECT_EQ(store.GetInt("Gems"), 5);
    ExpectNoTemporaryFiles(Folder());

    // No file handle left: the write cannot start.
    {
        test::ScopedNoFileHandles none;
        EXPECT_FALSE(store.Flush());
    }
    EXPECT_EQ(log_.TakeNew().size(), 1u);
    EXPECT_NE(store.LastError().find("create"), std::string::npos) << store.LastError();
    EXPECT_EQ(ReadBytes(StoreFile()), before);

    // A non-empty directory in the store's place: the rename fails and the new file is cleaned up.
    fs::rename(StoreFile(), Folder() / "old");
    fs::create_directories(StoreFile() / "x");
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(log_.TakeNew().size(), 1u);
    ExpectNoTemporaryFiles(Folder());
    // Clears the path so that the next flush can succeed without another Open.
    fs::remove_all(StoreFile());
    // Three failed flushes have not called the callback.
    EXPECT_EQ(written, 1);

    // Gems was set to 5 before the first failure and not since, so this flush shows that the value
    // was kept for a later try. Success also empties LastError.
    EXPECT_TRUE(store.Flush());
    EXPECT_TRUE(store.LastError().empty());
    EXPECT_EQ(written, 2);
    SettingsStore reread;
    ASSERT_TRUE(reread.Open(Folder()));
    EXPECT_EQ(reread.GetInt("Gems"), 5);
}

// Two stores on one folder, flushing in turn as two copies of the game would: each flush has a
// temporary file of its own, and only the owner of the folder clears what a kill left behind.
TEST_F(SettingsStoreTest, FlushesOfTwoStoresNeverShareATemporaryFile) {
    SettingsStore a(&log_), b(&log_);
    ASSERT_TRUE(a.Open(Folder()));
    ASSERT_TRUE(b.Open(Folder()));
    // What a writer killed between its write and its rename leaves: a full-looking temporary file
    // under the old fixed name and one of the current kind.
    WriteBytes(Folder() / "settings.txt.new", "moonbrook-settings 1\ni Gems 1\nend 1\n");
    // Written after both Opens, so the flushes that follow have to work beside these files.
    WriteBytes(Folder() / "settings.txt.new-1-1", "moonbrook-settings 1\ni Gems 1\nend 1\n");
    for (int round = 0; round < 20; ++round) {
        a.SetInt("A", round);
        b.SetInt("B", round);
        ASSERT_TRUE(a.Flush());
        ASSERT_TRUE(b.Flush());
    }
    SettingsStore reread;
    ASSERT_TRUE(reread.Open(Folder()));
    EXPECT_EQ(reread.GetInt("B"), 19); // the last flush is the store, whole
    // Neither the 40 flushes nor Open has touched this leftover; removing it is left to the
    // explicit ClearLeftovers call below, which must spare the store file itself.
    EXPECT_EQ(ReadBytes(Folder() / "settings.txt.new-1-1"), "moonbrook-settings 1\ni Gems 1\nend 1\n");
    reread.ClearLeftovers();
    ExpectNoTemporaryFiles(Folder());
    EXPECT_TRUE(fs::exists(StoreFile()));
    EXPECT_TRUE(log_.All().empty());
}

// ---- data folder ---------------------------------------------------------------------------------

class ScopedEnv {
public:
    // Sets the variable for the object's lifetime, or removes it when value is nullopt. The old
    // value is copied first, because the pointer from getenv may not survive the setenv call.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // A copy would restore the variable a second time, possibly after a later change.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Kept as a bare pointer, so the name must outlive the object; the callers pass literals.
    const char* name_;
    // Empty means that the variable was not set before, which the destructor treats differently
    // from one set to an empty string.
    std::optional<std::string> old_;
};

TEST(DefaultDataFolder, FollowsXdgDataHomeThenHome) {
    struct Case {
        std::optional<std::string> xdg, home;
        std::string expected;
    };
    // XDG_DATA_HOME counts only when it is an absolute path. Unset, empty or relative, it gives
    // way to .local/share under HOME.
    const Case cases[] = {
        {"/xdg/data", "/home/pat", "/xdg/data/moonbrook"},
        {std::nullopt, "/home/pat", "/home/pat/.local/share/moonbrook"},
        {"", "/home/pat", "/home/pat/.local/share/moonbrook"},
        {"relative/data", "/home/pat", "/home/pat/.local/share/moonbrook"}, // XDG: relative is ignored
    };
    for (const Case& c : cases) {
        // Both objects end with each round, so the next case starts from the original environment.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(DefaultDataFolder(), fs::path(c.expected)) << c.xdg.value_or("(unset)");
    }
    ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
    ScopedEnv home("HOME", std::nullopt);
    const fs::path fallback = DefaultDataFolder(); // the account's home directory
    // The path depends on the account that runs the test, so only its form and last part can be
    // checked.
    EXPECT_TRUE(fallback.is_absolute()) << fallback;
    EXPECT_EQ(fallback.filename(), "moonbrook");
}

} // namespace
} // namespace mb
