/*
 * Renders queued sound recipes into 16-bit sample buffers and hands them to their clips. Render()
 * fills one result slot, called either from the worker's Run() or, inline, from Deliver(). ready_
 * counts the slots rendered and settled_ those handed out, so Deliver() settles just the slots
 * between the two. AudioLoading::Update() drives this once per call and, when the first loader is
 * done, may start a second for the clips that need an open sound device.
 */
#include "platform/AudioLoader.h"

#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Synth.h"

#include <exception>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>
#include <utility>
#include <variant>

namespace mb {

namespace {
std::optional<std::string> ReadFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    // An empty file inserts nothing, which sets failbit on `text` but not badbit on `in`, so it
    // comes back as an empty string, not as unreadable.
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}
} // namespace

AudioLoader::Mode AudioLoader::DefaultMode() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return Mode::Inline;
#else
    return Mode::Worker;
#endif
}

AudioLoader::AudioLoader(std::vector<Job> jobs, Mode mode)
    : work_([&] {
          std::vector<Work> w;
          w.reserve(jobs.size());
          for (const Job& j : jobs)
              w.push_back({j.file, j.sampleRate});
          return w;
      }()),
      results_(jobs.size()) {
    targets_.reserve(jobs.size());
    // work_ has already copied the file and rate in the initialiser list, so the clip and label
    // can be moved out here.
    for (Job& j : jobs)
        targets_.push_back({std::move(j.clip), std::move(j.label)});
    inline_ = mode == Mode::Inline;
    if (inline_) return;
    try {
        worker_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        inline_ = true; // no thread to be had: the sounds are made in Deliver() instead
    }
}

AudioLoader::~AudioLoader() {
    stop_.store(true, std::memory_order_relaxed);
    if (worker_.joinable()) worker_.join();
}

void AudioLoader::Run() {
    for (std::size_t i = 0; i < work_.size(); ++i) {
        if (stop_.load(std::memory_order_relaxed)) return;
        Render(i);
        // The release store comes after Render() has filled the slot and pairs with the acquire
        // load in Deliver(), so the main thread sees a complete result.
        ready_.store(i + 1, std::memory_order_release);
    }
}

void AudioLoader::Render(std::size_t i) {
    Result& r = results_[i];
    try {
        auto text = ReadFile(work_[i].file);
        if (!text) {
            r.readable = false;
        } else {
            auto rendered = RenderRecipe(*text, work_[i].sampleRate);
            if (auto* error = std::get_if<SynthError>(&rendered)) {
                r.line = error->line;
                r.error = std::move(error->message);
            } else {
                // Kept as 16-bit PCM, the mixer's own layout: half the memory of the float
                // samples (29 MB for the two tracks otherwise), and nothing a speaker shows.
                auto buffer = std::make_shared<AudioBuffer>(std::get<AudioBuffer>(std::move(rendered)));
                StoreAs16Bit(*buffer);
                r.buffer = std::move(buffer);
            }
        }
    } catch (const std::exception& ex) {
        // Out of memory, most likely: an exception leaving this thread would end the game.
        r.buffer.reset();
        // The line stays 0 on this path, so Deliver() prints the message without a line number.
        r.error = ex.what();
    }
}

std::size_t AudioLoader::Deliver(Log& log) {
    if (inline_ && ready_.load(std::memory_order_relaxed) < work_.size()) {
        const std::size_t next = ready_.load(std::memory_order_relaxed);
        Render(next);
        ready_.store(next + 1, std::memory_order_relaxed);
    }
    std::size_t ready = ready_.load(std::memory_order_acquire);
    std::size_t before = settled_;
    // With settled_ at 1 and ready at 3, slots 1 and 2 are settled and the call returns 2; a
    // failed job counts too.
    for (; settled_ < ready; ++settled_) {
        Result& r = results_[settled_];
        Target& t = targets_[settled_];
        if (r.buffer) {
            if (t.clip) t.clip->buffer = std::move(r.buffer);
            continue;
        }
        std::string where = "Sound recipe " + t.label;
        if (!r.readable)
            where += ": cannot be read";
        else
            where += (r.line > 0 ? " line " + std::to_string(r.line) : std::string()) + ": " + r.error;
        log.Write(where + "; '" + (t.clip ? t.clip->name : std::string("?")) + "' stays silent");
    }
    return settled_ - before;
}

void AudioLoading::Update() {
    if (loader) {
        loader->Deliver(engine().log());
        if (loader->finished()) loader.reset();
    }
    // There is no return after the reset above, so the waiting jobs can start in the same call
    // that settled the last sound.
    if (loader || audibleOnly.empty()) return;
    switch (engine().backend().soundDevice()) {
    case SoundDevice::Pending:
        return;
    case SoundDevice::Open:
        loader = std::make_unique<AudioLoader>(std::move(audibleOnly));
        audibleOnly.clear();
        return;
    case SoundDevice::None:
        // A silent run: those clips stay empty, as they do headless.
        audibleOnly.clear();
        audibleOnly.shrink_to_fit();
        return;
    }
}

} // namespace mb
