/*
 * Shows one modal prompt that asks for a device's access password. Callers first call setQV,
 * setDate and optionally setPicUnLock, then show it. Confirm, or Return or Enter, writes the
 * password into the player through liveauth and has the player build its login data. It then emits
 * the live-view or SD-playback result, depending on whether a year was set, and, once per
 * setPicUnLock, the picture-unlock result. Cancel and the close button drop a pending unlock and
 * close without emitting. getAuthLogin keeps one instance under the main window and makes a new
 * one if that one was deleted.
 */
#include "authlogin.h"

#include "liveauth.h"
#include "mainvms.h"
#include "toolWidget/qssmanager.h"
#include "toolWidget/widgetsheets.h"

#include <QDebug>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

authLogin::authLogin(QWidget *parent)
    : QWidget(parent)
{
    registerQvMetaTypes();
    setObjectName("authLogin");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(500, 332);
    setMaximumWidth(501);
    setWindowTitle("Velkor");

    auto *layout = new QVBoxLayout(this);
    layout->setObjectName("verticalLayout");
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *titleView = new QWidget(this);
    titleView->setObjectName("authLogin_title_view");
    titleView->setFixedHeight(50);
    layout->addWidget(titleView);
    auto *title = new QLabel(tr("提示"), titleView);
    title->setObjectName("title_label");
    title->setGeometry(50, 12, 400, 25);
    title->setAlignment(Qt::AlignCenter);
    m_close = new QPushButton(titleView);
    m_close->setObjectName("authLogin_close_btn");
    m_close->setGeometry(460, 13, 24, 24);
    m_close->setFlat(true);
    m_close->setIcon(QIcon(":/image/systembar_delete.png"));
    m_close->setIconSize(QSize(24, 24));

    auto *body = new QWidget(this);
    body->setObjectName("authLogin_pass_view");
    layout->addWidget(body);
    auto *hint = new QLabel(tr("请输入您设置的设备访问密码"), body);
    hint->setObjectName("authLogin_label");
    // Wrapped inside margins: a long translation or a large font never cuts it at both ends.
    hint->setGeometry(20, 10, 460, 70);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    auto *label = new QLabel(tr("密码"), body);
    label->setObjectName("authLogin_label_2");
    label->setGeometry(100, 83, 100, 22);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_input = new QLineEdit(body);
    m_input->setObjectName("authLogin_pass_input");
    m_input->setGeometry(100, 115, 300, 42);
    m_input->setPlaceholderText(tr("请输入密码"));
    m_input->setEchoMode(QLineEdit::Password);
    // The limit counts characters, not UTF-8 bytes: 16 CJK characters are 48 bytes, so a password
    // the box accepts can still be refused in confirm.
    m_input->setMaxLength(kMaxPasswordLength);
    m_cancel = new QPushButton(tr("取消"), body);
    m_cancel->setObjectName("authLogin_cal_btn");
    m_cancel->setGeometry(294, 217, 76, 34);
    m_ok = new QPushButton(tr("确定"), body);
    m_ok->setObjectName("authLogin_ok_btn");
    m_ok->setGeometry(384, 217, 76, 34);
    m_cancel->setFont(velkor::appFont(16));
    m_ok->setFont(velkor::appFont(16));

    connect(m_ok, &QPushButton::clicked, this, &authLogin::confirm);
    connect(m_cancel, &QPushButton::clicked, this, &authLogin::cancel);
    connect(m_close, &QPushButton::clicked, this, &authLogin::cancel);
    // The window watches its own key presses, so Return or Enter confirms as the OK button does.
    installEventFilter(this);

    QssManager().applyQssToWidgets({this}, {"./qss/authLogin.qss", "./qss/setting.qss"});
    hide();
}

authLogin::~authLogin() = default;

void authLogin::setQV(QVPlayer *player, QVDevice *device)
{
    m_player = player;
    m_device = device;
}

// The date stays set across openings until it is set again; a year of 0 chooses the live-view
// result in confirm.
void authLogin::setDate(int year, int month, int day)
{
    m_year = year;
    m_month = month;
    m_day = day;
}

void authLogin::setPicUnLock(int index)
{
    m_picIndex = index;
    m_picUnlock = true;
}

void authLogin::toSetFocus()
{
    m_input->setFocus(Qt::OtherFocusReason);
}

void authLogin::confirm()
{
    // The typed text is kept before any check, so lastPassword reports it even when the device
    // refuses it.
    m_password = m_input->text();
    const QByteArray utf8 = m_password.toUtf8();
    if (m_player) {
        // A password that does not fit the device's field is refused, not cut into another one;
        // the prompt stays open so it can be corrected.
        if (!liveauth::setDevPassword(m_player->mdevice, utf8)) {
            qWarning() << "authLogin: password too long," << utf8.size() << "bytes";
            return;
        }
        // The login data is built only after the password was written into the device.
        m_player->get_login_data(utf8.constData());
        // Only the year is checked: any non-zero year emits the SD-playback result with the stored
        // month and day.
        if (m_year != 0)
            emit authSDLoginResult(m_player->sessionCount, m_device, m_player, m_year, m_month, m_day);
        else
            emit authLoginResult(m_player, m_device);
    } else {
        qWarning() << "authLogin: no player to log in";
    }
    // The unlock request is for the one opening that asked for it; later openings must not
    // unlock a stale picture.
    if (m_picUnlock) {
        m_picUnlock = false;
        emit unLockPicResult(m_password, m_picIndex, m_device);
    }
    m_input->clear();
    close();
}

void authLogin::cancel()
{
    // Clearing the flag makes a cancelled unlock request unable to fire on a later Confirm.
    m_picUnlock = false;
    close();
    m_input->clear();
}

bool authLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            confirm();
    }
    // The event is always passed on, so Return and Enter still reach normal handling after
    // confirming.
    return QWidget::eventFilter(watched, event);
}

authLogin *getAuthLogin()
{
    // Made again when the window it belonged to took it along (a main window of an earlier run).
    static QPointer<authLogin> prompt;
    // QPointer becomes null once its parent has deleted the prompt, so a fresh one is made here
    // instead of returning a dangling pointer.
    if (!prompt)
        prompt = new authLogin(gMainVmsHandel);
    return prompt;
}
