#include "platform/AudioLoader.h"

#include "EngineFixture.h"
#include "platform/Log.h"
#include "platform/Synth.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace mb {
namespace {

namespace fs = std::filesystem;

constexpr const char* kBlip = "voice\nwave sine\nenv 0.002 0.05 0 0.02\ntone A4 0.05\n";
constexpr const char* kLonger =
    "length 1.5\nvoice\nwave triangle\ntone C4 1.2\nvoice\nwave saw\ntone G4 1.2\n";
constexpr const char* kBroken = "voice\nwave sine\nwave wobble\ntone A4 0.1\n";

// A folder of recipes and a list of clips to load them into.
class AudioLoaderTest : public ::testing::Test {
protected:
    fs::path dir =
        fs::temp_directory_path() /
        ("moonbrook_loader_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
         "_" + std::to_string(::getpid()));
    std::vector<std::shared_ptr<AudioClip>> clips;
    Log log;

    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // A clip named `name` whose recipe is `text` (none when text is null), at `rate`.
    AudioLoader::Job Job(const std::string& name, const char* text, int rate = 44100) {
        fs::path file = dir / (name + ".txt");
        if (text) std::ofstream(file, std::ios::binary) << text;
        clips.push_back(std::make_shared<AudioClip>(AudioClip{name, nullptr}));
        return {clips.back(), file, "sounds/" + name + ".txt", rate};
    }

    // Delivers until every job is settled; the limit only keeps a broken worker from hanging the
    // run. `each` sees the clips after every delivery that settled something.
    template <class F> void DeliverAll(AudioLoader& loader, F&& each) {
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!loader.finished() && std::chrono::steady_clock::now() < giveUp) {
            if (loader.Deliver(log) > 0) each();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(loader.finished()) << loader.settled() << " of " << clips.size() << " settled";
    }
    void DeliverAll(AudioLoader& loader) {
        DeliverAll(loader, [] {});
    }
};

TEST_F(AudioLoaderTest, DeliversEveryBufferInJobOrderAtItsOwnRate) {
    std::vector<AudioLoader::Job> jobs;
    for (int i = 0; i < 6; ++i)
        jobs.push_back(Job("fx" + std::to_string(i), i % 2 ? kLonger : kBlip));
    jobs.push_back(Job("track", kLonger, 22050));
    AudioLoader loader(std::move(jobs));

    // The bank comes first and the tracks after it: what has arrived is always a prefix.
    DeliverAll(loader, [&] {
        bool gap = false;
        for (const auto& c : clips) {
            if (!c->buffer) gap = true;
            EXPECT_FALSE(gap && c->buffer) << c->name << " arrived before a clip ahead of it";
        }
    });
    for (std::size_t i = 0; i < clips.size(); ++i) {
        ASSERT_TRUE(clips[i]->buffer) << clips[i]->name;
        const int rate = i + 1 == clips.size() ? 22050 : 44100;
        EXPECT_EQ(clips[i]->buffer->sampleRate, rate) << clips[i]->name;
        // Stored as 16-bit only, and the same sound: the render, each sample rounded to 16 bits.
        EXPECT_TRUE(clips[i]->buffer->samples.empty()) << clips[i]->name;
        const char* text = i % 2 || i + 1 == clips.size() ? kLonger : kBlip;
        auto rendered = std::get<AudioBuffer>(RenderRecipe(text, rate));
        std::vector<std::int16_t> want;
        for (float s : rendered.samples)
            want.push_back(To16Bit(s));
        EXPECT_EQ(clips[i]->buffer->pcm16, want) << clips[i]->name;
    }
    EXPECT_TRUE(log.All().empty());
    EXPECT_EQ(loader.Deliver(log), 0u) << "a buffer is handed over once";
}

TEST_F(AudioLoaderTest, BadRecipeLogsOneLineAndTheRestStillArrive) {
    struct Case {
        const char* name;
        const char* text; // null: no file at all
        const char* line; // the whole log line
    };
    const Case cases[] = {
        {"missing", nullptr, "Sound recipe sounds/missing.txt: cannot be read; 'missing' stays silent"},
        {"broken", kBroken, "Sound recipe sounds/broken.txt line 3: "},
        {"empty", "", "Sound recipe sounds/empty.txt: "},
    };
    std::vector<AudioLoader::Job> jobs;
    jobs.push_back(Job("first", kBlip));
    for (const Case& c : cases)
        jobs.push_back(Job(c.name, c.text));
    jobs.push_back(Job("last", kBlip));
    fs::create_directories(dir / "folder.txt"); // a folder where a recipe should be
    jobs.push_back({std::make_shared<AudioClip>(AudioClip{"folder", nullptr}), dir / "folder.txt",
                    "sounds/folder.txt", 44100});
    clips.push_back(jobs.back().clip);
    AudioLoader loader(std::move(jobs));
    DeliverAll(loader);

    EXPECT_TRUE(clips.front()->buffer);
    EXPECT_TRUE(clips[clips.size() - 2]->buffer) << "a failure does not stop the clips behind it";
    ASSERT_EQ(log.All().size(), std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_FALSE(clips[i + 1]->buffer);
        const std::string& line = log.All()[i];
        EXPECT_EQ(line.rfind(cases[i].line, 0), 0u) << line;
        EXPECT_NE(line.find(std::string("'") + cases[i].name + "' stays silent"), std::string::npos) << line;
    }
    EXPECT_EQ(log.All().back(), "Sound recipe sounds/folder.txt: cannot be read; 'folder' stays silent");
    EXPECT_FALSE(clips.back()->buffer);
}

// Without a worker (the browser build) each delivery makes the next sound itself, so no frame
// makes more than one, and the results are the worker's.
TEST_F(AudioLoaderTest, WithoutAWorkerEachDeliveryMakesOneSound) {
    std::vector<AudioLoader::Job> jobs;
    jobs.push_back(Job("first", kBlip));
    jobs.push_back(Job("broken", kBroken));
    jobs.push_back(Job("last", kLonger, 22050));
    AudioLoader loader(std::move(jobs), AudioLoader::Mode::Inline);
    EXPECT_FALSE(clips[0]->buffer) << "nothing is made before the first delivery";
    for (std::size_t i = 0; i < clips.size(); ++i) {
        EXPECT_EQ(loader.Deliver(log), 1u) << i;
        EXPECT_EQ(loader.settled(), i + 1);
    }
    EXPECT_TRUE(loader.finished());
    EXPECT_EQ(loader.Deliver(log), 0u);
    ASSERT_TRUE(clips[0]->buffer && clips[2]->buffer);
    EXPECT_FALSE(clips[1]->buffer);
    ASSERT_EQ(log.All().size(), 1u);
    EXPECT_EQ(log.All()[0].rfind("Sound recipe sounds/broken.txt line 3: ", 0), 0u) << log.All()[0];

    auto same = Job("again", kLonger, 22050);
    AudioLoader worker({same}, AudioLoader::Mode::Worker);
    DeliverAll(worker);
    ASSERT_TRUE(clips.back()->buffer);
    EXPECT_FALSE(clips[2]->buffer->pcm16.empty());
    EXPECT_EQ(clips.back()->buffer->pcm16, clips[2]->buffer->pcm16);
}

// Only Deliver() on the caller's thread touches a clip: a loader destroyed without it, whatever its
// worker had rendered, leaves every clip as it was, and its destructor waits for the worker.
TEST_F(AudioLoaderTest, DestroyedUndeliveredLeavesEveryClipAlone) {
    std::vector<AudioLoader::Job> jobs;
    for (int i = 0; i < 40; ++i)
        jobs.push_back(Job("fx" + std::to_string(i), kLonger));
    {
        AudioLoader loader(std::move(jobs));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (const auto& c : clips)
        EXPECT_FALSE(c->buffer) << c->name;
    EXPECT_TRUE(log.All().empty());
}

TEST_F(AudioLoaderTest, NoJobsIsFinishedAtOnce) {
    AudioLoader loader({});
    EXPECT_TRUE(loader.finished());
    EXPECT_EQ(loader.Deliver(log), 0u);
}

// The behaviour polls its loader every frame and lets it go once every clip is settled.
TEST_F(AudioLoaderTest, BehaviourHandsBuffersOverFrameByFrame) {
    auto engine = test::MakeEngine();
    Object& obj = engine->CreateObject("Bank");
    auto& loading = obj.AddComponent<AudioLoading>();
    loading.loader = std::make_unique<AudioLoader>(
        std::vector<AudioLoader::Job>{Job("a", kBlip), Job("bad", kBroken), Job("b", kLonger)});

    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (loading.loader && std::chrono::steady_clock::now() < giveUp) {
        engine->RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(loading.loader) << "the loader is let go once done";
    EXPECT_TRUE(clips[0]->buffer);
    EXPECT_FALSE(clips[1]->buffer);
    EXPECT_TRUE(clips[2]->buffer);
    auto lines = engine->log().TakeNew();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Sound recipe sounds/bad.txt line 3: ", 0), 0u) << lines[0];
    engine->RunFrames(2); // nothing left to poll
}

} // namespace
} // namespace mb
