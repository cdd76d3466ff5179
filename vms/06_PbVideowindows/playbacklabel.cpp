// The tile's construction, its players and render widgets, bringing the picture up, closing
// and destruction.
#include "06_PbVideowindows/playbacklabel.h"

#include "05_VideoWindow/dormancybox.h"
#include "05_VideoWindow/videocontrlbox.h"
#include "05_VideoWindow/videodigitalzoomwgt.h"
#include "05_VideoWindow/videolable_layout.h"
#include "06_PbVideowindows/downloadalarmvideothread.h"
#include "06_PbVideowindows/localcloudstatuswidget.h"
#include "06_PbVideowindows/playbacklabel_layout.h"
#include "13_LoginPage/iotlogin.h"
#include "config/configinfo.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"
#include "toolWidget/customstatebox.h"
#include "toolWidget/widgetsheets.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStackedLayout>
#include <QSvgWidget>
#include <QTimer>
#include <QVBoxLayout>

// Every tile adds itself here on construction and removes itself on destruction; tileByChNo
// searches the list.
QList<PlayBackLabel *> PlayBackLabel::mPlayVideoList;
unsigned int PlayBackLabel::playSelectIndex = 0;
int PlayBackLabel::prevplaySelectIndex = 0;

namespace {

// The frame gets the border and its children are told to have none, so labels inside it do not
// each draw their own.
const char kNormalSheet[] = "QFrame { border: 1px solid #21252B; } QFrame > QLabel, QFrame > * { border: none; }";
const char kInsetSheet[] = "QFrame { border: 1px solid #21252B;}";

QVBoxLayout *flatColumn(QWidget *page)
{
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

} // namespace

// ---- Construction ---------------------------------------------------------------------------

PlayBackLabel::PlayBackLabel(QWidget *parent)
    : QFrame(parent)
{
    setLineWidth(1);
    setStyleSheet(kNormalSheet);
    // Registered first, so the tile is in the shared list before any of its signals can reach the
    // others.
    mPlayVideoList.append(this);
    setAcceptDrops(true);

    lockWidget = new QSvgWidget(QStringLiteral(":/image/lab_lock.svg"), this);
    lockWidget->setObjectName(QStringLiteral("lockWidget"));
    lockWidget->hide();
    // QVPlayer gets no Qt parent; the destructor deletes it after the session forgets it.
    qvplayer = new QVPlayer;
    pbBox = new CustomStateBox(this);
    pbBox->setDisplayMode(false, false, qvplayer);
    endTipWidget = new QWidget(this);
    endTipWidget->setWindowFlags(Qt::FramelessWindowHint);
    endTipWidget->setAttribute(Qt::WA_TranslucentBackground);
    endTipWidget->setFixedSize(300, 100);
    endTipLabel = new QLabel(tr("录像已结束!"), endTipWidget);
    endTipLabel->setStyleSheet(QStringLiteral("color: white;border:none;"));
    endTipLabel->setAlignment(Qt::AlignCenter);
    auto *tipRow = new QHBoxLayout(endTipWidget);
    tipRow->addWidget(endTipLabel);
    endTipWidget->hide();

    buildPages();
    buildOverlays();
    // The state box is made before the video pages: it goes back over them.
    pbBox->raise();
    font = velkor::appFont(24);

    // The frame player of LAN recordings; its callbacks may come from a player thread.
    mplayer.GetPort();
    QPointer<PlayBackLabel> self(this);
    mplayer.RegisterStatusCallback([self](int status) {
        // Only statuses 9 and 10 are forwarded, and they are queued onto the tile's thread; self
        // is checked again when the queued call runs, because the tile may be destroyed in
        // between.
        if (self && (status == 9 || status == 10))
            QMetaObject::invokeMethod(self, [self, status] {
                if (self)
                    self->playerStatusCallback(status);
            }, Qt::QueuedConnection);
    });
    mplayer.RegisterDecodeModeCallBack([self](int mode) {
        if (!self)
            return;
        QMetaObject::invokeMethod(self, [self, mode] {
            if (self)
                self->playerDecodeModeCallback(mode);
        }, Qt::QueuedConnection);
    });
    registerLanFrameTime();
    connect(this, &PlayBackLabel::playSuccess, this, &PlayBackLabel::showPlayerView);
    connect(this, &PlayBackLabel::d3d11RenderSuccess, this, &PlayBackLabel::showWidgetHwnd);

    fourthGenTipTimer = new QTimer(this);
    // Two minutes, single shot; the sleep timer below is 30 seconds and the dormancy clock repeats
    // every second. None is started here.
    fourthGenTipTimer->setInterval(120000);
    fourthGenTipTimer->setSingleShot(true);
    fourthGenSleepTimer = new QTimer(this);
    fourthGenSleepTimer->setInterval(30000);
    fourthGenSleepTimer->setSingleShot(true);
    dormancyClockTimer = new QTimer(this);
    dormancyClockTimer->setInterval(1000);
    alarmIdleTimer = new QTimer(this);
    alarmIdleTimer->setInterval(120000);
    alarmIdleTimer->setSingleShot(true);

    connect(pbBox, &CustomStateBox::toClose, this, &PlayBackLabel::closeCamera);
    connectSession();
    connectOverlays();
    initStdplayer();
    // An unparented thread; the destructor stops, joins and deletes it.
    downloadAlarmVideoThread = new DownloadAlarmVideoThread;
    connect(downloadAlarmVideoThread, &DownloadAlarmVideoThread::downloadResultSignal, this,
            &PlayBackLabel::downloadAlarmVideoFinish);
    // The tile filters its own events, so eventFilter sees them before the event handlers do.
    installEventFilter(this);
}

void PlayBackLabel::buildPages()
{
    sdPage = new QWidget(this);
    sdLayout = flatColumn(sdPage);
    qvplayerImage = new QvplayerImage(true, sdPage);
    qvplayerImage->setObjectName(QStringLiteral("qvplayerImage"));
    qvplayerImage->hide();
    sdLayout->addWidget(qvplayerImage);
    // A child of the page but kept out of its column, so the layout does not place it.
    qvplayerImageMulti = new QvplayerImage(true, sdPage);
    qvplayerImageMulti->setObjectName(QStringLiteral("qvplayerImageMulti"));
    qvplayerImageMulti->setMultiFlag(true);
    qvplayerImageMulti->setStyleSheet(kInsetSheet);
    qvplayerImageMulti->hide();

    alarmPage = new QWidget(this);
    QVBoxLayout *alarmColumn = flatColumn(alarmPage);
    alarmPlayerImage = new QvplayerImage(true, alarmPage);
    alarmPlayerImage->setMqttWindow();
    alarmPlayerImage->hide();
    alarmColumn->addWidget(alarmPlayerImage);
    alarmPlayerImageMulti = new QvplayerImage(true, alarmPage);
    alarmPlayerImageMulti->setMultiFlag(true);
    alarmPlayerImageMulti->setStyleSheet(kInsetSheet);
    alarmPlayerImageMulti->hide();

    void *sdWindows[2] = {qvplayerImage->getRenderWindow(), qvplayerImageMulti->getRenderWindow()};
    // The cloud player draws into both windows; renderWindow keeps the first for later use.
    qvplayer->setPlay(sdWindows, 2);
    qvplayer->setSDLDeviceName(ConfigInfo::GetInstance()->getOutputDeviceName().toUtf8().constData());
    renderWindow = qvplayerImage->getRenderWindow();
    void *alarmWindows[2] = {alarmPlayerImage->getRenderWindow(), alarmPlayerImageMulti->getRenderWindow()};
    for (void *w : alarmWindows)
        static_cast<QvRenderWindow *>(w)->boundPlayer = 0;
    standardPlayer = new StandardPlayer(alarmWindows, 2);

    pageLayout = new QStackedLayout(this);
    pageLayout->addWidget(alarmPage);
    pageLayout->addWidget(sdPage);
    pageLayout->setCurrentIndex(1);
    // The stack ends on the alarm page; the SD page shows only when index 1 is set again.
    pageLayout->setCurrentIndex(0);
    alarmPage->show();
    alarmPlayerImage->show();
}

void PlayBackLabel::buildOverlays()
{
    // Each overlay starts hidden with a transparent background, so only what it paints covers the
    // video.
    auto prepare = [](QWidget *w) {
        w->setAttribute(Qt::WA_TranslucentBackground);
        w->hide();
    };
    localCloudStatusWgt = new localCloudStatusWidget(this);
    prepare(localCloudStatusWgt);
    videoContrlBox = new VideoContrlBox(this);
    prepare(videoContrlBox);
    videoDigitalZoomWgt = new VideoDigitalZoomWgt(this);
    prepare(videoDigitalZoomWgt);
    dormancyBox = new DormancyBox(this);
    prepare(dormancyBox);
}

void PlayBackLabel::connectSession()
{
    IOTLogin *session = getIotUser();
    connect(session, &IOTLogin::closeAllQvCamera, this, [this] {
        // Each session handler below acts only on this tile's own player or device.
        if (current_qvcamera || fourthGenerationCamera)
            closeCamera();
    });
    connect(session, &IOTLogin::updateToDeleteQVDevice, this, [this](QVDevice *d) {
        if (d && (d == current_qvcamera || d == fourthGenerationCamera))
            closeCamera();
    });
    connect(session, &IOTLogin::RegisterStatusCallbackAgainSignal, this, [this](QVPlayer *p) {
        if (p != qvplayer)
            return;
        unregisterCloudCallbacks();
        registerCloudCallbacks();
    });
    connect(session, &IOTLogin::getRecinfo, this, [this](int, QVPlayer *p, QVDevice *d, int, int) {
        // Serials are compared by content, up to the length of the field, not by pointer.
        if (!current_qvcamera || !d || !p || qstrncmp(current_qvcamera->snNum, d->snNum, sizeof d->snNum) != 0)
            return;
        // No recordings reported: both cloud images are hidden.
        if (p->mdevice.cnt == 0) {
            qvplayerImage->hide();
            qvplayerImageMulti->hide();
        }
    });
    connect(session, &IOTLogin::toChangeItemNameSingal, this, [this](QVDevice *d, QString name) {
        if (d && d == current_qvcamera)
            setToolTip(name);
    });
}

PlayBackLabel::~PlayBackLabel()
{
    qDebug() << "~PlayBackLabel()";
    // Set before any teardown step runs.
    destroying = true;
    release(true);
    // Callbacks are unregistered before the port is freed and the tile is gone, so none arrives
    // during teardown.
    mplayer.UnregisterCommonCallback();
    mplayer.UnRegisterDecodeModeCallback();
    mplayer.UnregisterStatusCallback();
    mplayer.FreePort(1);
    // The running conversion finishes; the jobs still queued are dropped.
    downloadAlarmVideoThread->Stop();
    downloadAlarmVideoThread->wait();
    delete downloadAlarmVideoThread;
    downloadAlarmVideoThread = nullptr;
    // The end, position, media and render callbacks are unregistered before the player is deleted.
    standardPlayer->UnRegisterEndCallback();
    standardPlayer->UnRegisterPlayPosCallback();
    standardPlayer->UnRegisterMediaInfoCallback();
    standardPlayer->UnRegisterRenderSuccessCallback();
    delete standardPlayer;
    standardPlayer = nullptr;
    // Deleting the player ends its device session, its history and any clip export.
    getIotUser()->forgetPlayer(qvplayer);
    delete qvplayer;
    qvplayer = nullptr;
    mPlayVideoList.removeAll(this);
    if (mPlayVideoList.isEmpty())
        playSelectIndex = 0;
    // The floating overlays are windows of their own: they go with the tile.
    delete dormancyBox;
    delete videoContrlBox;
}

PlayBackLabel *PlayBackLabel::tileByChNo(unsigned int n)
{
    // The first tile with that channel number, or null when none has it.
    for (PlayBackLabel *tile : qAsConst(mPlayVideoList))
        if (tile->chNo == n)
            return tile;
    return nullptr;
}

QWidget *PlayBackLabel::getLockWidget() const
{
    return lockWidget;
}

// ---- Players --------------------------------------------------------------------------------

void PlayBackLabel::registerCloudCallbacks()
{
    // Reports already on their way when the tile goes must not reach it.
    QPointer<PlayBackLabel> self(this);
    // These handlers are run directly, not queued like the LAN player's; QPointer still stops them
    // once the tile is gone.
    qvplayer->RegisterStatusCallback([self](int status) {
        if (self)
            self->playerStatusCallback(status);
    });
    qvplayer->RegisterCommonCallback(2, [self](int kind, const void *buf, int len) {
        // Kind 2 is checked again here; only those reports carry a frame time.
        if (self && kind == 2)
            self->cloudFrameTime(buf, len);
    });
}

void PlayBackLabel::unregisterCloudCallbacks()
{
    // Unregistering before registering again, as the session handler does, keeps each handler from
    // being registered twice.
    qvplayer->UnregisterStatusCallback();
    qvplayer->UnregisterCommonCallback();
}

void PlayBackLabel::playerDecodeModeCallback(int mode)
{
    decodeMode = mode;
}

void PlayBackLabel::openglInitialCallback(int status)
{
    // Logs only for status -1 while decoding in mode 0, or in mode 1 when renderState is not 1.
    if (status == -1 && (decodeMode == 0 || (decodeMode == 1 && renderState != 1)))
        qDebug() << "paint errrrr";
}

bool PlayBackLabel::twoLenses() const
{
    // Two lenses when the interface reports more than one for the serial; false while no camera is
    // open.
    return current_qvcamera && getQVHttpReqInterface()->check_is_msc(current_qvcamera->snNum) > 1;
}
