// The board snapshot reader on any text and a range of board shapes: never crash, and either give
// values that all lie on the board (and write back to the same values) or refuse with one
// printable line. Through the file as well: a refusal is exactly one log line.
#include "board/LevelDebugger.h"
#include "board/SnapshotFile.h"
#include "platform/Engine.h"
#include "platform/headless/HeadlessBackend.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <unistd.h>

namespace {

struct Shape {
    int cols, rows;
};
// The game's boards, the snapshot's largest, boards larger than it and shapes with no cells.
constexpr Shape kShapes[] = {{9, 9},   {3, 2},   {1, 1},       {9, 11},      {7, 12},
                             {10, 10}, {1, 99},  {99, 1},      {0, 9},       {9, 0},
                             {-1, 9},  {-9, -9}, {INT_MAX, 2}, {2, INT_MAX}, {INT_MIN, 1}};

// A token is quoted in part, so a refusal stays short whatever the file holds.
void CheckOneLine(const std::string& line, std::size_t most) {
    if (line.empty() || line.size() > most) std::abort();
    for (char ch : line)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) std::abort();
}

void CheckShape(std::string_view text, Shape shape) {
    mb::SnapshotRead read = mb::ReadSnapshotText(text, shape.cols, shape.rows);
    if (!read.values) {
        CheckOneLine(read.error, 160);
        if (!read.tokens.empty()) std::abort();
        return;
    }
    if (shape.cols <= 0 || shape.rows <= 0 || !read.error.empty() || read.tokens.empty()) std::abort();
    const std::size_t cells = static_cast<std::size_t>(shape.cols) * static_cast<std::size_t>(shape.rows);
    for (std::size_t i = cells; i < mb::kSnapshotCells; ++i)
        if ((*read.values)[i] != 0) std::abort(); // a value off the board
    if (cells > mb::kSnapshotCells) return;
    // What was read, written in the saved form, reads back to the same values.
    std::string again = mb::SnapshotText(*read.values, shape.cols, shape.rows);
    mb::SnapshotRead back = mb::ReadSnapshotText(again, shape.cols, shape.rows);
    if (!back.values || *back.values != *read.values || back.tokens.size() != cells) std::abort();
}

// One folder for the whole run, removed when the run ends.
struct DataFolder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("moonbrook_fuzz_snapshot_" + std::to_string(::getpid()));
    DataFolder() { std::filesystem::create_directories(path); }
    ~DataFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (Shape shape : kShapes)
        CheckShape(text, shape);

    // A fresh engine each time: a log that only grows would look like a leak to the fuzzer.
    mb::Engine engine(std::make_unique<mb::HeadlessBackend>(),
                      std::make_unique<mb::ManualClock>(mb::DateTime{2030, 1, 1, 12, 0, 0}), 1);
    static const DataFolder folder;
    engine.app().dataFolder = folder.path;
    std::ofstream(mb::LevelDebugger::FileOf(engine), std::ios::binary | std::ios::trunc) << text;
    for (Shape shape : {kShapes[0], kShapes[1]}) {
        const std::size_t before = engine.log().All().size();
        auto values = mb::LevelDebugger::LoadMap(engine, shape.cols, shape.rows);
        const auto& lines = engine.log().All();
        if (!values) {
            if (lines.size() != before + 1) std::abort();
            CheckOneLine(lines.back(), 160 + 100 + mb::LevelDebugger::FileOf(engine).string().size());
        }
    }
    return 0;
}
