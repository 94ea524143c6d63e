// Weak references that outlive a frame. A Ref<T> answers false once its object or component has
// been destroyed; `->` on a dead Ref throws DeadReference (the engine logs it and ends the
// current operation), never undefined behaviour. The game is single-threaded, so the life token
// is counted without atomics.
#pragma once

#include <stdexcept>
#include <string>
#include <type_traits>

namespace mb {

struct DeadReference : std::logic_error {
    using std::logic_error::logic_error;
};

// Shared between a tracked thing and every Ref to it; freed when the last of them lets go.
struct LifeToken {
    int refs = 1;
    bool alive = true;
};

class Tracked {
public:
    Tracked() : token_(new LifeToken) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() { Release(); }
    LifeToken* lifeToken() const { return token_; }
    bool alive() const { return token_ && token_->alive; }

    // Marks the thing dead for every Ref while its memory is still there (destruction order).
    void MarkDead() {
        if (token_) token_->alive = false;
    }

private:
    void Release() {
        LifeToken* t = token_;
        token_ = nullptr;
        if (!t) return;
        t->alive = false;
        if (--t->refs == 0) delete t;
    }
    LifeToken* token_;
};

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    Ref(T& p) { Reset(&p); }
    Ref(const Ref& o) : ptr_(o.ptr_), token_(o.token_) { Acquire(); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : ptr_(o.ptr_), token_(o.token_) {
        Acquire();
    }
    Ref(Ref&& o) noexcept : ptr_(o.ptr_), token_(o.token_) {
        o.ptr_ = nullptr;
        o.token_ = nullptr;
    }
    Ref& operator=(const Ref& o) {
        if (this != &o) {
            Drop();
            ptr_ = o.ptr_;
            token_ = o.token_;
            Acquire();
        }
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) {
            Drop();
            ptr_ = o.ptr_;
            token_ = o.token_;
            o.ptr_ = nullptr;
            o.token_ = nullptr;
        }
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        Drop();
        return *this;
    }
    ~Ref() { Drop(); }

    bool alive() const { return token_ && token_->alive; }
    explicit operator bool() const { return alive(); }
    T* get() const { return alive() ? ptr_ : nullptr; }
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }
    // Two references are equal when they name the same live thing, or are both dead/empty.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a.alive(); }

private:
    template <class U> friend class Ref;
    void Reset(T* p) {
        Drop();
        if (!p) return;
        ptr_ = p;
        token_ = static_cast<const Tracked*>(p)->lifeToken();
        Acquire();
    }
    void Acquire() {
        if (token_) ++token_->refs;
    }
    void Drop() {
        LifeToken* t = token_;
        token_ = nullptr;
        ptr_ = nullptr;
        if (t && --t->refs == 0) delete t;
    }
    T& Checked() const {
        if (!alive()) throw DeadReference("use of a destroyed object through a Ref");
        return *ptr_;
    }
    T* ptr_ = nullptr;
    LifeToken* token_ = nullptr;
};

} // namespace mb
