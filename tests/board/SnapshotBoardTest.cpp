// The snapshot keys on a real 9 x 9 board: Keypad 2 writes the items' colours, Keypad 3 puts them
// back; kinds stay as they are, and a bad file leaves the board alone.
#include "support/GameFixture.h"

#include "board/LevelDebugger.h"
#include "flow/Item.h"
#include "flow/Square.h"

#include <fstream>
#include <sstream>

namespace mb {
namespace {

using test::GameFixture;

// Presses the snapshot keys on a running 9 x 9 level and compares the items cell by cell. SetUp
// gives each cell an item coloured by Pattern, and the tests use the same formula as the expected
// value, so a cell that a load must leave alone is checked against Pattern again. The two keys
// meet in levelstate.txt in the engine's data folder: the round trip lets Keypad 2 write it, while
// the other tests write it by hand before pressing Keypad 3.
class SnapshotKeys : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        WriteLevel(1, "SIZE 9/9\nLIMIT 0/20\nCOLOR LIMIT 5\nSTARS 100/200/300\n");
        PlayLevel(1);
        // Every cell gets an item (the board's own where it has one) in a known pattern.
        for (int row = 0; row < 9; ++row)
            for (int col = 0; col < 9; ++col) {
                Square* s = lm().GetSquare(col, row);
                // A fatal failure here makes GoogleTest skip the test body, so ItemAt never
                // dereferences a missing square.
                ASSERT_NE(s, nullptr);
                if (!s->item) {
                    Object& o = engine->Instantiate(*lm().itemPrefab, s->ItemPosition(), 0, lm().GameField);
                    Item* item = o.GetComponent<Item>();
                    // Item and square point at each other; ItemAt reaches the item through the
                    // square, so the link from the square must be set too.
                    item->square = s;
                    s->item = item;
                }
                s->item->SetColor(Pattern(col, row));
            }
    }
    static int Pattern(int col, int row) { return (col * 2 + row * 3) % 5; }
    Item& ItemAt(int col, int row) { return *lm().GetSquare(col, row)->item; }
    std::string FileText() {
        std::ifstream in(engine->app().dataFolder / "levelstate.txt", std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(SnapshotKeys, ARoundTripRestoresColoursButNotKinds) {
    Run("key Keypad2");
    EXPECT_TRUE(engine->log().Contains("Saving items..."));
    std::string text = FileText();
    EXPECT_EQ(std::count(text.begin(), text.end(), ' '), 81);
    // Nine one-digit values, each with its blank, make 18 characters: the top row, where Pattern
    // is col * 2 % 5.
    EXPECT_EQ(text.substr(0, 18), "0 2 4 1 3 0 2 4 1 ");
    for (int row = 0; row < 9; ++row)
        for (int col = 0; col < 9; ++col) {
            // Turns colour 0 into 4, 1 into 3 and 3 into 1, so the load has to bring those cells
            // back.
            ItemAt(col, row).SetColor(4 - Pattern(col, row) % 4);
            ItemAt(col, row).currentType =
                (col + row) % 2 ? ItemsTypes::HORIZONTAL_STRIPPED : ItemsTypes::NONE;
        }
    Run("key Keypad3");
    EXPECT_TRUE(engine->log().Contains("load items..."));
    for (int row = 0; row < 9; ++row)
        for (int col = 0; col < 9; ++col) {
            EXPECT_EQ(ItemAt(col, row).color(), Pattern(col, row)) << col << "," << row;
            EXPECT_EQ(ItemAt(col, row).currentType,
                      (col + row) % 2 ? ItemsTypes::HORIZONTAL_STRIPPED : ItemsTypes::NONE);
        }
}

TEST_F(SnapshotKeys, AMalformedOrMissingSnapshotChangesNothing) {
    const std::filesystem::path file = engine->app().dataFolder / "levelstate.txt";
    // Must come before the loop below, which creates the file.
    Run("key Keypad3");
    EXPECT_TRUE(engine->log().Contains("Board snapshot not loaded: there is no " + file.string()));
    std::string tooMany;
    for (int i = 0; i < 82; ++i)
        tooMany += "4 ";
    // An empty file once painted every item colour 0; 82 values once went on as if they fitted.
    for (const std::string& text : {std::string("4 4 4 four 4 "), std::string(), tooMany}) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the key reads it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        Run("key Keypad3");
        for (int row = 0; row < 9; ++row)
            for (int col = 0; col < 9; ++col)
                ASSERT_EQ(ItemAt(col, row).color(), Pattern(col, row)) << text << " at " << col << "," << row;
    }
    EXPECT_TRUE(engine->log().Contains("Board snapshot not loaded: " + file.string() +
                                       " is malformed (\"four\" is not an integer)"));
}

TEST_F(SnapshotKeys, NegativeValuesAreSkipped) {
    std::ofstream(engine->app().dataFolder / "levelstate.txt", std::ios::binary) << "-1 1 -5 3 ";
    Run("key Keypad3");
    // A negative value still takes up its cell: -1 leaves column 0 at 0 and -5 leaves column 2 at
    // 4, while 1 and 3 land in columns 1 and 3.
    EXPECT_EQ(ItemAt(0, 0).color(), Pattern(0, 0));
    EXPECT_EQ(ItemAt(1, 0).color(), 1);
    EXPECT_EQ(ItemAt(2, 0).color(), Pattern(2, 0));
    EXPECT_EQ(ItemAt(3, 0).color(), 3);
}

} // namespace
} // namespace mb
