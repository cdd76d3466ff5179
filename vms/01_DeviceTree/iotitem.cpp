/*
 * A cloud row for one camera or NVR channel: it shows the device picture, a name field, the rename
 * and settings buttons, and a state line made of a status dot, state text and tile number. The row
 * keeps its state in m_state together with the tile flags (m_inTile, m_tileIsLive, the tile
 * numbers). The platform session's broadcast signals drive that state; each handler first checks
 * that the signal is about this row's device. A rename writes the record, asks the HTTP interface
 * to store the name, and announces it to every view. A left-drag carries a dropdata payload and a
 * double click asks for playback. The rename button and spinner are created the first time they
 * are needed.
 */
#include "01_DeviceTree/iotitem.h"

#include "01_DeviceTree/cloudrows.h"
#include "01_DeviceTree/droppayload.h"
#include "10_CameraSetting/camerastorage.h"
#include "13_LoginPage/iotlogin.h"
#include "toolWidget/widgetsheets.h"

#include <QApplication>
#include <QDebug>
#include <QDrag>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const char *const kRedDot = ":/image/ret_point.png";
const char *const kGreenDot = ":/image/green_point.png";
const char *const kYellowDot = ":/image/yellow_point.png";
// The field holds at most 20 characters while the user types; names from the cloud are kept
// whole (the tooltip shows them), so the limit applies only while editing.
const int kNameLength = 20;

// The state box: a layout that takes at least its minimum size, from the top left of the room it
// is given, as the widget that held it did when the row's lines are short of room.
class StateBox : public QHBoxLayout
{
public:
    void setGeometry(const QRect &rect) override
    {
        // It keeps the given top-left but grows to the minimum size and is capped at the maximum:
        // given 40x20 with a minimum of 80x30, it lays out at 80x30 and spills past its room
        // instead of squeezing its text.
        QHBoxLayout::setGeometry(QRect(rect.topLeft(), rect.size().expandedTo(minimumSize()).boundedTo(maximumSize())));
    }
};

// The application font at a pixel size, one copy for every row while the font stays the same.
QFont sharedAppFont(int pixels)
{
    // Allocated once for the process and shared by every row.
    static auto *fonts = new QHash<int, QFont>;
    const QFont font = velkor::appFont(pixels);
    auto it = fonts->find(pixels);
    // The cached copy is replaced when appFont at that size compares unequal or resolves
    // differently, so rows pick up a changed application font while repeated calls hand out the
    // same shared font.
    if (it == fonts->end() || !(*it == font) || it->resolve() != font.resolve())
        it = fonts->insert(pixels, font);
    return *it;
}

} // namespace

IotItem::IotItem(unsigned long long deviceId, bool nvrChannel, QWidget *parent, cloudrows::RowSheet sheet)
    : CloudRowBase(deviceId, 118, parent)
    , m_nvrChannel(nvrChannel)
{
    // buildForm must come first: everything below uses the widgets it creates.
    buildForm();
    // A row on its own parses its own sheet; a tree row only gets a mark, so the tree's scoped
    // sheet styles it.
    if (sheet == cloudrows::RowSheet::Own)
        setStyleSheet(velkor::joinStyleSheets({nvrChannel ? "./qss/iotItem_nvr.qss" : "./qss/IotItem.qss"}));
    else
        cloudrows::markTreeRow(this, nvrChannel ? "channel" : "camera");
    qDebug() << "IotItem::IotItem" << (nvrChannel ? "true" : "false");

    // Decided once here. Without a record, or with either lock set, the rename button never
    // appears on hover.
    m_renamable = m_record && m_record->renameLock == 0 && m_record->renameLock2 == 0;

    // The field stays disabled and read-only until rename() opens it for editing.
    m_nameLabel->setFrame(false);
    m_nameLabel->setEnabled(false);
    m_nameLabel->setReadOnly(true);

    m_nameLabel->setFont(sharedAppFont(20));
    m_textLabel->setFont(sharedAppFont(16));

    SetCameraName(cloudrows::recordName(m_record));

    IOTLogin *session = getIotUser();
    // Channel rows start offline and do not follow status changes; camera rows take their state
    // from the record's status text and track every later change.
    if (nvrChannel) {
        SetCameraState(CAMERA_OFFLINE);
    } else {
        SetCameraState(cloudrows::stateFromStatus(m_record ? m_record->statusText : nullptr));
        connect(session, &IOTLogin::qvDeviceStatusChange, this, &IotItem::qvDeviceStatusChange);
    }
    connect(session, &IOTLogin::qvDeviceDelete, this, &IotItem::deleteSelf);
    connect(session, &IOTLogin::qvDeviceStatusChangeToConnectting, this, &IotItem::qvDeviceStatusChangeToConnectting);
    connect(session, &IOTLogin::sendLabelQVCameraConnected, this, &IotItem::SetCameraStateConnected);
    connect(m_funcButton0, &QPushButton::clicked, this, &IotItem::showCameraSetWgt);
    connect(m_nameLabel, &QLineEdit::editingFinished, this, &IotItem::finishRename);
    // With the cursor at 0 the field shows the start of a long name.
    m_nameLabel->setCursorPosition(0);
    // eventFilter relies on all three filters: hover on m_widget for the rename button, resizes of
    // the row or m_widget for refitting, and key and focus events on the field.
    installEventFilter(this);
    m_widget->installEventFilter(this);
    m_nameLabel->installEventFilter(this);

    loadPicture();
}

IotItem::~IotItem()
{
    // The field loses focus while ~QWidget deletes it, after this part of the row is gone: its
    // editingFinished must not reach finishRename then.
    disconnect(m_nameLabel, nullptr, this, nullptr);
}

void IotItem::buildForm()
{
    setObjectName(QStringLiteral("IotItem"));
    // The row is fixed at 100 high and may be 150 to 413 wide.
    resize(413, 100);
    setMinimumSize(150, 100);
    setMaximumSize(413, 100);
    setWindowTitle(QStringLiteral("Velkor"));
    setToolTip(QString());

    m_rowLayout = new QHBoxLayout(this);
    m_rowLayout->setObjectName(QStringLiteral("horizontalLayout_3"));
    m_rowLayout->setSpacing(0);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);

    // Each picture slot is given to the SlotHost for drawing and to a layout for placement; a slot
    // missing either is never drawn or never placed.
    m_widget = new cloudrows::SlotHost(this);
    m_widget->setObjectName(QStringLiteral("widget"));
    m_widget->setAttribute(Qt::WA_StyledBackground);
    m_rowLayout->addWidget(m_widget);

    auto *body = new QHBoxLayout(m_widget);
    body->setObjectName(QStringLiteral("horizontalLayout"));
    body->setContentsMargins(11, 0, 0, 0);

    // The pictures of a row (device, status dot, tile number) are drawn by the widgets that hold
    // them; the spinner and the rename button are made the first time they show.
    m_iconSlot = new cloudrows::PictureSlot(m_widget, QSize(50, 50));
    m_widget->addSlot(m_iconSlot);
    body->addItem(m_iconSlot);

    auto *lines = new QVBoxLayout;
    lines->setObjectName(QStringLiteral("verticalLayout"));
    lines->setSpacing(0);
    // This one style metric sets the margins of every line below.
    const int d = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    lines->setContentsMargins(d, 0, d, d);
    body->addLayout(lines);

    auto *nameLine = new QHBoxLayout;
    nameLine->setObjectName(QStringLiteral("horizontalLayout_4"));
    nameLine->setSpacing(10);
    nameLine->setContentsMargins(8, d, 18, d);
    m_nameLabel = new QLineEdit(m_widget);
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_name.attach(m_nameLabel);
    nameLine->addWidget(m_nameLabel);
    nameLine->addItem(new QSpacerItem(211, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // The hidden rename button keeps its room: an empty slot of its size stands in for it.
    m_renameRoom = new cloudrows::PictureSlot(m_widget, QSize(28, 28));
    nameLine->addItem(m_renameRoom);
    m_funcButton0 = new QPushButton(m_widget);
    m_funcButton0->setObjectName(QStringLiteral("funcButton0"));
    m_funcButton0->setFixedSize(28, 28);
    m_funcButton0->setIcon(cloudrows::sharedIcon(":/image/setting.png"));
    m_funcButton0->setIconSize(QSize(28, 28));
    nameLine->addWidget(m_funcButton0);
    lines->addLayout(nameLine);
    m_nameLine = nameLine;

    auto *stateLine = new QHBoxLayout;
    stateLine->setObjectName(QStringLiteral("horizontalLayout_2"));
    stateLine->setContentsMargins(8, d, 20, d);
    // The state box (dot, text, tile number) sits in the line as a layout 30 high, as tall as its
    // text, without a widget of its own to hold it.
    auto *stateBox = new StateBox;
    stateBox->setObjectName(QStringLiteral("horizontalLayout_5"));
    stateBox->setSpacing(8);
    stateBox->setContentsMargins(0, 0, 0, 0);
    // The status dot: 12x12, centred horizontally in its cell.
    m_pointSlot = new cloudrows::PictureSlot(m_widget, QSize(12, 12), Qt::AlignHCenter);
    m_widget->addSlot(m_pointSlot);
    stateBox->addItem(m_pointSlot);
    m_textLabel = new QLabel(m_widget);
    m_textLabel->setObjectName(QStringLiteral("textLabel"));
    m_textLabel->setMinimumHeight(30);
    m_textLabel->setMaximumHeight(30);
    m_textLabel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    stateBox->addWidget(m_textLabel);
    m_screenSlot = new cloudrows::PictureSlot(m_widget, QSize(18, 18), Qt::AlignCenter);
    m_widget->addSlot(m_screenSlot);
    stateBox->addItem(m_screenSlot);
    stateLine->addLayout(stateBox);
    stateLine->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    lines->addLayout(stateLine);
}

QPushButton *IotItem::renameButton() const
{
    // Built on first use from a const method, which is why the members are written through the
    // cast pointer.
    if (!m_renameBtn) {
        // Made hidden and disabled, in the room its slot kept for it.
        auto *self = const_cast<IotItem *>(this);
        auto *button = new QPushButton(m_widget);
        button->setObjectName(QStringLiteral("renameBtn"));
        button->setFixedSize(28, 28);
        button->setIcon(cloudrows::sharedIcon(":/image-velkor/rename.png"));
        button->setIconSize(QSize(28, 28));
        QSizePolicy keep = button->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        button->setSizePolicy(keep);
        button->hide();
        button->setEnabled(false);
        // The index is taken before removal so the button lands exactly where its placeholder
        // stood; removeItem does not delete the slot, so it is deleted here.
        const int at = m_nameLine->indexOf(m_renameRoom);
        m_nameLine->removeItem(m_renameRoom);
        delete m_renameRoom;
        self->m_renameRoom = nullptr;
        m_nameLine->insertWidget(at, button);
        connect(button, &QPushButton::clicked, self, &IotItem::renameBtnClicked);
        self->m_renameBtn = button;
    }
    return m_renameBtn;
}

QLabel *IotItem::spinner() const
{
    // The label is made on first show, with a Spinner that gets this row as its owner.
    if (!m_funcButton1) {
        auto *self = const_cast<IotItem *>(this);
        auto *label = new QLabel(m_widget);
        label->setObjectName(QStringLiteral("funcButton1"));
        label->resize(28, 28);
        label->hide();
        // Between the rename button and the settings button.
        m_nameLine->insertWidget(m_nameLine->indexOf(m_funcButton0), label);
        new cloudrows::Spinner(label, self);
        self->m_funcButton1 = label;
    }
    return m_funcButton1;
}

void IotItem::showSpinner(bool shown)
{
    // Hiding never creates the spinner.
    if (shown)
        spinner()->show();
    else if (m_funcButton1)
        m_funcButton1->hide();
}

void IotItem::setPreTree(bool liveTree)
{
    m_liveTree = liveTree;
}

void IotItem::setIsIpc(bool flag)
{
    m_isIpc = flag;
    dropDuePicture();
    // Written without a slash after the colon; the resource system reads it from the root.
    m_iconSlot->setPixmap(cloudrows::sharedIconPixmap(":image-velkor/ic_default_nvr_channel.png", m_iconSlot->size()));
}

void IotItem::setChannel(int channel, const QString &channelSerial)
{
    m_channel = channel;
    m_channelSerial = channelSerial;
}

QString IotItem::stateText() const
{
    return m_textLabel->text();
}

void IotItem::SetIcon(const QString &path)
{
    // An empty path hides the slot, and a hidden slot takes no room in the state box.
    m_dotPath = path;
    if (path.isEmpty()) {
        m_pointSlot->setShown(false);
        return;
    }
    m_pointSlot->setShown(true);
    m_pointSlot->setPixmap(cloudrows::scaledPicture(path, m_pointSlot->size()));
}

void IotItem::SetScreenIcon()
{
    // A tile number shows only when the device is in a tile of this tree's kind; a live-tree row
    // whose device plays in a playback tile shows none.
    const bool ownKind = m_inTile && m_tileIsLive == m_liveTree;
    if (ownKind) {
        const int number = m_tileIsLive ? m_liveTileNumber : m_playbackTileNumber;
        // For example, live tile 3 gives ":/image-velkor/play_3.png".
        m_screenPath = QString(":/image-velkor/play_%1.png").arg(number);
        m_screenSlot->setPixmap(QPixmap(m_screenPath));
    } else {
        m_screenPath.clear();
        m_screenSlot->setPixmap(QPixmap());
    }
}

void IotItem::emitOnlineOnce()
{
    if (!m_onlineReported)
        emit statusToOnline(m_deviceId);
    m_onlineReported = true;
}

void IotItem::showStateDisplay(int state)
{
    // Used for rows outside a tile. SetCameraState has already hidden the settings button and
    // spinner, and each case turns back on only what it needs.
    switch (state) {
    case CAMERA_OFFLINE:
        m_textLabel->setText(tr("离线"));
        SetIcon(kRedDot);
        m_funcButton0->show();
        break;
    case CAMERA_ONLINE:
        m_textLabel->setText(tr("在线"));
        SetIcon(kGreenDot);
        m_funcButton0->show();
        break;
    case CAMERA_SLEEP:
        m_textLabel->setText(tr("低功耗休眠"));
        SetIcon(kYellowDot);
        m_funcButton0->show();
        break;
    case CAMERA_CONNECTING:
        m_textLabel->setText(tr("连接中..."));
        SetIcon(kRedDot);
        showSpinner(true);
        break;
    case CAMERA_LIVE:
        m_textLabel->setText(tr("预览"));
        break;
    case CAMERA_PLAYBACK:
        m_textLabel->setText(tr("回放"));
        break;
    default:
        m_textLabel->setText(tr("未知命令"));
        SetIcon(kRedDot);
        break;
    }
}

void IotItem::SetCameraState(int s)
{
    // The tile number is refreshed even when the state is unchanged, because tile changes arrive
    // through here too.
    SetScreenIcon();
    if (s == m_state)
        return;
    // Both controls start hidden; the branches below show them again as the state requires.
    m_funcButton0->hide();
    showSpinner(false);
    if (!m_inTile) {
        m_state = s;
        if (s == CAMERA_OFFLINE || s == CAMERA_CONNECTING)
            m_onlineReported = false;
        else if (s == CAMERA_ONLINE || s == CAMERA_SLEEP)
            emitOnlineOnce();
        showStateDisplay(s);
        return;
    }

    // In a tile the dot and buttons follow the device while the text names the tile kind.
    m_funcButton0->show();
    // m_state takes the device state first and is replaced by LIVE or PLAYBACK below when the
    // tile's kind matches this tree. When the kinds differ, the early return leaves the device
    // state and the text as they are.
    m_state = s;
    switch (s) {
    case CAMERA_OFFLINE:
        m_onlineReported = false;
        SetIcon(kRedDot);
        break;
    case CAMERA_ONLINE:
        emitOnlineOnce();
        SetIcon(kGreenDot);
        break;
    case CAMERA_SLEEP:
        emitOnlineOnce();
        SetIcon(kYellowDot);
        break;
    case CAMERA_CONNECTING:
        m_onlineReported = false;
        showSpinner(true);
        m_funcButton0->hide();
        SetIcon(kRedDot);
        break;
    case CAMERA_LIVE:
    case CAMERA_PLAYBACK:
        break;
    default:
        SetIcon(kRedDot);
        break;
    }
    // An offline device shows no picture in its tile, so its row says so instead of the tile kind.
    const bool offline = s == CAMERA_OFFLINE
        || ((s == CAMERA_LIVE || s == CAMERA_PLAYBACK) && m_record
            && cloudrows::stateFromStatus(m_record->statusText) == CAMERA_OFFLINE);
    // Example: a row in a live tile of the live tree gets OFFLINE; it shows a red dot and the
    // offline text, while m_state becomes CAMERA_LIVE.
    if (m_tileIsLive) {
        if (!m_liveTree)
            return;
        m_state = CAMERA_LIVE;
        m_textLabel->setText(offline ? tr("离线") : tr("预览"));
    } else {
        if (m_liveTree)
            return;
        m_state = CAMERA_PLAYBACK;
        m_textLabel->setText(offline ? tr("离线") : tr("回放"));
    }
    // The label is resized to its new text so the state box reserves the right width.
    m_textLabel->adjustSize();
}

void IotItem::SetCameraStateChoose(int code)
{
    // The offline look is set first. Codes 1, 2 and 3 then go to online, offline and sleep; any
    // other code keeps the offline look without changing m_state.
    m_funcButton0->show();
    showSpinner(false);
    m_textLabel->setText(tr("离线"));
    SetIcon(kRedDot);
    switch (code) {
    case 1:
        SetCameraState(CAMERA_ONLINE);
        break;
    case 2:
        SetCameraState(CAMERA_OFFLINE);
        break;
    case 3:
        SetCameraState(CAMERA_SLEEP);
        break;
    default:
        break;
    }
}

void IotItem::SetCameraStateConnected(QVDevice *qvcamera, int screenIndex, bool isPreTree, bool isConnect)
{
    // The signal reaches every row; only the row of the same record, in a tree of the same kind,
    // responds.
    if (!qvcamera || qvcamera != m_record || isPreTree != m_liveTree)
        return;
    m_inTile = isConnect;
    m_tileIsLive = isPreTree;
    if (isConnect) {
        (isPreTree ? m_liveTileNumber : m_playbackTileNumber) = screenIndex;
        SetCameraState(isPreTree ? CAMERA_LIVE : CAMERA_PLAYBACK);
    } else {
        // Leaving the tile returns the row to the state its status text gives.
        SetCameraState(cloudrows::stateFromStatus(m_record->statusText));
    }
}

void IotItem::qvDeviceStatusChange()
{
    if (m_record)
        SetCameraState(cloudrows::stateFromStatus(m_record->statusText));
}

void IotItem::qvDeviceStatusChangeToConnectting()
{
    // The record's status text is written before the row shows connecting, so later reads of
    // statusText agree with the row.
    cloudrows::markConnecting(m_record);
    SetCameraState(CAMERA_CONNECTING);
}

void IotItem::showCameraSetWgt()
{
    qDebug() << "open camera setting widget" << m_deviceId << m_channelSerial << m_channel;
    if (!m_record)
        return;
    // The dialog is one shared instance; the channel and serial are passed only for channel rows.
    CameraStorage *dialog = CameraStorage::GetInstance();
    if (!m_channelSerial.isEmpty())
        dialog->setCurrQVCamera(m_record, m_channelSerial, m_channel);
    else
        dialog->setCurrQVCamera(m_record);
    dialog->displayQVcameraInfo(m_record);
    dialog->deviceconfigPermission();
    dialog->setName(false);
    dialog->show();
    // Centres the dialog on the primary screen: a 1920x1080 screen and an 800x600 dialog give
    // move(560, 240).
    const QSize free = QGuiApplication::primaryScreen()->size() - dialog->size();
    dialog->move(free.width() / 2, free.height() / 2);
    // UniqueConnection keeps repeated openings from stacking connections to closeCameraWgt.
    connect(dialog, &CameraStorage::closeSelf, this, &CloudRowBase::closeCameraWgt,
            Qt::UniqueConnection);
}

void IotItem::deleteSelf(unsigned long long deviceId)
{
    // Every row gets the deletion broadcast; only the matching id deletes itself.
    if (deviceId == m_deviceId)
        deleteNow();
}

void IotItem::renameBtnClicked()
{
    // Channel rows with a channel number above 0 cannot be renamed.
    if (m_channel > 0)
        return;
    m_nameLabel->setEnabled(true);
    rename();
}

void IotItem::rename()
{
    // The locks are checked again here, since they may have changed since construction.
    if (!m_record || m_record->renameLock != 0 || m_record->renameLock2 != 0)
        return;
    // The 20-character limit holds only while editing; finishRename lifts it back to 32767.
    m_nameLabel->setMaxLength(kNameLength);
    m_nameLabel->setText(m_name.full());
    m_editing = true;
    m_nameLabel->setReadOnly(false);
    m_nameLabel->setFocus(Qt::OtherFocusReason);
    m_nameLabel->selectAll();
    cloudrows::fitFieldWidth(m_nameLabel, width());
}

void IotItem::finishRename()
{
    // editingFinished also fires outside a rename, for example on focus loss, so nothing happens
    // unless a rename is open.
    if (!m_editing)
        return;
    const QString text = m_nameLabel->text();
    // Emoji or blank text puts the whole name back and leaves the field open, because m_editing
    // stays set.
    if (IOTLogin::containsEmoji(text) || text.trimmed().isEmpty()) {
        m_nameLabel->setText(m_name.full());
        return;
    }
    // The old name is read before showRenamed replaces the whole name; the reply callback needs it
    // to undo the rename.
    const QString oldName = m_name.full();
    m_editing = false;
    m_nameLabel->setEnabled(false);
    m_nameLabel->setReadOnly(true);
    m_nameLabel->setMaxLength(32767);
    m_name.showRenamed(text.trimmed(), width(), 170);
    m_nameLabel->setCursorPosition(0);
    const QString newName = m_name.full();

    // Only device rows send the rename. The callback holds the record pointer, so it checks that
    // the record is still listed before writing to it.
    if (m_channel < 1 && m_record) {
        QVDevice *record = m_record;
        // A refused rename puts the old name back everywhere instead of showing the new one
        // as if it had been stored.
        getQVHttpReqInterface()->changeDeviceName(
            record->devKind, 0, record->deviceId, newName.toUtf8().constData(),
            [record, oldName](int code) {
                // Code 1001 keeps the new name; any other code puts the old name back in the
                // record and in every view.
                if (code == 1001)
                    return;
                qWarning() << "changeDeviceName refused" << code;
                if (!cloudrows::isListedRecord(record))
                    return;
                cloudrows::writeRecordName(record, oldName);
                emit getIotUser()->toChangeItemNameSingal(record, oldName);
            });
    }
    // The record takes the new name at once, before the reply arrives.
    cloudrows::writeRecordName(m_record, newName);
    // Every view of the device shows the new name, this row again through changeIotName.
    if (m_record)
        emit getIotUser()->toChangeItemNameSingal(m_record, newName);
}

bool IotItem::eventFilter(QObject *watched, QEvent *event)
{
    // Hovering creates the button the first time; leaving only hides it when it already exists.
    if (watched == m_widget && event->type() == QEvent::Enter && m_renamable) {
        renameButton()->show();
        m_renameBtn->setEnabled(true);
    } else if (watched == m_widget && event->type() == QEvent::Leave && m_renameBtn) {
        m_renameBtn->hide();
        m_renameBtn->setEnabled(false);
    }
    // The name field's handler sees every event; a resize counts as a row resize only when it
    // happens on the row or on m_widget.
    m_name.filterEvent(watched, event, watched == this || watched == m_widget, width());
    // Events are passed on, never consumed here.
    return QWidget::eventFilter(watched, event);
}

void IotItem::mouseDoubleClickEvent(QMouseEvent *)
{
    emit playBtnIotClicked(m_deviceId, m_channel, m_channelSerial);
}

void IotItem::mousePressEvent(QMouseEvent *event)
{
    // Only a left press records the position from which mouseMoveEvent measures the drag.
    if (event->button() == Qt::LeftButton)
        m_pressPos = event->localPos().toPoint();
}

bool IotItem::dragDistanceReached(const QPoint &press, const QPoint &now)
{
    // With a start distance of 10, a press at (0,0) and a move to (6,5) give 11, which starts a
    // drag.
    return (now - press).manhattanLength() > QApplication::startDragDistance();
}

QMimeData *IotItem::dragMimeData() const
{
    // The mime text is whatever the field shows, which may be elided; the tag carries the real id,
    // channel and serial.
    return dropdata::make(m_nameLabel->text(), dropdata::iotCamTag(m_deviceId, m_channel, m_channelSerial));
}

void IotItem::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || !dragDistanceReached(m_pressPos, event->pos()))
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(dragMimeData());
    // exec blocks until the drop ends; the QDrag is parented to this row.
    drag->exec(Qt::MoveAction);
}

