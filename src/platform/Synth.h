// Synthesised sound: interleaved float samples in -1..1, made from the recipes at start-up.
#pragma once

#include <vector>

namespace mb {

struct AudioBuffer {
    int sampleRate = 44100;
    int channels = 2;
    std::vector<float> samples;
    double DurationSeconds() const {
        return sampleRate > 0 && channels > 0
                   ? static_cast<double>(samples.size()) / (static_cast<double>(sampleRate) * channels)
                   : 0.0;
    }
};

} // namespace mb
