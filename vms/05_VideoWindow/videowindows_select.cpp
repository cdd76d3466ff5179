// Selection, audio that follows it, device hand-over, double-click zoom, tool boxes, volume and
// the application-wide event filter of the live grid.
#include "videowindows.h"

#include "02_PbDeviceTree/pbdetectpage.h"
#include "05_VideoWindow/presetpointlist.h"
#include "05_VideoWindow/screenselect.h"
#include "05_VideoWindow/videocontrlbox.h"
#include "05_VideoWindow/videodigitalzoomwgt.h"
#include "05_VideoWindow/videodirectwgt.h"
#include "05_VideoWindow/videolable.h"
#include "05_VideoWindow/videowindows_layout.h"
#include "05_VideoWindow/videozoomfocuswgt.h"
#include "13_LoginPage/iotlogin.h"
#include "camera/cameradevice.h"
#include "config/configinfo.h"
#include "mainvms.h"
#include "MemPlayer.h"
#include "qvplayer.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QProgressBar>
#include <QSlider>
#include <QTimer>

namespace {
// Data-point ids looked up in the session's cache: the microphone state, then the day/night or
// full-colour setting chosen by camera kind.
const char kDpMicrophone[] = "1114319";
const char kDpDayNight[] = "1179761";
const char kDpFullColour[] = "1179857";
} // namespace

void videowindows::hideToolWidgets(VideoLable *tile)
{
    // Any of the six tool widgets may be null; only those present are hidden.
    const QList<QWidget *> tools = {tile->getVideoContrlBox(),        tile->getVideoDirectWgt(),
                                    tile->getVideoZoomFocusWgt(),     tile->getPresetPointVerticalList(),
                                    tile->getPresetPointHorizontalList(), tile->getVideoDigitalZoomWgt()};
    for (QWidget *w : tools)
        if (w)
            w->hide();
}

void videowindows::hideAllToolWidgets()
{
    for (VideoLable *tile : qAsConst(videoLabList))
        hideToolWidgets(tile);
}

void videowindows::pushCloudState(VideoLable *tile)
{
    // The device is used without a check, so callers pass only tiles whose cloud device is set, as
    // onVideoSelect does.
    QVDevice *device = tile->getQVCameraPoint();
    QVPlayer *player = tile->getQVPlayer();
    QVHttpReq *http = getQVHttpReqInterface();
    // The talk state is sent twice, first 1 and then the cached microphone value, so the bar ends
    // on the cached state; cache text that is not a number gives 0 through atoi.
    emit sendOnSelectLabRecState(device->isRecording != 0);
    emit sendOnSelectLabTalkState(1);
    // Stream ids above 100 are pushed as id - 100, e.g. 102 pushes 2; ids of 100 or less push no
    // definition.
    if (player && player->mdevice.streamId > 100)
        emit sendOnSelectLabDefinitState(player->mdevice.streamId - 100);
    const std::string mic = http->getDeviceDpValueFromCache(device->snNum, kDpMicrophone);
    emit sendOnSelectLabTalkState(atoi(mic.c_str()));
    // The player's serial is preferred; the device's serial is used when the tile has no player.
    const char *sn = player ? player->mdevice.snNum : device->snNum;
    const int kind = http->check_is_daynight_or_fullcolor(sn);
    qDebug() << "onVideoSelect" << kind;
    // Kind 1 reads the day/night point and any other kind reads the full-colour point;
    // dayNightPush then drops kinds outside 1..3.
    const std::string cached = http->getDeviceDpValueFromCache(sn, kind == 1 ? kDpDayNight : kDpFullColour);
    const int push = gridstate::dayNightPush(kind, QString::fromStdString(cached));
    if (push >= 0)
        emit sendOnSelectLabDayNightMode(push);
}

void videowindows::pushLanState(CameraDevice *camera)
{
    emit sendOnSelectLabRecState(camera->getCameraLocalRecording());
    // The camera's microphone state (its motion-state record holds one value only).
    emit sendOnSelectLabTalkState(camera->getCameraMicState());
    emit sendOnSelectLabDefinitState(camera->getCameraDefinitState());
    emit sendOnSelectLabDayNightMode(camera->getCameraState()->daynightmode);
}

void videowindows::onVideoSelect(uint index)
{
    // value() gives null for an index outside the list. An unknown index then pushes no state but
    // still stops voice and hides every tile's tools. A LAN camera takes precedence over a cloud
    // device.
    VideoLable *tile = videoLabList.value(int(index));
    if (tile && tile->getCameraPoint())
        pushLanState(tile->getCameraPoint());
    else if (tile && tile->getQVCameraPoint())
        pushCloudState(tile);
    emit sendOnSelectLabVoiceToStop(int(index));
    for (VideoLable *other : qAsConst(videoLabList))
        if (other != tile)
            hideToolWidgets(other);
    levelBar->hide();
}

void videowindows::getCurLab(uint index)
{
    VideoLable *tile = videoLabList.value(int(index));
    if (!tile)
        return;
    // prevLab changes only when a different tile is picked, so reselecting the current tile keeps
    // the earlier previous tile.
    if (tile != curLab) {
        prevLab = curLab;
        curLab = tile;
    }
    curIndex = int(index);
    IOTLogin *session = getIotUser();
    const int v = ConfigInfo::GetInstance()->getConfigAudoValue();
    // The previous tile is silenced: a LAN tile through SetAudioPlay(true), a cloud tile by
    // setting is_mute and muting through the session.
    if (prevLab && prevLab != curLab && prevLab->getCameraPoint()) {
        prevLab->getMplayer()->SetAudioPlay(true);
    } else if (prevLab && prevLab->getQVCameraPoint() && prevLab->getQVPlayer()) {
        QVPlayer *player = prevLab->getQVPlayer();
        player->mdevice.is_mute = 1;
        session->QVplayerToMute(player, true);
    }
    // The current tile gets the stored volume; a cloud tile is muted when that volume is 0 and
    // unmuted otherwise.
    if (curLab && curLab->getCameraPoint()) {
        curLab->getMplayer()->SetAudioVolume(v);
        curLab->getMplayer()->SetAudioPlay(false);
    } else if (curLab && curLab->getQVCameraPoint() && curLab->getQVPlayer()) {
        QVPlayer *player = curLab->getQVPlayer();
        player->setaudiovolume(v);
        player->mdevice.is_mute = v == 0 ? 1 : 0;
        session->QVplayerToMute(player, v == 0);
    }
    // An open alarm panel follows the selection to the new tile.
    if (alarmPage->isVisible() && curLab)
        alarmPage->setCurPreQvPlayer(curLab->getQVPlayer(), curLab->getQVCameraPoint(), true);
}

void videowindows::cameraClickedPlay_Video(qulonglong camera_id)
{
    qDebug() << "videowindows::cameraClickedPlay_Video" << camera_id;
    // Both play requests go to the tile at VideoLable's static selection index, not to curLab.
    if (VideoLable *tile = videoLabList.value(int(VideoLable::getSelectIndex())))
        tile->cameraClickedPlay(camera_id);
}

void videowindows::iotClickedPlay_Video(qulonglong camera_id, int channelId, QString snNUm)
{
    qDebug() << "videowindows::cameraClickedPlay_Video";
    if (VideoLable *tile = videoLabList.value(int(VideoLable::getSelectIndex())))
        tile->iotClickedPlay(camera_id, channelId, snNUm);
}

void videowindows::statusToOnlineVideoWindow(qulonglong camera_id)
{
    for (VideoLable *tile : qAsConst(videoLabList)) {
        QVDevice *device = tile->getQVCameraPoint();
        // camera_id carries the device's address, so tiles are matched by pointer value; only the
        // first match is sent live.
        if (device && reinterpret_cast<qulonglong>(device) == camera_id) {
            getIotUser()->QVplayerToLive(tile->getQVPlayer(), device);
            return;
        }
    }
}

void videowindows::onVideoDoubleClick(uint index)
{
    qDebug() << "onVideoDoubleClick" << index << screenMode;
    // Mode 0 already shows a single window, so a double-click there does nothing.
    if (screenMode == 0)
        return;
    vdBoxHide();
    fullRelayout = 1;
    // Zooming out restores the saved mode and page start, but only when the saved mode is 1..4.
    // Zooming in saves them before change_video_zoom_1 shows the clicked screen alone.
    if (isZoomed) {
        for (VideoLable *tile : qAsConst(videoLabList))
            tile->setSingleScreen(false);
        isZoomed = false;
        if (zoomSavedMode >= 1 && zoomSavedMode <= 4)
            layoutPage(zoomSavedMode, zoomSavedPageStart);
    } else {
        for (VideoLable *tile : qAsConst(videoLabList))
            tile->setSingleScreen(true);
        isZoomed = true;
        zoomSavedPageStart = pageStart;
        zoomSavedMode = screenMode;
        change_video_zoom_1(int(index));
    }
    // In both directions, the tile now at that screen index is selected.
    if (VideoLable *tile = tileAtScreen(int(index)))
        onVideoSelect(tile->getChNo());
}

void videowindows::vdBoxHide()
{
    qDebug() << "videowindows::vdBoxHide";
    hideAllToolWidgets();
}

void videowindows::closeToolBox() { emit closeToolBoxs(); }

void videowindows::enterLabelEvent(int chIndex)
{
    // Every tile but the one the pointer entered hides its box through cusBoxHideState.
    for (VideoLable *tile : qAsConst(videoLabList))
        if (int(tile->getChNo()) != chIndex)
            tile->cusBoxHideState();
}

void videowindows::refreshVideoSelect()
{
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    const QSize area = m_tileArea->size();
    // Places the split selector at the bottom-right of the tile area, 10 px in from the right and
    // 2 px up from the bottom, in global coordinates.
    screenSelect->move(origin.x() + area.width() - screenSelect->width() - 10,
                       origin.y() + area.height() - screenSelect->height() - 2);
}

void videowindows::videoWindowAudioValueChange(int value)
{
    // Values outside 0..100 are rejected before anything changes. The session hears of the icon
    // level only when it differs from the last one: 20 and then 30 both give level 2, so
    // playAudioChange is called once.
    const int level = gridstate::volumeLevel(value);
    if (level == 0) {
        qDebug() << " value is err " << value;
        return;
    }
    if (level != audioLevel) {
        audioLevel = level;
        getIotUser()->playAudioChange(level);
    }
    // The setting stores the slider's value, not value. A change that comes from the session's
    // playBackChangeAudioIcon therefore stores whatever the slider shows.
    if (curLab && curLab->getCameraPoint()) {
        curLab->getMplayer()->SetAudioVolume(value);
        ConfigInfo::GetInstance()->setConfigAudoValue(audioSlider->value());
        return;
    }
    // A tile with neither a LAN camera nor a cloud device with a player changes only the icon
    // level.
    if (!curLab || !curLab->getQVCameraPoint() || !curLab->getQVPlayer())
        return;
    curLab->OperateDevice();
    curLab->getQVPlayer()->setaudiovolume(value);
    ConfigInfo::GetInstance()->setConfigAudoValue(audioSlider->value());
}

void videowindows::storeSliderValueAndHide()
{
    // Marks the slider hidden for the event filter and writes the value through to the config
    // file, not only to memory.
    audioSlider->hide();
    audioSliderHidden = true;
    ConfigInfo::GetInstance()->setConfigAudoValue(audioSlider->value());
    ConfigInfo::GetInstance()->wirteConfig();
}

void videowindows::hideAudioSlider()
{
    if (audioSlider && audioSlider->isVisible())
        storeSliderValueAndHide();
}

void videowindows::videoWindowStopTalking(int index)
{
    VideoLable *tile = videoLabList.value(index);
    QVDevice *device = tile ? tile->getQVCameraPoint() : nullptr;
    if (!device)
        return;
    qDebug() << "videoWindowTalking" << (device->isTalking == 1 ? "true" : "false");
    // Only a device with isTalking 1 is stopped; its flag is cleared and the bar told before
    // stopvoice, whose result is ignored.
    if (device->isTalking != 1)
        return;
    device->isTalking = 0;
    emit tile->voiceStateChanged(false);
    if (QVPlayer *player = tile->getQVPlayer())
        player->stopvoice([](QVMap) {});
}

bool videowindows::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // While the slider is shown, a press outside it on any object other than MainVmsWindow stores
    // the value and hides the slider. A press on the speaker button also clears audioSliderArmed.
    // The press is never consumed.
    if (type == QEvent::MouseButtonPress && !audioSliderHidden
        && watched->objectName() != QLatin1String("MainVmsWindow")) {
        const QPoint global = static_cast<QMouseEvent *>(event)->globalPos();
        if (!audioSlider->frameGeometry().contains(global)) {
            if (watched == m_btnSpeaker)
                audioSliderArmed = false;
            storeSliderValueAndHide();
        }
        return false;
    }
    // Enter and leave on m_previewCtrl matter only while the main window is maximized.
    if ((type == QEvent::Enter || type == QEvent::Leave) && watched == m_previewCtrl && gMainVmsHandel
        && gMainVmsHandel->isMaxStatus()) {
        if (type == QEvent::Enter) {
            // enterGuard consumes a nested Enter that arrives while m_groupBox2 is being hidden
            // and shown again below.
            if (enterGuard)
                return true;
            enterGuard = true;
            m_groupBox2->hide();
            m_groupBox2->show();
            hideAllToolWidgets();
            levelBar->hide();
            enterGuard = false;
        } else if (audioSliderHidden && screenSelect->getVideoSelectStatus()) {
            hideAllToolWidgets();
            levelBar->hide();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void videowindows::handleButtonClick()
{
    // previewAllTimer works as a lockout: a click while it is active is dropped, and each accepted
    // click starts it for 2000 ms.
    if (previewAllTimer->isActive()) {
        qDebug() << "stop buttonclick";
        return;
    }
    qDebug() << "start buttonclick";
    videoWindowPreviewAll();
    previewAllTimer->start(2000);
}

void videowindows::videoWindowPreviewAll()
{
    qDebug() << "videowindows::videoWindowPreviewAll";
    QVHttpReq *http = getQVHttpReqInterface();
    // The recursive mutex keeps the session's device lists and channel tables steady while they
    // are walked.
    std::lock_guard<std::recursive_mutex> lock(http->deviceListMutex);
    // p is the next screen position to fill, counted across all lists.
    int p = 0;
    for (int list = 0; list < QV_DEVICE_LIST_COUNT; ++list) {
        for (int d = 0; d < http->deviceNum[list] && d < QV_DEVICE_LIST_CAPACITY; ++d) {
            QVDevice *device = &http->deviceList[list][d];
            if (!device->snNum[0])
                continue;
            // Lists 8 and 9 are expanded through nvrChannels: every channel of the table with the
            // same serial that is not in state 0 and has a serial takes the next screen. The list
            // entry itself takes none.
            if (list == 8 || list == 9) {
                for (int t = 0; t < http->nvrChannelNum && t < QV_NVR_TABLE_CAPACITY; ++t) {
                    QVNvrChannelTable &table = http->nvrChannels[t];
                    if (qstrcmp(table.nvrSn, device->snNum) != 0)
                        continue;
                    for (int c = 0; c < table.channelNum && c < QV_NVR_CHANNEL_CAPACITY; ++c) {
                        QVChannelRecord &ch = table.channels[c];
                        if (ch.state == 0 || !ch.chnSn[0])
                            continue;
                        if (VideoLable *tile = tileAtScreen(p))
                            tile->setQvCamera(&ch.device, ch.index, QString::fromUtf8(ch.chnSn));
                        ++p;
                    }
                }
                continue;
            }
            VideoLable *tile = tileAtScreen(p);
            // A tile already showing this device is left alone. Because p is not advanced, the
            // next device goes to the same screen.
            if (tile && tile->getQVCameraPoint() == device)
                continue;
            // A position past the last tile still advances p, so later devices are dropped as
            // well.
            if (tile)
                tile->setQvCamera(device, 0, QString());
            ++p;
        }
    }
}

void videowindows::neicunIfFullTip()
{
    auto *tip = new QWidget(this, Qt::ToolTip | Qt::FramelessWindowHint);
    tip->setAttribute(Qt::WA_TranslucentBackground);
    tip->setAttribute(Qt::WA_DeleteOnClose);
    tip->setWindowOpacity(0.5);
    auto *layout = new QHBoxLayout(tip);
    auto *label = new QLabel(tr("当前窗口过多,自动为您切换为标清"), tip);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    // The tip is as wide as the text plus 2 px; it closes after 2.5 s and, with WA_DeleteOnClose,
    // is then deleted.
    tip->resize(label->fontMetrics().horizontalAdvance(label->text()) + 2, tip->sizeHint().height());
    tip->show();
    QTimer::singleShot(2500, tip, &QWidget::close);
}
