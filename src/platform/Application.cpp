/*
 * Passes URLs to the backend while keeping a list of them, and stores scene builders by name;
 * LoadScene only notes the request and builds nothing itself.
 */
#include "platform/Application.h"

#include "platform/Engine.h"

namespace mb {

void Application::OpenURL(const std::string& url) {
    urls_.push_back(url);
    engine_.backend().OpenURL(url);
}

void Application::RegisterScene(const std::string& name, std::function<void(Engine&)> build) {
    scenes_[name] = std::move(build);
}

bool Application::LoadScene(const std::string& name) {
    if (!scenes_.count(name)) {
        engine_.log().Write("Scene '" + name + "' couldn't be loaded: it is not registered");
        return false;
    }
    // A later request overwrites an earlier one.
    pending_ = name;
    return true;
}

} // namespace mb
