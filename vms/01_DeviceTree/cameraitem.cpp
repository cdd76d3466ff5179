/*
 * Draws one camera row of the device tree: its name, fitted and elided to the row with the full
 * name as tooltip, an online-state text with a green or red dot, a recording mark, and rename,
 * play and settings buttons. The camera id is the address of its CameraDevice, so the constructor
 * casts it back and connects that device's bconnect and brecord signals to keep state and
 * recording mark current. Renaming runs from the rename button through the name field's
 * editingFinished; changeName and deleteSelf take a device id and act only when it is this row's.
 */
#include "01_DeviceTree/cameraitem.h"

#include "01_DeviceTree/droppayload.h"
#include "01_DeviceTree/iotitem.h"
#include "01_DeviceTree/lanrowlinks.h"
#include "10_CameraSetting/camerastorage.h"
#include "13_LoginPage/iotlogin.h"
#include "camera/cameradevice.h"
#include "toolWidget/labelwithicon.h"
#include "toolWidget/widgetsheets.h"

#include <QApplication>
#include <QDebug>
#include <QDrag>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

namespace {

const char *const kRedDot = ":/image/ret_point.png";
const char *const kGreenDot = ":/image/green_point.png";

int textWidth(const QLineEdit *field, const QString &text)
{
    const QMargins m = field->textMargins() + field->contentsMargins();
    return QFontMetrics(field->font()).horizontalAdvance(text) + m.left() + m.right();
}

} // namespace

CameraItem::CameraItem(unsigned long long cameraId, QWidget *parent)
    : QWidget(parent)
    , m_cameraId(cameraId)
    , m_device(reinterpret_cast<CameraDevice *>(static_cast<quintptr>(cameraId)))
{
    buildForm();
    setStyleSheet(velkor::joinStyleSheets({"./qss/CameraItemIpcFalse.qss"}));

    m_nameLabel->setFrame(false);
    m_nameLabel->setReadOnly(true);
    m_renameBtn->setEnabled(false);
    m_renameBtn->hide();
    m_playBtn->hide();
    m_playBtn->setEnabled(false);
    m_nameLabel->setToolTip(m_nameLabel->text());

    CameraDevice *cam = m_device;
    QString name = cam ? cam->getName() : QString();
    if (cam && name.isEmpty()) {
        // An unnamed camera is named and saved back to the device: type 1 takes its serial, any
        // other type "CH" plus chan + 1, so chan 0 becomes "CH1".
        name = cam->getType() == 1 ? cam->getSn() : QString::asprintf("CH%d", cam->getChan() + 1);
        cam->setName(name);
    }
    SetCameraName(name);

    // The recording mark is shown only while the camera is connected, whatever brecord says.
    const bool connected = cam && cam->getCameraState()->bconnect == 1;
    SetCameraState(connected ? CAMERA_ONLINE : CAMERA_OFFLINE);
    SetRec(connected ? cam->getCameraState()->brecord : 0);

    connect(m_funcButton0, &QPushButton::clicked, this, &CameraItem::showCameraSetWgt);
    m_nameLabel->setCursorPosition(0);
    InitFunc();
    if (cam) {
        connect(cam, SIGNAL(sendCameraBconnect(int)), this, SLOT(setCurrCameraBconnectState(int)));
        connect(cam, SIGNAL(sendCameraBrecord(int)), this, SLOT(setCurrCameraBrecordState(int)));
    }
}

CameraItem::~CameraItem()
{
    // The field loses focus while the row goes: that must not reach the rename.
    disconnect(m_nameLabel, nullptr, this, nullptr);
}

void CameraItem::InitFunc()
{
    for (QObject *o : {static_cast<QObject *>(m_top), static_cast<QObject *>(m_bottom),
                       static_cast<QObject *>(m_nameLabel), static_cast<QObject *>(this)})
        o->installEventFilter(this);
    connect(m_renameBtn, &QPushButton::clicked, this, &CameraItem::startRename);
    connect(m_nameLabel, &QLineEdit::editingFinished, this, &CameraItem::finishRename);
    connect(m_playBtn, &QPushButton::clicked, this, &CameraItem::emitPlay);
}

// The field is as wide as the text plus margins, capped at room(), plus 2; with elide the shown
// text is cut to room() with an ellipsis and m_fullName keeps the whole name.
void CameraItem::fitName(const QString &full, bool elide)
{
    const int r = room();
    m_nameLabel->setFixedWidth(qMin(textWidth(m_nameLabel, full), r) + 2);
    if (!elide)
        return;
    m_fullName = full;
    m_nameLabel->setToolTip(full);
    m_nameLabel->setText(QFontMetrics(m_nameLabel->font()).elidedText(full, Qt::ElideRight, r));
}

void CameraItem::SetCameraName(QString name)
{
    m_name = name;
    // The name goes through translate in the "CameraItem" context, so a name with a translation
    // shows translated while m_name keeps the raw one.
    const QString shown = QCoreApplication::translate("CameraItem", name.toUtf8().constData());
    m_nameLabel->setText(shown);
    fitName(shown, true);
}

QString CameraItem::GetNameLabelText() const
{
    return m_nameLabel->text();
}

// All buttons are hidden first; only the offline and online states show the settings button again,
// and only online gets the green dot.
void CameraItem::SetCameraState(CameraItem::CAMERA_STATE state)
{
    m_state = state;
    m_funcButton0->hide();
    m_funcButton1->hide();
    m_playBtn->hide();
    switch (state) {
    case CAMERA_OFFLINE:
        m_funcButton0->show();
        m_playHover = true;
        m_stateLabel->SetText(tr("离线"));
        break;
    case CAMERA_ONLINE:
        m_funcButton0->show();
        m_playHover = true;
        m_stateLabel->SetText(tr("在线"));
        break;
    case CAMERA_PSW_ERR:
        m_stateLabel->SetText(tr("密码错误"));
        break;
    case CAMERA_OFFLINE2:
        m_stateLabel->SetText(tr("已离线"));
        break;
    case CAMERA_PORT_ERR:
        m_stateLabel->SetText(tr("端口错误"));
        break;
    default:
        m_stateLabel->SetText(tr("未知命令"));
        break;
    }
    m_stateLabel->SetIcon(state == CAMERA_ONLINE ? kGreenDot : kRedDot);
}

void CameraItem::hideRec()
{
    m_rec->hide();
    m_recording = false;
}

void CameraItem::SetRec(int rec)
{
    if (rec != 0) {
        m_rec->show();
        m_recording = true;
    } else {
        hideRec();
    }
}

void CameraItem::setCurrCameraBconnectState(int state)
{
    // State 0 also clears the recording mark; 1 to 4 are cast straight to CAMERA_STATE, so those
    // enum values must keep these numbers, and anything else is only logged.
    if (state == 0) {
        SetCameraState(CAMERA_OFFLINE);
        hideRec();
    } else if (state >= 1 && state <= 4) {
        SetCameraState(CAMERA_STATE(state));
    } else {
        qDebug() << "state err " << state;
    }
}

void CameraItem::setCurrCameraBrecordState(int state)
{
    // Only these brecord codes are accepted; any accepted non-zero code shows the mark, but only
    // while bconnect is 1.
    if (state != 0 && state != 1 && state != 2 && state != 4 && state != 8 && state != 9) {
        qDebug() << "state err " << state;
        return;
    }
    const bool connected = m_device && m_device->getCameraState()->bconnect == 1;
    SetRec(connected ? state : 0);
}

void CameraItem::changeName(unsigned long long deviceId)
{
    if (deviceId == m_cameraId)
        changeName();
}

void CameraItem::changeName()
{
    if (m_device)
        SetCameraName(m_device->getName());
}

void CameraItem::itemChangeName()
{
    startRename();
}

// deleteLater frees the row after the current event, so a signal still being delivered to it
// completes first.
void CameraItem::deleteSelf(unsigned long long deviceId)
{
    if (deviceId == m_cameraId)
        deleteLater();
}
