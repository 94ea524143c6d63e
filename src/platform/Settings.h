// The stored-settings store: string keys to 32-bit int, float and string values, kept in one
// text file in the player's data folder and written only on an explicit Flush().
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "platform/Log.h"

namespace mb {

// $XDG_DATA_HOME/moonbrook when that is an absolute path, else $HOME/.local/share/moonbrook
// (the account's home directory when HOME is unset).
std::filesystem::path DefaultDataFolder();

class SettingsStore {
public:
    enum class Kind { Int, Float, String };
    struct Value {
        Kind kind = Kind::Int;
        std::int32_t i = 0;
        float f = 0;
        std::string s;
    };

    // In memory only until Open().
    explicit SettingsStore(Log* log = nullptr);

    // Creates `folder` if missing and reads "settings.txt" there once, replacing what is in memory.
    // A file that cannot be read or parsed is renamed aside ("settings.txt.broken-N", never over an
    // earlier one), one log line names both paths, and the store starts empty: returns false then,
    // and also when the folder cannot be created (later flushes then report their failure).
    bool Open(const std::filesystem::path& folder);

    // A missing key, or one holding another kind, reads as `def`.
    std::int32_t GetInt(const std::string& key, std::int32_t def = 0) const;
    float GetFloat(const std::string& key, float def = 0) const;
    std::string GetString(const std::string& key, const std::string& def = "") const;
    // Setting a key replaces its value and its kind.
    void SetInt(const std::string& key, std::int32_t v);
    void SetFloat(const std::string& key, float v);
    void SetString(const std::string& key, const std::string& v);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes a new file beside the old one, fsyncs it, renames it over the old one and fsyncs the
    // folder: after a crash at any moment the file holds either the old or the new store. Logs and
    // returns false when it cannot write (the values stay in memory). Succeeds at once before Open().
    bool Flush();

    // Sorted by key.
    // The file's text form, for tools and the fuzz targets: Parse fails with a reason on any
    // text that Open would keep aside.
    static bool ParseText(std::string_view text, std::map<std::string, Value>& out, std::string& why);
    static std::string ToText(const std::map<std::string, Value>& entries);
    const std::map<std::string, Value>& Entries() const { return entries_; }
    // The store file; empty before Open().
    const std::filesystem::path& File() const { return file_; }

private:
    void Report(const std::string& line);

    Log* log_ = nullptr;
    std::map<std::string, Value> entries_;
    std::filesystem::path file_;
};

} // namespace mb
