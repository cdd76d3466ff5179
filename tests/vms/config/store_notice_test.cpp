// The user hears once per run that the settings were reset or cannot be saved.
#include "config/storeevents.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"
#include "toolWidget/storenoticedialog.h"
#include "config/filekey.h"
#include "home_test.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using velkor::StoreNotice;

TEST(StoreNoticeTest, OneNoticePerRunShownOnceTheClientCanShowIt)
{
    // Notice state lasts the whole run, so the test starts from a clean state and resets again at
    // the end for the tests that follow.
    velkor::resetStoreEvents();
    velkor::storeEvent("nothing for the user");
    EXPECT_EQ(velkor::pendingStoreNotice(), StoreNotice::None);
    velkor::storeEvent("kept aside", StoreNotice::KeptAside);
    velkor::storeEvent("not saved", StoreNotice::NotSaved);
    // The first notice raised is kept. A later NotSaved does not replace the waiting KeptAside.
    EXPECT_EQ(velkor::pendingStoreNotice(), StoreNotice::KeptAside);

    QList<StoreNotice> shown;
    // Setting the shower delivers the waiting notice at once, before any new event.
    velkor::setStoreNoticeShower([&shown](StoreNotice kind, const QString &) { shown.append(kind); });
    EXPECT_EQ(shown, QList<StoreNotice>{StoreNotice::KeptAside}) << "raised earlier, shown when it can be";
    // A run's notice has been shown already, so this event is neither shown nor left pending.
    velkor::storeEvent("not saved again", StoreNotice::NotSaved);
    EXPECT_EQ(shown.size(), 1) << "one notice per run";
    EXPECT_EQ(velkor::pendingStoreNotice(), StoreNotice::None);
    velkor::resetStoreEvents();
}

TEST(StoreNoticeTest, NoticeBoxSaysWhatHappened)
{
    for (StoreNotice kind : {StoreNotice::KeptAside, StoreNotice::NotSaved}) {
        // Each kind that concerns the user must give a visible box, with exactly that kind's text
        // and a confirm button.
        QPointer<CustomMessageDialog> box = velkor::showStoreNotice(kind);
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->isVisible());
        EXPECT_FALSE(velkor::storeNoticeText(kind).isEmpty());
        EXPECT_EQ(box->messageLabel()->text(), velkor::storeNoticeText(kind));
        EXPECT_TRUE(box->confirmButton()->isVisible());
        box->close();
        // processEvents does not run deferred deletions by itself, so they are sent explicitly.
        // Without that, the QPointer would still be set.
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(box) << "the box deletes itself when closed";
    }
    // None is not a notice, so no box is made.
    EXPECT_EQ(velkor::showStoreNotice(StoreNotice::None), nullptr);
    EXPECT_NE(velkor::storeNoticeText(StoreNotice::KeptAside), velkor::storeNoticeText(StoreNotice::NotSaved));
}

// Works inside HomeTest's home. It clears both variables so the key is looked for in
// rc/security.json unless a case sets the variable.
class KeyNoticeTest : public velkor::test::HomeTest
{
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        qunsetenv("VELKOR_FILE_KEY");
        qunsetenv("VELKOR_IOT_AUTHCODE");
    }
};

TEST_F(KeyNoticeTest, TheNoticeSaysWhereTheKeyWasLookedForAndWhatWasWrong)
{
    const QString file = path("rc/security.json");
    // In the first case, no file and no variable give Missing at the file path, and the text adds
    // that cloud devices cannot connect. In the second, a short key with an authcode present gives
    // Invalid without that clause. In the third, the variable overrides a valid file, so it is the
    // variable that is named.
    struct Case { const char *json; const char *env; velkor::KeyProblem problem; QString where, text; } cases[] = {
        {nullptr, nullptr, velkor::KeyProblem::Missing, file,
         "无法读取文件密钥：" + file + "（文件不存在）。设置无法读取或保存，云端设备也无法连接。"},
        {R"({"file_key":"short","iot_authcode":"QUJD"})", nullptr, velkor::KeyProblem::Invalid, file,
         "无法读取文件密钥：" + file + "（其中没有有效的文件密钥）。设置无法读取或保存。"},
        {R"({"file_key":"00000001000000020000000300000004"})", "nothex", velkor::KeyProblem::Invalid,
         "VELKOR_FILE_KEY", "无法读取文件密钥：VELKOR_FILE_KEY（其中没有有效的文件密钥）。设置无法读取或保存，云端设备也无法连接。"},
    };
    for (const Case &c : cases) {
        // Each case starts without the previous case's file.
        QFile::remove(file);
        if (c.json)
            writeFile("rc/security.json", c.json);
        if (c.env)
            qputenv("VELKOR_FILE_KEY", c.env);
        const velkor::KeyStatus status = velkor::fileKeyStatus();
        EXPECT_EQ(status.problem, c.problem) << c.where.toStdString();
        EXPECT_EQ(status.where, c.where);
        EXPECT_EQ(velkor::storeNoticeText(StoreNotice::NoKey), c.text);
        // Cleared so the next case and the later checks read the file.
        qunsetenv("VELKOR_FILE_KEY");
    }
    // A 32-digit hex key is accepted.
    writeFile("rc/security.json", R"({"file_key":"00000001000000020000000300000004"})");
    EXPECT_EQ(velkor::fileKeyStatus().problem, velkor::KeyProblem::None);

    // The box is a notice: it blocks no window and does not take the keyboard.
    QFile::remove(file);
    // With the file removed, the status is Missing when the box is made.
    QPointer<CustomMessageDialog> box = velkor::showStoreNotice(StoreNotice::NoKey);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->windowModality(), Qt::NonModal);
    EXPECT_TRUE(box->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(box->messageLabel()->text(), velkor::storeNoticeText(StoreNotice::NoKey));
    // The box is never closed here, so it is deleted directly.
    delete box;
}

TEST_F(KeyNoticeTest, AFileAnotherUserCannotReadIsNamedAsSuch)
{
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to run a child as another user";
    writeFile("rc/security.json", R"({"file_key":"00000001000000020000000300000004"})");
    // The folders are open to everyone, only the file is its owner's.
    const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                      QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    // The folders are readable and searchable by all, so the refusal can only come from the file's
    // own 0600 mode.
    ASSERT_TRUE(QFile::setPermissions(home(), open));
    ASSERT_TRUE(QFile::setPermissions(path("rc"), open));
    ASSERT_TRUE(QFile::setPermissions(path("rc/security.json"), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // The client run by another user than the one who built it: a child process drops to
    // "nobody", who may not read the 0600 file.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group is dropped first, because once the user id is no longer root, setgid would be
        // refused. Exit code 10 means the drop failed.
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(10);
        const velkor::KeyStatus status = velkor::fileKeyStatus();
        // The child reports through its exit code. It uses _exit, so test framework and exit
        // handlers do not run a second time in the child.
        _exit(status.problem == velkor::KeyProblem::NoPermission && status.where == path("rc/security.json") ? 0 : 1);
    }
    int wstatus = 0;
    ASSERT_EQ(waitpid(child, &wstatus, 0), child);
    // A crash or signal in the child fails here, before the exit code is read.
    ASSERT_TRUE(WIFEXITED(wstatus));
    EXPECT_EQ(WEXITSTATUS(wstatus), 0);
}

} // namespace
