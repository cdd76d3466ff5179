// Idle stop: while cloud video is bound to a tile, 30 minutes without mouse movement close the
// cloud tiles and show a notice, once until that notice is closed.
#include "mainvms.h"

#include "0_PreviewPage/previewpage.h"
#include "06_PbVideowindows/pbvideowindows.h"
#include "config/configinfo.h"
#include "mainvms_form.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"

#include <QDebug>
#include <QTimer>

// The idle timer is single-shot: it fires once, 30 minutes after its last start. The mouse poll
// repeats every 10 seconds and starts only when the stored idle-stop setting is on.
void MainVms::initQTimer()
{
    m_idleTimer = new QTimer(this);
    m_idleTimer->setSingleShot(true);
    m_idleTimer->setInterval(kIdleIntervalMs);
    connect(m_idleTimer, &QTimer::timeout, this, &MainVms::minuteTimeout);
    m_mousePollTimer = new QTimer(this);
    m_mousePollTimer->setInterval(kMousePollIntervalMs);
    connect(m_mousePollTimer, &QTimer::timeout, this, &MainVms::mousePollTick);
    if (ConfigInfo::GetInstance()->getConfigNoOperateBtn())
        m_mousePollTimer->start();
}

// Only sets a flag, so a burst of movement costs nothing. mousePollTick consumes the flag at most
// once per tick.
void MainVms::setMouseMoved()
{
    if (!m_mouseMoved)
        m_mouseMoved = true;
}

void MainVms::mousePollTick()
{
    if (!m_mouseMoved)
        return;
    m_mouseMoved = false;
    mouseMoved();
}

bool MainVms::cloudVideoBound() const
{
    return ui->preview_page->getVideoLabYunDeviceIsRun() || ui->playback_page->getVideoLabYunDeviceIsRun();
}

void MainVms::mouseMoved()
{
    // Each reported movement restarts the 30-minute count, but only while cloud video is bound.
    // Otherwise the timer stays stopped.
    m_idleTimer->stop();
    if (!cloudVideoBound())
        return;
    qDebug() << "getVideoLabYunDeviceIsRun";
    m_idleTimer->start();
}

void MainVms::minuteTimeout()
{
    // m_idleNoticeOpen keeps a second notice away until the first one emits windowClose.
    if (m_idleNoticeOpen || !cloudVideoBound())
        return;
    qDebug() << "getVideoLabYunDeviceIsRun";
    m_idleNoticeOpen = true;
    emit minuteLoginout();
    auto *dialog = new CustomMessageDialog(this);
    dialog->setDialogKind(CUS_MESSAGE_IDLE_CLOSE);
    dialog->show();
    dialog->activateWindow();
    if (!isVisible())
        show();
    connect(dialog, &CustomMessageDialog::windowClose, dialog, [this] { m_idleNoticeOpen = false; },
            Qt::DirectConnection);
}

void MainVms::operationBtnChanged(bool flag)
{
    if (flag) {
        m_mousePollTimer->start();
    } else {
        m_mousePollTimer->stop();
        // Turning the setting off also cancels a count that is already running.
        m_idleTimer->stop();
    }
}
