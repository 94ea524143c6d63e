// Scene objects: a name, a tag, an active flag, a parent with ordered children, a transform
// (local position, rotation about the view axis in degrees, scale) and owned components.
// Objects are created through the Engine (or a template); Destroy takes effect at the end of the
// frame and takes the children with it.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace mb {

class Behaviour;

class Object : public Tracked {
public:
    Object(Engine& engine, std::string name);
    ~Object() override;

    std::string name;
    std::string tag = "Untagged";
    // Transform. Rotation is about the view axis, degrees, counter-clockwise as seen.
    Vector3 localPosition;
    float localRotation = 0;
    Vector3 localScale{1, 1, 1};

    Engine& engine() const { return *engine_; }

    // --- hierarchy
    Object* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    Object* child(std::size_t i) const { return children_[i].get(); }
    std::vector<Object*> children() const;
    int siblingIndex() const;
    // Moves this object under newParent (nullptr: a root). With worldPositionStays the world
    // position, rotation and scale are kept.
    void SetParent(Object* newParent, bool worldPositionStays = true);
    // Moves this object to the end of its parent's children: drawn, and hit by the pointer, over
    // its siblings.
    void SetAsLastSibling();
    // A direct child by name, or a slash path of names under this object ("Image/Sound/SoundOff").
    Object* Find(std::string_view path) const;
    // Depth-first search below this object (not the object itself) for a name.
    Object* FindDeep(std::string_view name) const;
    bool IsChildOf(const Object* ancestor) const;

    // --- activity
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    // Show/hide; runs OnEnable/OnDisable down the tree for behaviours whose state changes.
    void SetActive(bool active);
    bool destroyRequested() const { return destroyRequested_; }

    // --- transform in world space
    Vector3 position() const;
    void SetPosition(Vector3 world);
    float rotation() const;
    void SetRotation(float worldDegrees);
    Vector3 lossyScale() const;
    // position(), rotation() and lossyScale() in one walk up the tree, to the bit.
    struct Pose {
        Vector3 position;
        float rotation = 0;
        Vector3 scale;
    };
    Pose pose() const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    // --- components
    template <class T, class... Args> T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c), std::type_index(typeid(T)));
        return ref;
    }
    template <class T> T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = As<T>(c.get())) return t;
        return nullptr;
    }
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T> T* GetComponentInParent() const {
        for (const Object* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Sends a named message to every behaviour on this object (animation events use this).
    void SendMessage(std::string_view message);

private:
    friend class Engine;
    // `c` as a T, if it is one. Its registered type (the type it was made as) answers for a
    // final T and for the common exact match; only the rest walk the class hierarchy.
    template <class T> static T* As(Component* c) {
        if constexpr (std::is_base_of_v<Component, T> && std::is_final_v<T>) {
            return c->registeredType_ == std::type_index(typeid(T)) ? static_cast<T*>(c) : nullptr;
        } else {
            if constexpr (std::is_base_of_v<Component, T>)
                if (c->registeredType_.name() == typeid(T).name()) return static_cast<T*>(c);
            return dynamic_cast<T*>(c);
        }
    }
    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (auto* t = As<T>(c.get())) out.push_back(t);
        for (auto& ch : children_)
            ch->CollectInChildren<T>(out, includeInactive);
    }
    void Attach(std::unique_ptr<Component> c, std::type_index type);
    void PropagateActive(bool nowActive);

    Engine* engine_;
    Object* parent_ = nullptr;
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool destroyRequested_ = false;
};

} // namespace mb
