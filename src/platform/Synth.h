// Sound synthesis from text recipes. Every effect and both music tracks ship as small readable
// recipes (assets/sounds/*.txt) and become clips at start-up, so the repository holds no audio
// binaries and a sound can be reviewed and tweaked like code.
//
// The recipe language, one statement per line ("#" at the start of a word begins a comment):
//
//   Clip settings, before the first voice:
//     tempo 96            beats per minute for beat units and `notes` (20..1000, default 120)
//     meter 4             beats per bar, for "bars" (1..16, default 4)
//     length 8 bars       exact clip length; units s (default), beats, bars; at most 75 s
//                         (beats and bars use the tempo and meter set above the line). Without
//                         it a clip lasts until its sound falls 60 dB below its peak.
//     loop                wrap what rings past the end onto the start: a seamless loop (needs length)
//     peak 0.8            loudest sample after normalising (0.05..0.95, default 0.8)
//
//   voice [name]          starts a voice; the lines below belong to it. At most 16 voices.
//     Voice settings (apply to the whole voice, except legato and step, which apply to the
//     `notes` lines after them):
//     wave sine           sine | triangle | square [duty 0.05..0.95] | saw | noise
//                         (noise: the pitch is the rate of new random values, i.e. its brightness)
//     env A D S R         attack, decay, release in seconds, sustain level 0..1
//                         (default 0.005 0.1 0.7 0.1; attack >= 0.001 and release >= 0.005)
//     gain 0.5            voice level (0..2, default 1)
//     pan -0.3            -1 left .. 1 right (default 0)
//     lowpass 3000        one-pole low pass in Hz; "400>4000" sweeps it over each note
//     highpass 200        one-pole high pass in Hz; may sweep the same way
//     vibrato 5 0.2       rate in Hz, depth in semitones
//     fm 2 1.5 0.3        sine phase modulation: frequency ratio, index, decay time of the index
//     echo 0.25 0.3 0.4   delay in seconds (0.01..1), feedback (0..0.9), wet mix (0..1)
//     legato 0.9          sounding fraction of each `notes` step (0.05..1, default 0.9)
//     step 0.5            beats of a `notes` entry that names none (default 1)
//     seed 7              noise seed (default: the voice's number)
//     Events, played one after another from the voice's cursor (starting at 0):
//     at 0.1              move the cursor to a time (units as for length)
//     tone C5>G5 0.2 0.8  a note: pitch (">" glides, "+" makes a chord), duration (units as for
//                         length, at most 30 s), optional level 0..1; the release rings on after
//     rest 0.05           advance the cursor (at most 30 s)
//     notes C4:2 E4 G4:0.5@0.6 -:1 C4+E4+G4:4
//                         a sequence: pitch[:beats][@level], "-" is a rest, "+" makes a chord;
//                         beats default to the voice's step
//     repeat 4 ... end    repeat the enclosed events (1..64 times, nested at most 4 deep)
//
//   Pitches are note names (C4 is middle C, A4 = 440 Hz, sharps "#" and flats "b", octaves 0..9)
//   or frequencies such as "220hz" (10..20000 Hz).
//
// Limits keep a hostile recipe cheap: 64 KiB of text, 16 voices, 4096 notes, 8 notes per chord,
// 75 s per clip, 600 s of summed note time, 100000 statements run (each pass of a repeat counts).
// Breaking one is an error naming its line.
//
// The output is normalised to `peak` and has no DC offset; a one-shot clip starts and ends at
// silence, and a looping clip joins its end to its start without a step. Rendering is deterministic: the same
// text gives the same samples bit for bit on every compiler (our own maths, no libm, no std::
// random numbers).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace mb {

struct AudioBuffer {
    int sampleRate = 44100;
    int channels = 2;           // interleaved stereo
    std::vector<float> samples; // -1..1, as rendered
    // The same sound as 16-bit PCM: half the memory of `samples`, which a stored clip no longer
    // holds (see StoreAs16Bit). A buffer holds one or the other.
    std::vector<std::int16_t> pcm16;
    std::size_t sampleCount() const { return samples.empty() ? pcm16.size() : samples.size(); }
    double DurationSeconds() const;
};

// line is 1-based; 0 means the recipe as a whole (empty, no sound, bad sample rate).
struct SynthError {
    int line = 0;
    std::string message;
};

// Renders one recipe (the text of an assets/sounds file). Never throws or crashes on bad text;
// returns the first error instead. sampleRate must be 8000..96000.
std::variant<AudioBuffer, SynthError> RenderRecipe(std::string_view recipeText, int sampleRate = 44100);

// Rounds the float samples to 16-bit PCM (as a 16-bit device would play them) and frees them.
void StoreAs16Bit(AudioBuffer& buffer);
// One sample: clamped to -1..1, times 32767, rounded half away from zero; NaN is 0.
std::int16_t To16Bit(float sample);

// A 16-bit PCM RIFF/WAVE file of the buffer, for listening tools and backends that load WAV.
std::vector<std::uint8_t> EncodeWav16(const AudioBuffer& buffer);

} // namespace mb
