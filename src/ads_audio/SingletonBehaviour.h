// Base of a scene behaviour of which exactly one instance must exist. The first one found is the
// instance; a duplicate made later (another scene load) destroys itself as it wakes.
// T names itself for the error line through `static constexpr const char* kTypeName`.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Engine.h"

#include <string>

namespace mb {

template <class T> class SingletonBehaviour : public Behaviour {
public:
    // The instance, looked up in the scene when none is kept yet; null (and an error line) when
    // the scene has none.
    static T* Instance(Engine& engine) {
        if (!instance) {
            if (auto all = engine.All<T>(); !all.empty())
                instance = all.front();
            else
                engine.log().Write(std::string(T::kTypeName) + " cannot be found");
        }
        return instance;
    }

    void Awake() override {
        if (Instance(engine()) != static_cast<T*>(this)) {
            engine().Destroy(&gameObject());
            return;
        }
        // Nothing outlives a scene load in this engine: an instance that should is kept for
        // the scene's lifetime only (isDestroyOnLoad is carried for the scene's authors).
    }

    void OnDestroy() override {
        // A destroyed instance is gone: the next lookup finds the new scene's one.
        if (instance == static_cast<T*>(this)) instance = nullptr;
    }

protected:
    bool isDestroyOnLoad = true;
    bool isDuplicate() { return Instance(engine()) != static_cast<T*>(this); }

private:
    static inline T* instance = nullptr;
};

} // namespace mb
