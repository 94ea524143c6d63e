/*
 * Saves the board's values as text in the data folder and reads them back for a board of the given
 * shape. Both directions get the path from the same function, leave the text format to the
 * snapshot functions, and answer a failure with a log line and an empty or false result.
 */
#include "board/LevelDebugger.h"

#include "platform/Engine.h"

#include <fstream>
#include <sstream>
#include <string>

namespace mb {

std::filesystem::path LevelDebugger::FileOf(Engine& engine) {
    return engine.app().dataFolder / "levelstate.txt";
}

bool LevelDebugger::SaveMap(Engine& engine, const Snapshot& items, int maxCols, int maxRows) {
    // The signs are tested before the casts, since a negative side would turn into a huge unsigned
    // number; the product is then taken in size_t.
    if (maxCols <= 0 || maxRows <= 0 ||
        static_cast<std::size_t>(maxCols) * static_cast<std::size_t>(maxRows) > kCells) {
        engine.log().Write("Board snapshot not saved: a board of " + std::to_string(maxCols) + " x " +
                           std::to_string(maxRows) + " does not fit in " + std::to_string(kCells) + " cells");
        return false;
    }
    // Written beside the old file and renamed over it, so that a save cut short leaves the old
    // snapshot rather than a short one that would load as a board of zeros.
    std::filesystem::path file = FileOf(engine);
    std::filesystem::path fresh = file;
    fresh += ".new";
    std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
    out << SnapshotText(items, maxCols, maxRows);
    // Closing flushes what is still buffered, so a full disk can show up just here; the stream is
    // therefore tested after the close and before the rename.
    out.close();
    std::error_code ec;
    if (out) std::filesystem::rename(fresh, file, ec);
    if (!out || ec) {
        std::filesystem::remove(fresh, ec);
        engine.log().Write("Board snapshot not saved: cannot write " + file.string());
        return false;
    }
    return true;
}

std::optional<LevelDebugger::Snapshot> LevelDebugger::LoadMap(Engine& engine, int maxCols, int maxRows) {
    std::filesystem::path file = FileOf(engine);
    std::error_code ec;
    std::ifstream in;
    if (std::filesystem::is_regular_file(file, ec)) in.open(file, std::ios::binary);
    if (!in.is_open()) {
        engine.log().Write("Board snapshot not loaded: there is no " + file.string());
        return std::nullopt;
    }
    std::ostringstream whole;
    whole << in.rdbuf();
    if (in.bad()) {
        engine.log().Write("Board snapshot not loaded: cannot read " + file.string());
        return std::nullopt;
    }
    std::string text = whole.str();
    SnapshotRead read = ReadSnapshotText(text, maxCols, maxRows);
    if (!read.values) {
        engine.log().Write("Board snapshot not loaded: " + file.string() + " is malformed (" + read.error +
                           ")");
        return std::nullopt;
    }
    // Reached once the whole text has been accepted, so a malformed file logs its error and none
    // of its tokens.
    for (std::string_view tok : read.tokens)
        engine.log().Write(std::string(tok));
    return read.values;
}

} // namespace mb
