/*
 * Passes each play, stop and one-shot on to the engine's backend; Play() without a clip leaves the
 * source not playing, yet still bumps the generation and notifies the backend.
 */
#include "platform/Audio.h"

#include "platform/Engine.h"

namespace mb {

void AudioSource::Play() {
    playing_ = clip != nullptr;
    ++generation_;
    engine().backend().UpdateSource(*this);
}

void AudioSource::Stop() {
    playing_ = false;
    ++generation_;
    engine().backend().UpdateSource(*this);
}

void AudioSource::PlayOneShot(const AudioClip& c, float volumeScale) {
    float v = volume * volumeScale;
    engine().RecordSound(c.name, v);
    engine().backend().PlayOneShot(c, v);
}

} // namespace mb
