// Process-level functions: the singletons, start-up and the thread switches.
#include "qvplayer.h"

#include "dispatcher.h"
#include "emu_cloud.h"
#include "platform_log.h"

#include <QCoreApplication>

#include <mutex>

using namespace qvemu;

// getCamMngInterface hands out one static instance; get_all_library_connect_infos ignores it.
struct CamMngInterface
{
};

namespace {

// When the application goes away, answers stop going to its threads.
void switchAllOff()
{
    Dispatcher::get().closeLanes();
}

// The first lane switched on registers switchAllOff, exactly once, as a Qt post routine; it then
// runs when the application object is destroyed.
void switchOn(Lane lane)
{
    static std::once_flag once;
    std::call_once(once, [] { qAddPostRoutine(switchAllOff); });
    Dispatcher::get().switchLane(lane, true);
}

} // namespace

QVHttpReq *getQVHttpReqInterface()
{
    // Created on first use and never deleted, so the pointer stays valid during process exit.
    static QVHttpReq *h = new QVHttpReq; // lives until the process ends
    return h;
}

QVPlayer *getIotPlayer()
{
    static QVPlayer *p = new QVPlayer;
    return p;
}

CamMngInterface *getCamMngInterface()
{
    static CamMngInterface mgr;
    return &mgr;
}

char *get_all_library_connect_infos(CamMngInterface *)
{
    // The cloud's recursive mutex is held while the report is built.
    std::lock_guard<std::recursive_mutex> lock(Cloud::get().mutex());
    return Cloud::get().connectionReport();
}

void qvplayer_init()
{
    Cloud::get().journalLine("call", "qvplayer_init", "");
    sdkLog(2, "qvplayer_init: emulated cloud ready");
}

void makeQvPlayerCallbackOnCurrentThread()
{
    Cloud::get().journalLine("call", "makeQvPlayerCallbackOnCurrentThread", "");
    switchOn(Lane::Player);
}

void makeQvHttpCallbackOnCurrentThread()
{
    Cloud::get().journalLine("call", "makeQvHttpCallbackOnCurrentThread", "");
    switchOn(Lane::Http);
}

void makeAovPlayerLoginOnCurrentThread()
{
    Cloud::get().journalLine("call", "makeAovPlayerLoginOnCurrentThread", "");
    switchOn(Lane::AovLogin);
}

// Turning a lane off writes no journal line, unlike turning it on.
void disableQvPlayerCallbackSwitchThread()
{
    Dispatcher::get().switchLane(Lane::Player, false);
}

void disableAovPlayerLoginSwitchThread()
{
    Dispatcher::get().switchLane(Lane::AovLogin, false);
}
