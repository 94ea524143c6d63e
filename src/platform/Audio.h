// Audio clips and sources. A clip has a name (how the game and the headless record call it) and,
// in windowed runs, its samples. One-shot plays overlap; a looping source plays one clip.
#pragma once

#include "platform/Component.h"

#include <memory>
#include <string>

namespace mb {

struct AudioBuffer;

// Whether what plays can be heard: a window opens its sound device with its first frame, and
// may find none (then the game runs silent and need not make any music).
enum class SoundDevice { Pending, Open, None };

struct AudioClip {
    std::string name;
    std::shared_ptr<const AudioBuffer> buffer; // null in headless runs
};

class AudioSource : public Component {
public:
    float volume = 1;
    bool loop = false;
    std::shared_ptr<const AudioClip> clip;
    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1);
    // Bumped on Play/Stop/clip change so a backend can follow the source.
    unsigned generation() const { return generation_; }

private:
    bool playing_ = false;
    unsigned generation_ = 0;
};

} // namespace mb
