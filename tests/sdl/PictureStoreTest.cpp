// Large pictures kept on disk between runs: read back exactly, never trusted when damaged, and
// held to their budget.
#include "platform/sdl/PictureStore.h"
#include "platform/sdl/SpriteCache.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace mb::sdl {
namespace {

namespace fs = std::filesystem;

// Each test works in a folder named by the process id, so test processes running side by side
// don't share files.
class PictureStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("mb_store_" + std::to_string(::getpid()));
        // Clears what a killed run with the same id may have left. The folder isn't created here,
        // so a store must make it on its first save.
        fs::remove_all(dir);
    }
    void TearDown() override {
        std::error_code ec;
        // The overload with an error code doesn't throw when the removal fails.
        fs::remove_all(dir, ec);
    }
    // The sum wraps at 32 bits and is shifted before the OR, which leaves the top byte at ff. With
    // seed 1, pixel 0 is 0x9e3779b1 >> 8 = 0x9e3779, stored as 0xff9e3779.
    static PixelBuffer Pixels(int w, int h, std::uint32_t seed) {
        PixelBuffer b;
        b.w = w;
        b.h = h;
        for (int i = 0; i < w * h; ++i)
            b.px.push_back(0xff000000u | (seed * 2654435761u + static_cast<std::uint32_t>(i) * 40503u) >> 8);
        b.opaque = true;
        return b;
    }
    fs::path dir;
};

TEST_F(PictureStoreTest, ReadsBackWhatItKept) {
    PictureStore store(dir, 1 << 20);
    PixelBuffer pic = Pixels(40, 30, 1), back;
    std::uint64_t key = PictureStore::KeyFor("<svg/>", 40, 30);
    // A miss before the save shows that the later hit comes from the saved file.
    EXPECT_FALSE(store.Load(key, 40, 30, back));
    store.Save(key, pic);
    ASSERT_TRUE(store.Load(key, 40, 30, back));
    EXPECT_EQ(back.px, pic.px);
    EXPECT_TRUE(back.opaque);
    // Another text or size is another picture.
    EXPECT_NE(PictureStore::KeyFor("<svg />", 40, 30), key);
    EXPECT_NE(PictureStore::KeyFor("<svg/>", 30, 40), key);
    // 30 x 40 has as many pixels as 40 x 30, so the pixel count alone can't tell this request from
    // the saved picture.
    EXPECT_FALSE(store.Load(key, 30, 40, back));
    // A store with an empty path has no folder and misses, even for a key that was saved
    // elsewhere.
    EXPECT_FALSE(PictureStore(fs::path(), 1 << 20).Load(key, 40, 30, back));
}

TEST_F(PictureStoreTest, ADamagedFileIsAMissAndGoes) {
    struct Case {
        const char* what;
        void (*damage)(const fs::path&);
    };
    const Case cases[] = {
        {"cut short", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) - 4); }},
        {"longer", [](const fs::path& f) { std::ofstream(f, std::ios::binary | std::ios::app) << "xxxx"; }},
        {"a pixel changed",
         [](const fs::path& f) {
             // Opening for both reading and writing keeps the contents, so one byte changes and
             // the file's length doesn't give the damage away.
             std::fstream io(f, std::ios::binary | std::ios::in | std::ios::out);
             io.seekp(100);
             io.put('\x7f');
         }},
        {"another header",
         [](const fs::path& f) {
             std::fstream io(f, std::ios::binary | std::ios::in | std::ios::out);
             io.seekp(0);
             io.write("JUNKJUNK", 8);
         }},
        {"empty", [](const fs::path& f) { std::ofstream(f, std::ios::binary | std::ios::trunc); }},
    };
    PictureStore store(dir, 1 << 20);
    std::uint64_t key = PictureStore::KeyFor("<svg/>", 16, 16);
    for (const auto& c : cases) {
        // Saved afresh for each case, because the failed load of the case before removed the file.
        store.Save(key, Pixels(16, 16, 2));
        c.damage(store.FileFor(key));
        PixelBuffer back;
        EXPECT_FALSE(store.Load(key, 16, 16, back)) << c.what;
        EXPECT_FALSE(fs::exists(store.FileFor(key))) << c.what;
    }
}

TEST_F(PictureStoreTest, TheLongestUnusedGoPastTheBudget) {
    // Room for two of the three pictures (about 4 kB each and a header), not for all three.
    PictureStore store(dir, 9000);
    std::uint64_t keys[3];
    for (int i = 0; i < 3; ++i)
        keys[i] = PictureStore::KeyFor("<svg/>", 32 + i, 32);
    // Setting the file times by hand gives a clear order of use without waiting between saves.
    auto age = [&](int i, int minutes) {
        fs::last_write_time(store.FileFor(keys[i]),
                            fs::file_time_type::clock::now() - std::chrono::minutes(minutes));
    };
    PixelBuffer back;
    store.Save(keys[0], Pixels(32, 32, 1));
    store.Save(keys[1], Pixels(33, 32, 2));
    age(0, 20);
    age(1, 10);
    // The load has to renew the file's time, or picture 0, at 20 minutes, would be dropped before
    // picture 1 at 10.
    ASSERT_TRUE(store.Load(keys[0], 32, 32, back)); // used again: now the newest of the two
    store.Save(keys[2], Pixels(34, 32, 3));
    EXPECT_TRUE(fs::exists(store.FileFor(keys[0])));
    EXPECT_FALSE(fs::exists(store.FileFor(keys[1])));
    EXPECT_TRUE(fs::exists(store.FileFor(keys[2])));
}

TEST_F(PictureStoreTest, ASecondRunReadsLargePicturesInsteadOfRasterising) {
    fs::create_directories(dir / "sprites");
    std::ofstream(dir / "sprites" / "bg.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="720" height="1280"><rect width="720" height="1280" )"
        << R"(fill="#336699"/><circle cx="360" cy="640" r="200" fill="#ffcc00"/></svg>)";
    std::ofstream(dir / "sprites" / "dot.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><circle cx="4" cy="4" r="4"/></svg>)";
    // A copy, since the picture belongs to a cache that is gone after the block.
    std::vector<std::uint32_t> first;
    {
        SpriteCache cache(dir / "sprites", 64 << 20, 0, dir / "store");
        const Picture* bg = cache.Get("bg", 360, 640, true);
        ASSERT_NE(bg, nullptr);
        first = bg->pixels.px;
        ASSERT_NE(cache.Get("dot", 8, 8, true), nullptr);
        EXPECT_EQ(cache.rasterised(), 2);
        // The count is of pictures read from the store, not written to it: bg was just saved and
        // it is still 0.
        EXPECT_EQ(cache.stored(), 0);
    }
    // A new cache holds nothing in memory, so bg can only come from the disk or be drawn again.
    SpriteCache again(dir / "sprites", 64 << 20, 0, dir / "store");
    const Picture* bg = again.Get("bg", 360, 640, true);
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->pixels.px, first);
    ASSERT_NE(again.Get("dot", 8, 8, true), nullptr); // tiny: not worth a file
    EXPECT_EQ(again.stored(), 1);
    EXPECT_EQ(again.rasterised(), 1);
    // A changed sprite is a new picture.
    std::ofstream(dir / "sprites" / "bg.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="720" height="1280"><rect width="720" height="1280" )"
        << R"(fill="#993366"/></svg>)";
    // The name and size are as before and only the SVG text differs, so the old file must not be
    // found.
    SpriteCache changed(dir / "sprites", 64 << 20, 0, dir / "store");
    bg = changed.Get("bg", 360, 640, true);
    ASSERT_NE(bg, nullptr);
    EXPECT_NE(bg->pixels.px, first);
    EXPECT_EQ(changed.stored(), 0);
}

} // namespace
} // namespace mb::sdl
