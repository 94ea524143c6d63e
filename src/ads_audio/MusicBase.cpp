/*
 * Keeps the one music source and swaps the looping track on it. The newest player to wake holds
 * Instance, and a destroyed one clears it only if it is still its own.
 */
#include "ads_audio/MusicBase.h"

#include "ads_audio/AudioPlayer.h"
#include "platform/Engine.h"
#include "platform/Render.h"

namespace mb {

MusicBase* MusicBase::Instance = nullptr;

void MusicBase::Awake() {
    source = &AttachAudioPlayer(*this);
    Instance = this;
}

void MusicBase::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void MusicBase::PlayTrack(int index) {
    if (!source) return;
    source->Stop();
    source->loop = true;
    // The old track has already stopped here, so a bad index leaves silence.
    if (index < 0 || static_cast<std::size_t>(index) >= music.size()) {
        engine().log().Write("Music track " + std::to_string(index) + " is not in the music player");
        return;
    }
    source->clip = music[static_cast<std::size_t>(index)];
    source->Play();
}

int MusicBase::currentTrack() const {
    if (!source || !source->clip) return -1;
    for (std::size_t i = 0; i < music.size(); ++i)
        if (music[i] == source->clip) return static_cast<int>(i);
    return -1;
}

} // namespace mb
