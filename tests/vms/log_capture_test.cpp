/*
 * Checks that nested LogCapture objects each see every Qt line while alive, and the outer keeps
 * capturing after the inner ends.
 */
#include "log_capture.h"

#include <gtest/gtest.h>

TEST(LogCaptureTest, NestedCapturesEachSeeEveryLine)
{
    velkor::test::LogCapture outer;
    {
        velkor::test::LogCapture inner;
        qInfo("both see this");
        EXPECT_TRUE(inner.contains("both see this"));
    }
    qInfo("only the outer one");
    EXPECT_EQ(outer.count("both see this"), 1);
    EXPECT_TRUE(outer.contains("only the outer one"));
}
