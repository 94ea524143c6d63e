#pragma once
#include "platform/Log.h"
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
namespace mb {
inline std::filesystem::path DefaultDataFolder() {
    return "/tmp/mb";
}
class SettingsStore {
public:
    enum class Kind { Int, Float, String };
    struct Value {
        Kind kind = Kind::Int;
        std::int32_t i = 0;
        float f = 0;
        std::string s;
    };
    explicit SettingsStore(Log* = nullptr) {}
    bool Open(const std::filesystem::path&) { return true; }
    std::int32_t GetInt(const std::string& k, std::int32_t d = 0) const {
        auto it = m_.find(k);
        return it != m_.end() && it->second.kind == Kind::Int ? it->second.i : d;
    }
    float GetFloat(const std::string& k, float d = 0) const {
        auto it = m_.find(k);
        return it != m_.end() && it->second.kind == Kind::Float ? it->second.f : d;
    }
    std::string GetString(const std::string& k, const std::string& d = "") const {
        auto it = m_.find(k);
        return it != m_.end() && it->second.kind == Kind::String ? it->second.s : d;
    }
    void SetInt(const std::string& k, std::int32_t v) { m_[k] = Value{Kind::Int, v, 0, {}}; }
    void SetFloat(const std::string& k, float v) { m_[k] = Value{Kind::Float, 0, v, {}}; }
    void SetString(const std::string& k, const std::string& v) { m_[k] = Value{Kind::String, 0, 0, v}; }
    bool HasKey(const std::string& k) const { return m_.count(k); }
    void DeleteKey(const std::string& k) { m_.erase(k); }
    void DeleteAll() { m_.clear(); }
    bool Flush() { return true; }
    const std::map<std::string, Value>& Entries() const { return m_; }
    const std::filesystem::path& File() const { return f_; }

private:
    std::map<std::string, Value> m_;
    std::filesystem::path f_;
};
} // namespace mb
