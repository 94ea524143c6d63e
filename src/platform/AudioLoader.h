// Turns sound recipes into clip samples on one worker thread, so that start-up never waits for
// synthesis: the first frames are drawn while the sounds are still being made, and a clip plays
// silent until its samples arrive.
//
// The worker reads only the recipe files it was given and writes only its own result slots; it
// never sees a clip, the engine or the log. The main thread hands finished samples to their clips
// in Deliver(), once a frame (AudioLoading does that from the scene).
#pragma once

#include "platform/Audio.h"
#include "platform/Behaviour.h"

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace mb {

class Log;

class AudioLoader {
public:
    struct Job {
        std::shared_ptr<AudioClip> clip;
        std::filesystem::path file; // the recipe
        std::string label;          // how a message names the recipe ("sounds/click.txt")
        int sampleRate = 44100;
    };

    enum class Mode { Worker, Inline };
    // Where the machine has no threads (the browser build) or none can be started, the jobs are
    // rendered on the main thread instead, one per Deliver().
    static Mode DefaultMode();
    // Starts the worker at once; the jobs are rendered one after another in the order given.
    explicit AudioLoader(std::vector<Job> jobs, Mode mode = DefaultMode());
    // Lets the recipe being rendered finish, skips the rest and joins the worker.
    ~AudioLoader();
    AudioLoader(const AudioLoader&) = delete;
    AudioLoader& operator=(const AudioLoader&) = delete;

    // Main thread: gives every buffer finished since the last call to its clip, in job order. A
    // recipe that could not be read or rendered writes one line to `log` and leaves its clip
    // silent. Returns how many jobs this call settled.
    std::size_t Deliver(Log& log);
    // Every job settled (delivered or reported).
    bool finished() const { return settled_ == targets_.size(); }
    std::size_t settled() const { return settled_; }

private:
    struct Work {
        std::filesystem::path file;
        int sampleRate = 44100;
    };
    struct Result {
        std::shared_ptr<const AudioBuffer> buffer; // null when the recipe failed
        bool readable = true;
        int line = 0;
        std::string error;
    };
    struct Target {
        std::shared_ptr<AudioClip> clip;
        std::string label;
    };

    void Run();
    void Render(std::size_t i);

    std::vector<Target> targets_;  // main thread only
    const std::vector<Work> work_; // read by the worker; never changes once it runs
    std::vector<Result> results_;  // slot i belongs to the worker until ready_ passes i
    std::atomic<std::size_t> ready_{0};
    std::atomic<bool> stop_{false};
    std::size_t settled_ = 0;
    bool inline_ = false;
    std::thread worker_; // last: everything it uses exists before it starts
};

// Polls a loader once a frame and lets it go (joining its worker) once every clip is settled.
// Destroying it with its object mid-way stops the worker after the recipe in hand.
class AudioLoading : public Behaviour {
public:
    std::unique_ptr<AudioLoader> loader;
    // Jobs worth making only if they can be heard (the music: 14 MB of samples): started once
    // `loader` is done and the backend's sound device has opened, dropped if it has none.
    std::vector<AudioLoader::Job> audibleOnly;
    // Nothing is left to load or to wait for.
    bool finished() const { return !loader && audibleOnly.empty(); }
    void Update() override;
};

} // namespace mb
