// The synchronised-playback engine as the page uses it: created with the page, started and
// stopped by the sync switch, told of every relayout and stopped before the tiles go.
#include "pbvideowindows.h"

#include "mqtt_playwindow.h"
#include "pbsync.h"
#include "pbsync_lantarget.h"
#include "playbacklabel.h"
#include "pbvideowindows_form.h"

#include <QDebug>

void PbVideoWindows::createSync()
{
    pbSync = new PbSync;
}

// The engine drives the tiles that show a LAN camera; cloud tiles take no part. Called once the
// tiles exist; the targets live as long as the page, after the engine has stopped.
void PbVideoWindows::createSyncTargets()
{
    QHash<PlayBackLabel *, PbLanSyncTarget *> targets;
    for (PlayBackLabel *tile : qAsConst(pbLabList)) {
        syncTargets.emplace_back(new PbLanSyncTarget(tile));
        targets.insert(tile, syncTargets.back().get());
    }
    pbSync->setTargetResolver([targets](PlayBackLabel *tile) -> PbSyncTarget * {
        PbLanSyncTarget *t = targets.value(tile);
        return t && t->hasCamera() ? t : nullptr;
    });
}

void PbVideoWindows::syncRefresh()
{
    if (pbSync)
        pbSync->refreshSyncPbLabList(pbLabList, 4);
}

void PbVideoWindows::syncEventOnly()
{
    if (pbSync)
        pbSync->setOnlyEventToSync(m_eventOnly != 0);
}

bool PbVideoWindows::syncRunning() const
{
    return pbSync && pbSync->isRunning();
}

void PbVideoWindows::setPlayBackIsSync(bool sync)
{
    qDebug() << "setPlayBackIsSync" << (sync ? "true" : "false");
    m_sync = sync;
    if (sync && !pbSync->isRunning()) {
        pbSync->setThreadIsQuit(false);
        pbSync->start(QThread::InheritPriority);
        pbSync->refreshSyncPbLabList(pbLabList, 4);
    } else if (!sync && pbSync->isRunning()) {
        pbSync->setThreadIsQuit(true);
        pbSync->wait();
    }
}

void PbVideoWindows::destroySync()
{
    if (!pbSync)
        return;
    pbSync->setThreadIsQuit(true);
    pbSync->wait();
    delete pbSync;
    pbSync = nullptr;
}

MqttPlayWindow *PbVideoWindows::alarmClipPage() const
{
    return ui->mqttWidget;
}
