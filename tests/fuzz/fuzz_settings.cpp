// The stored-settings reader on any text: never crash, and whatever it accepts writes back to a
// text that reads to the same values.
#include "platform/Settings.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, mb::SettingsStore::Value> entries;
    std::string why;
    if (!mb::SettingsStore::ParseText(text, entries, why)) return 0;
    std::string again = mb::SettingsStore::ToText(entries);
    std::map<std::string, mb::SettingsStore::Value> back;
    if (!mb::SettingsStore::ParseText(again, back, why) || back.size() != entries.size()) std::abort();
    for (auto& [k, v] : entries) {
        auto& w = back.at(k);
        bool same = v.kind == w.kind && v.i == w.i && v.s == w.s && std::memcmp(&v.f, &w.f, sizeof v.f) == 0;
        if (!same) std::abort();
    }
    return 0;
}
