#include "toolWidget/storenoticedialog.h"

#include "config/filekey.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"

#include <QCoreApplication>
#include <QLabel>

namespace velkor {

namespace {
const char *const kKeptAside = QT_TRANSLATE_NOOP("StoreNotice", "设置文件已损坏，已恢复默认设置；损坏的文件已另存在原文件旁。");
const char *const kNotSaved = QT_TRANSLATE_NOOP("StoreNotice", "设置无法保存，原有文件保持不变。详情见日志。");
const char *const kNoKey = QT_TRANSLATE_NOOP("StoreNotice", "无法读取文件密钥：%1（%2）。设置无法读取或保存。");
const char *const kNoKeyNoDevices =
    QT_TRANSLATE_NOOP("StoreNotice", "无法读取文件密钥：%1（%2）。设置无法读取或保存，云端设备也无法连接。");
const char *const kMissing = QT_TRANSLATE_NOOP("StoreNotice", "文件不存在");
const char *const kNoPermission = QT_TRANSLATE_NOOP("StoreNotice", "当前用户没有读取权限");
const char *const kUnreadable = QT_TRANSLATE_NOOP("StoreNotice", "文件无法读取");
const char *const kInvalid = QT_TRANSLATE_NOOP("StoreNotice", "其中没有有效的文件密钥");

QString keyProblemText()
{
    const KeyStatus status = fileKeyStatus();
    const char *reason = kInvalid;
    switch (status.problem) {
    case KeyProblem::Missing: reason = kMissing; break;
    case KeyProblem::NoPermission: reason = kNoPermission; break;
    case KeyProblem::Unreadable: reason = kUnreadable; break;
    case KeyProblem::Invalid:
    case KeyProblem::None: break;
    }
    // The IoT credential comes from the same file: without it no cloud device can be reached.
    const char *text = iotAuthcode().isEmpty() ? kNoKeyNoDevices : kNoKey;
    return QCoreApplication::translate("StoreNotice", text)
        .arg(status.where, QCoreApplication::translate("StoreNotice", reason));
}
} // namespace

QString storeNoticeText(StoreNotice kind)
{
    switch (kind) {
    case StoreNotice::KeptAside: return QCoreApplication::translate("StoreNotice", kKeptAside);
    case StoreNotice::NotSaved: return QCoreApplication::translate("StoreNotice", kNotSaved);
    case StoreNotice::NoKey: return keyProblemText();
    case StoreNotice::None: break;
    }
    return {};
}

CustomMessageDialog *showStoreNotice(StoreNotice kind, QWidget *parent)
{
    if (kind == StoreNotice::None)
        return nullptr;
    auto *notice = new CustomMessageDialog(parent);
    // The one-button notice kind, with this notice's own text.
    notice->setDialogKind(CUS_MESSAGE_UNKNOWN_ERROR);
    notice->messageLabel()->setText(storeNoticeText(kind));
    notice->setObjectName("StoreNotice");
    // A notice, not a question: the window under it (the login window at start) keeps taking
    // what the user types.
    notice->setWindowModality(Qt::NonModal);
    notice->setAttribute(Qt::WA_ShowWithoutActivating);
    notice->show();
    return notice;
}

} // namespace velkor
