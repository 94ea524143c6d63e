// The sound bank and the music player, with the clip of every field of the bank by name.
#include "ads_audio/MusicBase.h"
#include "ads_audio/SoundBase.h"
#include "platform/Engine.h"
#include "scene/GameScene.h"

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
};
} // namespace

void BuildAudio(Engine& e) {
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
}

} // namespace mb::scene
