// The sound-recipe reader and synthesiser on any text: never crash or hang, and a recipe it
// accepts renders to finite samples within the clip's range.
#include "platform/Synth.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // The lowest rate the synthesiser takes keeps each input cheap; the reader is the same.
    auto result = mb::RenderRecipe(text, 8000);
    if (const auto* error = std::get_if<mb::SynthError>(&result)) {
        if (error->message.empty() || error->line < 0) std::abort();
        return 0;
    }
    const auto& clip = std::get<mb::AudioBuffer>(result);
    if (clip.sampleRate != 8000 || clip.channels != 2 || clip.sampleCount() % 2 != 0) std::abort();
    for (float s : clip.samples)
        if (!std::isfinite(s) || std::fabs(s) > 1.0f) std::abort();
    return 0;
}
