// The stored-settings file opened and written, not only parsed: any bytes as the store file. A
// store that parses opens to exactly its values; one that does not is kept aside byte for byte
// with one log line and the store starts empty; either way what is set next is flushed and reads
// back the same.
#include "platform/Log.h"
#include "platform/Settings.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

bool Same(const std::map<std::string, mb::SettingsStore::Value>& a,
          const std::map<std::string, mb::SettingsStore::Value>& b) {
    if (a.size() != b.size()) return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
        if (ia->first != ib->first || ia->second.kind != ib->second.kind || ia->second.i != ib->second.i ||
            ia->second.s != ib->second.s ||
            std::bit_cast<std::uint32_t>(ia->second.f) != std::bit_cast<std::uint32_t>(ib->second.f))
            return false;
    return true;
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// One folder for the whole run, emptied for each input and removed when the run ends.
struct DataFolder {
    fs::path path =
        fs::temp_directory_path() / ("moonbrook_fuzz_settings_file_" + std::to_string(::getpid()));
    ~DataFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const DataFolder folder;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::error_code ec;
    fs::remove_all(folder.path, ec);
    fs::create_directories(folder.path);
    const fs::path file = folder.path / "settings.txt";
    std::ofstream(file, std::ios::binary) << bytes;

    std::map<std::string, mb::SettingsStore::Value> parsed;
    std::string why;
    const bool good = mb::SettingsStore::ParseText(bytes, parsed, why);
    mb::Log log;
    mb::SettingsStore store(&log);
    if (store.Open(folder.path) != good) std::abort();
    if (good) {
        if (!Same(store.Entries(), parsed) || !log.All().empty()) std::abort();
    } else {
        if (!store.Entries().empty() || log.All().size() != 1) std::abort();
        if (ReadBytes(folder.path / "settings.txt.broken-1") != bytes || fs::exists(file)) std::abort();
    }

    // The game goes on: a key and a string taken from the input, and the values it always writes.
    const std::string part = bytes.substr(0, 40);
    store.SetString(part.empty() ? "k" : part, bytes.substr(bytes.size() / 2));
    store.SetInt("Lifes", static_cast<std::int32_t>(size));
    store.SetFloat("RestLifeTimer", size ? std::bit_cast<float>(std::uint32_t{data[0]} * 0x01010101u) : 0.f);
    if (!store.Flush()) std::abort();
    mb::SettingsStore again(&log);
    if (!again.Open(folder.path) || !Same(again.Entries(), store.Entries())) std::abort();
    for (const auto& entry : fs::directory_iterator(folder.path)) {
        const std::string name = entry.path().filename().string();
        if (name != "settings.txt" && name != "settings.txt.broken-1") std::abort(); // no temporary file left
    }
    return 0;
}
