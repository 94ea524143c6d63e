/*
 * Checks that the log hands out each new line once yet keeps them all, so lines already taken can
 * still be found.
 */
#include "platform/Log.h"

#include <gtest/gtest.h>

namespace mb {

TEST(Log, TakeNewReturnsOnlyLinesSinceLastCall) {
    Log log;
    log.Write("a");
    log.Write("b");
    EXPECT_EQ(log.TakeNew(), (std::vector<std::string>{"a", "b"}));
    log.Write("c");
    EXPECT_EQ(log.TakeNew(), (std::vector<std::string>{"c"}));
    EXPECT_TRUE(log.TakeNew().empty());
    EXPECT_TRUE(log.Contains("b"));
    EXPECT_EQ(log.All().size(), 3u);
}

} // namespace mb
