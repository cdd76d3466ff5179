// A player destroyed while its answers are on the way: the answers are dropped, and a new
// player at the same address never receives the old player's answers.
#include "cloud_test_util.h"

#include "QVPlayer.h"
#include "qvemu_control.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace cloudtest;

TEST_F(CloudTest, AnswersOfADestroyedPlayerAreDropped)
{
    signIn();
    qvemu::control().setLatency("player.logout", 200);
    qvemu::control().setLatency("player.setmute", 200);
    Recorder r;
    for (int round = 0; round < 2; ++round) {
        auto *player = new QVPlayer;
        player->logout(r.player());
        player->setmute(true, r.player());
        delete player; // both answers are still pending
    }
    auto *survivor = new QVPlayer;
    survivor->setmute(false, r.player());
    ASSERT_TRUE(r.waitCount(1));
    for (int i = 0; i < 5; ++i) {
        qvemu::control().waitIdle(2000);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(r.count(), 1u) << "only the living player's answer arrives";
    delete survivor;
}
