// Sound through SDL_mixer. The mixer runs in the layout the loader stores clips in (16-bit PCM,
// 44.1 kHz, stereo), so a clip's samples are played where they lie, without a copy; only a buffer
// in another layout (float samples, another rate) is converted, once. One-shots take a free
// channel (the oldest one-shot gives way when none is free), looping sources keep a reserved
// channel each. Without an audio device everything here is a no-op: the game runs silent.
#pragma once

#include "platform/Ref.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace mb {
class Engine;
class Log;
class AudioSource;
struct AudioBuffer;
struct AudioClip;
} // namespace mb

namespace mb::sdl {

class SdlAudio {
public:
    SdlAudio() = default;
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the device; false (and `error`) when there is none, which leaves the game silent.
    bool Open(std::string& error);
    bool active() const { return open_; }

    void PlayOneShot(const AudioClip& clip, float volume);
    void UpdateSource(const AudioSource& source);
    // Once a frame: follows every looping source (volume, clip, play state) and drops the
    // channels of destroyed ones; now and then lets go of sounds nobody else holds.
    void Tick(Engine& engine);
    // Drops the chunks of buffers no clip holds any more and no channel is playing.
    void Sweep();

    // Bytes of samples the mixer holds beyond the clips' own (converted buffers).
    std::size_t convertedBytes() const;
    std::size_t chunkCount() const { return chunks_.size(); }
    // The mixer plays this buffer's own samples (no converted copy).
    static bool PlaysInPlace(const AudioBuffer& buffer, SDL_AudioFormat format, int rate, int channels);

    // Samples in the mixer's layout (format, rate, channels); empty when the buffer is unusable.
    static std::vector<std::uint8_t> Convert(const AudioBuffer& buffer, SDL_AudioFormat format, int rate,
                                             int channels);
    static int MixerVolume(float volume);

private:
    struct Chunk {
        // Who the chunk was made for: a buffer at a reused address is another sound.
        std::weak_ptr<const AudioBuffer> source;
        // Played in place: the samples must outlive every channel playing them.
        std::shared_ptr<const AudioBuffer> keep;
        std::vector<std::uint8_t> data; // converted samples, when not in place
        Mix_Chunk* chunk = nullptr;
    };
    struct Playing {
        Ref<const AudioSource> source;
        const AudioSource* key = nullptr;
        int channel = -1;
        const AudioBuffer* buffer = nullptr;
        unsigned generation = 0;
        int volume = -1;
    };
    Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioBuffer>& buffer);
    bool IsPlaying(const Mix_Chunk* chunk) const;
    int FreeEffectChannel();
    int FreeSourceChannel() const;
    void Sync(const AudioSource& source);

    bool open_ = false;
    int rate_ = 44100, channels_ = 2;
    SDL_AudioFormat format_ = AUDIO_S16SYS;
    std::unordered_map<const AudioBuffer*, Chunk> chunks_;
    unsigned ticks_ = 0;
    std::vector<Playing> sources_;
};

} // namespace mb::sdl
