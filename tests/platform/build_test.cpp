/*
 * Empty test that passes whenever the platform test binary links.
 */
#include <gtest/gtest.h>
TEST(PlatformBuild, Links) {}
