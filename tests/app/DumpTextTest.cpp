// Every text the dump writes (states, popup names and labels, profile texts, log lines) is one
// kind of JSON string: a label holding a tab or a carriage return still leaves a valid dump.
#include "app/Driver.h"
#include "support/DumpJson.h"

#include <gtest/gtest-spi.h>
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
    for (const auto& [text, json] : cases) {
        EXPECT_EQ(JsonText(text), json);
        // and read back as the tests read a dump, it is the text again
        EXPECT_EQ(test::ReadDump(json).text, text);
    }
}

// The reader the tests compare dumps with takes the JSON the dump writes and nothing less.
TEST(DumpText, TheTestsReaderTakesWholeJsonOnly) {
    const auto v = test::ReadDump(R"({"a":[1,-2.5e1,"x"],"b":{"c":true,"d":null},"e":false})");
    EXPECT_EQ(v["a"].items.size(), 3u);
    EXPECT_EQ(v["a"].items[1].number, -25);
    EXPECT_TRUE(v["b"]["c"].flag);
    EXPECT_EQ(v["b"]["d"].kind, test::JsonValue::Kind::Null);
    EXPECT_FALSE(v.Has("f"));
    for (const char* broken : {R"({"a":1)", R"({"a":[1,2})", R"({"a":"x})", R"({"a":1} x)", R"({a:1})"}) {
        ::testing::TestPartResultArray failures;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            test::ReadDump(broken);
        }
        EXPECT_EQ(failures.size(), 1) << broken;
    }
}

} // namespace
} // namespace mb
