// Runs every map script under tests/map/scripts and checks each of its `# expect:` lines against
// the last dump printed before it: the lines up to an expectation run first, so a dump taken
// before the action an expectation checks cannot satisfy it.
#include "support/GameFixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

namespace mb {
namespace {

const std::filesystem::path kScripts = std::filesystem::path(MOONBROOK_TEST_DATA) / "map" / "scripts";

// The last dump line of the output (a dump is one line of JSON); empty when none was printed.
std::string LastDump(const std::string& out) {
    std::string last;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("{", 0) == 0) last = line;
    return last;
}

class MapScripts : public test::GameFixture {};

TEST_F(MapScripts, EveryScriptShowsWhatItExpects) {
    ASSERT_TRUE(std::filesystem::is_directory(kScripts));
    for (const auto& entry : std::filesystem::directory_iterator(kScripts)) {
        if (entry.path().extension() != ".txt") continue;
        SCOPED_TRACE(entry.path().filename().string());
        const std::string text = StartScript(entry.path(), kScripts);
        std::istringstream lines(text);
        std::string pending;
        for (std::string line; std::getline(lines, line);) {
            bool expectation = false;
            for (auto [prefix, want] : {std::pair{"# expect: ", true}, {"# expect-not: ", false}}) {
                const std::string p = prefix;
                if (line.rfind(p, 0) != 0) continue;
                expectation = true;
                if (!pending.empty()) Run(std::exchange(pending, {}));
                const std::string dump = LastDump(driverOut.str());
                ASSERT_FALSE(dump.empty()) << line << ": no dump before it";
                EXPECT_EQ(dump.find(line.substr(p.size())) != std::string::npos, want) << line;
            }
            if (!expectation) pending += line + "\n";
        }
        if (!pending.empty()) Run(pending);
    }
}

} // namespace
} // namespace mb
