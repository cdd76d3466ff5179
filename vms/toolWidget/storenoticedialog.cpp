#include "toolWidget/storenoticedialog.h"

#include "toolWidget/custom_message_dialog/custommessagedialog.h"

#include <QCoreApplication>
#include <QLabel>

namespace velkor {

namespace {
const char *const kKeptAside = QT_TRANSLATE_NOOP("StoreNotice", "设置文件已损坏，已恢复默认设置；损坏的文件已另存在原文件旁。");
const char *const kNotSaved = QT_TRANSLATE_NOOP("StoreNotice", "设置无法保存，原有文件保持不变。详情见日志。");
} // namespace

QString storeNoticeText(StoreNotice kind)
{
    switch (kind) {
    case StoreNotice::KeptAside: return QCoreApplication::translate("StoreNotice", kKeptAside);
    case StoreNotice::NotSaved: return QCoreApplication::translate("StoreNotice", kNotSaved);
    case StoreNotice::None: break;
    }
    return {};
}

CustomMessageDialog *showStoreNotice(StoreNotice kind)
{
    if (kind == StoreNotice::None)
        return nullptr;
    auto *notice = new CustomMessageDialog;
    // The one-button notice kind, with this notice's own text.
    notice->setDialogKind(CUS_MESSAGE_UNKNOWN_ERROR);
    notice->messageLabel()->setText(storeNoticeText(kind));
    notice->setObjectName("StoreNotice");
    notice->show();
    notice->activateWindow();
    return notice;
}

} // namespace velkor
