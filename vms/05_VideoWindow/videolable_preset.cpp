// Preset points of a cloud pan-tilt camera from the tile: the capture chain (snapshot, position,
// upload, cloud store), going to a point and deleting one. The session keeps the cached list;
// the chain adds to it at once and takes the point out again when a later step fails.
#include "05_VideoWindow/videolable.h"

#include "05_VideoWindow/presetpointlist.h"
#include "13_LoginPage/iotlogin.h"
#include "13_LoginPage/presetcache.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"

#include <QByteArray>
#include <QDebug>
#include <QPointer>

#include <string>

namespace {

// kPositionPoint is the data point queried in presetSnapped. kCloudOk is the code the callbacks
// treat as success. kPresetsFull is the answer of checkPresetPointImageNextUid that is taken to
// mean no free slot.
const int kPositionPoint = 2360330;
const int kCloudOk = 1001;
const int kPresetsFull = 7;

} // namespace

void VideoLable::refreshPresetLists()
{
    // Both lists are refreshed, whichever one is showing.
    presetPointVerticalList->refreshDeletePresetPointBtn();
    presetPointHorizontalList->refreshDeletePresetPointBtn();
}

static void showNotice(QWidget *parent, CUS_MESSAGE_DIALOG_E kind)
{
    // The notice is a child of the widget passed in and is shown without blocking.
    auto *notice = new CustomMessageDialog(parent);
    notice->setDialogKind(kind);
    notice->show();
    notice->activateWindow();
}

void VideoLable::collectPresetPoint()
{
    // presetCaptureBusy lets one capture run at a time. It is cleared only by a full success in
    // presetUploaded, by presetCaptureFailed, or by the early returns below.
    if (presetCaptureBusy)
        return;
    presetCaptureBusy = true;
    IOTLogin *session = getIotUser();
    // n is the preset index to fill next, and the same n travels through every later step. For
    // example, n = 3 ends up stored as preset 3.
    const int n = session->checkPresetPointImageNextUid(qvPlayer);
    qDebug() << "checkPresetPointImageNextUid" << n;
    if (n == kPresetsFull) {
        showNotice(this, CUS_MESSAGE_PRESET_FULL);
        presetCaptureBusy = false;
        return;
    }
    if (n < 1) {
        // No preset record for the channel yet: nothing may be stored under an invalid index.
        // Ask the cloud for the list so that the next press can capture.
        presetCaptureBusy = false;
        session->getPresetPoint(qvPlayer);
        showNotice(this, CUS_MESSAGE_ADD_PRESET_FAILED);
        return;
    }
    // Each step is asynchronous, and the QPointer drops answers that arrive after the tile is
    // gone. In that case presetCaptureBusy is never cleared, because the tile no longer exists.
    QPointer<VideoLable> self(this);
    // Success goes on to presetSnapped and failure to presetCaptureFailed, through the signals
    // connected in connectCommands.
    session->snapPhotoToLocalPresetPointImage(qvPlayer, n, [self, n](int code, QString path) {
        if (!self)
            return;
        qDebug() << "snapPhotoToLocalPresetPointImage" << path;
        if (code != 0)
            emit self->setPresetPointInfoFail();
        else
            emit self->snapPhotoSuccessSignal(path, n);
    });
}

void VideoLable::presetSnapped(QString path, int index)
{
    QPointer<VideoLable> self(this);
    QVPlayer *player = qvPlayer;
    // The camera's position is read from data point kPositionPoint on the player's channel.
    getQVHttpReqInterface()->getIotDeviceDpInfo(player->mdevice.snNum, kPositionPoint, 0, player->channel,
                                                [self, path, index](int code, QVMap answer) {
        if (!self)
            return;
        IOTLogin *session = getIotUser();
        if (code != kCloudOk) {
            // On any code other than kCloudOk, index is removed from the session's cache before
            // the shared failure path runs.
            session->deletePresetPoint(self->qvPlayer, index);
            emit self->setPresetPointInfoFail();
            return;
        }
        presetPointInfo point;
        // The position is taken from key "1034" when the answer has it. Otherwise the point keeps
        // the default position of presetPointInfo.
        const auto it = answer.find("1034");
        if (it != answer.end())
            presets::readPosition(it->second, &point);
        point.idx = index;
        point.localPath = path;
        // The point is added to the cache at once, before it is uploaded. Later failures remove it
        // again by index.
        if (QList<presetPointInfo> *list = session->getPresetPointInfoList(self->qvPlayer))
            list->append(point);
        self->refreshPresetLists();
        qDebug() << "downloadPresetPointImageLocalPath" << path;
        emit self->getIotDeviceDpInfoPTZSuccessSignal(path, index);
    });
}

void VideoLable::presetPositionRead(QString path, int index)
{
    QPointer<VideoLable> self(this);
    // An upload token is requested for the snapshot file. The answer text travels as a C string
    // into presetUploaded.
    getIotUser()->getAppOssToken(qvPlayer, path, [self, index](int code, const std::string &text) {
        if (!self)
            return;
        if (code == kCloudOk) {
            emit self->getAppOssTokenSuccessSignal(text.c_str(), index);
            qDebug() << "getAppOssToken cb" << text.c_str() << index;
            return;
        }
        getIotUser()->deletePresetPoint(self->qvPlayer, index);
        qDebug() << "getAppOssToken获取失败";
        emit self->setPresetPointInfoFail();
    });
}

void VideoLable::presetUploaded(char const *text, int index)
{
    QPointer<VideoLable> self(this);
    // Storing the point in the cloud is the last step. Only its success clears presetCaptureBusy.
    getIotUser()->setPresetPoint(qvPlayer, QString::fromUtf8(text), index, [self, index](int code) {
        if (!self)
            return;
        if (code == kCloudOk) {
            qDebug() << "setPresetPoint获取成功";
            self->presetCaptureBusy = false;
            return;
        }
        getIotUser()->deletePresetPoint(self->qvPlayer, index);
        qDebug() << "setPresetPoint获取失败";
        emit self->setPresetPointInfoFail();
    });
}

void VideoLable::presetCaptureFailed()
{
    // All capture failures end here. The cached point was already removed by the step that failed,
    // so the lists are refreshed and the guard released.
    refreshPresetLists();
    showNotice(this, CUS_MESSAGE_ADD_PRESET_FAILED);
    presetCaptureBusy = false;
    qDebug() << "setPresetPointInfoFail获取失败";
}

void VideoLable::jumpToPreset(int position)
{
    // Positions are zero-based, 0 to 5, and presets are one-based. Position 2 jumps to preset 3.
    if (position < 0 || position > 5)
        return;
    getIotUser()->jumpPresetPoint(qvPlayer, position + 1);
}

void VideoLable::deletePreset(int index)
{
    // Only indices 1 to 6 are accepted.
    if (index < 1 || index > 6)
        return;
    IOTLogin *session = getIotUser();
    // Kept until the cloud answers, so that a refusal can put the point back.
    if (QList<presetPointInfo> *list = session->getPresetPointInfoList(qvPlayer))
        for (const presetPointInfo &p : qAsConst(*list))
            if (p.idx == index) {
                // A copy of the point is kept before the session drops it from the cache, so that
                // a refused delete can put it back.
                pendingPresetDeletes.append(p);
                break;
            }
    session->deletePresetPoint(qvPlayer, index);
    QPointer<VideoLable> self(this);
    QVPlayer *player = qvPlayer;
    session->saveDeletePresetPoint(player, index, [self, index](int code) {
        if (!self)
            return;
        presetPointInfo removed;
        bool had = false;
        // The pending copy is taken out whatever the answer is. If the same index was deleted
        // twice, the first copy is taken.
        for (int i = 0; i < self->pendingPresetDeletes.size(); i++)
            if (self->pendingPresetDeletes[i].idx == index) {
                removed = self->pendingPresetDeletes.takeAt(i);
                had = true;
                break;
            }
        if (code == kCloudOk) {
            // On success only the horizontal list is refreshed.
            self->presetPointHorizontalList->refreshDeletePresetPointBtn();
            qDebug() << "deletePresetPoint删除成功";
            return;
        }
        // The cloud still holds the point: the cache follows it again.
        QList<presetPointInfo> *list = getIotUser()->getPresetPointInfoList(self->qvPlayer);
        // A restored point is appended at the end, so the list order can change.
        if (had && list)
            list->append(removed);
        emit self->deletePresetPointInfoFail();
        qDebug() << "deletePresetPoint删除失败";
    });
}

void VideoLable::presetDeleteFailed()
{
    // presetCaptureBusy is left untouched here.
    refreshPresetLists();
    showNotice(this, CUS_MESSAGE_DELETE_PRESET_FAILED);
    // A capture that may be running keeps its own guard.
    qDebug() << "deletePresetPoint获取失败";
}
