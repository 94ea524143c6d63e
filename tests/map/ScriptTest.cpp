// Runs every map script under tests/map/scripts and checks its `# expect:` lines against the
// dumps it printed.
#include "support/GameFixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace mb {
namespace {

const std::filesystem::path kScripts = std::filesystem::path(MOONBROOK_TEST_DATA) / "map" / "scripts";

class MapScripts : public test::GameFixture {};

TEST_F(MapScripts, EveryScriptShowsWhatItExpects) {
    ASSERT_TRUE(std::filesystem::is_directory(kScripts));
    for (const auto& entry : std::filesystem::directory_iterator(kScripts)) {
        if (entry.path().extension() != ".txt") continue;
        SCOPED_TRACE(entry.path().filename().string());
        const std::string text = StartScript(entry.path(), kScripts);
        Run(text);
        std::string out = driverOut.str();
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            for (auto [prefix, want] : {std::pair{"# expect: ", true}, {"# expect-not: ", false}}) {
                std::string p = prefix;
                if (line.rfind(p, 0) != 0) continue;
                std::string needle = line.substr(p.size());
                EXPECT_EQ(out.find(needle) != std::string::npos, want) << line;
            }
        }
    }
}

} // namespace
} // namespace mb
