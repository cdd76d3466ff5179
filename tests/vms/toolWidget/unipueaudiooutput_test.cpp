// The audio-output owner: one instance for every thread, play types 0 to 2 only.
#include "toolWidget/unipueaudiooutput.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

TEST(UnipueAudioOutput, ConcurrentFirstCallsShareOneInstance)
{
    // Eight threads make the first call at once. Collapsing the results into a set shows that all
    // of them got one non-null instance, which also has no parent.
    std::vector<UnipueAudioOutput *> got(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < got.size(); i++)
        threads.emplace_back([&got, i] { got[i] = UnipueAudioOutput::GetInstance(); });
    for (std::thread &t : threads)
        t.join();
    std::set<UnipueAudioOutput *> distinct(got.begin(), got.end());
    EXPECT_EQ(distinct.size(), 1u);
    EXPECT_NE(*distinct.begin(), nullptr);
    EXPECT_EQ(UnipueAudioOutput::GetInstance(), *distinct.begin());
    EXPECT_EQ(UnipueAudioOutput::GetInstance()->parent(), nullptr);
}

TEST(UnipueAudioOutput, PlayTypeTakesOnlyZeroToTwo)
{
    UnipueAudioOutput *out = UnipueAudioOutput::GetInstance();
    // Starting from 0, out-of-range values keep the previous type: 3 and -1 leave 2, and INT32_MIN
    // and 100 leave 1.
    out->setIsPlayAudioType(0);
    struct Case { int value; int expected; } cases[] = {
        {2, 2}, {3, 2}, {-1, 2}, {1, 1}, {INT32_MIN, 1}, {100, 1}, {0, 0},
    };
    for (const Case &c : cases) {
        out->setIsPlayAudioType(c.value);
        EXPECT_EQ(out->getIsPlayAudioType(), c.expected) << "after " << c.value;
    }
}

TEST(UnipueAudioOutput, CameraIsStoredAndVolumeAndFramesChangeNothing)
{
    UnipueAudioOutput *out = UnipueAudioOutput::GetInstance();
    auto *a = reinterpret_cast<CameraDevice *>(0x1000);
    out->setAudioPlayCamera(nullptr);
    EXPECT_EQ(out->getAudioPlayCamera(), nullptr);
    out->setAudioPlayCamera(a);
    out->setAudioPlayCamera(a);
    EXPECT_EQ(out->getAudioPlayCamera(), a);
    out->setIsPlayAudioType(1);
    // Setting the volume and passing a frame for the stored camera must leave both the stored
    // camera and the play type as they were.
    out->setAudioVolume(80);
    out->recvAstream("ab", 2, 0, a, 0);
    EXPECT_EQ(out->getAudioPlayCamera(), a);
    EXPECT_EQ(out->getIsPlayAudioType(), 1);
    out->setAudioPlayCamera(nullptr);
    EXPECT_EQ(out->getAudioPlayCamera(), nullptr);
}
