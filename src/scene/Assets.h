// The recipe behind every clip of the sound bank and the music player.
#pragma once

#include "platform/AudioLoader.h"

#include <vector>

namespace mb {
class Engine;
class SoundBase;
class MusicBase;
} // namespace mb

namespace mb::scene {

// One job per clip, in loading order: the effects in the bank's order, then the map's track, then
// the level's. Recipes are "sounds/<field><index>.txt" ("swish[1]" is swish1.txt, "click"
// click.txt, music[0] music0.txt), found through the engine's resources.
std::vector<AudioLoader::Job> AudioJobs(Engine& engine, const SoundBase& bank, const MusicBase& music);

} // namespace mb::scene
