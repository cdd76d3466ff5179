/*
 * Builds the alarm panel's window, wires its signals and binds it to a player and device. The
 * constructor builds the form, creates the clip writer and picture worker owned by the panel, then
 * connects them, the login objects, the buttons and the panel's own signals. A list answer goes
 * from getAlarmMessageListV2CBSignal through receiveJsonDataCb to the analysis slot, then on to
 * the picture download. The binding calls go through takeDevice, and a new device or day goes
 * through clearList before refreshDetectPage. clearList raises the generation and pass counters,
 * so late answers and downloads of the old list are not counted.
 */
#include "pbdetectpage.h"

#include "02_PbDeviceTree/alarm/alarmclip.h"
#include "02_PbDeviceTree/alarm/picturewidget.h"
#include "13_LoginPage/authlogin.h"
#include "13_LoginPage/iotlogin.h"
#include "apphome.h"
#include "config/configinfo.h"
#include "qvplayer.h"
#include "toolWidget/widgetsheets.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

pbDetectPage::pbDetectPage(QWidget *parent)
    : QWidget(parent)
{
    // The form must be built first: m_showMoreBtn, m_closeBtn and m_scrollArea are null until
    // buildForm creates them, and the connects below use them.
    buildForm();
    m_clips = new AlarmClipWriter(this);
    m_worker = new ImageProcessWorkerThread(this);

    // The path the worker reports is dropped; workerDone is only told that one job has ended.
    connect(m_worker, &ImageProcessWorkerThread::saveLocalPicPathListAdd, this, [this](QString) { workerDone(); });
    // Only the path of a failed picture goes on; the first argument is ignored.
    connect(m_worker, &ImageProcessWorkerThread::pictureFailed, this,
            [this](QString, QString path) { pictureFailed(path); });
    connect(getAuthLogin(), &authLogin::unLockPicResult, this, &pbDetectPage::ToUnlockPisLab);
    connect(m_showMoreBtn, &QPushButton::clicked, this, &pbDetectPage::showMoreAlarm);
    // When a picture is saved, the panel checks whether all downloads of the current pass are
    // done.
    connect(this, &pbDetectPage::saveLocalPicPathListAdd, this, &pbDetectPage::checkIsDownloadEnd);
    connect(this, &pbDetectPage::toDeletePicLabels, this, &pbDetectPage::deletePicLabel);
    connect(getIotUser(), &IOTLogin::httpLogoutSuccess, this, &pbDetectPage::TodeleteALLPicLabel);
    connect(getIotUser(), &IOTLogin::deviceNumVecUpdatePassword, this, &pbDetectPage::passwordUpdateToFreshPic);
    // These self-connections form the answer chain. receiveJsonDataCb sets the lens and
    // device-kind flags, then the analysis slot reads the page, and receiveJsonDataCbSuccess
    // starts the picture downloads.
    connect(this, &pbDetectPage::receiveJsonDataCbSuccess, this, &pbDetectPage::downLoadUrlPicInfo);
    connect(this, &pbDetectPage::receiveJsonDataCbToMainThread, this, &pbDetectPage::receiveJsonDataCbToAnalysis);
    connect(this, &pbDetectPage::getAlarmMessageListV2CBSignal, this, &pbDetectPage::receiveJsonDataCb);
    connect(m_closeBtn, &QPushButton::clicked, this, &pbDetectPage::pbDetectPageClose);
    // Scrolling to the bottom of the list asks for the next page through showMoreAlarm, which
    // ignores the call while a page is loading.
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this, &pbDetectPage::onScrollValueChanged);
}

pbDetectPage::~pbDetectPage()
{
    // Both workers are stopped and joined before the widgets go.
    m_worker->Stop();
    // wait returns only after the worker has stopped running, so the delete below never frees a
    // worker that is still active.
    m_worker->wait();
    delete m_worker;
    m_worker = nullptr;
    delete m_clips; // stops, wakes and joins the export worker
    m_clips = nullptr;
}

void pbDetectPage::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("pbDetectPage"));
    // The width is capped at PANEL_WIDTH (358 px). The height starts at 322 and may grow under the
    // Expanding policy.
    resize(PANEL_WIDTH, 322);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    setMaximumWidth(PANEL_WIDTH);
    setWindowTitle(QStringLiteral("Velkor"));
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("pbDetectPageWidget"));
    outer->addWidget(body);
    auto *column = new QVBoxLayout(body);
    column->setObjectName(QStringLiteral("verticalLayout_2"));
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);

    m_titleWidget = new QWidget(body);
    m_titleWidget->setObjectName(QStringLiteral("titleWidget"));
    m_titleWidget->setFixedSize(PANEL_WIDTH, 60);
    auto *title = new QHBoxLayout(m_titleWidget);
    title->setObjectName(QStringLiteral("horizontalLayout"));
    title->setSpacing(0);
    title->setContentsMargins(44, 0, 20, 0);
    m_titleLabel = new QLabel(tr("报警消息"), m_titleWidget);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setMaximumHeight(30);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setFont(velkor::appFont(18));
    title->addWidget(m_titleLabel);
    m_closeBtn = new QPushButton(m_titleWidget);
    m_closeBtn->setObjectName(QStringLiteral("closeBtn"));
    m_closeBtn->setFixedSize(24, 24);
    m_closeBtn->setFlat(true);
    m_closeBtn->setIcon(QIcon(QStringLiteral(":/image-velkor/white_close.png")));
    m_closeBtn->setIconSize(QSize(24, 24));
    title->addWidget(m_closeBtn);
    column->addWidget(m_titleWidget);

    m_scrollArea = new QScrollArea(body);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(true);
    // contents has no parent here; setWidget below hands it to the scroll area, which then owns
    // and deletes it.
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto *contentsLay = new QVBoxLayout(contents);
    contentsLay->setObjectName(QStringLiteral("verticalLayout_6"));
    contentsLay->setSpacing(0);
    contentsLay->setContentsMargins(0, 0, 0, 0);
    auto *list = new QWidget(contents);
    list->setObjectName(QStringLiteral("pbDetectPageScrollWidget"));
    contentsLay->addWidget(list);
    auto *listLay = new QVBoxLayout(list);
    listLay->setObjectName(QStringLiteral("verticalLayout_3"));
    listLay->setSpacing(0);
    listLay->setContentsMargins(11, 0, 11, 5);
    // m_imageLay holds the picture tiles above the "more" button. The spacer added after them
    // keeps the tiles at the top when there are few.
    m_imageLay = new QVBoxLayout;
    m_imageLay->setObjectName(QStringLiteral("alarmImageLay"));
    m_imageLay->setSpacing(3);
    m_imageLay->setContentsMargins(0, 12, 0, 0);
    listLay->addLayout(m_imageLay);
    m_showMoreBtn = new QPushButton(tr("查看更多"), list);
    m_showMoreBtn->setObjectName(QStringLiteral("showMoreBtn"));
    m_showMoreBtn->setMaximumHeight(28);
    m_showMoreBtn->setFlat(true);
    m_showMoreBtn->setStyleSheet(QStringLiteral("color:#A0A0A0"));
    m_showMoreBtn->setCursor(Qt::PointingHandCursor);
    // The button stays hidden until a page answer shows it, either as "more" or as the "no alarms"
    // notice.
    m_showMoreBtn->hide();
    listLay->addWidget(m_showMoreBtn, 0, Qt::AlignHCenter);
    listLay->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_scrollArea->setWidget(contents);
    column->addWidget(m_scrollArea);

    m_bottomWidget = new QWidget(body);
    m_bottomWidget->setObjectName(QStringLiteral("bottomWidget"));
    m_bottomWidget->setFixedHeight(40);
    column->addWidget(m_bottomWidget);

    setAttribute(Qt::WA_TranslucentBackground);
    // There is no system frame, so pbdetectpage_frame.cpp does the moving and resizing.
    // WindowDoesNotAcceptFocus keeps keyboard focus in the window underneath.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    // Mouse tracking makes mouseMoveEvent run with no button held, so the resize cursor follows
    // the pointer over the edges.
    for (QWidget *w : {static_cast<QWidget *>(this), m_titleWidget, static_cast<QWidget *>(m_titleLabel), m_bottomWidget})
        w->setMouseTracking(true);
    setStyleSheet(velkor::joinStyleSheets({velkor::resourcePath(QStringLiteral("./qss/pbDetectPage.qss"))}));
}

void pbDetectPage::setIsWhichTree(bool live) { m_live = live; }

bool pbDetectPage::takeDevice(QVPlayer *player, QVDevice *device)
{
    // The same non-null device returns false, so the caller does not reload. A null device empties
    // the tiles, leaves m_device null and also returns false.
    if (device && device == m_device)
        return false;
    if (!device)
        TodeleteALLPicLabel();
    m_device = device;
    m_player = player;
    return device != nullptr;
}

void pbDetectPage::setPbQvPlayer(QVPlayer *player, QVDevice *device, int)
{
    // Only a visible panel is reloaded. The device's pbDay seconds are read as local time and cut
    // to yyyyMMdd, so every moment of one day gives the same day text.
    if (!isVisible() || !takeDevice(player, device))
        return;
    m_deviceTime = static_cast<quint32>(device->pbDay);
    const QString day = QDateTime::fromSecsSinceEpoch(m_deviceTime).toString(QStringLiteral("yyyyMMdd"));
    clearList();
    refreshDetectPage(day);
}

void pbDetectPage::setCurPreQvPlayer(QVPlayer *player, QVDevice *device, bool live)
{
    // Only the live grid's call binds the panel; any other call is ignored.
    if (!live || !takeDevice(player, device))
        return;
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    clearList();
    refreshDetectPage(day);
}

void pbDetectPage::changeCurQvPlayerTime(QVPlayer *player, QVDevice *device)
{
    // A non-null device changes nothing here; only a null one unbinds the panel and empties it.
    if (!device)
        takeDevice(player, nullptr);
}

void pbDetectPage::selectDetectDate(const QDate &date)
{
    // Dropping the dashes gives the same yyyyMMdd form the other callers use. Choosing the day
    // already shown returns without clearing the list.
    const QString day = date.toString(QStringLiteral("yyyy-MM-dd")).replace(':', '/').remove('-');
    if (day == m_dayText)
        return;
    clearList();
    refreshDetectPage(day);
}

void pbDetectPage::clearList()
{
    alertMessageInfoList.clear();
    // Whatever is still on its way belongs to the list that just went.
    m_listGeneration++;
    m_pageLoading = false;
    // Downloads still running keep the old pass id, so they no longer count toward the new pass's
    // totals.
    m_passId++;
    TodeleteALLPicLabel();
}

void pbDetectPage::deleteAllTiles()
{
    // The tiles are deleted first and their entries set to null, so m_tiles keeps its length.
    // Whatever the layout still holds, spacers included, is then taken out and freed.
    for (PictureWidget *&tile : m_tiles) {
        delete tile;
        tile = nullptr;
    }
    while (QLayoutItem *item = m_imageLay->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

void pbDetectPage::TodeleteALLPicLabel()
{
    deleteAllTiles();
    m_showMoreBtn->hide();
}

void pbDetectPage::deletePicLabel()
{
    // Tiles go only when the list is empty. A failed or empty next page emits toDeletePicLabels
    // but keeps the tiles already shown.
    if (!alertMessageInfoList.isEmpty())
        return;
    deleteAllTiles();
}

void pbDetectPage::toCloseAlarmCurLab(QVDevice *device)
{
    // Only a close of the device this panel is bound to empties it; any other device is ignored.
    if (!device || device != m_device)
        return;
    m_device = nullptr;
    TodeleteALLPicLabel();
}

// These slots have empty bodies.
void pbDetectPage::detectPageHide() {}
void pbDetectPage::onLineEditFocusIn() {}
void pbDetectPage::onLineEditFocusOut() {}
void pbDetectPage::searchPic() {}
void pbDetectPage::deleteLineEditText() {}

void pbDetectPage::closeEvent(QCloseEvent *event)
{
    // The window's own close (a window manager's close) only hides it; the owner is told.
    event->ignore();
    hide();
    emit pbDetectPageClose();
}

QString pbDetectPage::deviceSerial() const
{
    if (!m_player)
        return QString();
    // An empty nvrSnNum (a first byte of zero) means the player is a stand-alone camera, so the
    // camera's own serial is used.
    const char *sn = m_player->nvrSnNum[0] ? m_player->nvrSnNum : m_player->mdevice.snNum;
    return QString::fromUtf8(sn, static_cast<int>(qstrnlen(sn, sizeof m_player->nvrSnNum)));
}

QString pbDetectPage::channelSerial() const
{
    // A channel serial exists only behind an NVR. For a camera it is empty, and takeKeyFromPlayer
    // then falls back to deviceSerial.
    if (!m_player || !m_player->nvrSnNum[0])
        return QString();
    const char *sn = m_player->mdevice.snNum;
    return QString::fromUtf8(sn, static_cast<int>(qstrnlen(sn, sizeof m_player->mdevice.snNum)));
}

const QVector<device_num_info_t> *pbDetectPage::savedDevices() const
{
    // The saved device list comes from the config singleton and is passed to
    // alarmcache::resolveKey when an event's key is looked up.
    return ConfigInfo::GetInstance()->getDeviceNumVec();
}
