// The sound bank and the music player of the real scene, and where their samples come from.
#include "support/GameFixture.h"

#include "ads_audio/MusicBase.h"
#include "ads_audio/SoundBase.h"
#include "platform/AudioLoader.h"
#include "platform/Synth.h"
#include "scene/Assets.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

namespace mb {
namespace {

namespace fs = std::filesystem;

// The bank's fields as the game's sound table names them; 0 is a single clip, else an array.
const std::pair<const char*, int> kBankTable[] = {
    {"click", 0},
    {"swish", 2},
    {"drop", 3},
    {"alert", 0},
    {"timeOut", 0},
    {"star", 3},
    {"gameOver", 2},
    {"cash", 0},
    {"destroy", 4},
    {"boostBomb", 0},
    {"boostColorReplace", 0},
    {"explosion", 0},
    {"getStarIngr", 0},
    {"strippedExplosion", 0},
    {"complete", 2},
    {"block_destroy", 0},
    {"wrongMatch", 0},
    {"noMatch", 0},
    {"appearStipedColorBomb", 0},
    {"appearPackage", 0},
    {"destroyPackage", 0},
    {"colorBombExpl", 0},
    {"locked", 0},
};

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class Assets : public test::GameFixture {
protected:
    // The game as players hear it (the clips synthesised), its sounds from `sounds`, started on
    // the headless backend with the sound device `device`.
    HeadlessBackend& StartHeard(SoundDevice device, const fs::path& sounds) {
        GameConfig config;
        config.data = dataDir;
        config.levels = levelsDir;
        Make(std::move(config));
        headlessBackend().device = device;
        engine->resources().SetOverride("sounds", sounds);
        EXPECT_TRUE(StartGame(*engine));
        return headlessBackend();
    }
};

TEST_F(Assets, EveryClipOfTheBankHasARecipeThatRenders) {
    Run("frames 1");
    ASSERT_TRUE(SoundBase::Instance && MusicBase::Instance);
    const SoundBase& bank = *SoundBase::Instance;
    EXPECT_EQ(bank.clips.size(), std::size(kBankTable)) << "a field the table doesn't name";
    auto jobs = scene::AudioJobs(*engine, bank, *MusicBase::Instance);

    std::size_t next = 0; // jobs follow the table, then the two tracks
    for (const auto& [field, count] : kBankTable) {
        SCOPED_TRACE(field);
        auto it = bank.clips.find(field);
        ASSERT_NE(it, bank.clips.end());
        ASSERT_EQ(it->second.size(), static_cast<std::size_t>(count == 0 ? 1 : count));
        for (int i = 0; i < static_cast<int>(it->second.size()); ++i) {
            const std::string element = count == 0 ? "" : std::to_string(i);
            EXPECT_EQ(it->second[i]->name, count == 0 ? field : std::string(field) + "[" + element + "]");
            ASSERT_LT(next, jobs.size());
            const AudioLoader::Job& job = jobs[next++];
            EXPECT_EQ(job.clip, it->second[i]) << "the job fills the bank's own clip";
            EXPECT_EQ(job.label, "sounds/" + std::string(field) + element + ".txt");
            EXPECT_EQ(job.file, fs::path(MOONBROOK_SOURCE_ASSETS) / job.label);
            EXPECT_EQ(job.sampleRate, 44100);
            auto rendered = RenderRecipe(Read(job.file), job.sampleRate);
            if (auto* error = std::get_if<SynthError>(&rendered))
                ADD_FAILURE() << job.label << " line " << error->line << ": " << error->message;
        }
    }
    // The tracks come last, the map's first; the synth's own tests render and check them.
    ASSERT_EQ(jobs.size(), next + 2);
    for (int i = 0; i < 2; ++i) {
        const AudioLoader::Job& job = jobs[next + static_cast<std::size_t>(i)];
        EXPECT_EQ(job.clip, MusicBase::Instance->music[static_cast<std::size_t>(i)]);
        EXPECT_EQ(job.label, "sounds/music" + std::to_string(i) + ".txt");
        EXPECT_TRUE(fs::is_regular_file(job.file)) << job.file;
    }
}

TEST_F(Assets, HeadlessRunsNeverSynthesise) {
    Run("frames 3");
    EXPECT_EQ(engine->CountAll<AudioLoading>(), 0u);
    for (const auto& [field, list] : SoundBase::Instance->clips)
        for (const auto& clip : list)
            EXPECT_FALSE(clip->buffer) << clip->name;
    for (const auto& clip : MusicBase::Instance->music)
        EXPECT_FALSE(clip->buffer) << clip->name;
}

// Runs frames until the scene's loading has nothing left to do (or `until` holds).
template <class Until> void LoadWhile(Engine& engine, AudioLoading& loading, Until until) {
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!loading.finished() && !until() && std::chrono::steady_clock::now() < giveUp) {
        engine.RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

constexpr const char* kBlip = "voice\nenv 0.002 0.02 0 0.01\ntone A5 0.02\n";

// A "sounds" folder where every clip, the tracks too, is a short blip.
fs::path BlipSounds(const fs::path& root) {
    fs::path sounds = root / "sounds";
    fs::create_directories(sounds);
    std::vector<std::string> names = {"music0", "music1"};
    for (const auto& [field, count] : kBankTable)
        for (int i = 0; i < std::max(count, 1); ++i)
            names.push_back(field + (count == 0 ? "" : std::to_string(i)));
    for (const std::string& name : names)
        std::ofstream(sounds / (name + ".txt"), std::ios::binary) << kBlip;
    return sounds;
}

// Where the game is heard every clip gets its samples a few frames in, from the recipes of the "sounds"
// folder; a missing or broken one is named in the log and its clip stays silent.
TEST_F(Assets, WindowedRunsFillEveryClipAndNameTheBadRecipes) {
    fs::path sounds = BlipSounds(root);
    fs::remove(sounds / "cash.txt");
    std::ofstream(sounds / "swish1.txt", std::ios::binary) << kBlip << "tone Q9 0.1\n";

    StartHeard(SoundDevice::Open, sounds);
    ASSERT_EQ(engine->CountAll<AudioLoading>(), 1u);
    AudioLoading& loading = *engine->All<AudioLoading>().front();
    EXPECT_EQ(loading.gameObject().name, "SoundBase");

    LoadWhile(*engine, loading, [] { return false; });
    ASSERT_TRUE(loading.finished()) << "still loading";

    std::set<std::string> silent;
    for (const auto& [field, list] : SoundBase::Instance->clips)
        for (const auto& clip : list)
            if (!clip->buffer) silent.insert(clip->name);
    for (const auto& clip : MusicBase::Instance->music)
        EXPECT_TRUE(clip->buffer) << clip->name;
    EXPECT_EQ(silent, (std::set<std::string>{"cash", "swish[1]"}));
    std::vector<std::string> recipeLines;
    for (const std::string& line : engine->log().All())
        if (line.rfind("Sound recipe ", 0) == 0) recipeLines.push_back(line);
    ASSERT_EQ(recipeLines.size(), 2u);
    EXPECT_EQ(
        recipeLines[0],
        "Sound recipe sounds/swish1.txt line 4: bad pitch \"Q9\" (use a note like C5 or a frequency like "
        "440hz); 'swish[1]' stays silent");
    EXPECT_EQ(recipeLines[1], "Sound recipe sounds/cash.txt: cannot be read; 'cash' stays silent");
}

// The music (14 MB of samples) is made only once a sound device is known to have opened; a run
// without one keeps the tracks empty, the effects still arrive.
TEST_F(Assets, MusicIsMadeOnlyOnceASoundDeviceOpened) {
    for (SoundDevice last : {SoundDevice::Open, SoundDevice::None}) {
        SCOPED_TRACE(last == SoundDevice::Open ? "device opens" : "no device");
        HeadlessBackend& backend = StartHeard(SoundDevice::Pending, BlipSounds(root));
        ASSERT_EQ(engine->CountAll<AudioLoading>(), 1u);
        AudioLoading& loading = *engine->All<AudioLoading>().front();
        const auto& bank = SoundBase::Instance->clips;
        auto effectsIn = [&] {
            return std::all_of(bank.begin(), bank.end(), [](const auto& field) {
                return std::all_of(field.second.begin(), field.second.end(),
                                   [](const auto& clip) { return clip->buffer != nullptr; });
            });
        };
        // While the device is still opening, the effects arrive and the music waits.
        LoadWhile(*engine, loading, [&] { return effectsIn() && !loading.loader; });
        ASSERT_TRUE(effectsIn());
        for (int i = 0; i < 10; ++i)
            engine->RunFrame();
        EXPECT_FALSE(loading.finished());
        EXPECT_FALSE(loading.loader) << "no music is made before the device answers";

        backend.device = last;
        LoadWhile(*engine, loading, [] { return false; });
        ASSERT_TRUE(loading.finished());
        for (const auto& clip : MusicBase::Instance->music)
            EXPECT_EQ(clip->buffer != nullptr, last == SoundDevice::Open) << clip->name;
        engine.reset();
    }
}

} // namespace
} // namespace mb
