#include "apphome.h"
#include "instancelock.h"
#include "myapplication.h"
#include "startup.h"

#include <QtGlobal>

int main(int argc, char *argv[])
{
    // The shop's web engine is loaded as a module later; it needs shared GL contexts from the start.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    MyApplication app(argc, argv);
    const bool restarted = app.arguments().contains(QStringLiteral("--restarted"));
    const QString home = velkor::homeDirectory();
    if (!velkor::claimHome(home, restarted ? velkor::kRestartLockWaitMs : 0)) {
        // A user who started it again is looking for the window: the running client shows it.
        if (velkor::askRunningClientForward(home, velkor::kSecondStartAnswerMs)) {
            qInfo("the running client on this home brought its window forward");
        } else {
            qInfo("the running client on this home did not answer: a notice says it runs");
            velkor::showAlreadyRunningNotice(velkor::kSecondStartNoticeMs);
        }
        return 0;
    }
    velkor::startServices(app);
    // Listening before the windows are built: a second start meanwhile waits in the queue.
    velkor::listenForSecondStarts(home, velkor::bringClientForward);
    auto client = velkor::buildClient(app, velkor::kStartCheckDelayMs);
    int exitCode = app.exec();
    exitCode = velkor::finishRun(exitCode);
    client.reset();
    return exitCode;
}
