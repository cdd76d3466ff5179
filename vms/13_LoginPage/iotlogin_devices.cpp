// Device lists and device state of the cloud session: first retrieval, manual refresh,
// retirement of vanished devices, data-point refresh, the IoT subscription pass, the online-state
// poll, the logout wait and the alarm-cache cleaner.
#include "iotlogin.h"

#include "13_LoginPage/boundedanswer.h"
#include "13_LoginPage/cloudlogic.h"
#include "13_LoginPage/iotthreads.h"
#include "config/filekey.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char *const kTag = "qvsdk-jni";

// Serialises the polls; nothing else takes it.
QMutex &pollMutex()
{
    // A function-local static is built on first use, so the mutex exists before any poll thread
    // can lock it.
    static QMutex mutex;
    return mutex;
}

// This is a QPointer, so it reads as null once the poll thread object is destroyed, and
// stopPollThread then does nothing.
QPointer<IotDeviceThread> gPollThread;

// At application teardown the poll must not touch SDK objects any more.
void stopPollThread()
{
    // Interruption is only a request: run() notices it within one 50 ms sleep slice, and the wait
    // is capped at 5000 ms so teardown cannot hang on a stuck poll.
    if (gPollThread && gPollThread->isRunning()) {
        gPollThread->requestInterruption();
        gPollThread->wait(5000);
    }
}

// Calls fn for every used record of the thirteen lists, in list and slot order. The caller
// holds the device-list lock.
template <typename Fn>
void forEachRecord(QVHttpReq *http, Fn fn)
{
    for (int l = 0; l < QV_DEVICE_LIST_COUNT; ++l) {
        // deviceNum is clamped into [0, capacity], so a negative count visits nothing and an
        // oversized one stops at the array end; for example, -1 gives 0.
        const int count = qBound(0, int(http->deviceNum[l]), int(QV_DEVICE_LIST_CAPACITY));
        for (int i = 0; i < count; ++i) {
            QVDevice &record = http->deviceList[l][i];
            // Slots with an empty serial are skipped, and a callback that returns false ends the
            // walk over all remaining lists, not just the current one.
            if (record.snNum[0] && !fn(record))
                return;
        }
    }
}

} // namespace

void IOTLogin::initDeviceFlows()
{
    iotDeviceThread = new IotDeviceThread(this);
    iotSubThread = new IotSubThread(this);
    tavelMqtt = new tavelMqttThread(this);
    aliMqtt = new aliMqttThread(this);
    // The cache cleaner has no parent: it deletes itself when run() finishes, and it starts at
    // once, independent of any login.
    deleteCacheThread = new toDeleteCacheAlarmMessagesThread;
    connect(deleteCacheThread, &QThread::finished, deleteCacheThread, &QObject::deleteLater);
    deleteCacheThread->start();

    gPollThread = iotDeviceThread;
    // The post routine runs while QCoreApplication is being destroyed, so the poll is stopped
    // before SDK objects go away.
    qAddPostRoutine(stopPollThread);

    connect(iotDeviceThread, &IotDeviceThread::qvDeviceStatusChange, this, &IOTLogin::qvDeviceStatusChange);
    connect(iotDeviceThread, &IotDeviceThread::qvDeviceStatusChangeToConnectting, this,
            &IOTLogin::qvDeviceStatusChangeToConnectting);
    connect(this, &IOTLogin::updateToDelQVDevice, this, &IOTLogin::updateToDeleteQVDeviceToDo);
    // A one-second timer re-runs the deletion step for as long as the HTTP layer reports that more
    // work is left.
    connect(deleteDeviceTimer, &QTimer::timeout, this, &IOTLogin::updateToDeleteQVDeviceToDo);
    connect(this, &IOTLogin::updateListSignal, this, &IOTLogin::updateList);
    connect(this, &IOTLogin::userQVHttpGetDeviceListSuccess, this, &IOTLogin::userQVHttpReFreshDp);
    connect(this, &IOTLogin::userQVHttpGetDeviceListSuccessManual, this, &IOTLogin::userQVHttpReFreshDp);
    // These connections form the login chain: IoT config fetched, then the device list, then a
    // data-point refresh once the list arrives.
    connect(this, &IOTLogin::userQVHttpGetTavelIotConfigSuccess, this, &IOTLogin::userQVHttpGetDeviceList);
    connect(this, &IOTLogin::iotDeviceSubSignal, this, &IOTLogin::iotDeviceSub);
}

// ---- Retrievals -------------------------------------------------------------------------------

void IOTLogin::userQVHttpGetDeviceList()
{
    // The attempt number is captured so that an answer arriving after a newer login attempt has
    // begun is dropped.
    const int attempt = loginAttempt;
    QPointer<IOTLogin> self(this);
    getQVHttpReqInterface()->getAllDeviceList([self, attempt](int code, const std::string &text) {
        if (!answerTarget(self) || !self->isCurrentAttempt(attempt))
            return;
        // Only code 1001 together with the text "1001" takes this branch; 1001 with any other text
        // is ignored without a failure report.
        if (code == 1001) {
            if (text != "1001")
                return;
            self->endLoginAttempt();
            self->loginStatus = LoginLoggedIn;
            emit self->getIotDeviceListSuccess();
            // The subscription pass and the poll start only after the list is filled, because both
            // walk the device records.
            self->iotSubThread->start();
            if (!self->iotDeviceThread->isRunning())
                self->iotDeviceThread->start();
            // Statuses are seeded before the list-success signal, so the data-point refresh and
            // the views see initialised records.
            self->initDeviceStatus();
            emit self->userQVHttpGetDeviceListSuccess();
            emit self->iotuserQVHttpLoginSuccess(QString());
            emit self->sigCallBackLoginResult(1001, QString());
            return;
        }
        // Any other code ends the step, and the message depends on whether the user started this
        // login interactively.
        self->failLoginStep(code, true, self->interactiveLogin ? tr("登录失败") : tr("登录失效"));
        kes_print_log(4, kTag, "[http]  %s =>%d failed", self->account.constData(), code);
    }, [self](const char *sn) {
        if (!answerTarget(self) || !sn)
            return;
        qDebug() << "get_all_devices_list sn:" << sn;
        emit self->downloadItemIconSuccessSignal(QString::fromUtf8(sn));
    });
}

// Every record starts stopped; one with no state yet shows how it will be reached.
void IOTLogin::initDeviceStatus()
{
    QVHttpReq *http = getQVHttpReqInterface();
    std::lock_guard<std::recursive_mutex> lock(http->deviceListMutex);
    forEachRecord(http, [](QVDevice &record) {
        // videostatus is reset on every record, but statusText is written only when empty, so a
        // status already known is kept.
        record.videostatus = 0;
        if (!record.statusText[0]) {
            const QByteArray status = cloudlogic::initialStatusText(record.deviceType, record.p2pKind);
            cloudlogic::copyField(record.statusText, sizeof record.statusText, status, sizeof record.statusText - 1);
        }
        return true;
    });
}

void IOTLogin::updateList()
{
    // updateListBusy lets only one refresh be in flight; pushes that arrive meanwhile are dropped,
    // not queued.
    if (updateListBusy)
        return;
    emit updatelistToHideCamera();
    updateListBusy = 1;
    QPointer<IOTLogin> self(this);
    // An unanswered refresh must not swallow every later refresh push.
    auto answered = cloudlogic::boundAnswer<int, const std::string &>(
        this, kListAnswerMaxMs, "getAllDeviceList (refresh)", [self](int code, const std::string &text) {
        if (!answerTarget(self))
            return;
        // On success, vanished devices are retired before the busy flag clears and the
        // manual-success signal fires, so the data-point refresh sees the pruned list.
        if (code == 1001 && text == "1001") {
            self->iotSubThread->start();
            emit self->getIotDeviceListSuccess();
            self->retireVanishedDevices();
            self->updateListBusy = 0;
            emit self->userQVHttpGetDeviceListSuccessManual();
            return;
        }
        self->updateListBusy = 0;
        // A 1001 whose text differs only clears the flag; any other code is reported as a login
        // result.
        if (code != 1001)
            emit self->sigCallBackLoginResult(code, QString());
    }, [self] {
        // The second lambda only clears the flag, guarded by the QPointer in case the login object
        // is gone.
        if (self)
            self->updateListBusy = 0;
    });
    getQVHttpReqInterface()->getAllDeviceList(answered, [](const char *) {});
}

// The tiles release every vanished device before any record is removed: the records are
// collected first, under the device-list lock, so a shrinking list skips none.
void IOTLogin::retireVanishedDevices()
{
    QVHttpReq *http = getQVHttpReqInterface();
    QVector<QVDevice *> vanished;
    {
        std::lock_guard<std::recursive_mutex> lock(http->deviceListMutex);
        forEachRecord(http, [&vanished](QVDevice &record) {
            // Pointers are collected first and removal signals follow, all under the recursive
            // lock, so receivers that re-enter the list on this thread still see every record in
            // place.
            if (!record.present)
                vanished.append(&record);
            return true;
        });
        for (QVDevice *record : qAsConst(vanished))
            emit updateToDeleteQVDevice(record);
    }
    // The deletion step is triggered once, only if something vanished.
    if (!vanished.isEmpty())
        emit updateToDelQVDevice();
}

void IOTLogin::updateToDeleteQVDeviceToDo()
{
    // A true return means work remains; the timer started here fires updateToDeleteQVDeviceToDo
    // again after 1000 ms.
    if (getQVHttpReqInterface()->updateToDeleteQVDevice())
        deleteDeviceTimer->start(1000);
}

void IOTLogin::userQVHttpReFreshDp()
{
    QPointer<IOTLogin> self(this);
    getQVHttpReqInterface()->refresh_all_dp([self](int code, const std::string &text) {
        // The refresh text is forwarded whatever the code; receivers must handle failure text.
        Q_UNUSED(code);
        if (answerTarget(self))
            emit self->iotNvrFresh(QString::fromUtf8(text.data(), int(text.size())));
    });
}

void IOTLogin::iotDeviceSub()
{
    iotSubThread->start();
}

// ---- Logout wait ------------------------------------------------------------------------------

void IOTLogin::checkDevices()
{
    qDebug() << "checkDevices";
    int busy = 0;
    for (QVPlayer *player : qAsConst(livePlayerList))
        busy += player && player->mdevice.liveBusy ? 1 : 0;
    for (QVPlayer *player : qAsConst(playbackPlayerList))
        busy += player && player->mdevice.pbBusy ? 1 : 0;
    // The give-up path applies only during a logout wait and after kLogoutWaitMaxMs; it then
    // forces every busy flag down so the logout proceeds.
    if (busy && logoutWaiting && logoutWaitClock.elapsed() >= kLogoutWaitMaxMs) {
        qWarning() << "checkDevices: gave up waiting for" << busy << "cloud players after"
                   << logoutWaitClock.elapsed() << "ms";
        for (QVPlayer *player : qAsConst(livePlayerList)) {
            if (player)
                player->mdevice.liveBusy = 0;
        }
        for (QVPlayer *player : qAsConst(playbackPlayerList)) {
            if (player)
                player->mdevice.pbBusy = 0;
        }
        busy = 0;
    }
    if (busy == 0) {
        // The timer is disconnected and stopped before iot_logout, so a later tick cannot start a
        // second logout.
        disconnect(checkDevicesTimer, &QTimer::timeout, this, &IOTLogin::checkDevices);
        logoutWaiting = false;
        logoutRunning = false;
        emit httpInfoClear();
        updateView();
        checkDevicesTimer->stop();
        getIotPlayer()->iot_logout();
        emit restartOrClose();
    }
    qDebug() << "devlist_num" << busy;
}

// ---- Relays -----------------------------------------------------------------------------------

void IOTLogin::toChangeItemNameVoid(QVDevice *qvcamera, QString name)
{
    emit toChangeItemNameSingal(qvcamera, name);
}

void IOTLogin::iotDeviceUpdate(QVDevice *qvcamera)
{
    Q_UNUSED(qvcamera);
}

// Not connected to anything; kept for the subscription answers' text.
void IOTLogin::sltCallbackUpdate(QString text)
{
    const QByteArray bytes = text.toUtf8();
    QVHttpReq *http = getQVHttpReqInterface();
    std::lock_guard<std::recursive_mutex> lock(http->deviceListMutex);
    for (int l = 0; l < QV_DEVICE_LIST_COUNT; ++l) {
        const int count = qBound(0, int(http->deviceNum[l]), int(QV_DEVICE_LIST_CAPACITY));
        for (int i = 0; i < count; ++i) {
            QVDevice &record = http->deviceList[l][i];
            const QByteArray sn = cloudlogic::fieldText(record.snNum, sizeof record.snNum);
            // A record with a serial that the text does not mention is passed over; a record with
            // an empty serial is always examined.
            if (!sn.isEmpty() && !bytes.contains(sn))
                continue;
            const QByteArray status = cloudlogic::fieldText(record.statusText, sizeof record.statusText);
            // The first examined record whose status is empty or appears in the text ends the
            // whole scan, including later lists.
            if (status.isEmpty() || bytes.contains(status))
                return;
            cloudlogic::copyField(record.statusText, sizeof record.statusText, "online", sizeof record.statusText - 1);
        }
    }
}

// ---- Threads ----------------------------------------------------------------------------------

void IotSubThread::run()
{
    // Without the IoT credential there is no IoT login to subscribe through.
    if (velkor::iotAuthcode().isEmpty())
        return;
    QVHttpReq *http = getQVHttpReqInterface();
    // The device-list lock is held across every iot_device_sub call, so list edits wait for the
    // whole pass.
    std::lock_guard<std::recursive_mutex> lock(http->deviceListMutex);
    forEachRecord(http, [](QVDevice &record) {
        // Only records of deviceType 3 are subscribed, by their serial.
        if (record.deviceType == 3) {
            const QByteArray sn = cloudlogic::fieldText(record.snNum, sizeof record.snNum);
            qDebug() << "IotSubThread did" << sn;
            getIotPlayer()->iot_device_sub(sn.constData());
        }
        return true;
    });
}

void IotDeviceThread::run()
{
    while (!isInterruptionRequested()) {
        pollOnce();
        // Sleeping in 50 ms slices keeps interruption latency near 50 ms; with a pollMs of 3000
        // that is 60 slices per cycle.
        for (int waited = 0; waited < pollMs && !isInterruptionRequested(); waited += 50)
            msleep(50);
    }
}

bool IotDeviceThread::pollOnce()
{
    QMutexLocker lock(&pollMutex());
    // reportSource, when set, replaces the library call; either way the returned text is released
    // with free right after parsing.
    char *text = reportSource ? reportSource() : get_all_library_connect_infos(getCamMngInterface());
    const cloudlogic::ConnectionReport report = cloudlogic::parseConnectionReport(text);
    std::free(text);
    if (!report.ok) {
        qDebug() << "IotDeviceThread: connection report unusable";
        return false;
    }
    QVHttpReq *http = getQVHttpReqInterface();
    bool changed = false;
    // A report with iotLogin 0 means connecting when IoT is usable; otherwise every type-3 record
    // not already "offline" is forced to "offline".
    if (report.iotLogin == 0 && iotUsable) {
        emit qvDeviceStatusChangeToConnectting();
    } else if (report.iotLogin == 0) {
        // No IoT login was asked for: nothing is connecting, the IoT devices cannot be reached.
        std::lock_guard<std::recursive_mutex> listLock(http->deviceListMutex);
        forEachRecord(http, [&changed](QVDevice &record) {
            if (record.deviceType == 3 && std::strcmp(record.statusText, "offline") != 0) {
                std::snprintf(record.statusText, sizeof record.statusText, "%s", "offline");
                changed = true;
            }
            return true;
        });
    }
    QVDevice found;
    for (const auto &device : report.devices) {
        // found is zeroed before each lookup so fields from the previous device cannot leak into
        // the comparison.
        std::memset(&found, 0, sizeof found);
        if (!http->find_device_by_sn(device.first.constData(), &found))
            continue;
        // The status is written only when it differs, and one change signal covers the whole pass.
        if (cloudlogic::fieldText(found.statusText, sizeof found.statusText) != device.second) {
            http->update_device_status(device.first.constData(), device.second.constData());
            changed = true;
        }
    }
    if (changed)
        emit qvDeviceStatusChange();
    return true;
}

void toDeleteCacheAlarmMessagesThread::run()
{
    // The cleaner works on the UserData/Alarm folder under the current working directory, relative
    // to today's date.
    const int removed = cloudlogic::cleanAlarmCache(QDir::currentPath() + QStringLiteral("/UserData/Alarm/"),
                                                    QDate::currentDate());
    qDebug() << "alarm cache: removed" << removed << "day folders";
}
