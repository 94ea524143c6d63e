// The stored-settings store: string keys to 32-bit int, float and string values, kept in one
// text file in the player's data folder and written only on an explicit Flush().
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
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
    // A damaged file (one that does not parse, or is no file at all) is renamed aside
    // ("settings.txt.broken-N", never over an earlier one), one log line names both paths, and
    // the store starts empty. A file that is there but cannot be read now (permission, I/O
    // error, no file handles) is not damaged: one log line says why, the store starts empty in
    // memory, and every later Flush refuses to write over the file. False in both cases, and when
    // the folder cannot be created (later flushes then report their failure).
    bool Open(const std::filesystem::path& folder);
    // Removes the temporary files of flushes that a kill cut short. Only the folder's owner (the
    // process holding its FolderLock) may call it: another writer's file in progress looks the same.
    void ClearLeftovers();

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

    // Writes a new file of its own beside the old one, fsyncs it, renames it over the old one and
    // fsyncs the folder: after a crash at any moment the file holds either the old or the new
    // store. Logs and returns false when it cannot write (the values stay in memory), and returns
    // false without a line while the file is kept as Open found it. Succeeds at once before Open().
    bool Flush();
    // Called after each flush that wrote the file (the browser build copies the folder to the
    // page's persistent storage then).
    void SetFlushed(std::function<void()> flushed) { flushed_ = std::move(flushed); }
    // Why the last Flush (or Open) failed; empty after a good one.
    const std::string& LastError() const { return lastError_; }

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
    bool keepFile_ = false;
    std::string lastError_;
    std::function<void()> flushed_;
};

} // namespace mb
