// SD-card playback control and record search: the SD login with its disconnect handling and
// reconnect queue, the card-state check with its one retry, the two logout helpers, the month
// and day searches and the day tables.
#include "iotlogin.h"

#include "13_LoginPage/liveauth.h"
#include "config/configinfo.h"

#include <QDateTime>
#include <QDebug>
#include <QTimer>

#include <cstring>

using liveauth::resultOf;

namespace {

// Data points asked for in the card check. The literal 3 passed with them below is their count,
// and only "114" is read from the answer.
const int kCardDataPoints[] = {114, 115, 116};

QByteArray mapText(const QVMap &map, const char *key)
{
    // A missing key gives an empty array, which the card and search parsers receive as is.
    auto it = map.find(key);
    return it == map.end() ? QByteArray() : QByteArray::fromStdString(it->second);
}

void clearDayTable(QVDevice &own)
{
    // Only the recording table is zeroed; the event table is left alone. A null table is skipped.
    if (own.recInfo)
        std::memset(own.recInfo, 0, sizeof(video_time_t) * QV_DAY_TABLE_CAPACITY);
}

} // namespace

// ---- Property refresh and password decision -------------------------------------------------

void IOTLogin::QVHttpToSDreFreshDp(QVPlayer *qvplayer, QVDevice *qvcamera, int year, int month, int day)
{
    if (qvplayer)
        refreshProperties(qvplayer, [this, qvplayer, qvcamera, year, month, day] {
            // The player and camera pointers are captured raw, and the auth check runs only once
            // the properties have been refreshed.
            emit toQVplayerSDNeedAuthSignal(qvcamera, qvplayer, year, month, day);
        });
}

void IOTLogin::QVplayerSDNeedAuth(QVDevice *qvcamera, QVPlayer *qvplayer, int year, int month, int day)
{
    // Passing the current count makes the count check in QVplayerToSDLive pass for this request.
    if (qvplayer && prepareLoginData(qvplayer))
        QVplayerToSDLive(qvplayer->sessionCount, qvcamera, qvplayer, year, month, day);
}

// ---- SD login -------------------------------------------------------------------------------

void IOTLogin::QVplayerToSDLive(int count, QVDevice *qvcamera, QVPlayer *qvplayer, int year, int month, int day)
{
    // A count that no longer matches means a newer request or a logout has come since, and the
    // call is dropped. This is how queued reconnects become stale.
    if (!qvplayer || !qvcamera || count != qvplayer->sessionCount)
        return;
    qDebug() << "QVplayerToSDLive";
    emit RegisterStatusCallbackAgainSignal(qvplayer);
    // The mask reset and count bump happen even when no login follows, so month and day searches
    // begun under the old count drop their answers.
    sdMonthMask[qvplayer] = 0;
    ++qvplayer->sessionCount;
    // State 1 (logged in) or a login already in flight means no second login. The count has still
    // moved on.
    if (qvplayer->mdevice.deviceLoginState == 1 || qvplayer->loginPending)
        return;
    qvplayer->loginPending = 1;
    // Both callbacks compare against this attempt token, so answers to a login that was ended by
    // endSdBinding are ignored.
    const quint32 attempt = nextAttempt(qvplayer);
    qvplayer->login(qvplayer->loginData,
        [this, qvplayer, qvcamera, attempt, year, month, day](QVMap answer) {
            // A logout or rebind since the request makes this answer someone else's.
            if (!attemptIsCurrent(qvplayer, attempt)) {
                qDebug() << "QVplayerToSDLive: answer of an earlier login dropped";
                return;
            }
            QVDevice &own = qvplayer->mdevice;
            qvplayer->loginPending = 0;
            const int code = resultOf(answer);
            kes_print_log(2, "qvsdk-jni", "QVplayerToSDLive login result:%d", code);
            // Negative codes mark the session failed (sdStatus 2). Only -18 also raises the
            // password-error message.
            if (code < 0) {
                if (code == -18)
                    emit iotuserQVHttpLoginFall(tr("密码错误"));
                qvplayer->sdStatus = 2;
                return;
            }
            // This must be read before deviceLoginState is overwritten with 1 below. It is true
            // when the device demanded a password.
            const bool requiredPassword = own.deviceLoginState == 2
                                          || (own.deviceLoginState == 0 && own.needAuth == 1);
            qvplayer->sdStatus = 0;
            own.deviceLoginState = 1;
            emit qvplayerSDLoginSuccessToLab(qvcamera->snNum, 0);
            std::memcpy(qvcamera->devPassword, own.devPassword, sizeof own.devPassword);
            // Only a non-empty password is saved. The password-update signal fires only when this
            // login needed one.
            if (own.devPassword[0]) {
                liveauth::savePassword(ConfigInfo::GetInstance(), own.snNum, qvplayer->nvrSnNum,
                                       QByteArray(own.devPassword));
                if (requiredPassword)
                    emit deviceNumVecUpdatePassword(qvplayer);
            }
            emit qvplayerSDLoginEnd(qvcamera, qvplayer, year, month, day);
            kes_print_log(2, "qvsdk-jni", "QVplayerToSDLive login result:%d", code);
        },
        [this, qvplayer, qvcamera, attempt](int status) {
            // Disconnect handler. A disconnect while videostatus is 0 only marks sdStatus 3.
            // Otherwise only a session in status 0 reconnects, and setting status 1 stops a second
            // disconnect from queueing another reconnect.
            if (!attemptIsCurrent(qvplayer, attempt))
                return;
            qDebug() << "QVplayerToSDReconnect触发自动重连" << status;
            // The reconnect targets the day in pbDay, read as seconds since the epoch and
            // converted to a local date.
            const QDate date = QDateTime::fromSecsSinceEpoch(qvcamera->pbDay).date();
            if (qvcamera->videostatus == 0) {
                qDebug() << "QVplayerToSDReconnect触发自动重连 p2p_sding";
                qvplayer->sdStatus = 3;
                return;
            }
            if (qvplayer->sdStatus != 0)
                return;
            // The player's current count: a second login request for the same binding may
            // have advanced it since this login started.
            const int current = qvplayer->sessionCount;
            QVplayerLiveToLoginout(current, qvplayer, nullptr);
            qvplayer->sdStatus = 1;
            qDebug() << "QVplayerToSDReconnect触发自动重连" << date.year() << date.month() << date.day();
            emit QVplayerSDToReconnect(current, qvcamera, qvplayer, date.year(), date.month(), date.day());
        });
}

void IOTLogin::QVplayerSDToReconnectToDo(int count, QVDevice *qvcamera, QVPlayer *qvplayer, int year,
                                         int month, int day)
{
    qDebug() << "QVplayerSDToReconnectToDo";
    // Every request is queued, and the timer restarts on each one. A burst of disconnects is
    // therefore drained kReconnectDelayMs after the last.
    sdReconnectList.append({count, qvcamera, qvplayer, year, month, day});
    sdReconnectTimer->stop();
    sdReconnectTimer->start(kReconnectDelayMs);
}

void IOTLogin::QVplayerSDToReconnectTimeToDo()
{
    qDebug() << "QVplayerSDToReconnectTimeToDo";
    // The whole queue is drained in order, and each entry passes QVplayerToSDLive's count check.
    // Two entries with count 5 for one player: the first bumps the count to 6, so the second is
    // dropped.
    for (int index = 0; !sdReconnectList.isEmpty(); ++index) {
        const SdReconnect r = sdReconnectList.takeFirst();
        qDebug() << "QVplayerSDToReconnectTimeToDo" << index << r.controlIndex << r.year << r.month << r.day;
        QVplayerToSDLive(r.controlIndex, r.device, r.player, r.year, r.month, r.day);
    }
}

// ---- Logout helpers -------------------------------------------------------------------------

// Both helpers end the binding: the count moves on, so answers and searches of the old one drop.
void IOTLogin::endSdBinding(QVPlayer *qvplayer, bool forgetLogin, ResultCodeCallBack continuation)
{
    // Ordering matters: the count and attempt advance before logout is sent, so any login, search
    // or card answer still in flight is discarded. pbBusy clears only once logout answers, and the
    // continuation always gets 0.
    qvplayer->loginPending = 0;
    qvplayer->sdStatus = -1;
    if (forgetLogin)
        qvplayer->mdevice.deviceLoginState = 0;
    qvplayer->mdevice.needAuth = 0;
    ++qvplayer->sessionCount;
    nextAttempt(qvplayer);
    qvplayer->logout([qvplayer, continuation](QVMap) {
        qvplayer->mdevice.pbBusy = 0;
        if (continuation)
            continuation(0);
    });
}

void IOTLogin::QVplayerSDToLoginoutAndLogin(QVPlayer *qvplayer, QVDevice *qvcamera, ResultCodeCallBack &callback)
{
    Q_UNUSED(qvcamera);
    // Forgetting the login state makes the next QVplayerToSDLive log in again instead of returning
    // early.
    if (qvplayer)
        endSdBinding(qvplayer, true, callback);
}

void IOTLogin::QVplayerSDToLoginout(QVPlayer *qvplayer, QVDevice *qvcamera)
{
    Q_UNUSED(qvcamera);
    // deviceLoginState is kept. A later QVplayerToSDLive with state 1 returns without logging in.
    if (qvplayer)
        endSdBinding(qvplayer, false, nullptr);
}

// ---- Card state -----------------------------------------------------------------------------

void IOTLogin::HttpToGetSD(QVDevice *qvcamera, QVPlayer *qvplayer, int year, int month, int day)
{
    qDebug() << "HttpToGetSD";
    if (!qvplayer || !qvcamera)
        return;
    // When an NVR serial is set, the card check is skipped and success is reported at once with
    // the current count.
    if (qvplayer->nvrSnNum[0]) {
        emit qvplayerSDLoginSuccess(qvplayer->sessionCount, qvcamera, qvplayer, year, month, day);
        return;
    }
    readCardState(false, qvcamera, qvplayer, year, month, day);
}

void IOTLogin::HttpToGetSDAgain(QVDevice *qvcamera, QVPlayer *qvplayer, int year, int month, int day)
{
    if (qvplayer && qvcamera)
        readCardState(true, qvcamera, qvplayer, year, month, day);
}

// The first check may be retried once; the retry itself never is.
void IOTLogin::readCardState(bool retry, QVDevice *qvcamera, QVPlayer *qvplayer, int year, int month, int day)
{
    // Count and attempt are captured now. An answer arriving after either moved is dropped, so a
    // logout during the check silences it.
    const int count = qvplayer->sessionCount;
    const quint32 attempt = playerLoginAttempt.value(qvplayer);
    getQVHttpReqInterface()->getIoTDeviceConfig(qvcamera->snNum, kCardDataPoints, 3, 0, qvplayer->channel,
        [this, retry, qvcamera, qvplayer, year, month, day, count, attempt](int, QVMap map) {
            if (!attemptIsCurrent(qvplayer, attempt) || count != qvplayer->sessionCount)
                return;
            const QByteArray value = mapText(map, "114");
            qDebug() << "HttpToGetSD getIoTDeviceConfig" << value;
            sdCardAnswer(value, retry, qvcamera, qvplayer, year, month, day);
        });
}

void IOTLogin::sdCardAnswer(const QByteArray &value, bool retry, QVDevice *qvcamera, QVPlayer *qvplayer,
                            int year, int month, int day)
{
    // A usable card reports success. Any other state reports the failure code, and a busy card on
    // the first try asks for one more check through toGetSDStatus. The retry passes retry=true, so
    // a second busy answer ends there.
    const sdrecords::CardState state = sdrecords::cardState(value);
    if (state == sdrecords::CardState::Usable) {
        emit qvplayerSDLoginSuccess(qvplayer->sessionCount, qvcamera, qvplayer, year, month, day);
        return;
    }
    emit qvplayerSDLoginFailed(qvplayer->mdevice.snNum, sdrecords::failureCode(state));
    if (state == sdrecords::CardState::Busy && !retry)
        emit toGetSDStatus(qvcamera, qvplayer, year, month, day);
}

void IOTLogin::armSdStatusRetry(QVDevice *qvcamera, QVPlayer *qvplayer, int year, int month, int day)
{
    // The timer is owned by this object and tracked in sdStatusRetries until it fires, when it
    // removes itself and is deleted later. The recheck runs only if no logout or new login changed
    // the attempt meanwhile.
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    sdStatusRetries.insert(timer, qvcamera);
    const quint32 attempt = playerLoginAttempt.value(qvplayer);
    connect(timer, &QTimer::timeout, this, [this, timer, qvcamera, qvplayer, year, month, day, attempt] {
        sdStatusRetries.remove(timer);
        timer->deleteLater();
        if (attemptIsCurrent(qvplayer, attempt))
            HttpToGetSDAgain(qvcamera, qvplayer, year, month, day);
    });
    timer->start(kSdStatusRetryMs);
}

// ---- Month search ---------------------------------------------------------------------------

void IOTLogin::QVplayerToGetMonth(int count, QVDevice *qvcamera, QVPlayer *qvplayer, int year, int month, int day)
{
    if (!qvplayer || !qvcamera || count != qvplayer->sessionCount)
        return;
    // The mask is cleared before searching, so a failed parse later announces 0 unless something
    // set it since.
    sdMonthMask[qvplayer] = 0;
    qvplayer->search_sd_month(year, month, qvplayer->channel,
        [this, count, qvcamera, qvplayer, year, month, day](QVMap answer) {
            const QByteArray params = mapText(answer, "params");
            // The answer is logged before the count check, so stale answers still appear in the
            // log.
            kes_print_log(2, "qvsdk-jni", "[HVideoWidget] search_sd_month: %s [%s:%d:%s]\n",
                          params.constData(), "iotlogin_sd.cpp", __LINE__, "QVplayerToGetMonth");
            if (count != qvplayer->sessionCount)
                return;
            // The text is heap-copied because the receiver frees it with delete[]. An empty
            // fallback guarantees it always gets something it can free.
            char *text = qstrdup(params.constData());
            if (!text)
                text = qstrdup("");
            // The receiver owns the text; with none connected it is freed here.
            if (receivers(SIGNAL(searchSdMonthData(char *, int, QVDevice *, QVPlayer *, int, int, int))) == 0) {
                delete[] text;
                return;
            }
            emit searchSdMonthData(text, count, qvcamera, qvplayer, year, month, day);
        });
}

void IOTLogin::announceEmptyDay(int count, QVDevice *qvcamera, QVPlayer *qvplayer, int month, int day,
                                uint32_t mask, int year)
{
    qvplayer->mdevice.cnt = 0;
    qvplayer->mdevice.eventCnt = 0;
    clearDayTable(qvplayer->mdevice);
    emit getMonthMaskSuccess(int(mask), month, year);
    emit getRecinfo(count, qvplayer, qvcamera, month, day);
}

void IOTLogin::QVplayerToMonthDataAnalysis(char *data, int count, QVDevice *qvcamera, QVPlayer *qvplayer,
                                           int year, int month, int day)
{
    // The text is copied and freed at once, so no return path below leaks the buffer handed over
    // by searchSdMonthData.
    const QByteArray text(data);
    delete[] data;
    if (!qvplayer || !qvcamera || count != qvplayer->sessionCount)
        return;
    const sdrecords::MonthAnswer answer = sdrecords::parseMonth(text);
    // An unreadable month answer is announced like a day without recordings, using whatever mask
    // sdMonthMask holds, while the camera's mask becomes 0.
    if (!answer.ok) {
        qvplayer->mdevice.cnt = 0;
        qvplayer->mdevice.eventCnt = 0;
        emit getMonthMaskSuccess(int(sdMonthMask.value(qvplayer)), month, year);
        qvcamera->monthMask = 0;
        clearDayTable(qvplayer->mdevice);
        emit getRecinfo(count, qvplayer, qvcamera, month, day);
        return;
    }
    sdrecords::MonthRecord &record = sdMonthRecords[qvplayer];
    // A record left over from another year or month is reset, so day texts from that month never
    // mix in.
    if (record.year != year || record.month != month) {
        record = sdrecords::MonthRecord();
        record.year = year;
        record.month = month;
    }
    std::memcpy(record.dayFlag, answer.dayFlag, sizeof record.dayFlag);
    sdMonthMask[qvplayer] = answer.mask;
    qvcamera->monthMask = answer.mask;
    freerecinfo(qvplayer, month, day);
    // Day search runs only for a day in 1..31 whose flag is 1. For day 15 with dayFlag[14] equal
    // to 0, the empty day is announced and no search is sent.
    if (day < 1 || day > 31 || record.dayFlag[day - 1] != 1) {
        announceEmptyDay(count, qvcamera, qvplayer, month, day, qvcamera->monthMask, year);
        return;
    }
    QVplayerToGetDay(count, qvcamera, qvplayer, year, month, day);
}

void IOTLogin::freerecinfo(QVPlayer *qvplayer, int month, int day)
{
    auto it = sdMonthRecords.find(qvplayer);
    // Only the month is compared, not the year. A day outside 1..31 is ignored.
    if (it == sdMonthRecords.end() || it->month != month || day < 1 || day > 31)
        return;
    it->startTexts[day - 1].clear();
    it->endTexts[day - 1].clear();
}

const sdrecords::MonthRecord *IOTLogin::sdMonthRecordOf(QVPlayer *qvplayer) const
{
    auto it = sdMonthRecords.constFind(qvplayer);
    return it == sdMonthRecords.constEnd() ? nullptr : &it.value();
}

// ---- Day search -----------------------------------------------------------------------------

void IOTLogin::QVplayerToGetDay(int count, QVDevice *qvcamera, QVPlayer *qvplayer, int year, int month, int day)
{
    // The count is checked before the request and again when the answer arrives, so a logout in
    // between drops it.
    if (!qvplayer || count != qvplayer->sessionCount)
        return;
    qvplayer->search_sd_day(year, month, day, qvplayer->channel,
        [this, count, qvcamera, qvplayer, year, month, day](QVMap answer) {
            const QByteArray params = mapText(answer, "params");
            kes_print_log(2, "qvsdk-jni", "[HVideoWidget] search_sd_day: %s [%s:%d:%s]\n",
                          params.constData(), "iotlogin_sd.cpp", __LINE__, "QVplayerToGetDay");
            if (count != qvplayer->sessionCount)
                return;
            // Each search hands its own copy down the chain; it lives until the chain has run.
            emit searchSdDayData(params.constData(), count, qvcamera, qvplayer, year, month, day);
        });
}

void IOTLogin::QVplayerToDayDataAnalysis(const char *data, int count, QVDevice *qvcamera, QVPlayer *qvplayer,
                                         int year, int month, int day)
{
    if (!qvcamera)
        return;
    // Devices that check_is_evt accepts take the v2 chain; all others take v1.
    if (getQVHttpReqInterface()->check_is_evt(qvcamera->snNum))
        emit searchSdDaySuccess_v2(data, count, qvcamera, qvplayer, year, month, day);
    else
        emit searchSdDaySuccess_v1(data, count, qvcamera, qvplayer, year, month, day);
}

void IOTLogin::getIotTodayTime_v1(const char *data, int count, QVDevice *qvcamera, QVPlayer *qvplayer,
                                  int year, int month, int day)
{
    getIotTodayTime(1, data, count, qvcamera, qvplayer, year, month, day);
}

void IOTLogin::getIotTodayTime_v2(const char *data, int count, QVDevice *qvcamera, QVPlayer *qvplayer,
                                  int year, int month, int day)
{
    getIotTodayTime(2, data, count, qvcamera, qvplayer, year, month, day);
}

void IOTLogin::getIotTodayTime(int version, const char *data, int count, QVDevice *qvcamera,
                               QVPlayer *qvplayer, int year, int month, int day)
{
    if (!qvcamera || !qvplayer)
        return;
    // The day text is copied because the incoming pointer lives only while the signal chain runs,
    // and this HTTP answer comes later.
    const QByteArray dayText(data);
    const quint32 attempt = playerLoginAttempt.value(qvplayer);
    auto answered = [this, version, dayText, count, qvcamera, qvplayer, year, month, day, attempt](int,
                                                                                               const std::string &text) {
        // Stale answers are dropped. The emitted pointer comes from this lambda's own copy and is
        // valid only during the emit.
        if (!attemptIsCurrent(qvplayer, attempt) || count != qvplayer->sessionCount)
            return;
        const QString events = QString::fromUtf8(text.data(), int(text.size()));
        if (version == 2)
            emit getIotTodayTimeData_v2(events, dayText.constData(), count, qvcamera, qvplayer, year, month, day);
        else
            emit getIotTodayTimeData_v1(events, dayText.constData(), count, qvcamera, qvplayer, year, month, day);
    };
    QVHttpReq *http = getQVHttpReqInterface();
    if (version == 2)
        http->getIotTodayTime_v2(qvcamera->deviceId, qvplayer->channel, year, month, day, answered);
    else
        http->getIotTodayTime_v1(qvcamera->deviceId, qvplayer->channel, year, month, day, answered);
}

void IOTLogin::getIotTodayTimeDataAnalysis_v1(QString text, const char *data, int count, QVDevice *qvcamera,
                                              QVPlayer *qvplayer, int year, int month, int day)
{
    dayDataAnalysis(1, text, data, count, qvcamera, qvplayer, year, month, day);
}

void IOTLogin::getIotTodayTimeDataAnalysis_v2(QString text, const char *data, int count, QVDevice *qvcamera,
                                              QVPlayer *qvplayer, int year, int month, int day)
{
    dayDataAnalysis(2, text, data, count, qvcamera, qvplayer, year, month, day);
}

void IOTLogin::dayDataAnalysis(int version, const QString &text, const char *data, int count,
                               QVDevice *qvcamera, QVPlayer *qvplayer, int year, int month, int day)
{
    if (!qvcamera || !qvplayer || count != qvplayer->sessionCount)
        return;
    const sdrecords::DayAnswer answer = sdrecords::parseDay(QByteArray(data), year, month, day);
    REC_PLAY_INFO &info = qvplayer->recPlayInfo;
    // An empty span list and an unparsable answer both become an empty day. Only the unparsable
    // case also clears opt3.
    if (!answer.ok || answer.spans.isEmpty()) {
        // Not JSON, empty, or nothing readable: announced like a day without recordings.
        if (!answer.ok)
            info.opt3 = 0;
        announceEmptyDay(count, qvcamera, qvplayer, month, day, qvcamera->monthMask, year);
        return;
    }
    if (answer.skipped)
        qDebug() << "search_sd_day: unreadable items skipped" << answer.skipped;

    // All playback fields are reset before the first span is copied in, so nothing from a previous
    // day survives.
    std::memset(info.startTime, 0, sizeof info.startTime);
    std::memset(info.endTime, 0, sizeof info.endTime);
    info.opt1 = info.opt2 = info.opt3 = 0;
    info.year = year;
    info.month = month;
    info.day = day;
    info.channel = qvplayer->channel;

    sdrecords::MonthRecord &record = sdMonthRecords[qvplayer];
    if (record.year != year || record.month != month) {
        record = sdrecords::MonthRecord();
        record.year = year;
        record.month = month;
    }
    // The day's text lists are rebuilt from scratch. For a day outside 1..31 they are skipped, but
    // the tables below are still filled.
    if (day >= 1 && day <= 31) {
        record.startTexts[day - 1].clear();
        record.endTexts[day - 1].clear();
        for (const sdrecords::Span &span : answer.spans) {
            record.startTexts[day - 1].append(span.start);
            record.endTexts[day - 1].append(span.end);
            if (version == 1)
                kes_print_log(2, "qvsdk-jni", "[HVideoWidget]addEvent %s %s [%s:%d:%s]\n", span.start.constData(),
                              span.end.constData(), "iotlogin_sd.cpp", __LINE__, "getIotTodayTimeDataAnalysis_v1");
        }
    }

    QVDevice &own = qvplayer->mdevice;
    // Tables are filled only when both buffers exist. Otherwise cnt and eventCnt keep their
    // earlier values.
    if (own.recInfo && own.eventRecInfo) {
        const sdrecords::DayTables tables = sdrecords::fillDayTables(answer.spans, sdrecords::eventTimes(text),
                                                                     own.recInfo, own.eventRecInfo);
        own.cnt = tables.cnt;
        own.eventCnt = tables.eventCnt;
    }
    // At most sizeof(startTime)-1 bytes are copied, and the memset above leaves the last byte
    // zero, so the start text stays terminated.
    std::memcpy(info.startTime, answer.spans.first().start.constData(),
                size_t(qMin(answer.spans.first().start.size(), int(sizeof info.startTime) - 1)));

    // The mask announced is the one stored from this player's month answer.
    const uint32_t mask = sdMonthMask.value(qvplayer);
    emit getMonthMaskSuccess(int(mask), month, year);
    qvcamera->monthMask = mask;
    emit getRecinfo(count, qvplayer, qvcamera, month, day);
}
