#include "apphome.h"
#include "home_test.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using velkor::test::HomeTest;

TEST_F(HomeTest, WorkingDirectoryFollowsVelkorHome)
{
    QDir::setCurrent(QDir::tempPath());
    ASSERT_TRUE(velkor::enterHomeDirectory());
    EXPECT_EQ(QDir::current().canonicalPath(), QDir(home()).canonicalPath());
}

// The file key and the IoT credential beside the client are readable by their owner only, like
// the files they open.
TEST(ShippedResources, SecuritySettingsAreOwnerOnly)
{
    const QFileInfo info(QCoreApplication::applicationDirPath() + "/rc/security.json");
    ASSERT_TRUE(info.exists()) << qPrintable(info.filePath());
    EXPECT_EQ(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                    | QFileDevice::WriteOther | QFileDevice::ExeGroup | QFileDevice::ExeOther),
              QFileDevice::Permissions());
    EXPECT_TRUE(info.permissions() & QFileDevice::ReadOwner);
}
