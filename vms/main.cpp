#include "myapplication.h"
#include "startup.h"

int main(int argc, char *argv[])
{
    MyApplication app(argc, argv);
    velkor::startServices(app);
    auto client = velkor::buildClient(app, velkor::kStartCheckDelayMs);
    int exitCode = app.exec();
    exitCode = velkor::finishRun(exitCode);
    client.reset();
    return exitCode;
}
