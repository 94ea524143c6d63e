// Application calls: quit, open a URL (through the backend, never a shell), the data folder,
// loading a scene by name; the engine sends pause/resume/quit notifications to behaviours.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace mb {

class Engine;

class Application {
public:
    explicit Application(Engine& e) : engine_(e) {}
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    void OpenURL(const std::string& url);
    const std::vector<std::string>& openedUrls() const { return urls_; }
    std::filesystem::path dataFolder;
    // Scenes are registered by name; loading one replaces every root object at the end of the
    // frame.
    void RegisterScene(const std::string& name, std::function<void(Engine&)> build);
    bool LoadScene(const std::string& name);
    const std::string& loadedScene() const { return current_; }
    bool paused() const { return paused_; }

private:
    friend class Engine;
    Engine& engine_;
    bool quitRequested_ = false;
    bool paused_ = false;
    std::vector<std::string> urls_;
    std::map<std::string, std::function<void(Engine&)>> scenes_;
    std::string pending_;
    std::string current_;
};

} // namespace mb
