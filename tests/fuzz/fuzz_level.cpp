// The level reader and the designers' checker on any text: never crash, never hang, and a
// parsed board always has one record per cell.
#include "board/LevelFile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    mb::LevelFileFields fields;
    mb::LevelParseResult r = mb::ParseLevelText(text, fields);
    if (r.sizeLineSeen && fields.levelSquaresFile.size() != static_cast<std::size_t>(fields.maxCols) *
                                                                static_cast<std::size_t>(fields.maxRows))
        std::abort();
    mb::Target target = mb::Target::SCORE;
    std::int32_t limit = 0;
    mb::ParseLevelModeAndLimit(text, target, limit);
    (void)mb::CheckLevelText(text);
    return 0;
}
