// Runs every script under tests/ads_audio/scripts and checks each `# expect:` line against the
// latest dump printed before it.
#include "support/GameFixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace mb {
namespace {

const std::filesystem::path kScripts = std::filesystem::path(MOONBROOK_TEST_DATA) / "ads_audio" / "scripts";

class AdsScripts : public test::GameFixture {};

TEST_F(AdsScripts, EveryScriptShowsWhatItExpects) {
    ASSERT_TRUE(std::filesystem::is_directory(kScripts));
    int scripts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kScripts)) {
        if (entry.path().extension() != ".txt") continue;
        ++scripts;
        SCOPED_TRACE(entry.path().filename().string());
        Make(1);
        std::filesystem::remove_all(dataDir);
        engine->settings().Open(dataDir);
        engine->resources().SetOverride("Levels", kScripts / "levels");
        driverOut.str("");
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        std::vector<std::string> dumps;
        // One line at a time, so that each expectation meets the dump just before it.
        std::istringstream lines(text.str());
        std::string block;
        auto flush = [&] {
            Run(block);
            block.clear();
            std::istringstream out(driverOut.str());
            dumps.clear();
            for (std::string d; std::getline(out, d);)
                dumps.push_back(d);
        };
        for (std::string line; std::getline(lines, line);) {
            bool checked = false;
            for (auto [prefix, want] : {std::pair{"# expect: ", true}, {"# expect-not: ", false}}) {
                std::string p = prefix;
                if (line.rfind(p, 0) != 0) continue;
                checked = true;
                if (!block.empty()) flush();
                ASSERT_FALSE(dumps.empty()) << "an expectation before any dump: " << line;
                std::string needle = line.substr(p.size());
                EXPECT_EQ(dumps.back().find(needle) != std::string::npos, want) << line;
            }
            if (!checked) block += line + "\n";
        }
        if (!block.empty()) flush();
    }
    EXPECT_GT(scripts, 0);
}

} // namespace
} // namespace mb
