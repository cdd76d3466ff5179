// Closing the main window: the stored close choice, the tray's show and exit, and the end of the
// run after the cloud logout (quit, or restart to the login screen).
#include "mainvms.h"

#include "0_PreviewPage/previewpage.h"
#include "06_PbVideowindows/pbvideowindows.h"
#include "12_ClientSetting/clientset.h"
#include "13_LoginPage/iotlogin.h"
#include "config/configinfo.h"
#include "mainvms_form.h"
#include "mainvms_session.h"
#include "toolWidget/applicationtraycontroller.h"
#include "toolWidget/placeover.h"
#include "toolWidget/traymanager.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QGuiApplication>
#include <QScreen>

// Acts on the stored close choice. -1 shows the tray controller placed over this window, 0 only
// hides the window, and 1 starts the logout that ends the run. Any other value does nothing, so
// the window stays open.
void MainVms::closeApp()
{
    const int choice = ConfigInfo::GetInstance()->getConfigMinimizeOrClose();
    qDebug() << "closeApp" << choice;
    switch (choice) {
    case -1:
        // Over the main window, not where the window manager places a new window.
        velkor::placeOver(m_trayController, this);
        m_trayController->show();
        break;
    case 0:
        hide();
        break;
    case 1:
        startLogout();
        break;
    default:
        break;
    }
}

void MainVms::closeEvent(QCloseEvent *event)
{
    // Only after endRun has set m_runEnding does a close go through. Every other close is refused
    // and sent through closeApp, so it follows the same choice as the close button.
    if (m_runEnding) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    closeApp();
}

void MainVms::startLogout()
{
    // m_closing is set before the logout so that restartOrClose, which the session emits
    // afterwards, quits instead of restarting.
    m_closing = true;
    velkor::sessionCalls().userLoginOut();
}

void MainVms::hideToTray()
{
    // Both pages' tool boxes, dormancy boxes and message lists are closed first, so they do not
    // outlast the hidden window.
    ui->preview_page->closeToolBox();
    ui->preview_page->dormancyBoxHideALL();
    ui->playback_page->closeToolBox();
    ui->playback_page->dormancyBoxHideALL();
    ui->preview_page->messageListShowOrHide(false);
    ui->playback_page->messageListShowOrHide(false);
    hide();
}

void MainVms::trayControllerConfirmFunc(int value)
{
    // Any nonzero answer logs out and so ends the run. Zero only hides the window.
    if (value != 0)
        startLogout();
    else
        hideToTray();
}

void MainVms::mainVmsShow()
{
    // Does nothing unless the user is logged in.
    if (getIotUser()->loginStatus != IOTLogin::LoginLoggedIn)
        return;
    showNormal();
    raise();
    update();
    activateWindow();
    // Restores a message list that was minimised along with the window. Preview is checked first,
    // so at most one of the two lists comes back.
    if (ui->preview_page->isMessageListMinimized())
        ui->preview_page->messageListMinimized(false);
    else if (ui->playback_page->isMessageListMinimized())
        ui->playback_page->messageListMinimized(false);
}

void MainVms::rightMenuExitBtnClicked()
{
    m_closing = true;
    // When logged in, restartOrClose follows the logout through the session. Otherwise there is
    // nothing to log out, so the run ends at once. Either way m_closing makes it quit rather than
    // restart.
    if (getIotUser()->loginStatus == IOTLogin::LoginLoggedIn)
        velkor::sessionCalls().userLoginOut();
    else
        restartOrClose();
}

void MainVms::endRun()
{
    m_runEnding = true;
    hideToTray();
    getTrayManager()->removeTrayIcon();
    ConfigInfo::GetInstance()->wirteConfig();
}

void MainVms::restartOrClose()
{
    endRun();
    // m_closing means quit with 0. Without it, the run exits with kRestartExitCode (777), which
    // main() takes as a restart.
    if (m_closing) {
        qDebug() << "qApp->close()";
        close();
        // The window is hidden already, so closing it alone would not end the event loop.
        QCoreApplication::exit(0);
    } else {
        qDebug() << "qApp->exit(777) ";
        QCoreApplication::exit(kRestartExitCode);
    }
}

void MainVms::closeVelkorVms()
{
    // Quits whatever m_closing holds, unlike restartOrClose.
    endRun();
    qDebug() << "qApp->close()";
    close();
    QCoreApplication::quit();
}

void MainVms::displayClientSetting()
{
    // Each call builds a new ClientSet child. It is centred on the primary screen: a 1920x1080
    // screen and a 600x400 dialog give (660, 340).
    m_clientSet = new ClientSet(this);
    m_clientSet->show();
    const QScreen *primary = QGuiApplication::primaryScreen();
    const QRect screen = primary ? primary->geometry() : QRect();
    m_clientSet->move((screen.width() - m_clientSet->width()) / 2, (screen.height() - m_clientSet->height()) / 2);
    // The settings' idle-stop switch reaches operationBtnChanged, which starts or stops the mouse
    // poll.
    connect(m_clientSet.data(), &ClientSet::OperationBtnChangedSignal, this, &MainVms::operationBtnChanged);
}
