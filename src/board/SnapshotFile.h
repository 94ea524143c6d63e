// The text of the board snapshot, read without touching files or the log, so that the reader can
// be tried on any input on its own.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mb {

// 9 columns x 11 rows, row-major: index column + row x maxCols.
inline constexpr std::size_t kSnapshotCells = 99;
using SnapshotValues = std::array<std::int32_t, kSnapshotCells>;

struct SnapshotRead {
    // Set when the text fits the board; every cell the text does not name stays 0.
    std::optional<SnapshotValues> values;
    // The tokens read, in order (views into the text), for the developer log.
    std::vector<std::string_view> tokens;
    // Why the text was refused: one printable line.
    std::string error;
};

// Lines at "\n" and tokens at " ", empty ones dropped; token j of line k is a 32-bit decimal
// integer stored at j + k x maxCols. Refused: a board with no cells, a text with no values, a token
// that is not such an integer, a value that lands outside the board or the snapshot.
SnapshotRead ReadSnapshotText(std::string_view text, int maxCols, int maxRows);

// The one-line form: the maxRows x maxCols values, each followed by one blank. The board must fit.
std::string SnapshotText(const SnapshotValues& values, int maxCols, int maxRows);

} // namespace mb
