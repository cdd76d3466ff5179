// The alarm clip page's playing: the clip's file chosen (MP4, playlist, picture), the player's
// reports, play / pause and seeking.
#include "06_PbVideowindows/mqtt_playwindow.h"

#include "06_PbVideowindows/alarmclipplan.h"
#include "06_PbVideowindows/cloudsetting.h"
#include "06_PbVideowindows/playbackhelpers.h"

#include <QDebug>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <cmath>

#include "QvplayerImage.h"
#include "StandardPlayer.h"
#include "qvplayer.h"

// Each callback is registered only when none is set yet, so calling this on every playVideo leaves
// the existing callbacks in place. All of them capture this.
void MqttPlayWindow::initCallback()
{
    if (!standardPlayer->GetEndCallback())
        standardPlayer->RegisterEndCallback([this](int code) { videoPlayEnd_cb(code); });
    if (!standardPlayer->GetPlayPosCallback())
        standardPlayer->RegisterPlayPosCallback([this](double pos) { getVideoPosition_cb(pos); });
    if (!standardPlayer->GetMediaInfoCallback())
        standardPlayer->RegisterMediaInfoCallback(
            [this](int w, int h, double d, double fps) { getVideoMediaInfo_cb(w, h, d, fps); });
    if (!standardPlayer->GetRenderSuccessCallback())
        standardPlayer->RegisterRenderSuccessCallback([this](int status) { videoRender_cb(status); });
}

// Only forwarded as a signal; the widget work is done in videoPlayEnd_cb_void.
void MqttPlayWindow::videoPlayEnd_cb(int code)
{
    emit videoPlayEnd_cb_Signal(code);
}

void MqttPlayWindow::getVideoPosition_cb(double pos)
{
    emit getVideoPosition_cb_Signal(pos);
}

void MqttPlayWindow::getVideoMediaInfo_cb(int, int, double duration, double)
{
    emit getVideoMediaInfo_cb_Signal(duration);
}

void MqttPlayWindow::videoRender_cb(int status)
{
    // Any status other than 1 is ignored.
    if (status == 1)
        emit rendersuccess();
}

void MqttPlayWindow::placeInset()
{
    // The inset takes the upper right: on a 1200×720 page, it sits at 700,60 and is 400×240.
    insetRender->setGeometry(7 * width() / 12, height() / 12, width() / 3, height() / 3);
}

void MqttPlayWindow::playVideo(char *clipKey, QString picture, QString m3u8, QString mp4, int length)
{
    initCallback();
    if (!multiFlag)
        insetRender->hide();
    // With no file given at all, the previous clip's state is kept as it was.
    if (picture.isEmpty() && m3u8.isEmpty() && mp4.isEmpty())
        return;
    calendarLabel->setText(cloudclip::dayOfPicture(picture));
    // A copy of the key: the caller's text may be gone when the clip is replayed.
    key = clipKey ? QByteArray(clipKey) : QByteArray();
    picturePath = picture;
    m3u8Path = m3u8;
    mp4Path = mp4;
    duration = length;
    playing = true;
    ended = false;
    playBtn->setIcon(QIcon(QStringLiteral(":/image/detect_play.png")));
    const char *sn = device ? device->snNum : "";
    const bool hasKey = !key.isEmpty();

    // A two-lens clip's MP4 holds one lens: it goes on to the playlist, which holds both.
    if (!multiFlag && QFile::exists(mp4)) {
        qDebug() << "playvideo videofile url:" << mp4 << (multiFlag ? "true" : "false") << "key" << hasKey;
        standardPlayer->Play(alarmclip::pathBytes(mp4).constData(), 0, 0, nullptr);
        insetRender->hide();
    } else if (QFile::exists(m3u8)) {
        qDebug() << "playvideo m3u8file url:" << m3u8 << (multiFlag ? "true" : "false") << "key" << hasKey << length;
        endTimeLab->setText(pbhelpers::clipTimeText(length));
        // The slider counts tenths of a second, so a 30 s clip gives 0..300.
        timeSlider->setRange(0, length * 10);
        // Lens ids 0 and 1 are used when there is no device or get_v_id returns null.
        int fallback[2] = {0, 1};
        int *ids = device ? getQVHttpReqInterface()->get_v_id(sn) : nullptr;
        // csfFlag alone still goes through MultiPlay, but the inset stays hidden.
        if (multiFlag || csfFlag) {
            standardPlayer->MultiPlay(alarmclip::pathBytes(m3u8).constData(), 0, lensValue, ids ? ids : fallback, 0,
                                      key.constData());
            mainRender->setCurIndex(0);
            if (multiFlag) {
                insetRender->setCurIndex(0);
                placeInset();
            } else {
                insetRender->hide();
            }
        } else {
            standardPlayer->Play(alarmclip::pathBytes(m3u8).constData(), 0, 0, key.constData());
            insetRender->hide();
        }
    } else if (QFile::exists(picture)) {
        mainRender->setCurIndex(0);
        qDebug() << "playvideo imagefile url:" << picture << (multiFlag ? "true" : "false") << "key" << hasKey;
        // A two-lens picture is drawn directly, the main lens in the main image and the second
        // lens's picture in the inset; a one-lens picture goes to the player.
        if (multiFlag) {
            mainRender->setImageFile(picture);
            mainRender->show();
            insetRender->setImageFile(alarmclip::secondLensPicture(picture));
            placeInset();
            insetRender->show();
            insetRender->raise();
        } else {
            standardPlayer->Play(alarmclip::pathBytes(picture).constData(), 0, 0, nullptr);
            insetRender->hide();
        }
    }
}

void MqttPlayWindow::playVideo(char *clipKey, QString picture, QString m3u8, QString mp4)
{
    // Reuses the length stored by the last call.
    playVideo(clipKey, picture, m3u8, mp4, duration);
}

void MqttPlayWindow::restartClip()
{
    // Copied first, because playVideo assigns to key from this pointer, and it must not point into
    // the buffer being replaced.
    QByteArray copy = key;
    playVideo(copy.isEmpty() ? nullptr : copy.data(), picturePath, m3u8Path, mp4Path, duration);
}

void MqttPlayWindow::showPlayImage()
{
    mainRender->setCurIndex(0);
    mainRender->show();
    if (multiFlag) {
        insetRender->show();
        insetRender->raise();
    }
}

void MqttPlayWindow::getVideoPosition_cb_void(double pos)
{
    // While the handle is dragged, position reports are ignored, so the handle stays under the
    // pointer.
    if (sliderPressed)
        return;
    // A position of 12.34 s sets the slider to 123 and the label to 12 s.
    timeSlider->setValue(int(std::lround(pos * 10)));
    startTimeLab->setText(pbhelpers::clipTimeText(qint64(pos)));
}

void MqttPlayWindow::getVideoMediaInfo_cb_void(double length)
{
    // Zero, negative and NaN lengths all fail this test and are ignored.
    if (!(length > 0))
        return;
    endTimeLab->setText(pbhelpers::clipTimeText(qint64(length)));
    timeSlider->setRange(0, int(length * 10));
}

void MqttPlayWindow::videoPlayEnd_cb_void(int)
{
    playBtn->setIcon(QIcon(QStringLiteral(":/image/detect_pause.png")));
    // At the end, the handle jumps to the maximum unless it is being dragged.
    if (!sliderPressed) {
        timeSlider->setValue(timeSlider->maximum());
        startTimeLab->setText(endTimeLab->text());
    }
    ended = true;
}

void MqttPlayWindow::setPlayerPause()
{
    // Pressing play after the clip has ended plays it again from the start.
    if (ended) {
        restartClip();
        return;
    }
    playBtn->setIcon(QIcon(playing ? QStringLiteral(":/image/detect_pause.png") : QStringLiteral(":/image/detect_play.png")));
    playing = !playing;
    // Pause toggles in the player; going on from a pause is a resume, whatever the player did.
    if (playing)
        standardPlayer->Resume();
    else
        standardPlayer->Pause();
}

void MqttPlayWindow::videoSeek(int value)
{
    // Seeking is done only for a clip that came with an MP4 path.
    if (mp4Path.isEmpty())
        return;
    if (ended)
        restartClip();
    qDebug() << "videoSeek" << value;
    // Without the clip's length there is no position to go to.
    if (timeSlider->maximum() <= 0)
        return;
    // With duration 30, a slider maximum of 300 and a value of 150, this calls Seek(15.0).
    standardPlayer->Seek(duration * (double(value) / timeSlider->maximum()));
}

void MqttPlayWindow::stopVideoPlay()
{
    // Does nothing when no clip is playing.
    if (!playing)
        return;
    standardPlayer->Stop();
    playing = false;
}
