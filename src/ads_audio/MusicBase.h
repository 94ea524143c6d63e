// The music player: loops one track, the map's (0) or a level's (1). Its object is the one the
// profile knows as "Music".
#pragma once

#include "platform/Audio.h"
#include "platform/Behaviour.h"

#include <memory>
#include <vector>

namespace mb {

class MusicBase : public Behaviour {
public:
    static MusicBase* Instance;
    std::vector<std::shared_ptr<AudioClip>> music;
    AudioSource* source = nullptr;

    void Awake() override;
    void OnDestroy() override;
    // Stop, loop, take track `index`, play.
    void PlayTrack(int index);
    int currentTrack() const;
};

} // namespace mb
