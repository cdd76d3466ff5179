/*
 * Configures the message box from a table indexed by dialog kind. Each row gives the text, whether
 * a cancel button shows, the confirm label, what each button emits and whether it closes, and
 * whether the box is raised. setDialogKind translates the row's strings in this class's context
 * and wires each button to a lambda that emits the row's signal and then may close. The
 * open-browser kind ignores the row's actions and answers through webJumpResult instead. Each
 * close() passes through closeEvent, which emits windowClose, and the box then deletes itself.
 */
#include "custommessagedialog.h"

#include "toolWidget/widgetsheets.h"
#include "toolWidget/panelwindow.h"

#include <QCloseEvent>
#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using Signal = void (CustomMessageDialog::*)();

// What a button does: emit a signal (or nothing), then close or stay open.
struct Action
{
    // Pointer to the signal to emit on click; null emits nothing.
    Signal signal = nullptr;
    bool close = true;
};

// One table row. text and confirmText are untranslated source strings, which tr translates later
// in setDialogKind.
struct Kind
{
    const char *text;
    bool twoButtons;
    const char *confirmText;
    Action confirm;
    Action cancel;
    bool raise;
};

constexpr Action kClose{nullptr, true};
constexpr Action kNone{nullptr, true};

// QT_TRANSLATE_NOOP only marks the string for translation and yields the source text. Its context
// must match the class whose tr looks the string up.
const char *const kConfirm = QT_TRANSLATE_NOOP("CustomMessageDialog", "确定");
const char *const kConfirm2 = QT_TRANSLATE_NOOP("CustomMessageDialog", "确认");
const char *const kCancel = QT_TRANSLATE_NOOP("CustomMessageDialog", "取消");

// A one-button notice: confirm closes without emitting. The cancel action is unused because the
// cancel button stays hidden.
Kind notice(const char *text, bool raise = false)
{
    return {text, false, kConfirm, kClose, kNone, raise};
}

// A two-button question. By default cancel only closes, and the confirm label is kConfirm unless
// another is passed.
Kind question(const char *text, Action confirm, Action cancel = kClose, const char *confirmText = kConfirm)
{
    return {text, true, confirmText, confirm, cancel, false};
}

// Kinds 29 (browser jump) carry a bool and are wired separately.
const Kind kKinds[] = {
    notice(QT_TRANSLATE_NOOP("CustomMessageDialog", "网络不可达")),
    notice(QT_TRANSLATE_NOOP("CustomMessageDialog", "密码错误")),
    notice(QT_TRANSLATE_NOOP("CustomMessageDialog", "用户不存在")),
    notice(QT_TRANSLATE_NOOP("CustomMessageDialog", "未知错误")),
    notice(QT_TRANSLATE_NOOP("CustomMessageDialog", "连接失败")),
    notice(QT_TRANSLATE_NOOP("CustomMessageDialog", "设备不支持")),
    notice(QT_TRANSLATE_NOOP("CustomMessageDialog", "设备已添加")),
    notice(QT_TRANSLATE_NOOP("CustomMessageDialog", "网络搜索中")),
    // Cancel closes here too: a format question must have a way out besides confirming.
    question(QT_TRANSLATE_NOOP("CustomMessageDialog", "确认要格式化吗？"),
             {&CustomMessageDialog::sendSureFormat, false}),
    question(QT_TRANSLATE_NOOP("CustomMessageDialog", "确认重启设备吗？"),
             {&CustomMessageDialog::sendSureReboot, true}),
    question(QT_TRANSLATE_NOOP("CustomMessageDialog", "确认删除设备吗？"),
             {&CustomMessageDialog::sendSureDelete, true}),
    question(QT_TRANSLATE_NOOP("CustomMessageDialog", "确认重启设备吗？"),
             {&CustomMessageDialog::sendSureNVRReboot, false}),
    question(QT_TRANSLATE_NOOP("CustomMessageDialog", "确认删除设备吗？"),
             {&CustomMessageDialog::sendSureNVRDelete, false}),
    question(QT_TRANSLATE_NOOP("CustomMessageDialog", "确认要格式化磁盘吗？"),
             {&CustomMessageDialog::sendFormatDisk, false}),
    notice(QT_TRANSLATE_NOOP("CustomMessageDialog", "当前相机正在下载!")),
    notice(QT_TRANSLATE_NOOP("CustomMessageDialog", "账号错误")),
    question(QT_TRANSLATE_NOOP("CustomMessageDialog", "确认要修改密码吗?"),
             {&CustomMessageDialog::sendResetPwd, false}, kClose, kConfirm2),
    notice(QT_TRANSLATE_NOOP("CustomMessageDialog", "正在下载中，此时无法进行操作")),
    notice(QT_TRANSLATE_NOOP("CustomMessageDialog", "云设备只支持一个窗口预览"), true),
    notice(QT_TRANSLATE_NOOP("CustomMessageDialog", "云设备只支持一个窗口回放"), true),
    notice(QT_TRANSLATE_NOOP("CustomMessageDialog", "没有操作30分钟后自动关闭")),
    notice(QT_TRANSLATE_NOOP("CustomMessageDialog", "当前操作暂无权限")),
    notice(QT_TRANSLATE_NOOP("CustomMessageDialog", "当前设备无回放权限")),
    question(QT_TRANSLATE_NOOP("CustomMessageDialog", "是否删除预置点？"),
             {&CustomMessageDialog::sendSureDeletePresetPoint, true}),
    notice(QT_TRANSLATE_NOOP("CustomMessageDialog", "删除预置点失败")),
    notice(QT_TRANSLATE_NOOP("CustomMessageDialog", "添加预置点失败")),
    notice(QT_TRANSLATE_NOOP("CustomMessageDialog", "请先设置预置点")),
    notice(QT_TRANSLATE_NOOP("CustomMessageDialog", "预置点个数已满")),
    notice(QT_TRANSLATE_NOOP("CustomMessageDialog", "当前已是最新版本")),
    question(QT_TRANSLATE_NOOP("CustomMessageDialog", "即将跳转到外部浏览器"), kClose),
    question(QT_TRANSLATE_NOOP("CustomMessageDialog", "清理临时缓存文件"),
             {&CustomMessageDialog::cacheCleanResult, true}),
    {QT_TRANSLATE_NOOP("CustomMessageDialog", "下载失败"), false, kConfirm,
     {&CustomMessageDialog::sendVMSUpdateFail, true}, kNone, false},
    notice(QT_TRANSLATE_NOOP("CustomMessageDialog", "无法写入所选文件夹，请选择其他文件夹")),
};
// Rows must stay in enum order because the enum value is the index. This check makes a missing or
// extra row fail to compile.
static_assert(sizeof(kKinds) / sizeof(kKinds[0]) == CUS_MESSAGE_FOLDER_NOT_WRITABLE + 1,
              "one entry per dialog kind");

} // namespace

CustomMessageDialog::CustomMessageDialog(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("CustomMessageDialog");
    setFixedSize(500, 194);
    setWindowTitle("Velkor");

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_top = new QWidget(this);
    m_top->setObjectName("CustomMessageDialog_top_widget");
    outer->addWidget(m_top);

    auto *topLayout = new QVBoxLayout(m_top);
    auto *textRow = new QWidget(m_top);
    textRow->setObjectName("CustomMessageDialog_widget");
    auto *textLayout = new QHBoxLayout(textRow);
    m_label = new QLabel(textRow);
    m_label->setObjectName("CustomMessageDialog_label");
    m_label->setMinimumSize(430, 72);
    m_label->setWordWrap(true);
    textLayout->addWidget(m_label);
    topLayout->addWidget(textRow);

    auto *buttonRow = new QWidget(m_top);
    buttonRow->setObjectName("CustomMessageDialog_widget_2");
    auto *buttonLayout = new QHBoxLayout(buttonRow);
    buttonLayout->addStretch();
    m_cancel = new QPushButton(buttonRow);
    m_cancel->setObjectName("CustomMessageDialog_btn_2");
    m_cancel->setMinimumSize(76, 34);
    m_confirm = new QPushButton(buttonRow);
    m_confirm->setObjectName("CustomMessageDialog_btn_1");
    m_confirm->setMinimumSize(76, 34);
    buttonLayout->addWidget(m_cancel);
    buttonLayout->addWidget(m_confirm);
    topLayout->addWidget(buttonRow);

    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    // Self-deleting: each close ends the object, so every showing needs a new instance.
    setAttribute(Qt::WA_DeleteOnClose);
    m_confirm->setFont(velkor::appFont(18));
    m_cancel->setFont(velkor::appFont(18));
    velkor::addPanelShadow(m_top, this);
    velkor::setPanelWindow(this, m_top);
    velkor::applyStyleSheets({this}, {"./qss/CustomMessageDialog.qss", "./qss/setting.qss"});
}

CustomMessageDialog::~CustomMessageDialog() = default;

void CustomMessageDialog::setDialogKind(CUS_MESSAGE_DIALOG_E kind)
{
    // Out-of-range values return before anything is set or wired.
    if (kind < CUS_MESSAGE_NETWORK_UNREACHABLE || kind > CUS_MESSAGE_FOLDER_NOT_WRITABLE)
        return;
    const Kind &k = kKinds[kind];
    m_label->setText(tr(k.text));
    m_confirm->setText(tr(k.confirmText));
    // With a single button, the cancel text is cleared as well as hidden.
    m_cancel->setText(k.twoButtons ? tr(kCancel) : QString());
    m_cancel->setVisible(k.twoButtons);
    if (k.raise)
        raise();

    // Each handler emits first and closes afterwards, so the receiver runs while the box exists.
    auto wire = [this](QPushButton *button, Action action) {
        // The dialog is the connection context, so the lambda cannot run after the dialog is
        // destroyed.
        connect(button, &QPushButton::clicked, this, [this, action] {
            if (action.signal)
                emit(this->*action.signal)();
            if (action.close)
                close();
        });
    };
    // The row still supplies this kind's text and both buttons. Only the actions are replaced,
    // because this signal carries a bool that Action cannot express.
    if (kind == CUS_MESSAGE_OPEN_BROWSER) {
        connect(m_confirm, &QPushButton::clicked, this, [this] {
            emit webJumpResult(true);
            close();
        });
        connect(m_cancel, &QPushButton::clicked, this, [this] {
            emit webJumpResult(false);
            close();
        });
        return;
    }
    wire(m_confirm, k.confirm);
    // A notice wires only confirm; its hidden cancel button gets no handler.
    if (k.twoButtons)
        wire(m_cancel, k.cancel);
}

// Emits without closing, like the table's format entry; sureReboot and sureDelete below emit and
// then close.
void CustomMessageDialog::sureFormat()
{
    emit sendSureFormat();
}

void CustomMessageDialog::sureReboot()
{
    emit sendSureReboot();
    close();
}

void CustomMessageDialog::sureDelete()
{
    emit sendSureDelete();
    close();
}

bool CustomMessageDialog::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Returning true consumes these keys, so they never reach the buttons or the default key
        // handling. All other events go on to QWidget.
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Return and Enter act like cancel: no confirm signal.
            qDebug() << "Ate key press" << key;
            close();
            return true;
        }
    }
    return QWidget::event(event);
}

void CustomMessageDialog::closeEvent(QCloseEvent *event)
{
    // Emitted before the base handler while the box still exists. With WA_DeleteOnClose set, an
    // accepted close then deletes it.
    emit windowClose();
    QWidget::closeEvent(event);
}

void CustomMessageDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
}
