/*
 * Runs the page side of a clip download: it keeps the download list window, which is created only
 * when first needed and parented to the page, and wires each known tile's downloadFinish to the
 * list's finish signal. A timeline request is checked in order: the tile's busy flag, the device,
 * download support, the date clamp, then the clip start over the event or full day table. Any
 * refusal shows a toast and leaves playback untouched. Only a request that passes every check
 * reaches cut.
 */
#include "06_PbVideowindows/pbclipdownload.h"

#include "06_PbVideowindows/playbackdownload.h"
#include "06_PbVideowindows/playbackhelpers.h"
#include "06_PbVideowindows/playbacklabel.h"
#include "13_LoginPage/iotlogin.h"
#include "config/configinfo.h"
#include "toolWidget/custom_tip/customtip.h"
#include "toolWidget/placeover.h"

#include <QDebug>
#include <QDir>
#include <QVector>
#include <QWidget>

PbClipDownload::PbClipDownload(QWidget *owner) : QObject(owner), page(owner) {}

PbClipDownload::~PbClipDownload()
{
    // The window has the page as Qt parent but is deleted here; data() is null when the window is
    // already gone, and deleting null does nothing.
    delete pb_load_wgt.data();
}

PlaybackDownload *PbClipDownload::listWindow() const
{
    return pb_load_wgt.data();
}

void PbClipDownload::setTiles(const QList<PlayBackLabel *> &tiles)
{
    // Tiles are kept as QPointer, so a tile destroyed later is skipped by connectTiles.
    pbLabList.clear();
    for (PlayBackLabel *tile : tiles)
        pbLabList << tile;
    connectTiles();
}

void PbClipDownload::connectTiles()
{
    // Without a window there is no signal to connect yet; ensureListWindow calls this again once
    // the window exists.
    if (!pb_load_wgt)
        return;
    // Qt::UniqueConnection lets setTiles and ensureListWindow both call this repeatedly without
    // connecting a tile twice.
    for (const QPointer<PlayBackLabel> &tile : pbLabList)
        if (tile)
            connect(pb_load_wgt, &PlaybackDownload::qvplayerDownloadFinish, tile, &PlayBackLabel::downloadFinish,
                    Qt::UniqueConnection);
}

PlaybackDownload *PbClipDownload::ensureListWindow()
{
    if (!pb_load_wgt) {
        pb_load_wgt = new PlaybackDownload(page);
        placeListWindow();
        // The list's close button comes back here, where the window is hidden, not deleted.
        connect(pb_load_wgt, &PlaybackDownload::destoryDownloadWidget, this, &PbClipDownload::destoryDownloadWgt);
    }
    connectTiles();
    return pb_load_wgt;
}

// Centred over the page's window and kept on its screen; later the user's place is kept.
void PbClipDownload::placeListWindow()
{
    velkor::placeOver(pb_load_wgt, page);
}

void PbClipDownload::displayDownloadWgt()
{
    ensureListWindow()->show();
    // raise and activateWindow bring a window that was already shown to the front.
    pb_load_wgt->raise();
    pb_load_wgt->activateWindow();
}

void PbClipDownload::destoryDownloadWgt()
{
    qDebug() << "come in destoryDownloadWgt";
    if (!pb_load_wgt) {
        qDebug() << "pb_load_wgt == NULL";
        return;
    }
    // The window is hidden only while it holds rows; with a count of 0 it is left as it is.
    if (pb_load_wgt->getCurrVideoCount() > 0)
        pb_load_wgt->hide();
}

void PbClipDownload::toast(const QString &title)
{
    auto *tip = new CustomTip(nullptr);
    tip->setText(title, QString());
    tip->setWidgetTransparent();
}

void PbClipDownload::pbStartDownloadVideo(PlayBackLabel *tile, QVDevice *device, bool lanCamera, bool eventOnly,
                                          int start_time, int end_time)
{
    // A tile whose download flag is set ignores further requests until that flag is cleared.
    if (!tile || tile->getIsDownloading())
        return;
    if (!device) {
        if (!lanCamera)
            qDebug() << "currentCamera && currentQVCamera == NULL";
        return; // LAN cameras are not cut
    }
    if (getQVHttpReqInterface()->check_is_download_support(device->snNum) == 0) {
        toast(tr("不支持下载"));
        return;
    }
    // The range is checked before anything changes: a refused request leaves the play alone.
    qint64 end = end_time;
    qint64 clip = 0;
    // The event-only filter swaps in the event table and its count, so the clip start snaps to
    // event records only.
    const video_time_t *table = eventOnly ? device->eventRecInfo : device->recInfo;
    const int count = eventOnly ? device->eventCnt : device->cnt;
    // Example: a start at 23:00 with an end at 01:00 the next local day has its end clamped to
    // 23:59:59 of the start's day; a start in a gap then moves to the later record's start, and if
    // that is not before the end the request is refused.
    if (!pbclip::clampRange(start_time, &end) || !pbclip::clipStart(table, count, start_time, end, &clip)) {
        toast(tr("剪辑录像失败"));
        return;
    }
    // The list stays hidden while the cut starts; the row is added when the SDK answers.
    ensureListWindow()->hide();
    cut(tile, device, clip, end);
}
