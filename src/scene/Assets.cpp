// The sound bank and the music player, with the clip of every field of the bank by name. Where
// the game is heard the clips get their samples from the recipes a moment after start-up (the
// music only once a sound device has opened); runs nobody hears (tests, the simulator) keep them
// empty and never synthesise.
#include "scene/Assets.h"

#include "ads_audio/MusicBase.h"
#include "ads_audio/SoundBase.h"
#include "platform/Engine.h"
#include "scene/GameScene.h"

#include <cstddef>
#include <iterator>

namespace mb::scene {

namespace {
struct ClipField {
    const char* field;
    int count; // 0: a single clip, else an array of that many
};
constexpr ClipField kSoundBank[] = {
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

// The mixer's own rate. Music rendered at half the rate would need resampling on the main thread
// when it first plays (a hitch of several frames), so every clip is made at the rate it plays at.
constexpr int kSampleRate = 44100;

AudioLoader::Job JobFor(Engine& engine, std::shared_ptr<AudioClip> clip, const std::string& recipe) {
    std::string path = "sounds/" + recipe + ".txt";
    AudioLoader::Job job;
    job.clip = std::move(clip);
    if (auto file = engine.resources().FileOf(path)) job.file = *file;
    job.label = std::move(path);
    job.sampleRate = kSampleRate;
    return job;
}
} // namespace

std::vector<AudioLoader::Job> AudioJobs(Engine& engine, const SoundBase& bank, const MusicBase& music) {
    std::vector<AudioLoader::Job> jobs;
    for (const ClipField& f : kSoundBank) {
        auto it = bank.clips.find(f.field);
        if (it == bank.clips.end()) continue;
        for (std::size_t i = 0; i < it->second.size(); ++i)
            jobs.push_back(
                JobFor(engine, it->second[i], f.count == 0 ? f.field : f.field + std::to_string(i)));
    }
    for (std::size_t i = 0; i < music.music.size(); ++i)
        jobs.push_back(JobFor(engine, music.music[i], "music" + std::to_string(i)));
    return jobs;
}

void BuildAudio(Engine& e, bool makeSounds) {
    Object& bank = e.CreateObject("SoundBase");
    auto& sb = bank.AddComponent<SoundBase>();
    for (const ClipField& f : kSoundBank) {
        auto& list = sb.clips[f.field];
        if (f.count == 0) {
            list.push_back(std::make_shared<AudioClip>(AudioClip{f.field, nullptr}));
        } else {
            for (int i = 0; i < f.count; ++i)
                list.push_back(std::make_shared<AudioClip>(
                    AudioClip{std::string(f.field) + "[" + std::to_string(i) + "]", nullptr}));
        }
    }
    Object& musicObj = e.CreateObject("Music");
    auto& mb = musicObj.AddComponent<MusicBase>();
    for (int i = 0; i < 2; ++i)
        mb.music.push_back(
            std::make_shared<AudioClip>(AudioClip{"music[" + std::to_string(i) + "]", nullptr}));

    // Rendering runs beside the first frames; nothing here waits for it. The effects start at
    // once (they are small and wanted soon); the music waits to hear that a sound device opened.
    if (makeSounds) {
        auto jobs = AudioJobs(e, sb, mb);
        auto& loading = bank.AddComponent<AudioLoading>();
        const auto music = jobs.end() - static_cast<std::ptrdiff_t>(mb.music.size());
        loading.audibleOnly.assign(std::make_move_iterator(music), std::make_move_iterator(jobs.end()));
        jobs.erase(music, jobs.end());
        loading.loader = std::make_unique<AudioLoader>(std::move(jobs));
    }
}

} // namespace mb::scene
