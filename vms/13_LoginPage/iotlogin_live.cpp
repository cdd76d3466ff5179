// Cloud live control: logging a tile's player out and in, the access-password decision,
// live starts and the automatic reconnect.
#include "iotlogin.h"

#include "13_LoginPage/authlogin.h"
#include "13_LoginPage/liveauth.h"
#include "config/configinfo.h"

#include <QDebug>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <cstring>

using liveauth::resultOf;

namespace {

// Categories 0 to 4 and 6 take the camera path in liveLoginAnswer: the working password is saved
// and the live mode is derived from the chosen stream and AOV support. Category 5 or 7 fits
// neither this nor channelBranch, so a login that succeeds for it sets the login state to 1 but
// starts no live.
bool cameraBranch(int category)
{
    return (category >= 0 && category <= 4) || category == 6;
}

// Categories 8 and 9 take the channel path: no password is saved, and the stream choice may also
// ask for a day/night status update.
bool channelBranch(int category)
{
    return category == 8 || category == 9;
}

// Takes the entries `match` picks out of both reconnect queues.
template <typename Live, typename Sd, typename Match>
void dropReconnects(Live &live, Sd &sd, Match match)
{
    // remove_if moves the kept entries forward in their old order and erase cuts off the tail; the
    // same predicate runs on both queues, so it must accept both entry types.
    live.erase(std::remove_if(live.begin(), live.end(), match), live.end());
    sd.erase(std::remove_if(sd.begin(), sd.end(), match), sd.end());
}

} // namespace

// All of these connections stay up for the session's lifetime. Each reconnect timer's timeout
// flushes its queue, and the prompt's results feed straight back into the live and SD logins.
void IOTLogin::connectPlayerRoads()
{
    authLogin *prompt = getAuthLogin();
    connect(prompt, &authLogin::authLoginResult, this, &IOTLogin::QVplayerToLive);
    connect(prompt, &authLogin::authSDLoginResult, this, &IOTLogin::QVplayerToSDLive);
    connect(this, &IOTLogin::QVplayerLiveToReconnect, this, &IOTLogin::QVplayerLiveToReconnectToDo);
    connect(liveReconnectTimer, &QTimer::timeout, this, &IOTLogin::QVplayerLiveToReconnectTimeToDo);
    connect(this, &IOTLogin::QVplayerSDToReconnect, this, &IOTLogin::QVplayerSDToReconnectToDo);
    connect(sdReconnectTimer, &QTimer::timeout, this, &IOTLogin::QVplayerSDToReconnectTimeToDo);
    connect(this, &IOTLogin::toQVplayerSDNeedAuthSignal, this, &IOTLogin::QVplayerSDNeedAuth);
    connect(this, &IOTLogin::toQVplayerLiveNeedAuthSignal, this, &IOTLogin::QVplayerLiveNeedAuth);
    connect(this, &IOTLogin::toGetSDStatus, this, &IOTLogin::armSdStatusRetry);
    connect(this, &IOTLogin::updateToDeleteQVDevice, this, &IOTLogin::forgetQueuedDevice);
}

// ---- Logout ---------------------------------------------------------------------------------

void IOTLogin::QVplayerLiveToLoginoutAndLogin(int count, QVPlayer *qvplayer, QVDevice *qvcamera,
                                              ResultCodeCallBack callback)
{
    Q_UNUSED(qvcamera);
    // A logout asked for under an earlier session count is ignored, so a request that arrives
    // after the tile has already logged in again cannot tear the new session down.
    if (!qvplayer || count != qvplayer->sessionCount)
        return;
    qDebug() << "QVplayerLiveToLoginout";
    // The three flags are cleared before the SDK logout. Otherwise a login pending, a login state
    // of 1 or a running reconnect would still block the next QVplayerToLive or stop its failure
    // callback from arming a reconnect.
    qvplayer->loginPending = 0;
    qvplayer->reconnectState = 0;
    qvplayer->mdevice.deviceLoginState = 0;
    // The player's attempt moves on before the logout, so any login, live or property answer still
    // outstanding for it fails attemptIsCurrent and is dropped.
    nextAttempt(qvplayer);
    // liveBusy is cleared only when the SDK answers the logout, and the caller's callback always
    // gets 0, whatever that answer holds.
    qvplayer->logout([qvplayer, callback](QVMap) {
        qvplayer->mdevice.liveBusy = 0;
        if (callback)
            callback(0);
    });
}

void IOTLogin::QVplayerLiveToLoginout(int count, QVPlayer *qvplayer, QVDevice *qvcamera)
{
    QVplayerLiveToLoginoutAndLogin(count, qvplayer, qvcamera, nullptr);
}

// ---- Password decision ----------------------------------------------------------------------

// Refreshes the device's cloud properties; whatever the answer, `answered` runs, unless the
// player has logged out or gone since.
void IOTLogin::refreshProperties(QVPlayer *qvplayer, std::function<void()> answered)
{
    QVHttpReq *http = getQVHttpReqInterface();
    // The attempt is read here, not advanced. A logout or a new login before the answer arrives
    // moves it on, so `answered` is then skipped.
    const quint32 attempt = playerLoginAttempt.value(qvplayer);
    auto done = [this, qvplayer, attempt, answered](int, QVMap) {
        if (attemptIsCurrent(qvplayer, attempt))
            answered();
    };
    // A channel behind an NVR (nvrSnNum not empty) is asked for by the NVR serial and channel
    // number; a standalone device is asked for by its own serial.
    if (qvplayer->nvrSnNum[0])
        http->getiotChanProperty(qvplayer->nvrSnNum, qvplayer->mdevice.deviceName, qvplayer->channel,
                                 qvplayer->mdevice.deviceType, done);
    else
        http->getiotProperty(qvplayer->mdevice.snNum, qvplayer->mdevice.deviceName,
                             qvplayer->mdevice.deviceType, done);
}

void IOTLogin::QVHttpToLiveRefreshDp(QVPlayer *qvplayer, QVDevice *qvcamera)
{
    // The chain runs from the property refresh to toQVplayerLiveNeedAuthSignal, then
    // QVplayerLiveNeedAuth and prepareLoginData, and ends in QVplayerToLive once the login data is
    // ready.
    if (qvplayer)
        refreshProperties(qvplayer, [this, qvplayer, qvcamera] { emit toQVplayerLiveNeedAuthSignal(qvplayer, qvcamera); });
}

bool IOTLogin::prepareLoginData(QVPlayer *qvplayer)
{
    // The login data is first built without a password, only to learn whether the device needs
    // one.
    qvplayer->get_login_data("");
    const bool needed = liveauth::needsPassword(qvplayer->loginData);
    qvplayer->mdevice.needAuth = needed ? 1 : 0;
    if (!needed)
        return true;
    // Returning false means the caller starts no login. That happens when the device is already
    // logged in (state 1) and, below, when no saved password exists or setDevPassword refuses it.
    if (qvplayer->mdevice.deviceLoginState == 1)
        return false;
    // The saved password is looked up by the device serial in the configured device records.
    const QByteArray saved = liveauth::savedPassword(ConfigInfo::GetInstance()->getDeviceNumVec(),
                                                     qvplayer->mdevice.snNum);
    if (saved.isEmpty() || !liveauth::setDevPassword(qvplayer->mdevice, saved))
        return false;
    // The login data is rebuilt with the password now held in mdevice.devPassword.
    qvplayer->get_login_data(qvplayer->mdevice.devPassword);
    return true;
}

void IOTLogin::QVplayerLiveNeedAuth(QVPlayer *qvplayer, QVDevice *qvcamera)
{
    if (qvplayer && prepareLoginData(qvplayer))
        QVplayerToLive(qvplayer, qvcamera);
}

// ---- Login ----------------------------------------------------------------------------------

void IOTLogin::QVplayerToLive(QVPlayer *qvplayer, QVDevice *qvcamera)
{
    if (!qvplayer)
        return;
    // The login data may carry a digest of the password: only whether one is needed is logged.
    qDebug() << "QVplayerToLive" << "auth" << liveauth::needsPassword(qvplayer->loginData);
    // This is emitted before the guards, so the status callback is registered again even when this
    // call starts no login.
    emit RegisterStatusCallbackAgainSignal(qvplayer);
    // No login starts when the player is already logged in, when there is no tile device, when a
    // login is already pending, or when the tile's liveInUse is anything but 1.
    if (qvplayer->mdevice.deviceLoginState == 1 || !qvcamera || qvplayer->loginPending
        || qvcamera->liveInUse != 1)
        return;
    // Setting loginPending before login makes a second call that comes before the answer return at
    // the guard above; liveLoginAnswer or a logout clears it again.
    qvplayer->loginPending = 1;
    const quint32 attempt = nextAttempt(qvplayer);
    qvplayer->login(qvplayer->loginData,
        [this, qvplayer, qvcamera, attempt](QVMap answer) {
            if (!attemptIsCurrent(qvplayer, attempt)) {
                qDebug() << "QVplayerToLive: answer of an earlier login dropped";
                return;
            }
            liveLoginAnswer(qvplayer, qvcamera, answer, false);
        },
        [this, qvplayer, qvcamera, attempt](int) {
            // The second callback arms at most one automatic reconnect. It does nothing for a
            // stale attempt, a sleeping tile or a player whose reconnectState is already non-zero.
            if (!attemptIsCurrent(qvplayer, attempt) || qvcamera->liveSleeping
                || qvplayer->reconnectState != 0)
                return;
            qDebug() << "QVplayerToLiveReconnect触发自动重连1" << qvplayer->reconnectState;
            // The logout resets reconnectState to 0 and advances the attempt, so the state must be
            // set to 1 after it. The queued retry then reaches QVplayerToLive through the
            // reconnect timer.
            QVplayerLiveToLoginout(qvplayer->sessionCount, qvplayer, qvcamera);
            qvplayer->reconnectState = 1;
            qDebug() << "QVplayerToLiveReconnect触发自动重连1" << qvplayer->reconnectState;
            emit QVplayerLiveToReconnect(qvplayer, qvcamera);
        });
}

void IOTLogin::liveLoginAnswer(QVPlayer *qvplayer, QVDevice *qvcamera, const QVMap &answer, bool wake)
{
    // The pending flag is cleared for every result, so a later QVplayerToLive is not blocked by an
    // answered login.
    qvplayer->loginPending = 0;
    const int result = resultOf(answer);
    QVDevice &own = qvplayer->mdevice;
    // A negative result is a failure. If it came from an automatic reconnect (state 1), the state
    // becomes 2 and nothing is reported; the failure callback arms reconnects only at state 0, so
    // no further retry starts from it.
    if (result < 0) {
        if (qvplayer->reconnectState == 1) {
            qvplayer->reconnectState = 2;
            return;
        }
        // When a device that needs a password refuses a non-empty one, the tile's copy is wiped
        // and the state becomes 2. The next successful login then counts as a new password at the
        // line that sets newPassword.
        if (own.needAuth == 1 && own.devPassword[0]) {
            if (qvcamera)
                std::memset(qvcamera->devPassword, 0, sizeof qvcamera->devPassword);
            own.deviceLoginState = 2;
        }
        kes_print_log(2, "qvsdk-jni", "m_logindata_bps2:%d", result);
        // The password-error text appears only for a live login; a dormant wake (wake true)
        // reports the failure signal alone.
        if (result == -18 && !wake)
            emit iotuserQVHttpLoginFall(tr("密码错误"));
        emit qvplayerLiveLoginFail(own.snNum, result);
        return;
    }

    // A login counts as a new password after a refused one (state 2), or on a first login (state
    // 0) of a device that needs a password. For example, state 2 followed by success emits
    // deviceNumVecUpdatePassword on the camera path.
    const bool newPassword = own.deviceLoginState == 2 || (own.deviceLoginState == 0 && own.needAuth == 1);
    own.deviceLoginState = 1;
    if (qvcamera)
        std::memcpy(qvcamera->devPassword, own.devPassword, sizeof own.devPassword);

    QVHttpReq *http = getQVHttpReqInterface();
    if (cameraBranch(own.category)) {
        qvplayer->reconnectState = 0;
        if (own.devPassword[0]) {
            // The password is saved only on the camera path and only when it is not empty, keyed
            // by the device serial together with the NVR serial.
            liveauth::savePassword(ConfigInfo::GetInstance(), own.snNum, qvplayer->nvrSnNum,
                                   QByteArray(own.devPassword));
            if (newPassword || wake)
                emit deviceNumVecUpdatePassword(qvplayer);
        }
        const QVMap caps = http->getDeviceCapMapFromCache(own.snNum);
        kes_print_log(2, "qvsdk-jni", "m_logindata_bps2:%s",
                      caps.count("bps2") ? caps.at("bps2").c_str() : "");
        // The stream comes from the device's cached capabilities, with the current streamId passed
        // in alongside.
        own.streamId = liveauth::chooseStream(caps, own.streamId);
        QVplayerToStartLive(qvplayer, qvcamera, liveauth::liveMode(own.streamId, qvplayer->getSupportAov()));
    } else if (channelBranch(own.category)) {
        qvplayer->reconnectState = 0;
        const QVMap caps = http->getDeviceCapMapFromCache(own.snNum);
        kes_print_log(2, "qvsdk-jni", "m_logindata_bps2:%s",
                      caps.count("bps2") ? caps.at("bps2").c_str() : "");
        bool considered = false;
        // When chooseStream reports through `considered`, the day/night status of this player is
        // asked for as well.
        own.streamId = liveauth::chooseStream(caps, own.streamId, &considered);
        if (considered)
            emit toChangeLiveDayAndNightStatus(qvplayer);
        QVplayerToStartLive(qvplayer, qvcamera, own.streamId);
    }
}

// ---- Live video -----------------------------------------------------------------------------

void IOTLogin::QVplayerToStartLive(QVPlayer *qvplayer, QVDevice *qvcamera, int mode)
{
    if (!qvplayer)
        return;
    QVHttpReq *http = getQVHttpReqInterface();
    // check_is_msc gives the lens count. A count below 2 starts a single live; 2 or more starts a
    // multi-lens live over the view ids.
    const int lenses = http->check_is_msc(qvplayer->mdevice.snNum);
    // The attempt is read, not moved on, so a logout between the start and its answer makes the
    // answer be dropped.
    const quint32 attempt = playerLoginAttempt.value(qvplayer);
    auto answered = [this, qvplayer, attempt, lenses](QVMap answer) {
        if (!attemptIsCurrent(qvplayer, attempt))
            return;
        qDebug() << " is_mute" << (qvplayer->mdevice.is_mute == 1 ? "true" : "false");
        // Mute is applied again after each live-start answer, because the device is flagged muted.
        if (qvplayer->mdevice.is_mute == 1)
            qvplayer->setmute(true, [](QVMap) {});
        const int result = resultOf(answer);
        if (result < 0) {
            emit qvplayerLiveLoginFail(qvplayer->mdevice.snNum, result);
            qDebug() << (lenses < 2 ? " startlive false" : " startMultiLive false");
        }
    };
    if (lenses < 2) {
        qvplayer->startLive(qvplayer->channel, mode, answered, [](int) {});
        return;
    }
    // The view ids are looked up by the tile device's serial when there is a tile, else by the
    // player's own. A null result is reported as failure -1, and no live starts.
    int *ids = http->get_v_id(qvcamera ? qvcamera->snNum : qvplayer->mdevice.snNum);
    if (!ids) {
        emit qvplayerLiveLoginFail(qvplayer->mdevice.snNum, -1);
        return;
    }
    qvplayer->startMultiLive(qvplayer->channel, mode, ids, lenses, answered, [](int) {});
}

void IOTLogin::QVplayerToStopLive(QVPlayer *qvplayer, QVDevice *qvcamera)
{
    Q_UNUSED(qvcamera);
    if (qvplayer)
        qvplayer->stopLive([](QVMap) {});
}

void IOTLogin::QVplayerToMute(QVPlayer *qvplayer, bool flag)
{
    if (qvplayer)
        qvplayer->setmute(flag, [](QVMap) {});
}

void IOTLogin::QVplayerToAuthLogin(QVPlayer *qvplayer, QVDevice *qvcamera, int year, int month, int day)
{
    if (!qvplayer)
        return;
    // The player is logged out before the prompt opens, so the prompt's result (authLoginResult to
    // QVplayerToLive) starts a fresh login that passes the state guard.
    QVplayerLiveToLoginout(qvplayer->sessionCount, qvplayer, qvcamera);
    authLogin *prompt = getAuthLogin();
    prompt->setDate(year, month, day);
    prompt->setQV(qvplayer, qvcamera);
    prompt->raise();
    prompt->activateWindow();
    prompt->show();
    prompt->toSetFocus();
}

void IOTLogin::AovPlayerToLogin(AovPlayer *aovplayer, QVPlayer *qvplayer, QVDevice *qvcamera)
{
    if (!aovplayer || !qvplayer)
        return;
    // With no device records there is nothing to wake.
    const QVector<device_num_info_t> *records = ConfigInfo::GetInstance()->getDeviceNumVec();
    if (!records)
        return;
    for (const device_num_info_t &record : *records) {
        // strncmp is bounded by the record's field size, so the serials are compared over at most
        // that many bytes.
        if (std::strncmp(record.snNum, qvplayer->mdevice.snNum, sizeof record.snNum) != 0)
            continue;
        // The first matching record decides: a fourthGen of 0 starts nothing, and later records
        // are not checked.
        if (record.fourthGen == 0)
            return;
        // A new attempt makes any login answer still outstanding stale. The dormant answer goes
        // through liveLoginAnswer with wake set, which suppresses the password text and emits the
        // password update.
        const quint32 attempt = nextAttempt(qvplayer);
        aovplayer->aov_start_dormant(record.fourthGen, [this, qvplayer, qvcamera, attempt](QVMap answer) {
            if (attemptIsCurrent(qvplayer, attempt))
                liveLoginAnswer(qvplayer, qvcamera, answer, true);
        }, [](int) {});
        return;
    }
}

// ---- Reconnect queue ------------------------------------------------------------------------

void IOTLogin::QVplayerLiveToReconnectToDo(QVPlayer *qvplayer, QVDevice *qvcamera)
{
    // Each request restarts the timer, so the queue is flushed kReconnectDelayMs after the last
    // request, and requests that arrive close together go out as one batch.
    liveReconnectList.append({qvplayer, qvcamera});
    liveReconnectTimer->stop();
    liveReconnectTimer->start(kReconnectDelayMs);
}

void IOTLogin::QVplayerLiveToReconnectTimeToDo()
{
    qDebug() << "QVplayerLiveToReconnectTimeToDo";
    // Entries are taken in the order they were queued. Each still passes QVplayerToLive's guards,
    // which may drop it, for example while a login is pending.
    while (!liveReconnectList.isEmpty()) {
        const LiveReconnect entry = liveReconnectList.takeFirst();
        getIotUser()->QVplayerToLive(entry.player, entry.device);
    }
}

void IOTLogin::forgetQueuedDevice(QVDevice *qvcamera)
{
    if (!qvcamera)
        return;
    // A device that goes away loses its queued reconnects and its SD status retries.
    dropReconnects(liveReconnectList, sdReconnectList, [qvcamera](const auto &e) { return e.device == qvcamera; });
    for (auto it = sdStatusRetries.begin(); it != sdStatusRetries.end();) {
        if (it.value() == qvcamera) {
            // Each retry timer is stopped before deleteLater, so it cannot fire between now and
            // its deletion.
            it.key()->stop();
            it.key()->deleteLater();
            it = sdStatusRetries.erase(it);
        } else {
            ++it;
        }
    }
}

void IOTLogin::forgetPlayer(QVPlayer *qvplayer)
{
    if (!qvplayer)
        return;
    // The count moves on but stays: with the entry gone it would read 0 again, and an answer
    // taken before any login would then match a new player at the same address.
    nextAttempt(qvplayer);
    // The SD month caches are keyed by the player pointer, so they go with the player.
    dropReconnects(liveReconnectList, sdReconnectList, [qvplayer](const auto &e) { return e.player == qvplayer; });
    sdMonthMask.remove(qvplayer);
    sdMonthRecords.remove(qvplayer);
}

// ---- Relays ---------------------------------------------------------------------------------

void IOTLogin::playAudioChange(int value)
{
    // These slots only re-emit the value under the signal the UI side listens to.
    emit playChangeAudioIcon(value);
}

void IOTLogin::playbackAudioChange(int value)
{
    emit playBackChangeAudioIcon(value);
}

void IOTLogin::uiPreTreeShowOrHide(int flag)
{
    emit pbtreeToShowOrHide(flag);
}

void IOTLogin::uiPbTreeShowOrHide(int flag)
{
    emit pretreeToShowOrHide(flag);
}
