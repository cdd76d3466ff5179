/*
 * Tests a message dialog that is configured by an integer kind. Each kind sets the message text,
 * the button labels, whether a cancel button shows, which signal each button emits and whether the
 * press closes the box. The table from kindTable drives the per-kind tests, and Spies watches
 * every signal in kSignals plus windowClose, so each press can be checked for exactly one expected
 * emission. Dialogs are built by the fixture's make, which sets the kind before showing. Closing
 * goes through WA_DeleteOnClose, so tests flush deferred deletes and then check a QPointer for
 * null.
 */
#include "toolWidget/custom_message_dialog/custommessagedialog.h"

#include "home_test.h"
#include "log_capture.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every signal any button of any kind may emit. Spies watches all of them, so a stray emission
// from a wrong branch is caught. The entries are SIGNAL() strings, and the table's signal fields
// use the same macro, so they match the map keys in Spies exactly.
const char *const kSignals[] = {
    SIGNAL(sendSureFormat()),   SIGNAL(sendSureReboot()),    SIGNAL(sendSureDelete()),
    SIGNAL(sendSureNVRFormat()), SIGNAL(sendSureNVRReboot()), SIGNAL(sendSureNVRDelete()),
    SIGNAL(sendResetPwd()),     SIGNAL(sendFormatDisk()),    SIGNAL(sendSureDeletePresetPoint()),
    SIGNAL(sendVMSUpdateFail()), SIGNAL(webJumpResult(bool)), SIGNAL(cacheCleanResult()),
};

// What one button does: the signal it emits (empty for none) and whether the box closes.
struct Press
{
    // A SIGNAL() string that is looked up among the keys of Spies::bySignal. The empty string
    // matches no key, so expectOnly then requires every spy to stay at zero.
    const char *signal;
    bool closes;
};

// The expected behaviour of one dialog kind: its message, its buttons and what each button press
// does.
struct KindRow
{
    int kind;
    const char *text;
    // Whether the cancel button is visible. Rows with false are skipped by the cancel test.
    bool twoButtons;
    const char *confirmText;
    Press confirm;
    Press cancel;
};

// The default for every cancel entry and for notice confirms: no signal, and the box closes.
constexpr Press kJustClose{"", true};

// Builds a single-button notice row. Its cancel entry is never clicked, because twoButtons is
// false.
KindRow notice(int kind, const char *text, Press confirm = kJustClose)
{
    return {kind, text, false, "确定", confirm, kJustClose};
}

const std::vector<KindRow> &kindTable()
{
    // A function-local static, so the table is built once on first use and shared by every test.
    // The rows run through kinds 0 to 32 in order, which is why -1 and 33 count as outside the
    // range further down.
    static const std::vector<KindRow> rows = {
        notice(0, "网络不可达"),
        notice(1, "密码错误"),
        notice(2, "用户不存在"),
        notice(3, "未知错误"),
        notice(4, "连接失败"),
        notice(5, "设备不支持"),
        notice(6, "设备已添加"),
        notice(7, "网络搜索中"),
        // Cancel of kind 8 closes the box: it must be possible to back out of a format.
        {8, "确认要格式化吗？", true, "确定", {SIGNAL(sendSureFormat()), false}, kJustClose},
        {9, "确认重启设备吗？", true, "确定", {SIGNAL(sendSureReboot()), true}, kJustClose},
        {10, "确认删除设备吗？", true, "确定", {SIGNAL(sendSureDelete()), true}, kJustClose},
        {11, "确认重启设备吗？", true, "确定", {SIGNAL(sendSureNVRReboot()), false}, kJustClose},
        {12, "确认删除设备吗？", true, "确定", {SIGNAL(sendSureNVRDelete()), false}, kJustClose},
        {13, "确认要格式化磁盘吗？", true, "确定", {SIGNAL(sendFormatDisk()), false}, kJustClose},
        notice(14, "当前相机正在下载!"),
        notice(15, "账号错误"),
        {16, "确认要修改密码吗?", true, "确认", {SIGNAL(sendResetPwd()), false}, kJustClose},
        notice(17, "正在下载中，此时无法进行操作"),
        notice(18, "云设备只支持一个窗口预览"),
        notice(19, "云设备只支持一个窗口回放"),
        notice(20, "没有操作30分钟后自动关闭"),
        notice(21, "当前操作暂无权限"),
        notice(22, "当前设备无回放权限"),
        {23, "是否删除预置点？", true, "确定", {SIGNAL(sendSureDeletePresetPoint()), true}, kJustClose},
        notice(24, "删除预置点失败"),
        notice(25, "添加预置点失败"),
        notice(26, "请先设置预置点"),
        notice(27, "预置点个数已满"),
        notice(28, "当前已是最新版本"),
        {29, "即将跳转到外部浏览器", true, "确定", {SIGNAL(webJumpResult(bool)), true},
         {SIGNAL(webJumpResult(bool)), true}},
        {30, "清理临时缓存文件", true, "确定", {SIGNAL(cacheCleanResult()), true}, kJustClose},
        notice(31, "下载失败", {SIGNAL(sendVMSUpdateFail()), true}),
        notice(32, "无法写入所选文件夹，请选择其他文件夹"),
    };
    return rows;
}

struct Spies
{
    // windowClose is spied separately, because whether the box closes is checked apart from which
    // signal fired.
    explicit Spies(CustomMessageDialog *dlg)
        : closed(dlg, SIGNAL(windowClose()))
    {
        // One spy per signal, keyed by its SIGNAL() string. The spies must exist before the click,
        // since a QSignalSpy only counts emissions made after it is constructed.
        for (const char *sig : kSignals)
            bySignal[sig] = std::make_unique<QSignalSpy>(dlg, sig);
    }
    // Every signal other than `expected` stayed silent, `expected` fired once.
    void expectOnly(const std::string &expected, int kind) const
    {
        for (const auto &[sig, spy] : bySignal) {
            // For example, with kind 9 the expected key is the sendSureReboot string, so that spy
            // must read 1 and the other eleven 0. For a plain notice the expected key is empty, so
            // all twelve must read 0.
            EXPECT_EQ(spy->count(), sig == expected ? 1 : 0) << "kind " << kind << " " << sig;
        }
    }
    QSignalSpy closed;
    std::map<std::string, std::unique_ptr<QSignalSpy>> bySignal;
};

void flushDeletes()
{
    // A close with WA_DeleteOnClose only posts a deferred delete. With no event loop running, the
    // delete happens here, and only after it does a QPointer to the dialog become null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class CustomMessageDialogTest : public velkor::test::HomeTest
{
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        copyResources();
    }
    CustomMessageDialog *make(int kind)
    {
        // Allocated with new because the dialog deletes itself on close. Tests that leave it open
        // delete it themselves.
        auto *dlg = new CustomMessageDialog;
        dlg->setDialogKind(static_cast<CUS_MESSAGE_DIALOG_E>(kind));
        // Shown after the kind is set. A child widget's isVisible is true only once its window is
        // shown, so the cancel-visibility checks depend on this call.
        dlg->show();
        return dlg;
    }
};

TEST_F(CustomMessageDialogTest, FormAndStyle)
{
    QPointer<CustomMessageDialog> dlg = make(0);
    EXPECT_EQ(dlg->size(), QSize(500, 194));
    EXPECT_EQ(dlg->windowTitle(), "Velkor");
    EXPECT_TRUE(dlg->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(dlg->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(dlg->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_TRUE(dlg->messageLabel()->wordWrap());
    EXPECT_EQ(dlg->confirmButton()->font().pixelSize(), 18);
    EXPECT_TRUE(dlg->styleSheet().contains("CustomMessageDialog_top_widget"));
    // Deleting through the QPointer is harmless even if the dialog were already gone, since
    // deleting null does nothing.
    delete dlg;
}

TEST_F(CustomMessageDialogTest, EveryKindHasItsTextAndButtons)
{
    for (const KindRow &row : kindTable()) {
        CustomMessageDialog *dlg = make(row.kind);
        EXPECT_EQ(dlg->messageLabel()->text(), QString::fromUtf8(row.text)) << row.kind;
        EXPECT_EQ(dlg->confirmButton()->text(), QString::fromUtf8(row.confirmText)) << row.kind;
        EXPECT_EQ(dlg->cancelButton()->isVisible(), row.twoButtons) << row.kind;
        if (row.twoButtons) {
            EXPECT_EQ(dlg->cancelButton()->text(), "取消") << row.kind;
        }
        delete dlg;
    }
}

TEST_F(CustomMessageDialogTest, ConfirmEmitsTheKindsSignalAndClosesOrStays)
{
    for (const KindRow &row : kindTable()) {
        // A QPointer, because the click may close and delete the dialog.
        QPointer<CustomMessageDialog> dlg = make(row.kind);
        Spies spies(dlg);
        QTest::mouseClick(dlg->confirmButton(), Qt::LeftButton);
        spies.expectOnly(row.confirm.signal, row.kind);
        // Kind 29 reports its answer as a bool: confirm must send true, and cancel must send
        // false.
        if (row.kind == CUS_MESSAGE_OPEN_BROWSER) {
            EXPECT_TRUE(spies.bySignal[SIGNAL(webJumpResult(bool))]->at(0).at(0).toBool());
        }
        EXPECT_EQ(spies.closed.count(), row.confirm.closes ? 1 : 0) << row.kind;
        flushDeletes();
        // Rows whose confirm closes must be gone after the flush. The others are still open and
        // are deleted on the next line.
        EXPECT_EQ(dlg.isNull(), row.confirm.closes) << row.kind;
        delete dlg;
    }
}

TEST_F(CustomMessageDialogTest, CancelEmitsOnlyWhereTheKindSaysAndCloses)
{
    for (const KindRow &row : kindTable()) {
        if (!row.twoButtons)
            continue;
        QPointer<CustomMessageDialog> dlg = make(row.kind);
        Spies spies(dlg);
        QTest::mouseClick(dlg->cancelButton(), Qt::LeftButton);
        spies.expectOnly(row.cancel.signal, row.kind);
        if (row.kind == CUS_MESSAGE_OPEN_BROWSER) {
            EXPECT_FALSE(spies.bySignal[SIGNAL(webJumpResult(bool))]->at(0).at(0).toBool());
        }
        // For every two-button kind, cancel closes the box, whether or not it also emits.
        EXPECT_EQ(spies.closed.count(), 1) << row.kind;
        flushDeletes();
        EXPECT_TRUE(dlg.isNull()) << row.kind;
    }
}

TEST_F(CustomMessageDialogTest, EscapeReturnAndEnterCloseWithoutConfirming)
{
    velkor::test::LogCapture log;
    // Three keys times five kinds gives fifteen presses. Each must be logged once as eaten, which
    // is where the count of 15 at the end comes from.
    for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        // The kinds cover a confirm that stays open (8, 16), a confirm that closes (9), the
        // bool-carrying kind (29) and a notice whose confirm emits (31).
        for (int kind : {8, 9, 16, 29, 31}) {
            QPointer<CustomMessageDialog> dlg = make(kind);
            Spies spies(dlg);
            QTest::keyClick(dlg, static_cast<Qt::Key>(key));
            // No signal at all, even for kinds whose confirm button would emit one.
            spies.expectOnly("", kind);
            EXPECT_EQ(spies.closed.count(), 1) << kind << " key " << key;
            flushDeletes();
            // A caller that kept the box in a QPointer sees it gone and makes a new one.
            EXPECT_TRUE(dlg.isNull()) << kind << " key " << key;
        }
    }
    EXPECT_EQ(log.count("Ate key press"), 15);
}

TEST_F(CustomMessageDialogTest, OtherKeysAreNotEaten)
{
    QPointer<CustomMessageDialog> dlg = make(8);
    QSignalSpy closed(dlg, SIGNAL(windowClose()));
    // Keys other than Escape, Return and Enter must leave the box open and unclosed.
    QTest::keyClick(dlg, Qt::Key_Space);
    QTest::keyClick(dlg, Qt::Key_A);
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(dlg->isVisible());
    delete dlg;
}

TEST_F(CustomMessageDialogTest, KindOutsideTheRangeChangesNothing)
{
    for (int kind : {-1, 33, 1000}) {
        // Built on the stack and never shown. The empty texts show that setDialogKind writes
        // nothing for an unknown kind.
        CustomMessageDialog dlg;
        dlg.setDialogKind(static_cast<CUS_MESSAGE_DIALOG_E>(kind));
        EXPECT_TRUE(dlg.messageLabel()->text().isEmpty());
        EXPECT_TRUE(dlg.confirmButton()->text().isEmpty());
        EXPECT_TRUE(dlg.cancelButton()->text().isEmpty());
    }
}

TEST_F(CustomMessageDialogTest, DirectSlotsEmitAndClose)
{
    QPointer<CustomMessageDialog> dlg = make(8);
    QSignalSpy format(dlg, SIGNAL(sendSureFormat()));
    QSignalSpy reboot(dlg, SIGNAL(sendSureReboot()));
    QSignalSpy closed(dlg, SIGNAL(windowClose()));
    // The slots are called directly on a kind-8 box. sureFormat emits and stays open, sureReboot
    // emits and closes, which mirrors rows 8 and 9 even though the box's kind is 8.
    dlg->sureFormat();
    EXPECT_EQ(format.count(), 1);
    EXPECT_EQ(closed.count(), 0);
    dlg->sureReboot();
    EXPECT_EQ(reboot.count(), 1);
    EXPECT_EQ(closed.count(), 1);
    flushDeletes();
    EXPECT_TRUE(dlg.isNull());
}

} // namespace
