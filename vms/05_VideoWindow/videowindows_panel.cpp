// The live grid's alarm panel, its page switches, the idle close, small services of the preview
// page and the diagnostic panel and thread (built, never shown or started).
#include "videowindows.h"

#include "02_PbDeviceTree/pbdetectpage.h"
#include "05_VideoWindow/screenselect.h"
#include "05_VideoWindow/videolable.h"
#include "config/configinfo.h"
#include "MemPlayer.h"
#include "qvplayer.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

MainMyThread::MainMyThread(QObject *parent)
    : QThread(parent)
{
}

// Sleeps in 500 ms steps, so a requestInterruption is noticed within about half a second; the loop
// does no other work.
void MainMyThread::run()
{
    qDebug() << "当前线程对象的地址: " << QThread::currentThread();
    while (!isInterruptionRequested())
        QThread::msleep(500);
}

namespace {

// Resident memory of this process in kB, from the kernel's own status file.
long residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // Takes the first number after the VmRSS: tag, e.g. "VmRSS:   123456 kB" gives 123456; -1 when
    // the file cannot be opened or has no such line.
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace

void videowindows::buildDiagnostics()
{
    // Without a parent the panel is a top-level frameless window, not owned by the grid through
    // Qt's parent tree.
    diagPanel = new QWidget(nullptr, Qt::FramelessWindowHint);
    diagPanel->setGeometry(0, 0, 250, 250);
    auto *layout = new QVBoxLayout(diagPanel);
    auto *memoryButton = new QPushButton(QStringLiteral("获取内存状态"), diagPanel);
    m_memoryLabel = new QLabel(diagPanel);
    auto *stateButton = new QPushButton(QStringLiteral("获取状态"), diagPanel);
    m_countLabel = new QLabel(diagPanel);
    auto *hdButton = new QPushButton(QStringLiteral("HD to SD"), diagPanel);
    for (QWidget *w : {static_cast<QWidget *>(memoryButton), static_cast<QWidget *>(m_memoryLabel),
                       static_cast<QWidget *>(stateButton), static_cast<QWidget *>(m_countLabel),
                       static_cast<QWidget *>(hdButton)})
        layout->addWidget(w);
    diagPanel->raise();

    statusThread = new MainMyThread(nullptr);
    statusThread->setVideoWindows(this);

    // The memory figure comes from the kernel, not from running a program.
    connect(memoryButton, &QPushButton::clicked, this, [this] {
        const long kb = residentKb();
        if (kb >= 0)
            m_memoryLabel->setText(QStringLiteral("  内存: %1M").arg(kb / 1000));
    });
    connect(stateButton, &QPushButton::clicked, this, [this] { statusThread->startGetStatusMainMyThread(); });
    connect(hdButton, &QPushButton::clicked, this, [this] { emit statusThread->memoryFull(); });
    connect(statusThread, &MainMyThread::memoryFull, this, [this] {
        // hdToSdTimer is the guard: while it is active, further memoryFull signals are ignored;
        // otherwise the switch to SD is scheduled 5 s later and the timer is started.
        if (hdToSdTimer->isActive()) {
            qDebug() << "changToSD is runint";
            return;
        }
        QTimer::singleShot(5000, this, &videowindows::videowindowsToSDAll);
        hdToSdTimer->start();
    });
    connect(statusThread, &MainMyThread::videoCnt, this, [this](int a, bool b, int c, int d) {
        // The placeholders are filled out of order: sqnum shows d, vqnum shows b as 0 or 1, and
        // fqnum shows c.
        m_countLabel->setText(QStringLiteral("aqnum:%1,sqnum:%2,\n vqnum:%3,fqnum:%4").arg(a).arg(d).arg(int(b)).arg(c));
    });
    connect(statusThread, &MainMyThread::resultText, m_memoryLabel, &QLabel::setText);
}

bool videowindows::ismessageListWidgetShow() const { return alarmPage->isVisible(); }

bool videowindows::isMessageListMinimized() const { return alarmPage->windowState() & Qt::WindowMinimized; }

void videowindows::messageListMinimized(bool minimized)
{
    if (minimized) {
        // OR-ing in and masking out the minimized bit changes only that flag and keeps the others,
        // such as maximized.
        alarmPage->setWindowState(alarmPage->windowState() | Qt::WindowMinimized);
        return;
    }
    alarmPage->setWindowState(alarmPage->windowState() & ~Qt::WindowMinimized);
    alarmPage->show();
    alarmPage->raise();
}

void videowindows::messageListShowOrHide(bool show)
{
    if (!show) {
        hideAlarmPanel();
        return;
    }
    // Before showing, the panel is pointed at the current tile's cloud player and device.
    if (curLab)
        alarmPage->setCurPreQvPlayer(curLab->getQVPlayer(), curLab->getQVCameraPoint(), true);
    // A null remembered size or position marks the first showing. The panel then gets the grid
    // height minus m_groupBox2's height and is placed at the grid's top-right corner, in global
    // coordinates.
    if (alarmPage->rememberedSize().isNull())
        alarmPage->resize(alarmPage->width(), height() - m_groupBox2->height());
    if (alarmPage->rememberedPos().isNull()) {
        const QPoint origin = mapToGlobal(QPoint(0, 0));
        alarmPage->move(origin.x() + width() - alarmPage->width(), origin.y());
    }
    alarmPage->show();
    alarmPage->raise();
    emit preMessageaListWidgetShowOrHide(true);
}

void videowindows::hideAlarmPanel()
{
    alarmPage->hide();
    emit preMessageaListWidgetShowOrHide(false);
}

void videowindows::setPbQvPlayer()
{
    if (curLab)
        alarmPage->setCurPreQvPlayer(curLab->getQVPlayer(), curLab->getQVCameraPoint(), true);
}

// The current tile is the audible one: the playback page silences it, the way back restores its
// sound at the stored volume.
// Both players of the tile, whatever it shows: a LAN camera sounds through its MemPlayer.
void videowindows::pageSwitchToPreview()
{
    if (!curLab)
        return;
    const int volume = ConfigInfo::GetInstance()->getConfigAudoValue();
    if (MemPlayer *lan = curLab->getMplayer()) {
        lan->SetAudioPlay(false);
        // As in getCurLab, SetAudioPlay(false) is the call that turns sound on and
        // SetAudioPlay(true) the one that silences.
        lan->SetAudioVolume(volume);
    }
    if (QVPlayer *player = curLab->getQVPlayer()) {
        player->setmute(false, nullptr);
        player->setaudiovolume(volume);
    }
}

void videowindows::pageSwitchToPlayback()
{
    if (curLab) {
        if (MemPlayer *lan = curLab->getMplayer())
            lan->SetAudioPlay(true);
        if (QVPlayer *player = curLab->getQVPlayer())
            player->setmute(true, nullptr);
    }
    hideAlarmPanel();
}

void videowindows::pageswitchToShopping() { hideAlarmPanel(); }

void videowindows::idleClose()
{
    for (VideoLable *tile : qAsConst(videoLabList)) {
        const bool cloud = tile->getQVCameraPoint() != nullptr;
        // A cloud tile always closes. A tile without a cloud device closes only when it is a
        // fourth-generation camera whose getFourthGenerationTime is 0.
        const bool sleepingPlain = !cloud && tile->getFourthGenerationCamera() && tile->getFourthGenerationTime() == 0;
        if (cloud || sleepingPlain)
            tile->closeCamera();
    }
}

bool videowindows::getVideoLabYunDeviceIsRun() const
{
    // True as soon as any tile's cloud device has liveInUse set; false when no tile has a cloud
    // device.
    for (VideoLable *tile : videoLabList)
        if (QVDevice *device = tile->getQVCameraPoint())
            if (device->liveInUse)
                return true;
    return false;
}

void videowindows::updateTool() { emit updateToolPos(); }

void videowindows::onVideoSizeChange()
{
    m_fullScreenLook = !m_fullScreenLook;
    m_btnFull->setIcon(QIcon(m_fullScreenLook ? QStringLiteral(":/image/max_back.png") : QStringLiteral(":/image/max.png")));
    m_btnFull->setToolTip(m_fullScreenLook ? tr("退出全屏") : tr("全屏"));
    hideAllToolWidgets();
}

QString videowindows::getWidgetWidAndHeight() const
{
    const QRect g = m_groupBox2->geometry();
    // Width, height, x and y of m_groupBox2, in that order.
    return QStringLiteral("%1  %2 %3  %4").arg(g.width()).arg(g.height()).arg(g.x()).arg(g.y());
}

void videowindows::round_ctrl() {}
void videowindows::videowindowsToSDAll() {}
void videowindows::vdBoxIsHide() { m_boxHideFlag = true; }
