// A range marked on the timeline of a LAN camera: one download per recorded file the range
// touches, each with its row in the download list, run one at a time by the page's queue.
#include "pbvideowindows.h"

#include "camera/cameradevice.h"
#include "camera/downloaddevice.h"
#include "pbclipdownload.h"
#include "pbwindowsworkerthread.h"
#include "playbackdownload.h"
#include "playbacklabel.h"

#include <QDateTime>
#include <QDebug>
#include <QPointer>
#include <QSet>

#include <memory>

namespace {

QString rowText(qint64 utc)
{
    return QDateTime::fromSecsSinceEpoch(utc).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

// The queue calls in from its own thread: the loader's calls go to the GUI thread, in order.
void PbVideoWindows::startDownloadQueue()
{
    if (workerThread->isRunning())
        return;
    PbWindowsWorkerThread::LoaderCalls calls;
    calls.open = [](DownloadDevice *loader, CameraDevice *camera) {
        QPointer<DownloadDevice> l(loader);
        QPointer<CameraDevice> c(camera);
        QMetaObject::invokeMethod(loader, [l, c] {
            if (l && c) {
                l->cameraPlaybackDownloadOpen(c);
                c->changeDownloadUseCount(-1); // the open holds the copy from now on
            }
        }, Qt::QueuedConnection);
    };
    calls.start = [](DownloadDevice *loader, int start, int end, CameraDevice *camera, const char *text) {
        QPointer<DownloadDevice> l(loader);
        QPointer<CameraDevice> c(camera);
        const QByteArray name(text);
        QMetaObject::invokeMethod(loader, [l, c, start, end, name] {
            if (l && c && l->cameraPlaybackDownloadStart(start, end, c, name.constData()) != 0)
                emit l->playbackDownloadCloseSignal(); // nothing to download: the queue goes on
        }, Qt::QueuedConnection);
    };
    PbWindowsWorkerThread *queue = workerThread;
    // A loader that goes without a close report (its download wrote nothing, so its row never
    // reached 100 %) is closed as well: otherwise the queue would wait for it for ever.
    calls.whenClosed = [queue](DownloadDevice *loader, std::function<void()> done) {
        QObject::connect(loader, &DownloadDevice::playbackDownloadCloseSignal, queue, [done] { done(); },
                         Qt::QueuedConnection);
        QObject::connect(loader, &QObject::destroyed, queue, [done] { done(); }, Qt::QueuedConnection);
    };
    workerThread->setLoaderCalls(calls);
    workerThread->start();
}

void PbVideoWindows::lanDownload(int start_time, int end_time)
{
    // One download at a time per tile, as for a cloud camera: the tile is busy until each of
    // its loaders has closed or gone.
    PlayBackLabel *tile = currentPbLab;
    if (tile->getIsDownloading())
        return;
    CameraDevice *camera = currentCamera;
    auto pending = std::make_shared<QSet<DownloadDevice *>>();
    QPointer<PlayBackLabel> busyTile(tile);
    auto loaderDone = [pending, busyTile](DownloadDevice *loader) {
        if (!pending->remove(loader) || !pending->isEmpty())
            return;
        if (busyTile)
            busyTile->setIsDownloading(false);
    };
    const int count = qMin(*camera->getCameraVideoCount(), int(QV_DAY_TABLE_CAPACITY));
    const S_RECORD_FILEINFO *files = camera->getAllVideoInfo();
    qint64 end = end_time;
    int added = 0;
    if (pbclip::clampRange(start_time, &end)) {
        PlaybackDownload *list = clipDownload->ensureListWindow();
        list->hide();
        // Oldest file first: the downloads run in the order of the range.
        for (int i = count - 1; i >= 0; --i) {
            const S_RECORD_FILEINFO &r = files[i];
            const int from = qMax(start_time, r.startTime);
            const int to = int(qMin(end, qint64(r.endTime)));
            if (from >= to)
                continue;
            auto *loader = new DownloadDevice(0); // the constructor that makes its worker
            loader->setParent(this);
            loader->setCurrLoadVideo(&r);
            connect(loader, &DownloadDevice::sendDownloadEnd, this, &PbVideoWindows::closeEndLoader);
            connect(loader, &DownloadDevice::toDeleteDownLoadDevice, this, &PbVideoWindows::deleteEndLoader);
            list->createDownloadVideo(camera->getName(), rowText(from), rowText(to), loader, 0);
            camera->changeDownloadUseCount(1); // the copy stays until the queue opens this one
            workerThread->addTask({loader, from, to, camera, QByteArray(r.szRecordName)});
            // Cancelled before its turn: it leaves the queue and lets the copy go.
            connect(loader, &DownloadDevice::playbackDownloadCloseSignal, this,
                    [this, loader] { dropPendingDownload(loader); });
            pending->insert(loader);
            connect(loader, &DownloadDevice::playbackDownloadCloseSignal, this, [loaderDone, loader] { loaderDone(loader); });
            connect(loader, &QObject::destroyed, this, [loaderDone, loader] { loaderDone(loader); });
            ++added;
        }
    }
    if (added == 0) {
        PbClipDownload::toast(PbClipDownload::tr("剪辑录像失败"));
        return;
    }
    tile->setIsDownloading(true);
    clipDownload->showDownloadingNotice();
    startDownloadQueue();
}

void PbVideoWindows::dropPendingDownload(DownloadDevice *loader)
{
    for (const PbWindowsWorkerThread::Task &task : workerThread->takeTasksOf(loader))
        if (task.camera)
            task.camera->changeDownloadUseCount(-1);
}
