// The cut itself: output names, the download notice, the SDK call for one or two lenses, and the
// row added when the SDK answers. A refused cut frees the tile and says so at once instead of
// showing a row that seems to download.
#include "06_PbVideowindows/pbclipdownload.h"

#include "06_PbVideowindows/playbackdownload.h"
#include "06_PbVideowindows/playbackhelpers.h"
#include "06_PbVideowindows/playbacklabel.h"
#include "13_LoginPage/iotlogin.h"
#include "config/configinfo.h"
#include "toolWidget/custom_tip/customtip.h"

#include <QDebug>
#include <QDir>
#include <QTimer>
#include <QVector>

#include <memory>

void PbClipDownload::cut(PlayBackLabel *tile, QVDevice *device, qint64 clipStart, qint64 end)
{
    QByteArray startStamp = pbhelpers::localStamp14(clipStart);
    QByteArray endStamp = pbhelpers::localStamp14(end);
    const QString startText = pbhelpers::localRowText(clipStart);
    const QString endText = pbhelpers::localRowText(end);
    const QString name = QString::fromUtf8(device->deviceName, int(qstrnlen(device->deviceName, sizeof device->deviceName)));
    const QString id = QString::fromLatin1(device->snNum, int(qstrnlen(device->snNum, sizeof device->snNum)));

    QVHttpReq *http = getQVHttpReqInterface();
    const int lenses = http->check_is_msc(device->snNum);
    int *ids = lenses >= 2 ? http->get_v_id(device->snNum) : nullptr;
    QVector<int> lensIds;
    if (ids)
        lensIds << ids[0] << ids[1];
    const QString folder = ConfigInfo::GetInstance()->getConfigDownloadPath();
    // A folder that cannot be made would only fail the cut later, after the play was stopped.
    const bool folderReady = QDir().mkpath(folder);
    const QStringList paths = pbhelpers::clipPaths(folder, name, id, startStamp, endStamp, lensIds);
    if (!folderReady || paths.isEmpty() || (lenses >= 2 && !ids)) {
        qDebug() << "clip download: no output name" << folder;
        toast(tr("剪辑录像失败"));
        return;
    }

    // Only a cut that is asked for stops the play: the refusals above leave it alone.
    if (device->videostatus != 0) {
        getIotUser()->QVplayerStopHistory(tile->getQVPlayer());
        device->videostatus = 0;
    }
    showDownloadingNotice();
    QPointer<PbClipDownload> self(this);

    QVPlayer *player = tile->getQVPlayer();
    QPointer<PlayBackLabel> cutTile(tile);
    QByteArray first = QFile::encodeName(paths.first());
    // The answer, or the end of the wait for it, settles the cut once; a late answer is dropped.
    auto settled = std::make_shared<bool>(false);
    auto answered = [self, cutTile, player, first, name, startText, endText, settled](int code) {
        if (*settled) {
            qWarning() << "clip cut: answer after the wait ended dropped" << code;
            return;
        }
        *settled = true;
        if (!self)
            return;
        if (code < 0) {
            qDebug() << "clip cut refused" << code;
            if (cutTile)
                cutTile->setIsDownloading(false);
            toast(tr("剪辑录像失败"));
            return;
        }
        QByteArray path = first;
        self->ensureListWindow()->createIotDownloadVideo(path.data(), name, startText, endText, player, 0);
    };
    tile->setIsDownloading(true);
    QTimer::singleShot(cutAnswerMaxMs, this, [cutTile, settled, limit = cutAnswerMaxMs] {
        if (*settled)
            return;
        *settled = true;
        qWarning() << "clip cut : no answer after" << limit << "ms";
        if (cutTile)
            cutTile->setIsDownloading(false);
        toast(tr("剪辑录像失败"));
    });
    if (lensIds.isEmpty()) {
        getIotUser()->crop_sd_history(player, first.data(), 0, startStamp.data(), endStamp.data(), answered);
        return;
    }
    QByteArray second = QFile::encodeName(paths.at(1));
    getIotUser()->crop_sd_multi_history(player, first.data(), second.data(), ids, lenses, 0, startStamp.data(),
                                        endStamp.data(), answered);
}

void PbClipDownload::showDownloadingNotice()
{
    auto *notice = new CustomTip(nullptr);
    notice->setText(tr("提示"), tr("下载中"));
    notice->setWidgetDownloading();
    QPointer<PbClipDownload> self(this);
    connect(notice, &CustomTip::signalCloseTipSignal, this, [self] {
        if (self && self->pb_load_wgt)
            self->displayDownloadWgt();
    });
}
