/*
 * Checks level files and reports what is wrong with them, one line per problem. RunLevelsTool
 * looks at what the path is and passes it to CheckFile or CheckFolder, and the folder check calls
 * CheckFile for each level it finds. One Report travels through all of them, writing problems as
 * they turn up and keeping the two counts that give the summary and the exit code.
 */
#include "LevelsTool.h"

#include "board/LevelFile.h"
#include "board/LevelPlayability.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <system_error>

namespace mb {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage = "usage: moonbrook-levels check FILE|DIR";

struct Report {
    std::ostream& out;
    int files = 0;
    int problems = 0;
    void Problem(const fs::path& file, int line, const std::string& what) {
        out << file.string() << ':' << line << ": " << what << '\n';
        ++problems;
    }
};

void CheckFile(const fs::path& file, Report& report) {
    // Counted before anything can fail, so an unreadable file is still part of the summary.
    ++report.files;
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) return report.Problem(file, 0, "cannot read the file: " + ec.message());
    // Tested before reading, so an oversized file is never loaded into memory.
    if (size > kMaxLevelFileBytes) return report.Problem(file, 0, "larger than 1 MiB, not a level file");
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) return report.Problem(file, 0, "cannot read the file");
    std::ostringstream text;
    // Inserting an empty buffer would set the stream's fail bit. An empty file skips that and is
    // still checked, as empty text.
    if (size > 0) text << in.rdbuf();
    for (const LevelProblem& p : CheckLevelText(text.str()))
        report.Problem(file, p.line, p.problem);
}

void CheckFolder(const fs::path& dir, Report& report) {
    std::vector<std::int32_t> numbers;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeEc;
        // The game's own rule for which names are levels (its map makes a marker for each).
        const std::optional<std::int32_t> number = LevelNumberOfFileName(name);
        // The type query has its own error code: sharing ec would let one bad entry end the
        // listing and fail the whole folder.
        if (number && it->is_regular_file(typeEc)) numbers.push_back(*number);
    }
    if (ec) return report.Problem(dir, 0, "cannot list the folder: " + ec.message());
    if (numbers.empty()) return report.Problem(dir, 0, "no level files (files named 1, 2, 3, ...)");
    // Directory order is unspecified, and the gap search below needs ascending numbers.
    std::sort(numbers.begin(), numbers.end());

    std::int32_t expected = 1;
    for (std::int32_t n : numbers) {
        // With files 1, 2 and 5, expected is 3 on reaching 5, so one problem names levels 3 to 4,
        // under the path of the first missing file.
        if (n > expected) {
            const std::string range = n - 1 == expected ? "level " + std::to_string(expected) + " is"
                                                        : "levels " + std::to_string(expected) + " to " +
                                                              std::to_string(n - 1) + " are";
            report.Problem(dir / std::to_string(expected), 0, "missing: " + range + " not in the folder");
        }
        CheckFile(dir / std::to_string(n), report);
        expected = n + 1;
    }
}

} // namespace

int RunLevelsTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << kUsage << '\n';
        return 0;
    }
    if (args.size() != 2 || args[0] != "check") {
        err << kUsage << '\n';
        return 2;
    }
    const fs::path path = args[1];
    std::error_code ec;
    // With an error code passed, a missing path does not throw; it is neither folder nor file and
    // reaches the last branch.
    const fs::file_status status = fs::status(path, ec);
    Report report{out};
    if (fs::is_directory(status)) {
        CheckFolder(path, report);
    } else if (fs::is_regular_file(status)) {
        CheckFile(path, report);
    } else {
        err << "moonbrook-levels: no level file or folder at " << path.string() << '\n' << kUsage << '\n';
        return 2;
    }
    err << "moonbrook-levels: " << report.files << (report.files == 1 ? " file" : " files") << " checked, "
        << report.problems << (report.problems == 1 ? " problem" : " problems") << '\n';
    return report.problems == 0 ? 0 : 1;
}

} // namespace mb
