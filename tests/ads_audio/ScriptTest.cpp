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
        PlayCheckingLatestDump(StartScript(entry.path(), kScripts));
    }
    EXPECT_GT(scripts, 0);
}

} // namespace
} // namespace mb
