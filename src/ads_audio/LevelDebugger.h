// The board snapshot, a developer aid: the colours of the board's items written to one line of
// text and read back onto a board of the same shape. The file is "levelstate.txt" in the data
// folder (the only folder a player's build may write).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace mb {

class Engine;

class LevelDebugger {
public:
    // 9 columns x 11 rows, row-major: index column + row x maxCols.
    static constexpr std::size_t kCells = 99;
    using Snapshot = std::array<std::int32_t, kCells>;

    // Writes the maxRows x maxCols values, each followed by one blank. False (and a log line)
    // when the board does not fit the snapshot or the file cannot be written.
    static bool SaveMap(Engine& engine, const Snapshot& items, int maxCols, int maxRows);
    // The values read back, at index token + line x maxCols. A missing file or a malformed one (a
    // token that is not a 32-bit integer, more values than the snapshot holds) is logged and
    // gives nothing, so the board is left as it is.
    static std::optional<Snapshot> LoadMap(Engine& engine, int maxCols, int maxRows);
    static std::filesystem::path FileOf(Engine& engine);
};

} // namespace mb
