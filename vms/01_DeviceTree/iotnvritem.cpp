/*
 * Shows one cloud NVR as a row of a device tree: a header with picture, name, state, a settings
 * button and an expand button, with one IotItem channel row per active channel below it. When the
 * NVR comes up in the live tree, dealwithIOTNvrChange clears the channel rows, fills each active
 * channel record from the NVR record and sends one channel-property request per channel.
 * announceRequest makes every row holding that NVR record count each request in m_pending. Each
 * answer is handed to the GUI thread, stored by storeChannelAnswer and announced; addIotItem
 * counts it down and rebuilds the channel rows from the channel tables only when the count reaches
 * zero. All rows share the file-level itemList registry, and a row being deleted waits, polled by
 * a timer and up to a limit, for its missing answers.
 */
#include "01_DeviceTree/iotnvritem.h"

#include "01_DeviceTree/cloudrows.h"
#include "01_DeviceTree/iotitem.h"
#include "11_NVRSetting/cloudnvr.h"
#include "11_NVRSetting/nvrsetwgt.h"
#include "13_LoginPage/iotlogin.h"
#include "toolWidget/labelwithicon.h"
#include "toolWidget/widgetsheets.h"

#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>
#include <mutex>
#include <string>

namespace {

// Registry of the NVR rows now alive: each constructor appends to it and each destructor removes
// from it. The broadcasts below walk it, and rows() returns it.
QList<IOTNvrItem *> itemList;
// How long a row being deleted may wait for missing answers, changed by setDeleteWaitLimit; the
// default of 30000 ms is 300 ticks of kDeleteTick.
int deleteWaitLimitMs = 30000;
// Delete-timer period in ms, and the amount added to the waited time on each tick.
const int kDeleteTick = 100;
const char *const kRedDot = ":/image/ret_point.png";

// One answer (or one request) for an NVR record reaches every row of that NVR in both trees.
void announceAnswer(QVDevice *nvr)
{
    // Walks a copy and checks each row again, so a row that leaves the list while the loop runs is
    // skipped rather than reached.
    const QList<IOTNvrItem *> rows = itemList;
    for (IOTNvrItem *row : rows)
        if (itemList.contains(row))
            emit row->getIotItem(nvr);
}

// Each row counts the request only if the device is its own record (see getchanIndexSlot).
void announceRequest(QVDevice *nvr)
{
    const QList<IOTNvrItem *> rows = itemList;
    for (IOTNvrItem *row : rows)
        emit row->getchanIndexUp(nvr);
}

// Stores one channel's answer in its channel record and registers its capabilities. The record
// is looked up again by NVR serial and channel number, so an answer that arrives after the NVR
// left the lists writes nothing.
void storeChannelAnswer(const std::string &nvrSerial, const std::string &nvrName, int channel, const QVMap &map)
{
    // A missing key or an empty value leaves the channel record untouched.
    auto it = map.find("61");
    const std::string serial = it == map.end() ? std::string() : it->second;
    if (serial.empty())
        return;
    QVHttpReq *http = getQVHttpReqInterface();
    // The lock covers both the lookup and the write, so the record found is the one written.
    std::lock_guard<std::recursive_mutex> lock(http->deviceListMutex);
    QVChannelRecord *record = cloudrows::channelRecord(nvrSerial.c_str(), channel);
    if (!record)
        return;
    // The serial must leave room for a terminating zero: a 32-byte field accepts at most 31
    // characters.
    if (serial.size() >= sizeof record->chnSn) {
        qWarning() << "check [channel serial length]" << int(serial.size());
        return;
    }
    // Zero-filling first keeps the stored serial terminated and clears the tail of any longer
    // serial stored before.
    std::memset(record->chnSn, 0, sizeof record->chnSn);
    std::memcpy(record->chnSn, serial.data(), serial.size());
    auto state = map.find("67");
    qDebug() << "getiotChanProperty" << (state == map.end() ? "" : state->second.c_str())
             << QString::fromUtf8(record->capText, int(strnlen(record->capText, sizeof record->capText)));
    // The capability map is keyed by the channel serial and carries the NVR's name, then filled
    // from the record's capability text.
    QVMap caps;
    caps["sn"] = serial;
    caps["deviceName"] = nvrName;
    http->analysis_dev_cap(record->capText, caps);
    http->check_is_exist_or_copy(caps);
}

} // namespace

// The live registry, by reference; it changes as rows are made and deleted.
const QList<IOTNvrItem *> &IOTNvrItem::rows()
{
    return itemList;
}

void IOTNvrItem::setDeleteWaitLimit(int ms)
{
    deleteWaitLimitMs = ms;
}

IOTNvrItem::IOTNvrItem(unsigned long long deviceId, QWidget *parent, cloudrows::RowSheet sheet)
    : CloudRowBase(deviceId, 170, parent)
    , m_sheet(sheet)
{
    buildForm();
    // Registered before any request can be sent, so this row counts every batch sent from now on.
    itemList.append(this);
    if (sheet == cloudrows::RowSheet::Own)
        setStyleSheet(velkor::joinStyleSheets({"./qss/IOTNvrItem.qss"}));
    else
        cloudrows::markTreeRow(this, "nvr");

    // Header: name, picture, state.
    m_nameLabel->setFrame(false);
    m_nameLabel->setReadOnly(true);
    m_nameLabel->setEnabled(false);
    m_nameLabel->setToolTip(m_nameLabel->text());
    m_nameLabel->setFont(velkor::appFont(20));
    loadPicture();
    IOTLogin *session = getIotUser();
    SetCameraName(cloudrows::recordName(m_record));
    qDebug() << "qvcamera->status" << (m_record ? m_record->statusText : "");
    // A sleeping NVR shows low-power sleep from the start, as the status handler shows it later.
    SetCameraState(cloudrows::stateFromStatus(m_record ? m_record->statusText : nullptr));
    connect(session, &IOTLogin::qvDeviceStatusChange, this, &IOTNvrItem::statusChanged);
    connect(session, &IOTLogin::qvDeviceStatusChangeToConnectting, this, &IOTNvrItem::connectingChanged);
    connect(m_funcButton0, &QPushButton::clicked, this, &IOTNvrItem::showCameraSetWgt);
    connect(session, &IOTLogin::updatelistToHideCamera, this, &IOTNvrItem::cameraItemHide);

    connect(m_displayButton, &QPushButton::clicked, this, &IOTNvrItem::toggleChannels);
    // Events of both the name editor and the row itself go to eventFilter, which hands them to the
    // name helper.
    m_nameLabel->installEventFilter(this);
    installEventFilter(this);
    // The spinner lives in funcButton1, which SetCameraState shows only while connecting.
    new cloudrows::Spinner(m_funcButton1, this);
    m_nameLabel->setCursorPosition(0);

    // The broadcasts emit these two signals on every row; the slots keep only those that name this
    // row's record.
    connect(this, &IOTNvrItem::getIotItem, this, &IOTNvrItem::addIotItem);
    connect(session, &IOTLogin::iotNvrFresh, this, &IOTNvrItem::refreshItem);
    connect(this, &IOTNvrItem::getchanIndexUp, this, &IOTNvrItem::getchanIndexSlot);
    connect(session, &IOTLogin::qvDeviceDelete, this, &IOTNvrItem::deleteSelf);
    // Used only by deleteSelfTimer to poll while answers are still outstanding.
    m_deleteTimer = new QTimer(this);
    connect(m_deleteTimer, &QTimer::timeout, this, &IOTNvrItem::deleteSelfTimer);
}

IOTNvrItem::~IOTNvrItem()
{
    // Once off the registry, later answers for this NVR no longer reach this row.
    itemList.removeOne(this);
    qDebug() << "delete IOTNvrItem" << m_pending;
}

void IOTNvrItem::buildForm()
{
    setObjectName("IOTNvrItem");
    resize(413, 275);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setMinimumWidth(150);
    setMaximumWidth(413);
    setToolTip(QString());

    // The header widget must stay the first item of this layout: clearChannelRows removes every
    // item after index 0.
    m_layout = new QVBoxLayout(this);
    m_layout->setObjectName("verticalLayout_3");
    m_layout->setSpacing(10);
    m_layout->setContentsMargins(0, 0, 0, 0);

    m_widget = new QWidget(this);
    m_widget->setObjectName("widget");
    m_widget->setAttribute(Qt::WA_StyledBackground);
    m_widget->setMinimumHeight(100);
    m_layout->addWidget(m_widget);
    m_layout->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto *head = new QHBoxLayout(m_widget);
    head->setObjectName("horizontalLayout_2");
    head->setSpacing(0);
    head->setContentsMargins(11, 0, 0, 0);
    m_iconLabel = new QLabel(m_widget);
    m_iconLabel->setObjectName("icon_label");
    m_iconLabel->setFixedSize(50, 50);
    head->addWidget(m_iconLabel);

    const int d = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    auto *lines = new QVBoxLayout;
    lines->setObjectName("verticalLayout");
    lines->setSpacing(0);
    lines->setContentsMargins(d, 0, d, d);
    head->addLayout(lines);

    auto *nameLine = new QHBoxLayout;
    nameLine->setObjectName("horizontalLayout_3");
    nameLine->setSpacing(10);
    nameLine->setContentsMargins(8, 7, 20, d);
    m_nameLabel = new QLineEdit(m_widget);
    m_nameLabel->setObjectName("nvrNameLabel");
    m_name.attach(m_nameLabel);
    m_nameLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    nameLine->addWidget(m_nameLabel);
    nameLine->addItem(new QSpacerItem(20, 27, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_funcButton1 = new QLabel(m_widget);
    m_funcButton1->setObjectName("funcButton1");
    nameLine->addWidget(m_funcButton1);
    m_funcButton0 = new QPushButton(m_widget);
    m_funcButton0->setObjectName("funcButton0");
    m_funcButton0->setFixedSize(28, 28);
    m_funcButton0->setIcon(cloudrows::sharedIcon(":/image/setting.png"));
    m_funcButton0->setIconSize(QSize(28, 28));
    nameLine->addWidget(m_funcButton0);
    lines->addLayout(nameLine);

    auto *stateLine = new QHBoxLayout;
    stateLine->setObjectName("horizontalLayout_4");
    stateLine->setSpacing(6);
    stateLine->setContentsMargins(8, d, 20, 7);
    m_stateLabelView = new LabelWithIcon(m_widget, "text", "");
    m_stateLabelView->setObjectName("stateLabelView");
    m_stateLabelView->setMinimumSize(108, 30);
    stateLine->addWidget(m_stateLabelView);
    stateLine->addItem(new QSpacerItem(293, 43, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_displayButton = new QPushButton(m_widget);
    m_displayButton->setObjectName("displayButton");
    m_displayButton->setFixedSize(28, 28);
    m_displayIcon = ":/image/up.png";
    m_displayButton->setIcon(cloudrows::sharedIcon(m_displayIcon));
    m_displayButton->setIconSize(QSize(28, 28));
    stateLine->addWidget(m_displayButton);
    lines->addLayout(stateLine);
}

// A repeated state is skipped, except offline, which is applied again so its channel rows are set
// to 2 once more. Example: offline to online in the live tree rebuilds the channels; online to
// sleep does not.
void IOTNvrItem::SetCameraState(int s)
{
    if (s == m_state && m_state != CAMERA_OFFLINE)
        return;
    const bool wasDown = m_state == CAMERA_OFFLINE || m_state == CAMERA_CONNECTING;
    if (wasDown && (s == CAMERA_ONLINE || s == CAMERA_SLEEP) && m_liveTree) {
        qDebug() << "SetCameraState dealwithIOTNvrChange";
        dealwithIOTNvrChange();
    }
    // Channel state 2 is the one dealwithIOTNvrChange maps to "disconnect".
    if (s == CAMERA_OFFLINE || s == CAMERA_CONNECTING)
        for (IotItem *row : qAsConst(m_channelRows))
            row->SetCameraStateChoose(2);
    m_state = s;
    // Both buttons are hidden first: offline, online and sleep show the settings button,
    // connecting shows the spinner, and any other state shows neither.
    m_funcButton0->hide();
    m_funcButton1->hide();
    QString text;
    // Every state but online and sleep keeps the red dot.
    QString icon = kRedDot;
    switch (s) {
    case CAMERA_OFFLINE:
        text = tr("离线");
        m_funcButton0->show();
        break;
    case CAMERA_ONLINE:
        text = tr("在线");
        icon = ":/image/green_point.png";
        m_funcButton0->show();
        break;
    case CAMERA_SLEEP:
        text = tr("低功耗休眠");
        icon = ":/image/yellow_point.png";
        m_funcButton0->show();
        break;
    case CAMERA_CONNECTING:
        text = tr("连接中...");
        m_funcButton1->show();
        break;
    case CAMERA_PASSWORD_ERROR:
        text = tr("密码错误");
        break;
    case CAMERA_GONE_OFFLINE:
        text = tr("已离线");
        break;
    case CAMERA_PORT_ERROR:
        text = tr("端口错误");
        break;
    default:
        text = tr("未知命令");
        break;
    }
    m_stateLabelView->SetText(text);
    m_stateLabelView->SetIcon(icon);
}

void IOTNvrItem::statusChanged()
{
    // Without a record the state is left as it is.
    if (!m_record) {
        qWarning() << "qvcamera or qvcamera->status is nullptr";
        return;
    }
    SetCameraState(cloudrows::stateFromStatus(m_record->statusText));
}

void IOTNvrItem::connectingChanged()
{
    // The record is marked first, then the row shows the connecting state.
    cloudrows::markConnecting(m_record);
    SetCameraState(CAMERA_CONNECTING);
}

// The list is emptied before the widgets go, so nothing reads it while they are deleted. Every
// layout item after the header is taken out and freed, and IotItem widgets are deleted with their
// items.
void IOTNvrItem::clearChannelRows()
{
    m_channelRows.clear();
    while (m_layout->count() > 1) {
        QLayoutItem *item = m_layout->takeAt(1);
        if (auto *row = qobject_cast<IotItem *>(item->widget()))
            delete row;
        delete item;
    }
}

void IOTNvrItem::dealwithIOTNvrChange()
{
    qDebug() << "dealwithIOTNvrChange addIotItem ";
    // Runs only in the live tree, with a record, and when no batch is outstanding; a change that
    // arrives while answers are still missing is dropped.
    if (!m_liveTree || m_pending != 0 || !m_record)
        return;
    QVHttpReq *http = getQVHttpReqInterface();
    std::lock_guard<std::recursive_mutex> lock(http->deviceListMutex);
    m_record->channelRebuild = 0;
    clearChannelRows();
    const std::string nvrSerial(m_record->snNum, strnlen(m_record->snNum, sizeof m_record->snNum));
    const std::string nvrName(m_record->deviceName, strnlen(m_record->deviceName, sizeof m_record->deviceName));
    // Clamping keeps a bad count inside the array: a negative count walks no table, and a large
    // one stops at the capacity.
    const int tables = qBound(0, int(http->nvrChannelNum), int(QV_NVR_TABLE_CAPACITY));
    for (int t = 0; t < tables; ++t) {
        QVNvrChannelTable &table = http->nvrChannels[t];
        if (nvrSerial != std::string(table.nvrSn, strnlen(table.nvrSn, sizeof table.nvrSn)))
            continue;
        const int n = qBound(0, int(table.channelNum), int(QV_NVR_CHANNEL_CAPACITY));
        for (int c = 0; c < n; ++c) {
            QVChannelRecord &channel = table.channels[c];
            // Channels in state 0 get no request here and no row in addIotItem.
            if (channel.state == 0)
                continue;
            // The copy keeps the channel record's own day-table pointers: the NVR's tables
            // belong to the NVR's record alone.
            video_time_t *days = channel.device.recInfo, *eventDays = channel.device.eventRecInfo;
            // The whole NVR record is copied into the channel's device record; only the two
            // day-table pointers are put back afterwards.
            std::memcpy(&channel.device, m_record, sizeof channel.device);
            channel.device.recInfo = days;
            channel.device.eventRecInfo = eventDays;
            // States 1, 2 and 3 get their own status text; any other nonzero state keeps the
            // status copied from the NVR.
            const char *status = channel.state == 1 ? "online"
                               : channel.state == 2 ? "disconnect"
                               : channel.state == 3 ? "dormancy" : nullptr;
            if (status)
                std::snprintf(channel.device.statusText, sizeof channel.device.statusText, "%s", status);
            // Announced before the request goes out, so every row of this NVR, this one included,
            // has counted it before its answer can be handled.
            announceRequest(m_record);
            qDebug() << "dealwithIOTNvrChange addIotItem " << nvrSerial.c_str()
                     << QString::fromStdString(nvrName) << channel.index;
            QVDevice *nvr = m_record;
            const int index = channel.index;
            // The lambda holds copies of the serial and the name. The NVR pointer is only compared
            // by the rows, never read.
            http->getiotChanProperty(nvrSerial.c_str(), nvrName.c_str(), index, m_record->deviceType,
                                     [nvr, nvrSerial, nvrName, index](int, QVMap map) {
                                         // Rows live on the GUI thread; an answer from another
                                         // thread is handed over to it.
                                         QMetaObject::invokeMethod(qApp, [=] {
                                             storeChannelAnswer(nvrSerial, nvrName, index, map);
                                             announceAnswer(nvr);
                                         });
                                     });
        }
    }
    // The size of the batch just sent, for example 4 for four active channels; addIotItem stores
    // it into the table when the batch is done.
    m_lastRequests = m_pending;
}

void IOTNvrItem::getchanIndexSlot(QVDevice *qvcamera)
{
    // Only requests for this row's own record are counted.
    if (qvcamera == m_record)
        ++m_pending;
}

void IOTNvrItem::addIotItem(QVDevice *qvcamera)
{
    if (qvcamera != m_record)
        return;
    // A row made after a batch was asked has not counted it: its answers are not its own.
    if (m_pending == 0)
        return;
    // Every answer clears the rows, and only the last one rebuilds them. With 3 requests, answers
    // one and two clear and return, and the third builds the rows.
    --m_pending;
    clearChannelRows();
    if (m_pending != 0)
        return;
    QVHttpReq *http = getQVHttpReqInterface();
    std::lock_guard<std::recursive_mutex> lock(http->deviceListMutex);
    const int tables = qBound(0, int(http->nvrChannelNum), int(QV_NVR_TABLE_CAPACITY));
    for (int t = 0; t < tables; ++t) {
        QVNvrChannelTable &table = http->nvrChannels[t];
        if (std::strncmp(table.nvrSn, m_record->snNum, sizeof table.nvrSn) != 0)
            continue;
        // The table records how many requests the finished batch held.
        table.count = m_lastRequests;
        const int n = qBound(0, int(table.channelNum), int(QV_NVR_CHANNEL_CAPACITY));
        for (int c = 0; c < n; ++c) {
            QVChannelRecord &channel = table.channels[c];
            if (channel.state == 0)
                continue;
            // The channel's device record points back to the NVR's record.
            channel.device.parent = m_record;
            // Made inside the row: it takes the row's style from the start.
            auto *row = new IotItem(reinterpret_cast<quintptr>(&channel.device), true, this, m_sheet);
            row->setPreTree(m_liveTree);
            row->setChannel(channel.index,
                            QString::fromUtf8(channel.chnSn, int(strnlen(channel.chnSn, sizeof channel.chnSn))));
            row->SetCameraName(QString("CH%1").arg(channel.index));
            row->setNameGrayStyleSheet();
            row->setIsIpc(true);
            // While the NVR is online or asleep, each channel shows its own state; while it is
            // offline or connecting, channels show 2; in any other state the channel rows are
            // given no state here.
            if (m_state == CAMERA_ONLINE || m_state == CAMERA_SLEEP)
                row->SetCameraStateChoose(channel.state);
            else if (m_state == CAMERA_OFFLINE || m_state == CAMERA_CONNECTING)
                row->SetCameraStateChoose(2);
            m_channelRows.append(row);
            m_layout->addWidget(row);
            // New rows follow the collapsed or expanded state of the header.
            if (m_expanded == 0)
                row->hide();
            connect(row, &IotItem::playBtnIotClicked, this, &IOTNvrItem::playBtnIotClicked);
            // A channel row that deletes itself leaves this list first.
            connect(row, &CloudRowBase::leaving, this,
                    [this](CloudRowBase *gone) { m_channelRows.removeOne(static_cast<IotItem *>(gone)); });
        }
    }
}

// Acts only for this row's own serial, and only in the live tree.
void IOTNvrItem::refreshItem(QString sn)
{
    qDebug() << "refreshItem dealwithIOTNvrChange" << (m_liveTree ? "true" : "false")
             << (m_record ? m_record->snNum : "") << sn;
    if (!m_record || sn != QString::fromUtf8(m_record->snNum) || !m_liveTree)
        return;
    qDebug() << "refreshItem dealwithIOTNvrChange";
    dealwithIOTNvrChange();
}

void IOTNvrItem::toggleChannels()
{
    // Every IotItem below the row is found, including rows not in m_channelRows.
    const QList<IotItem *> channels = findChildren<IotItem *>();
    if (m_expanded) {
        m_expanded = 0;
        // Collapsed, the row is capped at 110 pixels high so only the header shows.
        setMaximumHeight(110);
        for (IotItem *row : channels)
            row->hide();
    } else {
        m_expanded = 1;
        setMaximumHeight(QWIDGETSIZE_MAX);
        for (IotItem *row : channels)
            row->show();
    }
    m_displayIcon = m_expanded ? ":/image/up.png" : ":/image/down.png";
    m_displayButton->setIcon(QIcon(m_displayIcon));
}

// Hides the channel rows without changing m_expanded, so the expand button still shows the old
// state.
void IOTNvrItem::cameraItemHide()
{
    for (IotItem *row : findChildren<IotItem *>())
        row->hide();
}

void IOTNvrItem::showCameraSetWgt()
{
    qDebug() << "open NVR setting widget";
    if (!m_record)
        return;
    // One settings window per row, bound again to the NVR on every click.
    if (!m_settings) {
        // The CloudNvr is bound to the record held at the first click and then used again for
        // every later click.
        m_cloudNvr = new CloudNvr(m_record, this);
        m_settings = new NVRSetWgt(this);
    }
    m_settings->openFor(m_cloudNvr);
    // Centers the window on the primary screen: a 1920x1080 screen and an 800x600 window leave
    // 1120x480 free, so the window moves to (560, 240).
    const QSize free = QGuiApplication::primaryScreen()->size() - m_settings->size();
    m_settings->move(free.width() / 2, free.height() / 2);
}

void IOTNvrItem::deleteSelf(unsigned long long deviceId)
{
    // Only a delete for this row's own device is acted on.
    if (deviceId == m_deviceId)
        deleteSelfTimer();
}

// The first call only hides the row and starts the timer; each tick then adds 100 ms. With the
// default limit the row is deleted on the 300th tick, or on the first tick after m_pending reaches
// zero. A limit of 0 or less deletes it at once.
void IOTNvrItem::deleteSelfTimer()
{
    if (m_pending != 0) {
        // Answers that never come would keep a removed row waiting for ever; after the limit
        // it goes anyway (late answers find it gone from the row list).
        if (m_deleteTimer->isActive())
            m_deleteWaitedMs += kDeleteTick;
        if (m_deleteWaitedMs < deleteWaitLimitMs) {
            hide();
            if (!m_deleteTimer->isActive())
                m_deleteTimer->start(kDeleteTick);
            return;
        }
        qWarning() << "delete IOTNvrItem: answers still missing" << m_pending;
    }
    m_deleteTimer->stop();
    qDebug() << "delete IOTNvrItem" << m_pending;
    deleteNow();
}

bool IOTNvrItem::eventFilter(QObject *watched, QEvent *event)
{
    // The event always goes on to QWidget::eventFilter afterwards, which does not consume it.
    m_name.filterEvent(watched, event, true, width());
    return QWidget::eventFilter(watched, event);
}
