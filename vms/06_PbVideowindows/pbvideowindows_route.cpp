// Day routing: a tile becoming current, a day picked in the record calendar, the cloud's day
// answer and the first play of the day; and the page side of the local/cloud switch.
#include "pbvideowindows.h"

#include "camera/cameradevice.h"

#include "02_PbDeviceTree/pbdetectpage.h"
#include "13_LoginPage/iotlogin.h"
#include "cloudsetting.h"
#include "cuatomcalendar.h"
#include "pbpagerules.h"
#include "pbvideowindows_form.h"
#include "playbackhelpers.h"
#include "playbacklabel.h"
#include "playbacksetting.h"
#include "playbackvideotimeselect.h"
#include "QVHttpReq.h"

#include <QDateTime>
#include <QDebug>
#include <QStackedWidget>

#include <cstring>

namespace {

QDate dayOf(qint64 utc)
{
    // Local calendar date of a UTC second.
    return QDateTime::fromSecsSinceEpoch(utc).date();
}

// Returns the first tile showing cloud device d, or null if no tile does.
PlayBackLabel *firstTileOf(const QList<PlayBackLabel *> &tiles, const QVDevice *d)
{
    for (PlayBackLabel *tile : tiles)
        if (tile->getQVCameraPoint() == d)
            return tile;
    return nullptr;
}

void setStartText(QVPlayer *p, qint64 utc)
{
    const QByteArray text = pbhelpers::localStamp14(utc);
    // snprintf cuts the stamp to the buffer size and always ends it with a null, so a long stamp
    // cannot overrun recPlayInfo.startTime.
    std::snprintf(p->recPlayInfo.startTime, sizeof p->recPlayInfo.startTime, "%s", text.constData());
}

} // namespace

// Returns the event-only table and count when m_eventOnly is set, else the full table. The count
// can be −1 while a day is still unqueried (see getTimeDay).
const video_time_t *PbVideoWindows::chosenTable(const QVDevice *d, int *count) const
{
    *count = m_eventOnly ? d->eventCnt : d->cnt;
    return m_eventOnly ? d->eventRecInfo : d->recInfo;
}

void PbVideoWindows::makeCurrent(PlayBackLabel *tile)
{
    // A null tile, or the tile that is already current, changes nothing and emits nothing.
    if (!tile || tile == currentPbLab)
        return;
    prevPbLab = currentPbLab;
    currentPbLab = tile;
    // The LAN camera's links are dropped before the pointer is cleared; prevPbLab keeps the old
    // tile for relinkRecordAdvance.
    relinkLanCamera(currentCamera, nullptr);
    currentCamera = nullptr;
    emit sendCurrCameraChanged();
}

// The tile that feeds the timeline moves on to its next record by itself: only the current
// tile's announcements may reach the timeline.
void PbVideoWindows::relinkRecordAdvance(PlayBackLabel *from, PlayBackLabel *to)
{
    PlayBackVideoTimeSelect *line = ui->playBackTime;
    if (from) {
        disconnect(from, &PlayBackLabel::sendThisVideoTime, from, &PlayBackLabel::sendVideoTime);
        disconnect(from, &PlayBackLabel::sendLabelNextVideoTime, line, &PlayBackVideoTimeSelect::getVideoStartEndTime);
        disconnect(from, &PlayBackLabel::sendLabelNextVideoTime, this, &PbVideoWindows::autoRefreshCurrVideoTime);
    }
    if (to) {
        // UniqueConnection keeps a tile that becomes current again from getting a second copy of
        // each link, which would send every announcement twice.
        connect(to, &PlayBackLabel::sendThisVideoTime, to, &PlayBackLabel::sendVideoTime, Qt::UniqueConnection);
        connect(to, &PlayBackLabel::sendLabelNextVideoTime, line, &PlayBackVideoTimeSelect::getVideoStartEndTime,
                Qt::UniqueConnection);
        connect(to, &PlayBackLabel::sendLabelNextVideoTime, this, &PbVideoWindows::autoRefreshCurrVideoTime,
                Qt::UniqueConnection);
    }
}

// Resets speed, play time and timeline to empty when the current tile has no cloud device.
void PbVideoWindows::emptyDevice()
{
    emit sendCurrCameraPlaybackSpeed(QStringLiteral("1x"));
    QString zero = QStringLiteral("00:00:00");
    ui->playBackSetting->playBackSetVideoPlayTime(&zero);
    ui->playBackTime->restorePosition();
    if (currentPbLab)
        currentPbLab->setLabelPlayVideoStatus(false);
    qDebug() << "currentPbLab camera == null";
    emit sendPbVideoInfo(nullptr, 0);
}

void PbVideoWindows::clearTimeline()
{
    emit sendPbVideoInfo(nullptr, 0);
    ui->playBackTime->resetVideoPlayTime(true);
    ui->playBackTime->restorePosition();
    emit sendStartSeekVideo(false);
}

void PbVideoWindows::getCurrPbLabIot(unsigned int chNo)
{
    if (int(chNo) >= pbLabList.size())
        return;
    ui->playBackTime->setIsQvCamera(true);
    PlayBackLabel *tile = pbLabList.at(int(chNo));
    qDebug() << "getCurrPbLabIot" << tile->getChNo() << tile->getScreenIndex() << chNo;
    makeCurrent(tile);
    // Links are moved only when the routed device changes, so selecting the same device again
    // keeps the timeline's feed.
    if (currentQVCamera != tile->getQVCameraPoint()) {
        relinkRecordAdvance(prevPbLab, currentPbLab);
        currentQVCamera = tile->getQVCameraPoint();
    }
    PlayBackSetting *bar = ui->playBackSetting;
    bar->playBackSetIoTorLocal(true);
    QVDevice *d = currentQVCamera;
    if (!d) {
        emptyDevice();
        return;
    }
    const QString label = pbrules::cloudSpeedLabel(d->speed);
    if (!label.isEmpty())
        emit sendCurrCameraPlaybackSpeed(label);
    // videostatus 1 and 3 show the tile as playing, 0 and 2 as not playing; other values leave the
    // tile as it is.
    switch (d->videostatus) {
    case 0: tile->setRefreshPauseTime(); tile->setLabelPlayVideoStatus(false); break;
    case 1:
    case 3: tile->setLabelPlayVideoStatus(true); tile->setRefreshPauseTime(); break;
    case 2: tile->setLabelPlayVideoStatus(false); tile->setRefreshPauseTime(); break;
    default: break;
    }
    // pbDay 0 means no day chosen yet, so the bar's current day is adopted and stored on the
    // device.
    if (d->pbDay == 0)
        d->pbDay = int(bar->getCurrDate());
    const QDate day = dayOf(quint32(d->pbDay));
    emit sendCurrentCameraTimeday(day);
    emit sendCurrCameraMonthQuery(int(d->monthMask), day.month(), day.year());

    int count = 0;
    video_time_t *table = const_cast<video_time_t *>(chosenTable(d, &count));
    const int support = getQVHttpReqInterface()->check_is_speed_support(d->snNum);
    // Only results 0 to 3 are used, and bit 0 decides speed support: 3 gives true, 2 gives false.
    // Negative or larger results leave the bar unchanged.
    if (support >= 0 && support <= 3)
        bar->speedSupport(support & 1);
    emit sendDate(bar->getCurrDate());
    // A count of 0 or more means the day was answered, and a player index of 0 or more that the
    // tile's player is set up; then the table and its first and last times are shown.
    if (count >= 0 && tile->getQVPlayer()->getCameraPlayerIndex() >= 0) {
        emit sendPbIOTVideoInfo(table, count);
        int first = 0, last = 0;
        if (pbrules::daySpan(table, count, &first, &last))
            emit sendCurrVideoStartEndTime(first, last);
        return;
    }
    // Not queried yet: the timeline shows nothing until the day's answer arrives.
    emit sendPbIOTVideoInfo(table, qMax(count, 0));
    // The day is requested through the SD refresh; getRecinfo fills the table when the answer
    // arrives.
    getIotUser()->QVHttpToSDreFreshDp(tile->getQVPlayer(), d, day.year(), day.month(), day.day());
}

void PbVideoWindows::getTimeDay(QDate date)
{
    qDebug() << "PbVideoWindows::getTimeDay(const QDate &date)" << date;
    m_selectedDay = quint32(pbhelpers::localMidnightUtc(date));
    // lanTimeDay handles a LAN camera and stops here. Otherwise an unchanged day, or a missing
    // cloud device or current tile, needs no new query.
    if (lanTimeDay(date))
        return;
    QVDevice *d = currentQVCamera;
    if (!d || !currentPbLab || quint32(d->pbDay) == m_selectedDay)
        return;
    // value() falls back to the current tile when its channel number lies past the list.
    QVPlayer *player = pbLabList.value(int(currentPbLab->getChNo()), currentPbLab)->getQVPlayer();
    IOTLogin *session = getIotUser();
    // A running history play is stopped first, so the old day's video does not keep playing under
    // the new day's timeline.
    if (d->videostatus != 0) {
        session->QVplayerStopHistory(player);
        d->videostatus = 0;
    }
    d->pbDay = int(m_selectedDay);
    ui->playBackSetting->playBackSetCurrDate(date);
    emit sendDate(quint32(d->pbDay));
    // −1 in both counts marks the day as not yet answered, so getCurrPbLabIot takes the query path
    // until getRecinfo replaces them.
    d->cnt = -1;
    d->eventCnt = -1;
    // After an empty day the SD link was logged out: the day is asked through a new login then.
    if (player->sdStatus == 0)
        session->QVplayerToGetMonth(player->sessionCount, d, player, date.year(), date.month(), date.day());
    else
        session->QVHttpToSDreFreshDp(player, d, date.year(), date.month(), date.day());
    // Render state −1 is set on the current tile before the answer for the new day arrives.
    currentPbLab->setRenderState(-1);
    messageListWidget->changeCurQvPlayerTime(currentPbLab->getQVPlayer(), d);
    emit alarmCalendar->sig_selectTimeday(date);
}

void PbVideoWindows::getRecinfo(int count, QVPlayer *p, QVDevice *d, int month, int day)
{
    // Only the answer to the player's latest login counts: a count that differs from sessionCount
    // comes from an older session.
    if (!p || !d || count != p->sessionCount)
        return;
    // An answer for another day than the device now shows is as stale as an older login's.
    const QDate shown = dayOf(quint32(d->pbDay));
    // Example: pbDay set to 5 March while an answer for 4 March arrives, so it is dropped. A
    // device with pbDay 0 takes any day.
    if (d->pbDay != 0 && (shown.month() != month || shown.day() != day))
        return;
    // With no SD link left, the device cannot still be playing.
    if (p->sdStatus == 0)
        d->videostatus = 0;
    const QVDevice &own = p->mdevice;
    if (!d->recInfo || !d->eventRecInfo)
        attachTables(d);
    // Copies at most the table capacity. A negative count copies nothing. A null source gives 0
    // even for a positive count, and a null destination copies nothing and gives 0.
    auto take = [](video_time_t *to, const video_time_t *from, int n) {
        n = qBound(0, n, int(QV_DAY_TABLE_CAPACITY));
        if (!to)
            return 0;
        if (from && n > 0)
            std::memcpy(to, from, sizeof(video_time_t) * size_t(n));
        return from ? n : 0;
    };
    d->cnt = take(d->recInfo, own.recInfo, own.cnt);
    d->eventCnt = take(d->eventRecInfo, own.eventRecInfo, own.eventCnt);
    // An empty day clears the whole table, so no record of the previous day stays in the unused
    // rows.
    if (d->cnt == 0 && d->recInfo)
        std::memset(d->recInfo, 0, sizeof(video_time_t) * QV_DAY_TABLE_CAPACITY);
    emit sendStartFirstVideo(p, d);
    // The bar and timeline change only when the answer belongs to the current tile's player; the
    // other tiles just get the start signal.
    if (currentPbLab && currentPbLab->getQVPlayer() == p) {
        ui->playBackSetting->resetPlaySpeed();
        emit sendDate(ui->playBackSetting->getCurrDate());
        int n = 0;
        video_time_t *table = const_cast<video_time_t *>(chosenTable(d, &n));
        emit sendPbIOTVideoInfo(table, n);
    }
}

// An NVR channel row has no day tables of its own: the page gives it a pair that stays with it
// (a player's own copy would be overwritten by whatever that player shows next).
void PbVideoWindows::attachTables(QVDevice *d)
{
    // operator[] adds an empty entry the first time a device is seen, so each device gets one
    // pair, allocated once and reused.
    DayTables *&tables = m_ownTables[d];
    if (!tables)
        tables = new DayTables{};
    // Only null pointers are filled, so tables that a device already has are kept.
    if (!d->recInfo)
        d->recInfo = tables->all;
    if (!d->eventRecInfo)
        d->eventRecInfo = tables->events;
}

// The channel records outlive the page (they sit in the SDK's channel tables).
void PbVideoWindows::detachTables()
{
    for (auto it = m_ownTables.begin(); it != m_ownTables.end(); ++it) {
        QVDevice *d = it.key();
        // A pointer is cleared only if it still points at the page's table, so no device is left
        // pointing at freed memory after the delete.
        if (d->recInfo == it.value()->all)
            d->recInfo = nullptr;
        if (d->eventRecInfo == it.value()->events)
            d->eventRecInfo = nullptr;
        delete it.value();
    }
    m_ownTables.clear();
}

// Starts or seeks player p to the first record of device d's day, or to a saved resume time.
// Without a usable record it stops playback and clears the timeline.
void PbVideoWindows::startFirstQVVideo(QVPlayer *p, QVDevice *d)
{
    if (!p || !d)
        return;
    qDebug() << "**************startFirstQVVideo****************" << d->cnt << p->mdevice.cnt;
    IOTLogin *session = getIotUser();
    PlayBackLabel *holder = firstTileOf(pbLabList, d);
    int count = 0;
    const video_time_t *table = chosenTable(d, &count);
    int first = 0, last = 0;
    // No records, or no span in the chosen table, means there is nothing to start.
    if (d->cnt < 1 || !pbrules::daySpan(table, count, &first, &last)) {
        // No record to start (also events only without an event record).
        if (d->videostatus != 0) {
            if (holder) {
                // With no records at all the SD link is logged out; with records but no span in
                // the chosen table, only the history play stops.
                if (d->cnt < 1)
                    session->QVplayerSDToLoginout(holder->getQVPlayer(), d);
                else
                    session->QVplayerStopHistory(holder->getQVPlayer());
                holder->setIsDefaultImage(true);
            }
            d->videostatus = 0;
        } else if (d == currentQVCamera) {
            qDebug() << " currentQVCamera->cnt <= 0";
            clearTimeline();
        }
        // The resume request is cleared on this path as well, so it does not apply to a later day.
        p->resume.restartAtTime = 0;
        return;
    }
    // An event-only device with no event records stops, even though it has other records.
    if (d->eventOnly == 1 && d->eventCnt == 0) {
        session->QVplayerStopHistory(p);
        d->videostatus = 0;
    } else if (!p->resume.restartAtTime) {
        setStartText(p, first);
        // A stopped device starts history play at the first record; a playing one just seeks,
        // keeping its session.
        if (d->videostatus == 0) {
            session->QVplayerStopHistory(p);
            qDebug() << "startSeektime" << p->recPlayInfo.startTime;
            session->QVplayerStartHistory(p, &p->recPlayInfo);
            d->videostatus = 1;
        } else {
            session->QVplayerSeek(p, p->recPlayInfo.startTime);
        }
    } else {
        // A resume restarts play at the saved time instead of the day's first record.
        setStartText(p, p->resume.time);
        session->QVplayerStopHistory(p);
        qDebug() << "startSeektime" << p->recPlayInfo.startTime;
        session->QVplayerStartHistory(p, &p->recPlayInfo);
        d->videostatus = 1;
    }
    if (d == currentQVCamera)
        emit sendCurrVideoStartEndTime(first, last);
    ui->playBackTime->resetVideoPlayTime(false);
    d->lastRecord = 0;
    // The pending seek is cleared before cloudSeekTo runs, so it is done once.
    if (p->resume.seekPending == 1) {
        // Back from the alarm clip page: on from the frame last shown.
        p->resume.seekPending = 0;
        cloudSeekTo(p, table, count, p->resume.time);
    }
    if (holder) {
        holder->setLabelPlayVideoStatus(d->videostatus == 1);
        // On a resume the tile keeps its current image span; otherwise it gets the span of the
        // table's last entry and drops the default image.
        if (!p->resume.restartAtTime) {
            emit stopSendImageUtcToLabel(table[count - 1].start, int(table[count - 1].end), holder, true);
            holder->setIsDefaultImage(false);
        }
    }
    // Reached on every started path, so a resume time serves only one start.
    p->resume.restartAtTime = 0;
}

// Seeks player p to UTC second t of its day: inside a record to t, in a gap to the next record.
void PbVideoWindows::cloudSeekTo(QVPlayer *p, const video_time_t *table, int count, quint32 t)
{
    // The loop has no break, so with several tiles on player p the last one gets the image span.
    const pbrules::SeekTarget target = pbrules::cloudSeek(table, count, t);
    PlayBackLabel *tile = nullptr;
    for (PlayBackLabel *each : qAsConst(pbLabList))
        if (each->getQVPlayer() == p)
            tile = each;
    // Only a hit in the table updates the tile and timeline; the player is seeked to target.seekTo
    // either way.
    if (target.found) {
        const video_time_t &r = table[target.index];
        emit stopSendImageUtcToLabel(r.start, int(r.end), tile, true);
        emit sendCurrVideoStartEndTime(r.start, int(r.end));
    }
    QByteArray text = pbhelpers::localStamp14(target.seekTo);
    qDebug() << "QVplayerSeek" << target.seekTo << text;
    getIotUser()->QVplayerSeek(p, text.data());
}

void PbVideoWindows::localCloudStatusChangeVoid(int index, bool local)
{
    for (PlayBackLabel *tile : qAsConst(pbLabList))
        if (int(tile->getChNo()) == index && tile != currentPbLab) {
            makeCurrent(tile);
            // The commands act on the current tile's player: the routed device must be its own.
            if (currentQVCamera != tile->getQVCameraPoint()) {
                relinkRecordAdvance(prevPbLab, currentPbLab);
                currentQVCamera = tile->getQVCameraPoint();
                if (!currentQVCamera)
                    emptyDevice();
            }
        }
    if (messageListWidget) {
        // The alarm list is shown only in cloud mode (local false) and hidden in local mode.
        messageListShowOrHide(!local);
        messageListWidget->picWidgetPlayStatusRestore();
        if (currentPbLab)
            messageListWidget->setPbQvPlayer(currentPbLab->getQVPlayer(), currentPbLab->getQVCameraPoint(),
                                             currentPbLab->getVideoIndex());
    }
    const QDate day = dayOf(ui->playBackSetting->getCurrDate());
    // Going back to local puts the alarm calendar on the bar's day and returns the cloud settings
    // to local.
    if (local) {
        emit alarmCalendar->sig_selectTimeday(day);
        ui->cloudSettingWidget->backToLocal();
    }
    // Settings stack page 0 is the local bar and page 1 the cloud bar; displayAudioSlider reads
    // the same index.
    ui->stackedSettingWidget->setCurrentIndex(local ? 0 : 1);
}
