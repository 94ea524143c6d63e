// A component is owned by one scene object and lives as long as it does (or until removed).
#pragma once

#include "platform/Ref.h"

#include <cstddef>
#include <typeindex>
#include <vector>

namespace mb {

class Object;
class Engine;
class Behaviour;

class Component : public Tracked {
public:
    ~Component() override = default;
    Object& gameObject() const { return *owner_; }
    Engine& engine() const;
    // Called by the engine once the component is attached and (for a template) the whole tree
    // is built.
    virtual void OnAttached() {}
    // This component as a behaviour, if it is one (asked on every attach, message and destroy,
    // where a dynamic_cast would cost more than the work).
    virtual Behaviour* AsBehaviour() { return nullptr; }

private:
    friend class Object;
    friend class Engine;
    Object* owner_ = nullptr;
    std::type_index registeredType_{typeid(void)};
    std::size_t registrySlot_ = 0;
    std::vector<Component*>* registry_ = nullptr; // the engine's list of its type (map nodes stay put)
};

} // namespace mb
