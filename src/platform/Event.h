// A multicast event: handlers are added and removed by the key of their owner, like a C# event
// with += and -=. Raising copies the handler list, so a handler may unsubscribe itself.
#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace mb {

template <class... Args> class Event {
public:
    using Handler = std::function<void(Args...)>;
    void Add(const void* owner, Handler h) { handlers_.emplace_back(owner, std::move(h)); }
    void Remove(const void* owner) {
        std::erase_if(handlers_, [owner](const auto& p) { return p.first == owner; });
    }
    void Raise(Args... args) const {
        auto copy = handlers_;
        for (auto& [owner, h] : copy)
            if (h) h(args...);
    }
    std::size_t size() const { return handlers_.size(); }
    void Clear() { handlers_.clear(); }

private:
    std::vector<std::pair<const void*, Handler>> handlers_;
};

} // namespace mb
