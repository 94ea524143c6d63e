/*
 * Writes the colours of a board to a text file as blank-separated integers in row-major order, and
 * parses them back. SaveMap refuses a board larger than the snapshot before it touches the file,
 * and LoadMap gives either a snapshot or nothing. Both reach the same file through FileOf and log
 * their own failures, so a caller need only test the result.
 */
#include "ads_audio/LevelDebugger.h"

#include "platform/Engine.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace mb {

namespace {
// Cuts text at sep and drops empty parts, so the blank after the last value gives no extra token.
// The views point into text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(sep, start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}
} // namespace

std::filesystem::path LevelDebugger::FileOf(Engine& engine) {
    return engine.app().dataFolder / "levelstate.txt";
}

bool LevelDebugger::SaveMap(Engine& engine, const Snapshot& items, int maxCols, int maxRows) {
    // A 9 x 11 board fills all 99 cells; 10 x 10 would index past the array in the loop below.
    if (maxCols <= 0 || maxRows <= 0 ||
        static_cast<std::size_t>(maxCols) * static_cast<std::size_t>(maxRows) > kCells) {
        engine.log().Write("Board snapshot not saved: a board of " + std::to_string(maxCols) + " x " +
                           std::to_string(maxRows) + " does not fit in " + std::to_string(kCells) + " cells");
        return false;
    }
    std::string text;
    for (int r = 0; r < maxRows; ++r)
        for (int c = 0; c < maxCols; ++c)
            text += std::to_string(items[static_cast<std::size_t>(c + r * maxCols)]) + " ";
    std::filesystem::path file = FileOf(engine);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a write that fails only then still shows in the test below.
    out.close();
    if (!out) {
        engine.log().Write("Board snapshot not saved: cannot write " + file.string());
        return false;
    }
    return true;
}

std::optional<LevelDebugger::Snapshot> LevelDebugger::LoadMap(Engine& engine, int maxCols, int /*maxRows*/) {
    std::filesystem::path file = FileOf(engine);
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        engine.log().Write("Board snapshot not loaded: there is no " + file.string());
        return std::nullopt;
    }
    std::ostringstream whole;
    whole << in.rdbuf();
    std::string text = whole.str();
    auto malformed = [&](const std::string& why) {
        engine.log().Write("Board snapshot not loaded: " + file.string() + " is malformed (" + why + ")");
        return std::nullopt;
    };
    Snapshot values{};
    std::vector<std::string_view> lines = Split(text, '\n');
    for (std::size_t k = 0; k < lines.size(); ++k) {
        std::vector<std::string_view> tokens = Split(lines[k], ' ');
        for (std::size_t j = 0; j < tokens.size(); ++j) {
            std::string_view tok = tokens[j];
            engine.log().Write(std::string(tok));
            std::int32_t v = 0;
            auto [end, ec] = std::from_chars(tok.data(), tok.data() + tok.size(), v);
            // from_chars stops at the first character it cannot use: "12x" parses as 12, and only
            // the end check rejects it.
            if (ec != std::errc() || end != tok.data() + tok.size())
                return malformed("\"" + std::string(tok) + "\" is not an integer");
            std::size_t index = j + k * static_cast<std::size_t>(maxCols);
            if (index >= kCells) return malformed("more than " + std::to_string(kCells) + " values");
            values[index] = v;
        }
    }
    return values;
}

} // namespace mb
