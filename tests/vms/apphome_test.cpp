#include "apphome.h"
#include "home_test.h"

#include <QDir>

using velkor::test::HomeTest;

TEST_F(HomeTest, WorkingDirectoryFollowsVelkorHome)
{
    QDir::setCurrent(QDir::tempPath());
    ASSERT_TRUE(velkor::enterHomeDirectory());
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(home()).canonicalPath());
}
