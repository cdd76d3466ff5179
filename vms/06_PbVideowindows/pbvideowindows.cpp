/*
 * Builds the playback page and tears it down in a fixed order. The constructor creates the form,
 * the alarm list and the sync engine, then the tiles (InitVideo), and only then the sync targets
 * that wrap those tiles. After that it installs an application-wide event filter, shows one cell,
 * creates the download queue and two single-shot timers, wires the connections and hands every
 * tile's player to the IoT session. The destructor stops the download queue and the clip rows,
 * then the sync engine, while the tiles' players still exist. It then cuts the tiles' links to the
 * page before the form, and with it the tiles, is deleted.
 */
#include "pbvideowindows.h"

#include "02_PbDeviceTree/pbdetectpage.h"
#include "02_PbDeviceTree/pbdevicetree.h"
#include "05_VideoWindow/screenselect.h"
#include "13_LoginPage/iotlogin.h"
#include "cloudsetting.h"
#include "config/configinfo.h"
#include "cuatomcalendar.h"
#include "pbclipdownload.h"
#include "pbsync_lantarget.h"
#include "pbwindowsworkerthread.h"
#include "pbvideowindows_form.h"
#include "playbacklabel.h"
#include "playbacksetting.h"
#include "playbackvideotimeselect.h"
#include "toolWidget/widgetsheets.h"

#include <QApplication>
#include <QDebug>
#include <QGridLayout>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>

PbVideoWindows::PbVideoWindows(QWidget *parent)
    : QWidget(parent)
{
    ui = new PbVideoWindowsForm;
    ui->setupUi(this);

    messageListWidget = new pbDetectPage;
    messageListWidget->hide();
    messageListWidget->setIsWhichTree(false);
    // The engine exists before the tiles, but it gets no targets here.
    createSync();
    clipDownload = new PbClipDownload(this);
    InitVideo();
    // Each sync target wraps a tile from pbLabList, which stays empty until InitVideo has run, so
    // this call must come after it.
    createSyncTargets();
    qApp->installEventFilter(this);
    ui->stackedSettingWidget->installEventFilter(this);
    // Mode 0 from screen index 0: a single cell showing the first tile.
    change_video_1(0);

    // The LAN download queue: constructed, started only when LAN downloads are queued.
    workerThread = new PbWindowsWorkerThread(this);
    pbLabStopTimer = new QTimer(this);
    // 120000 ms is two minutes; being single-shot, it fires once for each start.
    pbLabStopTimer->setInterval(120000);
    pbLabStopTimer->setSingleShot(true);
    pbLabLoginoutTimer = new QTimer(this);
    // 300000 ms is five minutes, also single-shot.
    pbLabLoginoutTimer->setInterval(300000);
    pbLabLoginoutTimer->setSingleShot(true);
    ui->stackedSettingWidget->setCurrentIndex(0);
    connectConstructor();

    setStyleSheet(velkor::joinStyleSheets({QStringLiteral("./qss/PbVideoWindows.qss")}));
    // The session receives raw player pointers owned by the tiles; the destructor clears this list
    // before the tiles are deleted.
    QList<QVPlayer *> players;
    for (PlayBackLabel *tile : qAsConst(pbLabList))
        players << tile->getQVPlayer();
    getIotUser()->playbackPlayerList = players;
}

// The sync engine walks the tiles on its own thread: it is stopped before the form (and with it
// the tiles) goes.
PbVideoWindows::~PbVideoWindows()
{
    // The filter was installed on qApp, so it is removed first; otherwise events for the whole
    // application would keep reaching a half-destroyed page.
    qApp->removeEventFilter(this);
    delete messageListWidget;
    messageListWidget = nullptr;
    getIotUser()->playbackPlayerList.clear();
    // The download queue stands still first; its waiting tasks are let go with their rows.
    workerThread->stop();
    workerThread->wait();
    // The download list's rows stop their cuts and join their polls while the tiles' players
    // still exist.
    delete clipDownload;
    clipDownload = nullptr;
    delete workerThread;
    workerThread = nullptr;
    destroySync();
    // The tiles report their closing while Qt deletes them, after this class is gone: nothing
    // of theirs may reach the page's handlers then.
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
    // Both pointers refer to tiles that die with the form on the next lines, so they are cleared
    // first.
    currentPbLab = prevPbLab = nullptr;
    delete ui;
    ui = nullptr;
    detachTables();
}

void PbVideoWindows::InitVideo()
{
    // The four tiles come from the form. Taking them out of the grid leaves their placement to
    // layOut. Each tile's screen index and channel both equal its position, 0 to 3.
    pbLabList = {ui->labVideo1, ui->labVideo2, ui->labVideo3, ui->labVideo4};
    for (PlayBackLabel *tile : qAsConst(pbLabList))
        ui->gridLayout->removeWidget(tile);
    for (int i = 0; i < pbLabList.size(); ++i) {
        PlayBackLabel *tile = pbLabList.at(i);
        tile->setScreenIndex(unsigned(i));
        tile->setProperty("labVideo", true);
        tile->setChNo(unsigned(i));
        connectTile(tile);
    }

    screenSelect = new ScreenSelect(this, CHANNEL_1, ui->playBackSetting->playBackGetBtn_72Name());
    screenSelect->isPreview(false);
    const QDate today = QDate::currentDate();
    // The lambda holds `today` by reference; this is sound because it is only called within this
    // function. Each calendar opens on the current month and stays hidden until it is shown.
    auto makeCalendar = [this, &today](const QString &owner, const char *name) {
        auto *calendar = new CalendarWidget(this, owner, today.year(), today.month());
        calendar->setObjectName(QString::fromLatin1(name));
        calendar->setFixedSize(500, 400);
        calendar->setAttribute(Qt::WA_TranslucentBackground);
        calendar->hide();
        return calendar;
    };
    customCalendar = makeCalendar(ui->playBackSetting->playBackGetBtn_5Name(), "cus_calender");
    alarmCalendar = makeCalendar(ui->cloudSettingWidget->alarmCalenderBtnName(), "alarmCalender");

    audioSlider = new QSlider(this);
    audioSlider->setAttribute(Qt::WA_TranslucentBackground);
    // Tool and frameless flags make the slider float as its own window. WindowDoesNotAcceptFocus
    // keeps it from taking focus when shown. Its 0 to 100 range matches the range that
    // playBackAudioValueChange accepts.
    audioSlider->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    audioSlider->setObjectName(QStringLiteral("audio_slider"));
    audioSlider->setRange(0, 100);
    audioSlider->setFixedSize(60, 240);
    audioSlider->setValue(ConfigInfo::GetInstance()->getConfigAudoValue());
    audioSlider->setOrientation(Qt::Vertical);
    audioSlider->hide();
    audioSliderHidden = true;

    connectInit();
    connectFunction();
}

PlayBackSetting *PbVideoWindows::toolBar() const { return ui->playBackSetting; }
PlayBackVideoTimeSelect *PbVideoWindows::timeline() const { return ui->playBackTime; }
cloudSetting *PbVideoWindows::clipBar() const { return ui->cloudSettingWidget; }
QStackedWidget *PbVideoWindows::settingStack() const { return ui->stackedSettingWidget; }
QStackedWidget *PbVideoWindows::outerStack() const { return ui->stackedWidget; }
pBDeviceTree *PbVideoWindows::deviceTree() const { return ui->widget_2; }

int PbVideoWindows::getTreeWidth() const
{
    return ui->widget_2->width();
}

void PbVideoWindows::setTreeWidth(int width)
{
    // Equal minimum and maximum fix the tree's width; the overload without arguments gives back
    // the 350 to 440 range.
    ui->widget_2->setMinimumWidth(width);
    ui->widget_2->setMaximumWidth(width);
}

void PbVideoWindows::setTreeWidth()
{
    ui->widget_2->setMinimumWidth(350);
    ui->widget_2->setMaximumWidth(440);
}

bool PbVideoWindows::getVideoLabYunDeviceIsRun() const
{
    // True as soon as any tile's cloud device has pbInUse set; tiles without a cloud device are
    // skipped.
    for (PlayBackLabel *tile : pbLabList)
        if (QVDevice *d = tile->getQVCameraPoint())
            if (d->pbInUse)
                return true;
    return false;
}
