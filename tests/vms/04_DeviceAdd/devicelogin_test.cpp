// The device login dialogs: the result code decides the next step (the naming dialog or a
// notice), the keys, the title, and the ONVIF dialog's confirm.
#include "deviceadd_fixture.h"

#include "04_DeviceAdd/nvr_device_login.h"
#include "04_DeviceAdd/onvifdevicelogin.h"
#include "04_DeviceAdd/setdevicenamepage.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include <limits>
#include <thread>

namespace {

using velkor::test::DeviceAddTest;
using velkor::test::FakeNamer;

// Each test starts with a shown NvrDeviceLogin held in a QPointer, so deletion can be observed.
class DeviceLogin : public DeviceAddTest
{
protected:
    void SetUp() override
    {
        DeviceAddTest::SetUp();
        login = new NvrDeviceLogin;
        login->show();
    }
    bool loginGone() const
    {
        flush();
        return login.isNull();
    }
    // Notices are child dialogs of the login dialog. Only visible ones count, so a confirmed
    // notice that is hidden rather than deleted no longer counts.
    QList<CustomMessageDialog *> notices() const
    {
        QList<CustomMessageDialog *> out;
        for (auto *n : login->findChildren<CustomMessageDialog *>())
            if (n->isVisible())
                out << n;
        return out;
    }

    QPointer<NvrDeviceLogin> login;
};

TEST_F(DeviceLogin, TheTitleAsksForTheDevicePasswordOnceATypeIsSet)
{
    // Before any setType the title is the NVR one. Any type, including 0 and a negative one,
    // switches to the other title.
    EXPECT_EQ(login->form().title->text(), QString::fromUtf8("请输入NVR账户密码"));
    for (int type : {0, 1, -5}) {
        login->setType(type);
        EXPECT_EQ(login->form().title->text(), QString::fromUtf8("请输入设备访问密码"));
    }
    EXPECT_EQ(login->form().password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(login->form().account->placeholderText(), QString::fromUtf8("请输入账号"));
    EXPECT_EQ(login->form().password->textMargins().left(), 20);
}

TEST_F(DeviceLogin, FailedResultsShowTheirNoticeAndKeepTheDialog)
{
    // Maps result codes to the notice each must show. The largest qulonglong checks that a code
    // far outside the listed ones gets the same text as 5 and 2.
    const struct
    {
        qulonglong ret;
        const char *text;
    } cases[] = {
        {1002, "用户不存在"},
        {1003, "用户不存在"},
        {1004, "密码错误"},
        {5, "连接失败"},
        {2, "连接失败"},
        {std::numeric_limits<qulonglong>::max(), "连接失败"},
    };
    // Every code goes through both signals: NVR with type 0 and camera with type 1, both for the
    // namer's known record.
    for (bool nvr : {false, true}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::to_string(c.ret) + (nvr ? " nvr" : " camera"));
            QSignalSpy closing(login, &NvrDeviceLogin::windowClose);
            if (nvr)
                emit login->NvrLoginEndSignal(c.ret, 0, FakeNamer::kRecord);
            else
                emit login->CameraLoginEndSignal(c.ret, 1, FakeNamer::kRecord);
            // The signal is emitted on the GUI thread, so the handler has already run and the
            // notice exists without waiting.
            const auto shown = notices();
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown[0]->messageLabel()->text(), QString::fromUtf8(c.text));
            EXPECT_FALSE(shown[0]->cancelButton()->isVisible());
            // Confirming removes the notice, keeps the login dialog, opens no naming dialog and
            // emits no windowClose.
            QTest::mouseClick(shown[0]->confirmButton(), Qt::LeftButton);
            EXPECT_FALSE(loginGone());
            EXPECT_TRUE(login->isVisible());
            EXPECT_TRUE(notices().isEmpty());
            EXPECT_TRUE(openWindows<SetDeviceNamePage>().isEmpty());
            EXPECT_EQ(closing.count(), 0);
        }
    }
}

TEST_F(DeviceLogin, AnAlreadyAddedDeviceEndsTheFlowWhenItsNoticeCloses)
{
    QSignalSpy closing(login, &NvrDeviceLogin::windowClose);
    // Code 1 shows its own notice. Unlike the failures, the dialog survives only until that notice
    // is confirmed, then it is deleted, still without windowClose.
    emit login->NvrLoginEndSignal(1, 0, FakeNamer::kRecord);
    const auto shown = notices();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0]->messageLabel()->text(), QString::fromUtf8("设备已添加"));
    EXPECT_FALSE(loginGone());
    QTest::mouseClick(shown[0]->confirmButton(), Qt::LeftButton);
    EXPECT_TRUE(loginGone());
    EXPECT_EQ(closing.count(), 0);
}

TEST_F(DeviceLogin, SuccessOpensTheNamingDialogAndClosesOnceItIsDone)
{
    QSignalSpy closing(login, &NvrDeviceLogin::windowClose);
    // Code 0 opens a naming dialog. It has no parent, so openWindows finds it among top-level
    // widgets, and it carries the type and record from the signal.
    emit login->CameraLoginEndSignal(0, 1, FakeNamer::kRecord);
    const auto naming = openWindows<SetDeviceNamePage>();
    ASSERT_EQ(naming.size(), 1);
    EXPECT_EQ(naming[0]->parent(), nullptr);
    EXPECT_EQ(naming[0]->type(), 1);
    EXPECT_EQ(naming[0]->device(), FakeNamer::kRecord);
    // Focus arrives through the event loop, hence the polling.
    EXPECT_TRUE(QTest::qWaitFor([&] { return naming[0]->nameField()->hasFocus(); }, 30000));
    QSignalSpy renamed(naming[0], &SetDeviceNamePage::changeDeviceName);
    QTest::keyClicks(naming[0]->nameField(), "Gate");
    // Type 1 makes the rename a camera rename. After it, the login dialog is deleted and
    // windowClose fires once.
    QTest::keyClick(naming[0]->nameField(), Qt::Key_Return);
    EXPECT_EQ(namer.calls, QStringList{"camera:Gate"});
    EXPECT_EQ(renamed.count(), 1);
    EXPECT_TRUE(loginGone());
    EXPECT_EQ(closing.count(), 1);
    EXPECT_TRUE(openWindows<SetDeviceNamePage>().isEmpty());
}

TEST_F(DeviceLogin, ANamingDialogClosedWithoutANameEndsTheFlowToo)
{
    QSignalSpy closing(login, &NvrDeviceLogin::windowClose);
    emit login->NvrLoginEndSignal(0, 0, FakeNamer::kRecord);
    const auto naming = openWindows<SetDeviceNamePage>();
    ASSERT_EQ(naming.size(), 1);
    // Escape without a name still ends the login dialog with one windowClose and calls the namer
    // zero times.
    QTest::keyClick(naming[0]->nameField(), Qt::Key_Escape);
    EXPECT_TRUE(loginGone());
    EXPECT_EQ(closing.count(), 1);
    EXPECT_TRUE(namer.calls.isEmpty());
}

TEST_F(DeviceLogin, AResultFromALoginThreadIsHandledOnTheGuiThread)
{
    // The raw pointer is captured by value; the join means the signal was emitted before any
    // check.
    std::thread worker([dialog = login.data()] { emit dialog->NvrLoginEndSignal(1004, 0, 0); });
    worker.join();
    // No notice right after the join shows the handler was queued to the GUI thread, not run on
    // the worker; qWaitFor then delivers it.
    EXPECT_TRUE(notices().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return notices().size() == 1; }, 30000));
    EXPECT_EQ(notices()[0]->thread(), QThread::currentThread());
    EXPECT_EQ(notices()[0]->messageLabel()->text(), QString::fromUtf8("密码错误"));
}

TEST_F(DeviceLogin, EscapeClosesReturnAndConfirmDoNothing)
{
    QSignalSpy closing(login, &NvrDeviceLogin::windowClose);
    for (QLineEdit *field : {login->form().account, login->form().password}) {
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_FALSE(loginGone());
    }
    // Return in either field and the confirm button start nothing: no notice and no naming dialog.
    QTest::mouseClick(login->form().confirm, Qt::LeftButton);
    EXPECT_FALSE(loginGone());
    EXPECT_TRUE(openWindows<SetDeviceNamePage>().isEmpty());
    // Escape in the password field deletes the login dialog.
    QTest::keyClick(login->form().password, Qt::Key_Escape);
    EXPECT_TRUE(loginGone());
    // Closing the login dialog itself announces nothing.
    EXPECT_EQ(closing.count(), 0);
}

TEST_F(DeviceLogin, TheCloseButtonCloses)
{
    QTest::mouseClick(login->form().close, Qt::LeftButton);
    EXPECT_TRUE(loginGone());
}

TEST_F(DeviceAddTest, TheOnvifConfirmOpensANamingDialogEachTimeAndStaysOpen)
{
    onvifDeviceLogin onvif;
    onvif.show();
    EXPECT_EQ(onvif.size(), QSize(500, 420));
    EXPECT_EQ(onvif.form().title->text(), QString::fromUtf8("请输入onvif账户密码"));
    EXPECT_EQ(onvif.form().close->text(), QString::fromUtf8("🗙"));
    // Each confirm click opens a new naming dialog, so two clicks give two.
    QTest::mouseClick(onvif.form().confirm, Qt::LeftButton);
    QTest::mouseClick(onvif.form().confirm, Qt::LeftButton);
    const auto naming = openWindows<SetDeviceNamePage>();
    ASSERT_EQ(naming.size(), 2);
    EXPECT_TRUE(onvif.isVisible());
    // The naming dialog has no device: confirming renames nothing and closes it.
    QPointer<SetDeviceNamePage> first = naming[0];
    QSignalSpy renamed(first, &SetDeviceNamePage::changeDeviceName);
    first->nameField()->setText("Onvif");
    QTest::keyClick(first->nameField(), Qt::Key_Return);
    flush();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(renamed.count(), 0);
    EXPECT_TRUE(namer.calls.isEmpty());
    // Closing hides the ONVIF dialog; it is not deleted.
    QTest::mouseClick(onvif.form().close, Qt::LeftButton);
    flush();
    EXPECT_FALSE(onvif.isVisible());
}

} // namespace
