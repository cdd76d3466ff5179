#include "startup.h"

#include "13_LoginPage/iotlogin.h"
#include "apphome.h"
#include "config/configinfo.h"
#include "config/leftoverparts.h"
#include "config/storeevents.h"
#include "loginpage.h"
#include "mainvms.h"
#include "myapplication.h"
#include "toolWidget/languagetranslator.h"
#include "toolWidget/networkmonitor.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"
#include "toolWidget/storenoticedialog.h"
#include "toolWidget/traymanager.h"
#include "vmslog.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QProcess>
#include <QTimer>

#include "qvplayer.h"

void vmsLogHandler(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    VmsLog::instance()->Message(type, context, msg);
}

void hv_handler(int level, const char *buf, int len)
{
    if (!buf || len < 0)
        return;
    kes_print_log(level, "qvsdk-jni", "%.*s", len, buf);
}

namespace velkor {

// A start-up notice goes beside the login window, below it or else above it, never over the
// fields the user is about to type in.
void keepClearOf(QWidget *notice, QWidget *window)
{
    if (!notice || !window || !window->isVisible())
        return;
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect w = window->frameGeometry();
    const QSize size = notice->frameGeometry().size();
    const int x = qBound(area.left(), w.center().x() - size.width() / 2, qMax(area.left(), area.right() - size.width()));
    const int gap = 12;
    if (w.bottom() + gap + size.height() <= area.bottom())
        notice->move(x, w.bottom() + gap);
    else if (w.top() - gap - size.height() >= area.top())
        notice->move(x, w.top() - gap - size.height());
    else if (w.right() + gap + size.width() <= area.right())
        notice->move(w.right() + gap, qMax(area.top(), w.top()));
    else
        notice->move(area.topLeft());
}

void startServices(MyApplication &app)
{
    app.setWindowIcon(QIcon(":/logo.png"));
    if (!enterHomeDirectory())
        qWarning() << "cannot enter working directory" << homeDirectory();
    ConfigInfo::GetInstance();
    LanguageTranslator::GetInstance()->VmsStartSetLanguage();
    getTrayManager()->onShow();
    VmsLog::instance()->toFile(true);
    qInstallMessageHandler(vmsLogHandler);
    // What the settings store met before the log file was open goes into it now.
    storeLogReady();
    // Partial files of a cut, download or export that an earlier run did not finish.
    {
        ConfigInfo *config = ConfigInfo::GetInstance();
        removeLeftoverParts({config->getConfigVideoPath(), config->getConfigPicPath(), config->getConfigDownloadPath(),
                             config->getConfigDownloadIconPath()},
                            QDir::currentPath());
    }

    kes_set_level_print(3);
    kes_enable_log_encrypt(1);
    logger_set_handler(hv_default_logger(), hv_handler);
    logger_set_level(hv_default_logger(), 2);
    logger_set_format(hv_default_logger(), "%s");

    qvplayer_init();
    makeQvPlayerCallbackOnCurrentThread();
    makeQvHttpCallbackOnCurrentThread();
    makeAovPlayerLoginOnCurrentThread();
}

ClientObjects::~ClientObjects()
{
    monitor.reset();
    loginPage.reset();
    mainVms.reset();
}

std::unique_ptr<ClientObjects> buildClient(QApplication &app, int loginDelayMs)
{
    auto objects = std::make_unique<ClientObjects>();
    objects->loginPage = std::make_unique<LoginPage>();
    objects->loginPage->hide();
    // The start check's clock starts before the hidden main window is built (a second or two
    // on a slow display), so that work runs inside the wait instead of delaying the login
    // window. A precise timer: a coarse one may run up to 5 % (250 ms) late. The page is the
    // timer's context: the check goes with it.
    LoginPage *page = objects->loginPage.get();
    QTimer::singleShot(loginDelayMs, Qt::PreciseTimer, page, [page] {
        if (page->isAllowCreateVms() == 0)
            getIotUser()->show();
        // Settings reset or unsavable: the user hears of it once, over the first window.
        setStoreNoticeShower([](StoreNotice kind, const QString &) { keepClearOf(showStoreNotice(kind, getIotUser()), getIotUser()); });
    });
    objects->mainVms = std::make_unique<MainVms>();
    MainVms *mainVms = objects->mainVms.get();
    app.installEventFilter(mainVms);
    mainVms->setWindowTitle("Velkor");
    mainVms->hide();

    objects->monitor = std::make_unique<NetworkMonitor>();

    QObject::connect(objects->monitor.get(), &NetworkMonitor::networkIPChange, getIotUser(),
                     &IOTLogin::IotNotifyNetworkChanged);
    if (auto *myApp = qobject_cast<MyApplication *>(&app))
        QObject::connect(myApp, &MyApplication::mouseMoveSignal, mainVms, &MainVms::setMouseMoved);
    QObject::connect(getIotUser(), &IOTLogin::userQVHttpGetDeviceListSuccess, mainVms,
                     &MainVms::displayUsersAccount);

    return objects;
}

void bringClientForward()
{
    IOTLogin *login = getIotUser();
    if (login->loginStatus == IOTLogin::LoginLoggedIn) {
        emit getTrayManager()->mainVmsShow();
        return;
    }
    // Before the start check the login window is not up yet: it comes by itself.
    if (!login->isVisible() && !login->isMinimized())
        return;
    login->showNormal();
    login->raise();
    login->activateWindow();
}

int finishRun(int exitCode, const Launcher &launch)
{
    disableQvPlayerCallbackSwitchThread();
    disableAovPlayerLoginSwitchThread();
    if (exitCode != MainVms::kRestartExitCode)
        return exitCode;
    qDebug() << "传入 qApp->applicationFilePath()，启动自己";
    if (!launch(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--restarted"), QStringLiteral("--reason=auto-restart")}))
        qWarning() << "restart failed:" << QCoreApplication::applicationFilePath();
    return 0;
}

int finishRun(int exitCode)
{
    return finishRun(exitCode, [](const QString &program, const QStringList &arguments) {
        return QProcess::startDetached(program, arguments);
    });
}

} // namespace velkor
