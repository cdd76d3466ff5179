// The device access-password prompt.
#include "13_LoginPage/authlogin.h"
#include "session_fixture.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>

using velkor::test::SessionTest;

// Each test gets the one shared prompt, opened for live view on the device with serial EMUPWD0001;
// a test can reopen it with a real date to make the confirm go out as a playback login instead.
class AuthLoginTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // getAuthLogin hands back the same instance on every call, as the first test checks, so
        // whatever a test leaves in the prompt is still there in the next test.
        prompt = getAuthLogin();
        // The serial is copied in before open(), so the device record passed to setQV already
        // carries it.
        std::strcpy(player.mdevice.snNum, "EMUPWD0001");
        open(0, 0, 0);
    }
    void TearDown() override
    {
        // The one prompt outlives the test: what was typed into it must not reach the next one.
        if (prompt) {
            prompt->passwordInput()->clear();
            prompt->hide();
        }
        SessionTest::TearDown();
    }
    // A zero date (0, 0, 0) is what the tests use for a live-view opening. A set date makes the
    // confirm emit authSDLoginResult instead of authLoginResult.
    void open(int y, int m, int d)
    {
        prompt->setDate(y, m, d);
        prompt->setQV(&player, &player.mdevice);
        prompt->show();
        prompt->toSetFocus();
    }
    authLogin *prompt = nullptr;
    QVPlayer player;
};

TEST_F(AuthLoginTest, FieldTakesSixteenCharactersAtMost)
{
    EXPECT_EQ(getAuthLogin(), prompt);
    EXPECT_EQ(prompt->size(), QSize(500, 332));
    // Seventeen characters are typed and sixteen are kept, so the field caps its input at 16.
    QTest::keyClicks(prompt->passwordInput(), QString(17, 'a'));
    EXPECT_EQ(prompt->passwordInput()->text(), QString(16, 'a'));
    EXPECT_EQ(prompt->passwordInput()->echoMode(), QLineEdit::Password);
}

TEST_F(AuthLoginTest, HintFitsWhole)
{
    auto *hint = prompt->findChild<QLabel *>("authLogin_label");
    ASSERT_NE(hint, nullptr);
    // The fit is checked for the expected English text and for whatever the label shows now, at
    // three pixel sizes. A longer text or a larger font that overflows the label's contents
    // rectangle fails the test.
    for (const QString &text : {QStringLiteral("Please enter the access code set for your device"), hint->text()}) {
        for (int px : {16, 20, 24}) {
            QFont font = hint->font();
            font.setPixelSize(px);
            // The flags copy the label's own alignment and wrapping, so boundingRect lays the text
            // out as the label does. Without TextWordWrap, a wrapping label would be measured as
            // one long line.
            const int flags = int(hint->alignment()) | (hint->wordWrap() ? int(Qt::TextWordWrap) : 0);
            const QRect needed = QFontMetrics(font).boundingRect(hint->contentsRect(), flags, text);
            EXPECT_TRUE(hint->contentsRect().contains(needed)) << px << " px: " << text.toStdString();
        }
    }
}

TEST_F(AuthLoginTest, ConfirmForLiveViewWritesThePasswordIntoThePlayer)
{
    QSignalSpy live(prompt, &authLogin::authLoginResult);
    QSignalSpy sd(prompt, &authLogin::authSDLoginResult);
    QSignalSpy unlock(prompt, &authLogin::unLockPicResult);
    QTest::keyClicks(prompt->passwordInput(), "1111");
    // Return in the field confirms just as the OK button does.
    QTest::keyClick(prompt->passwordInput(), Qt::Key_Return);

    ASSERT_EQ(live.count(), 1);
    EXPECT_EQ(live.at(0).at(0).value<QVPlayer *>(), &player);
    EXPECT_EQ(sd.count(), 0);
    EXPECT_EQ(unlock.count(), 0);
    // The plain password lands in the device record. loginData must exist and must not contain
    // "1111" in clear.
    EXPECT_STREQ(player.mdevice.devPassword, "1111");
    ASSERT_NE(player.loginData, nullptr);
    EXPECT_EQ(std::strstr(player.loginData, "1111"), nullptr) << "login data carries a digest";
    // After a confirm the field is emptied and the prompt hidden, while lastPassword still holds
    // what was typed.
    EXPECT_TRUE(prompt->passwordInput()->text().isEmpty());
    EXPECT_FALSE(prompt->isVisible());
    EXPECT_EQ(prompt->lastPassword(), "1111");
}

TEST_F(AuthLoginTest, ConfirmForPlaybackSendsTheDayAndTheSessionCount)
{
    // The session count comes back as the first signal argument, and arguments 3 to 5 carry year,
    // month and day.
    player.sessionCount = 7;
    open(2024, 5, 3);
    QSignalSpy live(prompt, &authLogin::authLoginResult);
    QSignalSpy sd(prompt, &authLogin::authSDLoginResult);
    // The button is clicked with an empty field, and the confirm is still sent.
    prompt->okButton()->click();
    EXPECT_EQ(live.count(), 0);
    ASSERT_EQ(sd.count(), 1);
    const QList<QVariant> args = sd.at(0);
    EXPECT_EQ(args.at(0).toInt(), 7);
    EXPECT_EQ(args.at(3).toInt(), 2024);
    EXPECT_EQ(args.at(4).toInt(), 5);
    EXPECT_EQ(args.at(5).toInt(), 3);
}

TEST_F(AuthLoginTest, PictureUnlockGoesWithItsOwnOpeningOnly)
{
    open(2024, 5, 3);
    // Set after the playback opening, so the unlock belongs to this opening. The confirm then
    // emits both the playback signal and unLockPicResult with the typed text and the number 4.
    prompt->setPicUnLock(4);
    QSignalSpy sd(prompt, &authLogin::authSDLoginResult);
    QSignalSpy unlock(prompt, &authLogin::unLockPicResult);
    QTest::keyClicks(prompt->passwordInput(), "abcd");
    prompt->okButton()->click();
    ASSERT_EQ(sd.count(), 1);
    ASSERT_EQ(unlock.count(), 1);
    EXPECT_EQ(unlock.at(0).at(0).toString(), "abcd");
    EXPECT_EQ(unlock.at(0).at(1).toInt(), 4);

    // A later opening for live view must not unlock the old picture again.
    open(0, 0, 0);
    // This spy is created after the reopening, so it counts only the live-view confirm. The unlock
    // spy keeps its count, which must stay at 1.
    QSignalSpy live(prompt, &authLogin::authLoginResult);
    prompt->okButton()->click();
    EXPECT_EQ(live.count(), 1);
    EXPECT_EQ(unlock.count(), 1);
}

TEST_F(AuthLoginTest, CancelAndCloseSendNothingAndLeaveThePlayer)
{
    QSignalSpy live(prompt, &authLogin::authLoginResult);
    QSignalSpy sd(prompt, &authLogin::authSDLoginResult);
    QSignalSpy unlock(prompt, &authLogin::unLockPicResult);
    prompt->setPicUnLock(2);
    // Both buttons run the same cycle: reopen, type, dismiss. Each must hide the prompt and empty
    // the field.
    for (QPushButton *button : {prompt->cancelButton(), prompt->closeButton()}) {
        open(0, 0, 0);
        QTest::keyClicks(prompt->passwordInput(), "9999");
        button->click();
        EXPECT_FALSE(prompt->isVisible());
        EXPECT_TRUE(prompt->passwordInput()->text().isEmpty());
    }
    EXPECT_EQ(live.count() + sd.count() + unlock.count(), 0);
    // Dismissing writes nothing into the player: the password stays empty and no login data is
    // made.
    EXPECT_EQ(player.mdevice.devPassword[0], '\0');
    EXPECT_EQ(player.loginData, nullptr);
}
