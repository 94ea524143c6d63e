// Runs every script under tests/flow/MenusScripts; each `# expect:` line is checked against the
// latest dump printed before it.
#include "support/GameFixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace mb {
namespace {

const std::filesystem::path kScripts = std::filesystem::path(MOONBROOK_TEST_DATA) / "flow" / "MenusScripts";

class MenusScripts : public test::GameFixture {};

TEST_F(MenusScripts, EveryScriptShowsWhatItExpects) {
    ASSERT_TRUE(std::filesystem::is_directory(kScripts));
    for (const auto& entry : std::filesystem::directory_iterator(kScripts)) {
        if (entry.path().extension() != ".txt") continue;
        SCOPED_TRACE(entry.path().filename().string());
        PlayCheckingLatestDump(StartScript(entry.path(), kScripts));
    }
}

} // namespace
} // namespace mb
