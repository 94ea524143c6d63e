#include "board/SnapshotFile.h"

#include "platform/TextParts.h"

#include <algorithm>
#include <charconv>

namespace mb {

namespace {
// A token as it may appear in the one log line of a refusal: short, and with every byte that
// could break the line or the terminal shown as \xNN.
std::string Quoted(std::string_view token) {
    constexpr std::size_t kShown = 24;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (char ch : token.substr(0, kShown)) {
        auto byte = static_cast<unsigned char>(ch);
        if (byte >= 0x20 && byte < 0x7f && ch != '"' && ch != '\\') {
            out += ch;
        } else {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        }
    }
    out += token.size() > kShown ? "\"..." : "\"";
    return out;
}
} // namespace

SnapshotRead ReadSnapshotText(std::string_view text, int maxCols, int maxRows) {
    SnapshotRead read;
    auto refuse = [&](std::string why) {
        read.error = std::move(why);
        read.tokens.clear();
        return read;
    };
    const std::string shape = std::to_string(maxCols) + " x " + std::to_string(maxRows);
    // A board with no cells would also turn the index arithmetic below negative.
    if (maxCols <= 0 || maxRows <= 0) return refuse("a board of " + shape + " has no cells");
    const auto cols = static_cast<std::size_t>(maxCols);
    const std::size_t boardCells = cols * static_cast<std::size_t>(maxRows);
    const std::size_t limit = std::min(boardCells, kSnapshotCells);

    SnapshotValues values{};
    std::vector<std::string_view> lines = SplitNonEmpty(text, '\n');
    for (std::size_t k = 0; k < lines.size(); ++k) {
        std::vector<std::string_view> tokens = SplitNonEmpty(lines[k], ' ');
        for (std::size_t j = 0; j < tokens.size(); ++j) {
            std::string_view tok = tokens[j];
            std::int32_t v = 0;
            auto [end, ec] = std::from_chars(tok.data(), tok.data() + tok.size(), v);
            if (ec != std::errc() || end != tok.data() + tok.size())
                return refuse(Quoted(tok) + " is not an integer");
            // Checked in two steps so that neither the product nor the sum can wrap.
            const std::size_t index = k < limit && j < limit ? j + k * cols : limit;
            if (index >= limit) {
                if (boardCells > kSnapshotCells)
                    return refuse("more than " + std::to_string(kSnapshotCells) + " values");
                return refuse("a value beyond the " + std::to_string(boardCells) + " cells of a " + shape +
                              " board");
            }
            values[index] = v;
            read.tokens.push_back(tok);
        }
    }
    // Taking nothing as a board of zeros would paint every item the first colour.
    if (read.tokens.empty()) return refuse("no values");
    read.values = values;
    return read;
}

std::string SnapshotText(const SnapshotValues& values, int maxCols, int maxRows) {
    std::string text;
    for (int r = 0; r < maxRows; ++r)
        for (int c = 0; c < maxCols; ++c)
            text += std::to_string(values[static_cast<std::size_t>(c + r * maxCols)]) + " ";
    return text;
}

} // namespace mb
