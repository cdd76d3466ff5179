// The per-tile commands the control bars reach: picture flip, day/night and night-vision mode,
// definition and always-on play mode; talk and the camera microphone; snapshots and
// recordings; and the speaker slider. They arrive with the tile's position in the grid and work
// on that tile's camera: a LAN camera does the command itself and reports through its signals;
// for a cloud camera writes whose outcome the bar already shows are undone on failure.
#include "videowindows.h"

#include "05_VideoWindow/videolable.h"
#include "05_VideoWindow/videowindows_files.h"
#include "13_LoginPage/iotlogin.h"
#include "camera/cameradevice.h"
#include "config/configinfo.h"
#include "toolWidget/custom_tip/customtip.h"

#include <QDebug>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QSlider>

#include <cstring>

namespace {

// Success code passed to the cloud setters' callbacks; any other code counts as a failure and
// makes the callback restore the bar state that was shown before the write.
const int kCloudOk = 1001;
// Data-point keys given to getDeviceDpValueFromCache to read a camera's cached flip, day/night,
// night-vision and microphone values.
const char kFlipPoint[] = "1114214";
const char kDayNightPoint[] = "1179761";
const char kNightVisionPoint[] = "1179857";
const char kMicPoint[] = "1114319";

// Copies a fixed-size char field up to its first NUL, or the whole field when it has none. For
// example, an 8-byte field holding "AB" then zeros gives "AB", and a full field gives all 8 bytes.
QByteArray fieldText(const char *field, size_t size)
{
    return QByteArray(field, int(qstrnlen(field, uint(size))));
}

// The player's "result" as a number; a missing or non-numeric one is a failure.
int resultOf(const QVMap &answer)
{
    // A result that is missing or not a number maps to -1. The text is trimmed first, so " 0\n"
    // reads as 0.
    const auto it = answer.find("result");
    if (it == answer.end())
        return -1;
    bool ok = false;
    const int r = QByteArray::fromStdString(it->second).trimmed().toInt(&ok);
    return ok ? r : -1;
}

// Bar code of a day/night value 0, 1, 2 (automatic, day, night), or of a night-vision colour.
int dayNightBarCode(bool nightVision, int value)
{
    // A day/night value maps to its bar code through this table: 0→2, 1→0, 2→1. A night-vision
    // colour is shifted by 3 instead, so colour 2 gives code 5. Callers only pass 0, 1 or 2.
    static const int dayNight[] = {2, 0, 1};
    return nightVision ? value + 3 : dayNight[value];
}

void showTip(const QString &title, const QString &text)
{
    // The tip pointer is not kept here; whatever happens after setWidgetTransparent is up to
    // CustomTip.
    auto *tip = new CustomTip;
    tip->setText(title, text);
    tip->setWidgetTransparent();
}

// Lens ids of a camera for its file names: empty for one lens, the first two for more; false
// when a multi-lens camera gives no ids.
bool lensIdsForFiles(const char *serial, QList<int> *ids)
{
    QVHttpReq *http = getQVHttpReqInterface();
    ids->clear();
    // A check_is_msc value below 2 means a single lens: the id list stays empty and the call
    // succeeds.
    if (http->check_is_msc(serial) < 2)
        return true;
    // Only the first two ids from get_v_id are used, so there are never more than two file names.
    const int *v = http->get_v_id(serial);
    if (!v)
        return false;
    *ids = {v[0], v[1]};
    return true;
}

} // namespace

VideoLable *videowindows::commandTile(int index) const
{
    // QList::value returns null for an index outside the list, such as -1.
    VideoLable *tile = videoLabList.value(index);
    if (!tile) {
        qDebug() << "VideoLab[curIndex] is NULL";
        return nullptr;
    }
    // A tile passes if it holds either a cloud device or a LAN camera. Most commands test
    // getCameraPoint first, so a tile holding both is handled as LAN there.
    if (!tile->getQVCameraPoint() && !tile->getCameraPoint()) {
        qDebug() << "VideoLab[curIndex]->getCameraPoint() is NULL";
        return nullptr;
    }
    return tile;
}

videowindows::CloudTarget videowindows::cloudTarget(VideoLable *tile)
{
    // Call this only for a tile with a cloud device and a player. Writes always go to the device's
    // own serial. When the player has an NVR serial, reads use the player's device serial and
    // channel. Otherwise reads and writes share one serial, and the channel stays 0.
    QVDevice *device = tile->getQVCameraPoint();
    QVPlayer *player = tile->getQVPlayer();
    CloudTarget t;
    t.write = fieldText(device->snNum, sizeof device->snNum);
    if (player->nvrSnNum[0]) {
        t.read = fieldText(player->mdevice.snNum, sizeof player->mdevice.snNum);
        t.channel = player->channel;
    } else {
        t.read = t.write;
    }
    return t;
}

// ---- Picture and stream ---------------------------------------------------------------------

void videowindows::videoWindowCameraReversed(int index)
{
    qDebug() << "videoWindowCameraReversed::curIndex = " << index;
    VideoLable *tile = commandTile(index);
    if (!tile)
        return;
    if (CameraDevice *camera = tile->getCameraPoint()) {
        camera->cameraReversed();
        return;
    }
    const CloudTarget t = cloudTarget(tile);
    QVHttpReq *http = getQVHttpReqInterface();
    // The flip toggles the cached value: "1" writes "0", and anything else, including nothing
    // cached, writes "1". There is no callback, so a failed write is not undone and the bar is not
    // touched here.
    const std::string cached = http->getDeviceDpValueFromCache(t.read.constData(), kFlipPoint);
    http->setImageFlip(t.write.constData(), cached == "1" ? "0" : "1", t.channel, nullptr);
}

void videowindows::videoWindowDayNightMode(int index)
{
    VideoLable *tile = commandTile(index);
    if (!tile)
        return;
    if (CameraDevice *camera = tile->getCameraPoint()) {
        camera->cameraDayNightMode();
        return;
    }
    const CloudTarget t = cloudTarget(tile);
    QVHttpReq *http = getQVHttpReqInterface();
    // Kind 1 uses the day/night point. Kinds 2 and 3 use the night-vision point. Any other kind
    // leaves the camera alone.
    const int kind = http->check_is_daynight_or_fullcolor(t.read.constData());
    if (kind != 1 && kind != 2 && kind != 3)
        return;
    const bool nightVision = kind != 1;
    const std::string cached = http->getDeviceDpValueFromCache(t.read.constData(), nightVision ? kNightVisionPoint : kDayNightPoint);
    // Only a known mode is stepped; anything else is never written back to the camera.
    if (cached != "0" && cached != "1" && cached != "2") {
        qDebug() << "videoWindowDayNightMode: unknown mode" << cached.c_str();
        return;
    }
    const int old = cached[0] - '0';
    // The mode cycles 0→1→2→0, so old 2 gives next 0.
    const int next = (old + 1) % 3;
    // The bar shows the new mode before the camera answers. The undo below restores the old one if
    // the write fails.
    emit sendOnSelectLabDayNightMode(dayNightBarCode(nightVision, next));
    QPointer<videowindows> self(this);
    QPointer<VideoLable> bar(tile);
    auto undo = [self, bar, nightVision, old](int code) {
        // Rolls back only if the grid and the tile still exist and the tile is still the selected
        // one. The signal drives the shared control bar, so rolling back for an unselected tile
        // would put that tile's mode on another camera's bar.
        if (code != kCloudOk && self && bar && VideoLable::getSelectIndex() == bar->getChNo())
            emit self->sendOnSelectLabDayNightMode(dayNightBarCode(nightVision, old));
    };
    const QByteArray value = QByteArray::number(next);
    if (nightVision)
        http->setNightVisionColor(t.write.constData(), value.constData(), t.channel, undo);
    else
        http->setLightColor(t.write.constData(), value.constData(), t.channel, undo);
}

void videowindows::videoWindowDefinition(int index)
{
    VideoLable *tile = commandTile(index);
    if (!tile)
        return;
    if (CameraDevice *camera = tile->getCameraPoint()) {
        camera->cameraDefinition();
        return;
    }
    const CloudTarget t = cloudTarget(tile);
    QVPlayer *player = tile->getQVPlayer();
    // check_is_stream_id returns the stream to switch to, or 0 when there is none. Bar codes are
    // stream ids minus 100, so stream 101 shows as 1.
    const int current = player->mdevice.streamId;
    const int next = getQVHttpReqInterface()->check_is_stream_id(t.read.constData(), current);
    if (next == 0)
        return;
    // The copy changes before changeLive so the callback can tell whether a later switch has
    // replaced this one. It only restores current while streamId still equals next.
    player->mdevice.streamId = next;
    QPointer<VideoLable> self(tile);
    player->changeLive(next, [self, current, next](QVMap answer) {
        const int result = resultOf(answer);
        // Any result of 0 or more counts as success. A missing result reads as -1 and counts as
        // failure.
        if (result >= 0) {
            qDebug() << "changeLive success";
            return;
        }
        // The stream did not change: the copy and the bar go back to what plays.
        if (!self || self->getQVPlayer()->mdevice.streamId != next)
            return;
        qDebug() << "changeLive failed" << result;
        self->getQVPlayer()->mdevice.streamId = current;
        emit self->definitioStateChanged(current - 100);
    });
    if (current != next - 100)
        emit tile->definitioStateChanged(next - 100);
}

void videowindows::videoWindowZoom(int index)
{
    commandTile(index);
}

void videowindows::videoWindowAovMode(int index)
{
    VideoLable *tile = commandTile(index);
    if (!tile)
        return;
    if (!tile->getQVCameraPoint())
        return; // no always-on play on a LAN camera
    QVPlayer *player = tile->getQVPlayer();
    const int streamId = player->mdevice.streamId;
    const bool realTime = tile->getAovRealTime();
    // With real time on, the start value packs the stream, so stream 101 gives 1010001; otherwise
    // it is the plain stream id. The bar gets the new state: 1 when real time turns on and 0 when
    // it turns off.
    const int value = realTime ? streamId * 10000 + 1 : streamId;
    emit sendOnSelectLabAovMode(realTime ? 0 : 1);
    tile->setAovRealTime(!realTime);
    IOTLogin *session = getIotUser();
    // Stopping first and then starting restarts the live stream with the new value.
    session->QVplayerToStopLive(player, tile->getQVCameraPoint());
    session->QVplayerToStartLive(player, tile->getQVCameraPoint(), value);
}

// ---- Talk and microphone --------------------------------------------------------------------

void videowindows::videoWindowTalking(int index)
{
    VideoLable *tile = commandTile(index);
    if (!tile)
        return;
    if (!tile->getQVCameraPoint())
        return; // no talk on a LAN camera
    QVDevice *device = tile->getQVCameraPoint();
    QVPlayer *player = tile->getQVPlayer();
    qDebug() << "videoWindowTalking" << (device->isTalking ? "true" : "false");
    // Stopping clears the flag and the button at once. The stopvoice answer is ignored.
    if (device->isTalking) {
        device->isTalking = 0;
        emit tile->voiceStateChanged(false);
        player->stopvoice([](QVMap) {});
        return;
    }
    const int vtk = getQVHttpReqInterface()->check_is_vtk(device->snNum);
    if (vtk != 1 && vtk != 2) {
        // No talk on this camera: the button must not claim that it runs.
        qDebug() << "videoWindowTalking: no talk" << vtk;
        return;
    }
    device->isTalking = 1;
    emit tile->voiceStateChanged(true);
    // vtk 2 selects mode 1 and vtk 1 selects mode 0.
    const int mode = vtk == 2 ? 1 : 0;
    QPointer<videowindows> self(this);
    // The flag and button are set before the answer. A non-zero result only emits
    // qvplayerTalkingFail with the grid index; it does not clear isTalking here.
    player->startvoice(mode, [self, index, mode](QVMap answer) {
        const int result = resultOf(answer);
        qDebug() << (mode == 1 ? " vtk == 4 双向对讲 " : " vtk == 3 单向对讲 ") << result;
        if (result != 0 && self)
            emit self->qvplayerTalkingFail(index);
    });
}

void videowindows::videoWindowMiccing(int index)
{
    VideoLable *tile = commandTile(index);
    if (!tile)
        return;
    if (CameraDevice *camera = tile->getCameraPoint()) {
        camera->cameraControlMic();
        return;
    }
    const CloudTarget t = cloudTarget(tile);
    QVHttpReq *http = getQVHttpReqInterface();
    // A check_is_moc value below 1 means the camera has no microphone, so nothing is written.
    if (http->check_is_moc(t.read.constData()) < 1)
        return;
    const bool wasOn = http->getDeviceDpValueFromCache(t.read.constData(), kMicPoint) == "1";
    QPointer<VideoLable> self(tile);
    http->setMic(t.write.constData(), wasOn ? "0" : "1", t.channel, [self, wasOn](int code) {
        if (code != kCloudOk && self)
            emit self->micStateChanged(wasOn ? 1 : 0);
    });
    emit tile->micStateChanged(wasOn ? 0 : 1);
}

// ---- Snapshots and recordings ---------------------------------------------------------------

void videowindows::videoWindowPhotoing(int index)
{
    VideoLable *tile = commandTile(index);
    if (!tile)
        return;
    if (CameraDevice *camera = tile->getCameraPoint()) {
        camera->cameraSnapshot();
        return;
    }
    QVPlayer *player = tile->getQVPlayer();
    // File names use the player's device serial, which for an NVR channel may differ from the
    // device's own serial.
    const QByteArray serial = fieldText(player->mdevice.snNum, sizeof player->mdevice.snNum);
    const QDateTime now = QDateTime::currentDateTime();
    QList<int> lenses;
    const QStringList paths = lensIdsForFiles(serial.constData(), &lenses)
        ? gridfiles::reservePaths(ConfigInfo::GetInstance()->getConfigPicPath(), QString::fromUtf8(serial), now,
                                  lenses, QStringLiteral(".jpeg"))
        : QStringList();
    // The failure is reported synchronously through the same signal the snapshot answer uses.
    if (paths.isEmpty()) {
        qDebug() << "videoWindowPhotoing: no file for" << serial;
        emit snapShotResult(-1);
        return;
    }
    QPointer<videowindows> self(this);
    if (paths.size() == 1) {
        qDebug() << "videoWindowPhotoing" << paths[0];
        // QFile::encodeName turns the path into the local 8-bit file-system encoding.
        player->snapshot(QFile::encodeName(paths[0]).constData(), [self](QVMap answer) {
            if (self)
                emit self->snapShotResult(resultOf(answer));
        });
        return;
    }
    player->snapshot_multi(QFile::encodeName(paths[0]).constData(), QFile::encodeName(paths[1]).constData(),
                           [self](QVMap answer) {
        const int result = resultOf(answer);
        qDebug() << "snapshot_multi ret:" << result;
        if (self)
            emit self->snapShotResult(result);
    });
}

void videowindows::videoWindowRecording(int index)
{
    VideoLable *tile = commandTile(index);
    if (!tile)
        return;
    if (CameraDevice *camera = tile->getCameraPoint()) {
        camera->cameraRecording();
        return;
    }
    QVDevice *device = tile->getQVCameraPoint();
    QVPlayer *player = tile->getQVPlayer();
    // The flag and the bar flip first. Both later branches then read the new value.
    device->isRecording = device->isRecording ? 0 : 1;
    emit tile->recordStateChanged(device->isRecording != 0);
    const QByteArray serial = fieldText(player->mdevice.snNum, sizeof player->mdevice.snNum);
    QList<int> lenses;
    const bool idsKnown = lensIdsForFiles(serial.constData(), &lenses);
    // This decides which stop call matches the way the recording was started.
    const bool multi = getQVHttpReqInterface()->check_is_msc(serial.constData()) >= 2;
    QPointer<videowindows> self(this);
    QPointer<VideoLable> owner(tile);

    if (!device->isRecording) {
        auto stopped = [self](QVMap answer) {
            if (self)
                emit self->recResult(resultOf(answer));
        };
        if (multi)
            player->stoprec_multi(stopped);
        else
            player->stoprec(stopped);
        return;
    }

    // A recording that does not start is reported and the button goes back.
    auto notStarted = [self, owner, device](int result) {
        if (!self || !owner || owner->getQVCameraPoint() != device || !device->isRecording)
            return;
        device->isRecording = 0;
        emit owner->recordStateChanged(false);
        emit self->recResult(result);
    };
    const QStringList paths = idsKnown
        ? gridfiles::reservePaths(ConfigInfo::GetInstance()->getConfigVideoPath(), QString::fromUtf8(serial),
                                  QDateTime::currentDateTime(), lenses, QStringLiteral(".mp4"))
        : QStringList();
    if (paths.isEmpty()) {
        qDebug() << "videoWindowRecording: no file for" << serial;
        notStarted(-1);
        return;
    }
    // Only a non-zero start result rolls back. A successful start emits nothing, so recResult
    // comes only from a stop or a failure.
    auto started = [notStarted](QVMap answer) {
        const int result = resultOf(answer);
        if (result != 0)
            notStarted(result);
    };
    if (paths.size() == 1)
        player->startrec(QFile::encodeName(paths[0]).constData(), started);
    else
        player->startrec_multi(QFile::encodeName(paths[0]).constData(), QFile::encodeName(paths[1]).constData(),
                               started);
}

void videowindows::snapShotSuccess(int ret)
{
    // Any non-zero code is a failure. On success the tip names the configured picture folder.
    if (ret != 0)
        showTip(tr("抓拍失败"), QString());
    else
        showTip(tr("抓拍成功"), tr("图片已保存在%1").arg(ConfigInfo::GetInstance()->getConfigPicPath()));
}

void videowindows::recSuccess(int ret)
{
    if (ret != 0)
        showTip(tr("录制失败"), QString());
    else
        showTip(tr("录制成功"), tr("视频已保存在%1").arg(ConfigInfo::GetInstance()->getConfigVideoPath()));
}

// ---- Speaker slider -------------------------------------------------------------------------

void videowindows::displayAudioSlider()
{
    if (!audioSlider)
        return;
    // A click while the slider is shown stores its value and hides it.
    if (!audioSliderHidden) {
        storeSliderValueAndHide();
        return;
    }
    if (!audioSliderArmed) {
        // The click that just closed the slider through the event filter.
        audioSliderArmed = true;
        return;
    }
    // The slider is placed in global coordinates: its x is 30 pixels left of the speaker button's
    // right edge, and its bottom lines up with the tile area's bottom. For example, a grid at
    // global (100, 50), a button at x 400 and 40 wide, a 600-high tile area and a 150-high slider
    // put it at (510, 500).
    const QPoint g = mapToGlobal(QPoint(0, 0));
    audioSlider->move(g.x() + m_btnSpeaker->x() + m_btnSpeaker->width() - 30,
                      g.y() + m_tileArea->height() - audioSlider->height());
    audioSlider->setValue(ConfigInfo::GetInstance()->getConfigAudoValue());
    audioSlider->show();
    audioSliderHidden = false;
}
