// Every text the dump writes (states, popup names and labels, profile texts, log lines) is one
// kind of JSON string: a label holding a tab or a carriage return still leaves a valid dump.
#include "app/Driver.h"

#include <gtest/gtest.h>

namespace mb {
namespace {

TEST(DumpText, IsAJsonStringWhateverTheTextHolds) {
    const std::pair<std::string, std::string> cases[] = {
        {"Playing", "\"Playing\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\\b", "\"a\\\\b\""},
        {"Level\nfailed", "\"Level\\nfailed\""},
        {"tab\there", "\"tab\\there\""},
        {"cr\r", "\"cr\\r\""},
        {std::string("nul\0x", 5), "\"nul\\u0000x\""},
        {"\x1b[0m", "\"\\u001b[0m\""},
        {"caf\xc3\xa9", "\"caf\xc3\xa9\""}, // UTF-8 passes as it is
    };
    for (const auto& [text, json] : cases)
        EXPECT_EQ(JsonText(text), json);
}

} // namespace
} // namespace mb
