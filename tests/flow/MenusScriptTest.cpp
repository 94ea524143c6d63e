// Runs every script under tests/flow/MenusScripts; each `# expect:` line is checked against the
// latest dump printed before it.
#include "support/GameFixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace mb {
namespace {

const std::filesystem::path kScripts = std::filesystem::path(MOONBROOK_TEST_DATA) / "flow" / "MenusScripts";

class MenusScripts : public test::GameFixture {
protected:
    std::string LatestDump() {
        std::istringstream lines(driverOut.str());
        std::string last;
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) last = line;
        return last;
    }
};

TEST_F(MenusScripts, EveryScriptShowsWhatItExpects) {
    ASSERT_TRUE(std::filesystem::is_directory(kScripts));
    for (const auto& entry : std::filesystem::directory_iterator(kScripts)) {
        if (entry.path().extension() != ".txt") continue;
        SCOPED_TRACE(entry.path().filename().string());
        Make(1);
        std::filesystem::remove_all(dataDir);
        engine->settings().Open(dataDir);
        engine->resources().SetOverride("Levels", kScripts / "levels");
        driverOut.str("");
        std::ifstream in(entry.path());
        std::string chunk;
        for (std::string line; std::getline(in, line);) {
            bool checked = false;
            for (auto [prefix, want] : {std::pair{"# expect: ", true}, {"# expect-not: ", false}}) {
                std::string p = prefix;
                if (line.rfind(p, 0) != 0) continue;
                checked = true;
                Run(chunk);
                chunk.clear();
                std::string dump = LatestDump();
                EXPECT_EQ(dump.find(line.substr(p.size())) != std::string::npos, want) << line << "\n"
                                                                                       << dump;
            }
            if (!checked) chunk += line + "\n";
        }
        Run(chunk);
    }
}

} // namespace
} // namespace mb
