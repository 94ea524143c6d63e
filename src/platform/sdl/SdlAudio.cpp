#include "platform/sdl/SdlAudio.h"

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Synth.h"

#include <algorithm>
#include <cmath>

namespace mb::sdl {

namespace {
constexpr int kChannels = 32;
constexpr int kSourceChannels = 6; // channels 0..5 belong to sources; one-shots take the rest
constexpr int kEffectGroup = 1;
constexpr unsigned kSweepTicks = 120; // frames between looks for sounds nobody holds

bool SameOwner(const std::weak_ptr<const AudioBuffer>& a, const std::shared_ptr<const AudioBuffer>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}
} // namespace

SdlAudio::~SdlAudio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [key, c] : chunks_)
        Mix_FreeChunk(c.chunk); // the samples aren't the mixer's (QuickLoad): it frees only the header
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    // The layout the loader stores clips in (16-bit stereo at 44.1 kHz), kept exactly (SDL
    // converts for the device), so they play without a copy.
    if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    rate_ = rate;
    format_ = format;
    channels_ = channels;
    Mix_AllocateChannels(kChannels);
    Mix_ReserveChannels(kSourceChannels);
    Mix_GroupChannels(kSourceChannels, kChannels - 1, kEffectGroup);
    open_ = true;
    return true;
}

int SdlAudio::MixerVolume(float volume) {
    if (!(volume > 0)) return 0; // NaN too
    return std::clamp(static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
}

std::vector<std::uint8_t> SdlAudio::Convert(const AudioBuffer& b, SDL_AudioFormat format, int rate,
                                            int channels) {
    std::vector<std::uint8_t> out;
    if (b.channels < 1 || b.channels > 8 || b.sampleRate < 1000 || b.sampleRate > 384000) return out;
    const bool pcm = b.samples.empty();
    const auto* data =
        pcm ? static_cast<const void*>(b.pcm16.data()) : static_cast<const void*>(b.samples.data());
    const std::size_t sampleBytes = pcm ? sizeof(std::int16_t) : sizeof(float);
    std::size_t frames = b.sampleCount() / static_cast<std::size_t>(b.channels);
    if (frames == 0) return out;
    SDL_AudioStream* stream =
        SDL_NewAudioStream(pcm ? AUDIO_S16SYS : AUDIO_F32SYS, static_cast<Uint8>(b.channels), b.sampleRate,
                           format, static_cast<Uint8>(channels), rate);
    if (!stream) return out;
    // In slices (the stream's length argument is an int) of whole frames: SDL refuses a piece
    // that ends inside a frame.
    const std::size_t slice = (std::size_t{1} << 16) * static_cast<std::size_t>(b.channels);
    std::size_t total = frames * static_cast<std::size_t>(b.channels);
    bool ok = true;
    for (std::size_t at = 0; at < total && ok; at += slice) {
        std::size_t n = std::min(slice, total - at);
        ok = SDL_AudioStreamPut(stream, static_cast<const std::uint8_t*>(data) + at * sampleBytes,
                                static_cast<int>(n * sampleBytes)) == 0;
    }
    // The resampler holds back the last few hundred frames even through a flush: feed it
    // silence past the end, then cut the result to the sound's own length.
    std::vector<std::uint8_t> tail(static_cast<std::size_t>(4096) * b.channels * sampleBytes, 0);
    ok = ok && SDL_AudioStreamPut(stream, tail.data(), static_cast<int>(tail.size())) == 0;
    ok = ok && SDL_AudioStreamFlush(stream) == 0;
    if (ok) {
        std::size_t frameBytes = static_cast<std::size_t>(SDL_AUDIO_BITSIZE(format) / 8) * channels;
        auto outFrames = static_cast<std::size_t>(
            std::llround(static_cast<double>(frames) * rate / static_cast<double>(b.sampleRate)));
        out.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)));
        int got = SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size()));
        out.resize(std::min(got > 0 ? static_cast<std::size_t>(got) : 0, outFrames * frameBytes));
    }
    SDL_FreeAudioStream(stream);
    return out;
}

bool SdlAudio::PlaysInPlace(const AudioBuffer& b, SDL_AudioFormat format, int rate, int channels) {
    const bool pcm = b.samples.empty();
    const std::size_t bytes = pcm ? b.pcm16.size() * sizeof(std::int16_t) : b.samples.size() * sizeof(float);
    return format == (pcm ? AUDIO_S16SYS : AUDIO_F32SYS) && b.sampleRate == rate && b.channels == channels &&
           channels > 0 && b.sampleCount() > 0 && b.sampleCount() % static_cast<std::size_t>(channels) == 0 &&
           bytes <= 0xffffffffu; // a chunk's length is 32 bits
}

Mix_Chunk* SdlAudio::ChunkFor(const std::shared_ptr<const AudioBuffer>& buffer) {
    if (!buffer) return nullptr;
    auto it = chunks_.find(buffer.get());
    if (it != chunks_.end()) {
        if (SameOwner(it->second.source, buffer)) return it->second.chunk;
        // The old buffer is gone and a new one took its address (only a converted chunk can be
        // outlived so; freeing it stops any channel still playing it).
        Mix_FreeChunk(it->second.chunk);
        chunks_.erase(it);
    }
    Chunk c;
    c.source = buffer;
    if (PlaysInPlace(*buffer, format_, rate_, channels_)) {
        c.keep = buffer;
        // The mixer only reads a chunk's samples (we register no effects that would write them).
        const bool pcm = buffer->samples.empty();
        auto* samples = pcm ? reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(buffer->pcm16.data()))
                            : reinterpret_cast<Uint8*>(const_cast<float*>(buffer->samples.data()));
        const std::size_t bytes =
            pcm ? buffer->pcm16.size() * sizeof(std::int16_t) : buffer->samples.size() * sizeof(float);
        c.chunk = Mix_QuickLoad_RAW(samples, static_cast<Uint32>(bytes));
    } else {
        c.data = Convert(*buffer, format_, rate_, channels_);
        if (!c.data.empty()) c.chunk = Mix_QuickLoad_RAW(c.data.data(), static_cast<Uint32>(c.data.size()));
    }
    // A failed buffer is remembered too, so it isn't converted again every time it plays.
    return chunks_.emplace(buffer.get(), std::move(c)).first->second.chunk;
}

bool SdlAudio::IsPlaying(const Mix_Chunk* chunk) const {
    if (!chunk) return false;
    for (int ch = 0; ch < kChannels; ++ch)
        if (Mix_Playing(ch) && Mix_GetChunk(ch) == chunk) return true;
    return false;
}

void SdlAudio::Sweep() {
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        Chunk& c = it->second;
        // Held by nobody but us: the clip has a new buffer, or the clip itself is gone.
        bool orphan = c.keep ? c.keep.use_count() == 1 : c.source.expired();
        if (orphan && !IsPlaying(c.chunk)) {
            Mix_FreeChunk(c.chunk);
            it = chunks_.erase(it);
        } else {
            ++it;
        }
    }
}

std::size_t SdlAudio::convertedBytes() const {
    std::size_t n = 0;
    for (const auto& [key, c] : chunks_)
        n += c.data.size();
    return n;
}

int SdlAudio::FreeEffectChannel() {
    int ch = Mix_GroupAvailable(kEffectGroup);
    if (ch < 0) {
        ch = Mix_GroupOldest(kEffectGroup);
        if (ch >= 0) Mix_HaltChannel(ch);
    }
    return ch;
}

int SdlAudio::FreeSourceChannel() const {
    for (int ch = 0; ch < kSourceChannels; ++ch)
        if (std::none_of(sources_.begin(), sources_.end(), [&](const Playing& p) { return p.channel == ch; }))
            return ch;
    return -1;
}

void SdlAudio::PlayOneShot(const AudioClip& clip, float volume) {
    if (!open_) return;
    Mix_Chunk* chunk = ChunkFor(clip.buffer);
    int v = MixerVolume(volume);
    if (!chunk || v == 0) return;
    int ch = FreeEffectChannel();
    if (ch < 0) return;
    Mix_Volume(ch, v);
    Mix_PlayChannel(ch, chunk, 0);
}

void SdlAudio::Sync(const AudioSource& s) {
    auto it = std::find_if(sources_.begin(), sources_.end(), [&](const Playing& p) { return p.key == &s; });
    if (it != sources_.end() && !it->source) { // a dead source whose address came back
        Mix_HaltChannel(it->channel);
        sources_.erase(it);
        it = sources_.end();
    }
    const AudioBuffer* buffer = s.clip ? s.clip->buffer.get() : nullptr;
    Mix_Chunk* chunk = s.isPlaying() && buffer ? ChunkFor(s.clip->buffer) : nullptr;
    if (!chunk) {
        if (it != sources_.end()) {
            Mix_HaltChannel(it->channel);
            sources_.erase(it);
        }
        return;
    }
    if (it == sources_.end()) {
        int ch = FreeSourceChannel();
        if (ch < 0) ch = FreeEffectChannel();
        if (ch < 0) return;
        Playing p;
        p.source = Ref<const AudioSource>(&s);
        p.key = &s;
        p.channel = ch;
        sources_.push_back(std::move(p));
        it = sources_.end() - 1;
    }
    int v = MixerVolume(s.volume);
    // Play() again, a new clip, or a loop that stopped (its channel was taken): start over.
    bool restart = !it->buffer || it->buffer != buffer || it->generation != s.generation() ||
                   (s.loop && !Mix_Playing(it->channel));
    if (restart) {
        Mix_HaltChannel(it->channel);
        Mix_Volume(it->channel, v);
        Mix_PlayChannel(it->channel, chunk, s.loop ? -1 : 0);
        it->buffer = buffer;
        it->generation = s.generation();
        it->volume = v;
    } else if (v != it->volume) {
        Mix_Volume(it->channel, v);
        it->volume = v;
    }
}

void SdlAudio::UpdateSource(const AudioSource& source) {
    if (open_) Sync(source);
}

void SdlAudio::Tick(Engine& engine) {
    if (!open_) return;
    if (++ticks_ % kSweepTicks == 0) Sweep();
    for (auto it = sources_.begin(); it != sources_.end();) {
        if (!it->source) {
            Mix_HaltChannel(it->channel);
            it = sources_.erase(it);
        } else {
            ++it;
        }
    }
    for (AudioSource* s : engine.All<AudioSource>())
        if (s->loop) Sync(*s);
    for (Playing& p : sources_) { // a one-time play still follows its volume
        const AudioSource* s = p.source.get();
        int v = s ? MixerVolume(s->volume) : 0;
        if (s && v != p.volume) {
            Mix_Volume(p.channel, v);
            p.volume = v;
        }
    }
}

} // namespace mb::sdl
