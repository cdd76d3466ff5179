#include "apphome.h"
#include "instancelock.h"
#include "myapplication.h"
#include "startup.h"

int main(int argc, char *argv[])
{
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
