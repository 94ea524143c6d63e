// The sound bank: one audio player and the game's named clips. Every sound effect of the game is
// one of these, played once over whatever is already playing.
#pragma once

#include "platform/Audio.h"
#include "platform/Behaviour.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mb {

class SoundBase : public Behaviour {
public:
    static SoundBase* Instance;
    // Clips by field name; a single clip is an array of one. Names: "click", "swish", "drop", …
    std::map<std::string, std::vector<std::shared_ptr<AudioClip>>> clips;
    AudioSource* source = nullptr;

    void Awake() override;
    void OnDestroy() override;
    // "name" plays a random element of that field; "name[i]" plays element i.
    void Play(const std::string& clip);
    void PlayElement(const std::string& field, std::size_t index);
    void PlayRandom(const std::string& field);
    float volume() const;
    void volume(float v);
};

} // namespace mb
