/*
 * Keeps the download rows in two places that must agree: the list layout that shows them above one
 * trailing spacer, and videoList, with paths keyed by row for rows made by createIotDownloadVideo.
 * Rows enter through the two create methods and leave through takeRow, which undoes both places
 * and the delete connection. deleteLoadVideo takes a row at its own request, closeDownloadWidget
 * sweeps the finished rows when the window closes, and isEndToClose runs that sweep only while the
 * window is hidden. Before a row leaves, announceFinished sends the tiles its player's device
 * serial.
 */
#include "06_PbVideowindows/playbackdownload.h"

#include "06_PbVideowindows/downloadvideo.h"
#include "06_PbVideowindows/pbclipdownload.h"
#include "config/configinfo.h"

#include <QDebug>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

PlaybackDownload::PlaybackDownload(QWidget *parent) : QWidget(parent)
{
    buildForm();
    initUi();
}

PlaybackDownload::~PlaybackDownload()
{
    // Rows join their poll threads as they go.
    while (QLayoutItem *item = listLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

int PlaybackDownload::getCurrVideoCount() const
{
    return listLayout->count();
}

void PlaybackDownload::createIotDownloadVideo(char *path, QString name, QString start, QString end,
                                              QVPlayer *player, int percent)
{
    auto *row = new DownloadVideo(nullptr, name, start, end, percent, player);
    // Inserting at videoList.count() keeps every row above the spacer, which stays last: with two
    // rows the new one goes to index 2 and the spacer moves to 3.
    listLayout->insertWidget(videoList.count(), row);
    paths.insert(row, QString::fromUtf8(path));
    videoList.append(row);
    connect(row, &DownloadVideo::sendDeleteCurrWgt, this, &PlaybackDownload::deleteLoadVideo);
    // Only these rows are wired to sendDownloadIsEnd, so only they can start isEndToClose.
    connect(row, &DownloadVideo::sendDownloadIsEnd, this, &PlaybackDownload::isEndToClose);
}

void PlaybackDownload::createDownloadVideo(QString name, QString start, QString end, DownloadDevice *loader,
                                           int percent)
{
    auto *row = new DownloadVideo(nullptr, name, start, end, percent, loader);
    listLayout->insertWidget(videoList.count(), row);
    videoList.append(row);
    connect(row, &DownloadVideo::sendDeleteCurrWgt, this, &PlaybackDownload::deleteLoadVideo);
}

void PlaybackDownload::announceFinished(DownloadVideo *row)
{
    // A row with no player has no serial to report, so the tiles hear nothing of it.
    if (!row->getPlayer())
        return;
    // A copy: the tiles compare it while the signal runs.
    QByteArray id(row->getPlayer()->mdevice.snNum, int(qstrnlen(row->getPlayer()->mdevice.snNum, 32)));
    emit qvplayerDownloadFinish(id.data());
}

void PlaybackDownload::takeRow(DownloadVideo *row)
{
    row->hide();
    listLayout->removeWidget(row);
    disconnect(row, &DownloadVideo::sendDeleteCurrWgt, this, &PlaybackDownload::deleteLoadVideo);
    videoList.removeAll(row);
    paths.remove(row);
}

void PlaybackDownload::closeDownloadWidget()
{
    hide();
    // A copy, because takeRow removes entries from videoList during the loop.
    const QList<DownloadVideo *> rows = videoList;
    for (DownloadVideo *row : rows) {
        if (!row->getCurrVideoIsFinish())
            continue;
        qDebug() << "getCurrVideoIsFinish() == true";
        announceFinished(row);
        takeRow(row);
        QPointer<DownloadVideo> later(row);
        // The QPointer makes the later delete a no-op if the row is gone by then; with this window
        // as the timer's context, the delete is dropped if the window goes first.
        QTimer::singleShot(deferredDeleteMs, this, [later] { delete later.data(); });
    }
    emit destoryDownloadWidget();
}

void PlaybackDownload::isEndToClose()
{
    if (isVisible())
        return; // rows that end in view wait until the user closes the list
    // Nobody sees the list: the clean-up below takes the ended rows with it, so a failure is told
    // here or not at all.
    for (DownloadVideo *row : qAsConst(videoList))
        if (row->getCurrVideoIsFinish() && row->getPlayer() && row->isInterrupted())
            PbClipDownload::toast(tr("下载失败"));
    closeDownloadWidget();
}

void PlaybackDownload::deleteLoadVideo(DownloadVideo *point)
{
    qDebug() << "come in  deleteLoadVideo ";
    // A null row or one already taken, such as from a second click, is ignored.
    if (!point || !videoList.contains(point))
        return;
    announceFinished(point);
    // Dropped first, so that the row ending while it is being removed cannot start a sweep of the
    // list.
    disconnect(point, &DownloadVideo::sendDownloadIsEnd, this, &PlaybackDownload::isEndToClose);
    takeRow(point);
    // The row's button is still in its click handler: the row goes when that has returned.
    point->deleteLater();
}

void PlaybackDownload::openDownLoadDir()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(ConfigInfo::GetInstance()->getConfigDownloadPath()));
}

void PlaybackDownload::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // The cursor's offset from the window's corner; mouseMoveEvent keeps it fixed, so the
        // window follows the cursor without jumping.
        dragOffset = event->globalPos() - pos();
        dragging = true;
    }
    QWidget::mousePressEvent(event);
}

void PlaybackDownload::mouseMoveEvent(QMouseEvent *event)
{
    if (dragging)
        move(event->globalPos() - dragOffset);
    QWidget::mouseMoveEvent(event);
}

void PlaybackDownload::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        dragging = false;
    QWidget::mouseReleaseEvent(event);
}
