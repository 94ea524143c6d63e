// The board snapshot, a developer aid: the colours of the board's items written to one line of
// text and read back onto a board of the same shape. The file is "levelstate.txt" in the data
// folder (the only folder a player's build may write).
#pragma once

#include "board/SnapshotFile.h"

#include <filesystem>
#include <optional>

namespace mb {

class Engine;

class LevelDebugger {
public:
    // 9 columns x 11 rows, row-major: index column + row x maxCols.
    static constexpr std::size_t kCells = kSnapshotCells;
    using Snapshot = SnapshotValues;

    // Writes the maxRows x maxCols values, each followed by one blank. The file is replaced whole
    // or not at all. False (and a log line) when the board does not fit the snapshot or the file
    // cannot be written.
    static bool SaveMap(Engine& engine, const Snapshot& items, int maxCols, int maxRows);
    // The values read back, at index token + line x maxCols, each token written to the log. A
    // missing file or one that does not fit the board (see ReadSnapshotText) writes one log line
    // and gives nothing, so the board is left as it is.
    static std::optional<Snapshot> LoadMap(Engine& engine, int maxCols, int maxRows);
    static std::filesystem::path FileOf(Engine& engine);
};

} // namespace mb
