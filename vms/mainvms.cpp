#include "mainvms.h"

#include "13_LoginPage/iotfallcombo.h"
#include "13_LoginPage/iotlogin.h"
#include "config/configinfo.h"
#include "screenresolution.h"
#include "toolWidget/limitedlineqlabel.h"
#include "toolWidget/traymanager.h"

#include <QApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QScreen>

MainVms *gMainVmsHandel = nullptr;

MainVms::MainVms(QWidget *parent)
    : QWidget(parent)
{
    gMainVmsHandel = this;
    setObjectName("MainVms");
    ScreenResolution::getInstance()->getHVScaleRatio();
    getIotUser();
    InitializationWidget();
}

MainVms::~MainVms() = default;

void MainVms::InitializationWidget()
{
    IOTLogin *session = getIotUser();
    connect(session, &IOTLogin::iotuserQVHttpLoginFall, this, &MainVms::iotFallBoxShow);
    connect(session, &IOTLogin::iotuserQVHttpLoginSuccess, this, &MainVms::iotSuccessBoxShow);
    connect(session, &IOTLogin::restartOrClose, this, &MainVms::restartOrClose);
    connect(session, &IOTLogin::closeVelkorVms, this, &MainVms::closeVelkorVms);
}

bool MainVms::eventFilter(QObject *watched, QEvent *event)
{
    Q_UNUSED(watched);
    Q_UNUSED(event);
    return false;
}

void MainVms::setMouseMoved()
{
    if (!mouseMoved)
        mouseMoved = true;
}

void MainVms::displayUsersAccount()
{
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
    show();
    raise();
    activateWindow();
}

void MainVms::endRun()
{
    hide();
    getTrayManager()->removeTrayIcon();
    ConfigInfo::GetInstance()->wirteConfig();
}

void MainVms::restartOrClose()
{
    endRun();
    if (closing) {
        qDebug() << "qApp->close()";
        close();
        QCoreApplication::quit();
    } else {
        qDebug() << "qApp->exit(777) ";
        QCoreApplication::exit(kRestartExitCode);
    }
}

void MainVms::closeVelkorVms()
{
    endRun();
    qDebug() << "qApp->close()";
    close();
    QCoreApplication::quit();
}

void MainVms::iotFallBoxShow(QString text)
{
    IotFallCombo *toast = getIotFallCombo();
    IOTLogin *login = getIotUser();
    const QPoint origin = login->mapToGlobal(QPoint(0, 0));
    toast->move(origin.x() + login->width() / 2 - toast->width() / 2, origin.y() + login->height() / 12);
    toast->textLabel()->setText(text.isEmpty() ? tr("账号或密码有误") : text);
    toast->show();
    toast->raise();
}

void MainVms::iotSuccessBoxShow(QString text)
{
    Q_UNUSED(text);
}
