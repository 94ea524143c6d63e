/*
 * Turns a clip name into one sound on the shared audio source. Play splits off an optional index,
 * PlayRandom picks one, and both end in PlayElement, which makes the checks and logs a sound it
 * cannot play.
 */
#include "ads_audio/SoundBase.h"

#include "ads_audio/AudioPlayer.h"
#include "platform/Engine.h"
#include "platform/Render.h"

namespace mb {

SoundBase* SoundBase::Instance = nullptr;

void SoundBase::Awake() {
    source = &AttachAudioPlayer(*this);
    Instance = this;
}

void SoundBase::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void SoundBase::Play(const std::string& clip) {
    auto open = clip.find('[');
    if (open != std::string::npos && clip.back() == ']') {
        std::size_t index = 0;
        // Reads the digits between the brackets: "drop[12]" gives 1, then 1 x 10 + 2 = 12.
        for (std::size_t i = open + 1; i + 1 < clip.size(); ++i)
            index = index * 10 + static_cast<std::size_t>(clip[i] - '0');
        PlayElement(clip.substr(0, open), index);
        return;
    }
    PlayRandom(clip);
}

void SoundBase::PlayElement(const std::string& field, std::size_t index) {
    auto it = clips.find(field);
    // An unknown field, an index past the end, an empty slot and a missing player all end in this
    // log line.
    if (it == clips.end() || index >= it->second.size() || !it->second[index] || !source) {
        engine().log().Write("Sound '" + field + "[" + std::to_string(index) + "]' is not in the sound bank");
        return;
    }
    source->PlayOneShot(*it->second[index]);
}

void SoundBase::PlayRandom(const std::string& field) {
    auto it = clips.find(field);
    if (it == clips.end() || it->second.empty()) {
        engine().log().Write("Sound '" + field + "' is not in the sound bank");
        return;
    }
    std::size_t n = it->second.size();
    // A single clip takes no draw from the engine's random numbers.
    std::size_t i = n == 1 ? 0 : static_cast<std::size_t>(engine().random().Range(0, static_cast<int>(n)));
    PlayElement(field, i);
}

float SoundBase::volume() const {
    return source ? source->volume : 0;
}

void SoundBase::volume(float v) {
    if (source) source->volume = v;
}

} // namespace mb
