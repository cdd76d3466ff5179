#pragma once
// The client's start-up and shutdown steps, kept apart from main() so tests can run them.
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>

class LoginPage;
class MainVms;
class MyApplication;
class QApplication;
class QWidget;
class NetworkMonitor;

// Qt message handler: hands every message to the log sink.
void vmsLogHandler(QtMsgType type, const QMessageLogContext &context, const QString &msg);
// libhv logger handler: exactly len bytes of buf into the platform log.
void hv_handler(int level, const char *buf, int len);

namespace velkor {

// Working directory, configuration, language, tray, log sink, platform log and SDK start,
// with the SDK's player, HTTP and always-on login answers switched onto this thread.
void startServices(MyApplication &app);

// The windows and the monitor of one run. Destroyed monitor first, main window last.
struct ClientObjects
{
    std::unique_ptr<MainVms> mainVms;
    std::unique_ptr<LoginPage> loginPage;
    std::unique_ptr<NetworkMonitor> monitor;
    ~ClientObjects();
};

const int kStartCheckDelayMs = 5000;

// Builds the hidden main window and login page and the network monitor, wires them, and after
// loginDelayMs runs the start check and shows the cloud login window.
std::unique_ptr<ClientObjects> buildClient(QApplication &app, int loginDelayMs = kStartCheckDelayMs);

// Moves a notice beside a window (below it, else above it, else to its right) inside the
// window's screen; nothing when the window is hidden.
void keepClearOf(QWidget *notice, QWidget *window);

// A second start on this home: the signed-in main window (even from the tray), else the login
// window when it is up, comes to the front.
void bringClientForward();

// Starts a program detached with arguments; true when it started.
using Launcher = std::function<bool(const QString &program, const QStringList &arguments)>;

// After the event loop: undoes the SDK's thread switches and turns exit code 777 into a restart
// of this executable; returns the process's exit code.
int finishRun(int exitCode, const Launcher &launch);
int finishRun(int exitCode);

} // namespace velkor
