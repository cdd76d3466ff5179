#include "apphome.h"
#include "instancelock.h"
#include "myapplication.h"
#include "startup.h"

int main(int argc, char *argv[])
{
    // The shop's web engine is loaded as a module later; it needs shared GL contexts from the start.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    MyApplication app(argc, argv);
    const bool restarted = app.arguments().contains(QStringLiteral("--restarted"));
    if (!velkor::claimHome(velkor::homeDirectory(), restarted ? velkor::kRestartLockWaitMs : 0))
        return 0;
    velkor::startServices(app);
    auto client = velkor::buildClient(app, velkor::kStartCheckDelayMs);
    int exitCode = app.exec();
    exitCode = velkor::finishRun(exitCode);
    client.reset();
    return exitCode;
}
