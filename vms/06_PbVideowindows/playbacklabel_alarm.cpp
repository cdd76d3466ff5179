// The tile's alarm clip page: playing a cached alarm clip (MP4, HLS playlist with its key, or the
// picture), play/pause, seek, and the idle stop of the SD history behind the page.
#include "06_PbVideowindows/playbacklabel.h"

#include "05_VideoWindow/videocontrlbox.h"
#include "05_VideoWindow/videolable_layout.h"
#include "06_PbVideowindows/alarmclipplan.h"
#include "06_PbVideowindows/localcloudstatuswidget.h"

#include <QDebug>
#include <QFile>
#include <QPointer>
#include <QStackedLayout>
#include <QTimer>

#include "QvplayerImage.h"

namespace {

// Runs f on the tile's thread, later, unless the tile is gone: the clip player may call back
// from its own thread, and the clip flags belong to the GUI thread.
template <typename F>
void onTile(const QPointer<PlayBackLabel> &tile, F f)
{
    if (tile)
        QMetaObject::invokeMethod(tile, [tile, f] {
            if (tile)
                f(tile.data());
        }, Qt::QueuedConnection);
}

} // namespace

void PlayBackLabel::initStdplayer()
{
    picturePath = QString();
    m3u8Path = QString();
    mp4Path = QString();
    isVideoPlaying = false;
    isVideoPlayEnd = false;
    videoIndex = 0;
    connect(this, &PlayBackLabel::rendersuccess, this, &PlayBackLabel::showAlarmImage);
    const QPointer<PlayBackLabel> self(this);
    if (!standardPlayer->GetEndCallback())
        standardPlayer->RegisterEndCallback([self](int code) {
            onTile(self, [code](PlayBackLabel *t) {
                t->isVideoPlaying = false;
                t->isVideoPlayEnd = true;
                emit t->videoPlayEnd_cb_Signal(code);
            });
        });
    if (!standardPlayer->GetPlayPosCallback())
        standardPlayer->RegisterPlayPosCallback([self](double pos) {
            onTile(self, [pos](PlayBackLabel *t) { emit t->getVideoPosition_cb_Signal(pos, t->videoDuration); });
        });
    if (!standardPlayer->GetMediaInfoCallback())
        standardPlayer->RegisterMediaInfoCallback([](int, int, double, double) {});
    if (!standardPlayer->GetRenderSuccessCallback())
        standardPlayer->RegisterRenderSuccessCallback([self](int code) {
            if (code != 1)
                return;
            onTile(self, [](PlayBackLabel *t) {
                emit t->getVideoMediaInfo_cb_Signal(1.0);
                emit t->rendersuccess();
                t->isVideoPlaying = true;
                t->isVideoPlayEnd = false;
            });
        });
}

void PlayBackLabel::unitStdplayer()
{
    standardPlayer->UnRegisterEndCallback();
    standardPlayer->UnRegisterPlayPosCallback();
    standardPlayer->UnRegisterMediaInfoCallback();
    standardPlayer->UnRegisterRenderSuccessCallback();
}

void PlayBackLabel::playVideo(char *key, QString picture, QString m3u8, QString mp4, int duration, int index)
{
    videoIndex = index;
    // The alarm clip page.
    localCloudStatus = false;
    pageLayout->setCurrentIndex(0);
    localCloudStatusWgt->setLocalCloudStatus(false);
    sdPage->hide();
    alarmPage->show();
    alarmIdleTimer->start();
    videoContrlBox->hide();

    const bool multi = twoLenses();
    if (!multi)
        qvplayerImageMulti->hide();
    if (picture.isEmpty() && m3u8.isEmpty() && mp4.isEmpty())
        return;
    // The key is copied: the caller's text may go before the clip is replayed.
    const QByteArray keyText = key ? QByteArray(key) : QByteArray();
    videoKey = keyText;
    picturePath = picture;
    m3u8Path = m3u8;
    mp4Path = mp4;
    videoDuration = duration;
    isVideoPlaying = true;
    isVideoPlayEnd = false;

    const char *sn = current_qvcamera ? current_qvcamera->snNum : "";
    const bool csf = current_qvcamera && getQVHttpReqInterface()->check_is_csf(sn) != 0;
    const alarmclip::PlayPlan plan = alarmclip::planPlay(!mp4.isEmpty() && QFile::exists(mp4),
                                                         !m3u8.isEmpty() && QFile::exists(m3u8),
                                                         !picture.isEmpty() && QFile::exists(picture), multi, csf,
                                                         duration);
    qDebug() << "playVideo kind" << int(plan.kind) << "two lenses" << multi << "key" << !keyText.isEmpty();
    if (plan.timeLabel >= 0 && plan.kind != alarmclip::PlayKind::Picture)
        emit setTimeLabelSignal(plan.timeLabel);
    const QRect inset = tilelayout::insetRect(width(), height());
    switch (plan.kind) {
    case alarmclip::PlayKind::None:
        return;
    case alarmclip::PlayKind::Mp4:
        standardPlayer->Play(alarmclip::pathBytes(mp4).constData(), 1, 0, nullptr);
        alarmPlayerImageMulti->hide();
        return;
    case alarmclip::PlayKind::MultiPlaylist: {
        int *ids = getQVHttpReqInterface()->get_v_id(sn);
        int fallback[2] = {0, 1};
        standardPlayer->MultiPlay(alarmclip::pathBytes(m3u8).constData(), 0, plan.lensCount, ids ? ids : fallback, 0,
                                  videoKey.constData());
        alarmPlayerImage->setCurIndex(0);
        if (plan.inset == alarmclip::Inset::Rect) {
            alarmPlayerImageMulti->setCurIndex(0);
            alarmPlayerImageMulti->setGeometry(inset);
        } else {
            alarmPlayerImageMulti->hide();
        }
        return;
    }
    case alarmclip::PlayKind::Playlist:
        standardPlayer->Play(alarmclip::pathBytes(m3u8).constData(), 1, 0, videoKey.constData());
        alarmPlayerImageMulti->hide();
        return;
    case alarmclip::PlayKind::Picture:
        alarmPlayerImage->setCurIndex(0);
        emit setTimeLabelSignal(0);
        standardPlayer->Play(alarmclip::pathBytes(picture).constData(), 1, 0, nullptr);
        if (plan.secondPicture) {
            alarmPlayerImageMulti->setImageFile(alarmclip::secondLensPicture(picture));
            alarmPlayerImageMulti->setGeometry(inset);
            alarmPlayerImageMulti->show();
            alarmPlayerImageMulti->raise();
        } else {
            alarmPlayerImageMulti->hide();
        }
        return;
    }
}

void PlayBackLabel::showAlarmImage()
{
    alarmPlayerImage->setCurIndex(0);
    alarmPlayerImage->show();
    // A render that arrives after the device went shows no inset.
    if (!twoLenses()) {
        alarmPlayerImageMulti->hide();
        return;
    }
    QTimer::singleShot(200, this, [this] {
        if (!localCloudStatus && twoLenses()) {
            alarmPlayerImageMulti->show();
            alarmPlayerImageMulti->raise();
        }
    });
}

void PlayBackLabel::setPlayerPlayStatus(bool)
{
    if (isVideoPlayEnd) {
        QByteArray key = videoKey;
        playVideo(key.data(), picturePath, m3u8Path, mp4Path, videoDuration, videoIndex);
        return;
    }
    isVideoPlaying = !isVideoPlaying;
    if (isVideoPlaying)
        standardPlayer->Resume();
    else
        standardPlayer->Pause();
}

void PlayBackLabel::videoSeek(double fraction)
{
    if (mp4Path.isEmpty())
        return;
    if (isVideoPlayEnd) {
        QByteArray key = videoKey;
        playVideo(key.data(), picturePath, m3u8Path, mp4Path, videoDuration, videoIndex);
    }
    standardPlayer->Seek(videoDuration * fraction);
}
