// The panel's picture passes: each listed event's picture from the cache or downloaded and
// handed to the picture worker; the tiles are rebuilt when the pass is complete. Locked events
// open with a device password the user types.
#include "pbdetectpage.h"

#include "config/configinfo.h"
#include "qvplayer.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QPointer>

void pbDetectPage::downLoadUrlPicInfo(QString snKey)
{
    if (snKey != QString::fromUtf8(m_snKey)) {
        qDebug() << "snKey and m_snKey differ: picture pass of an earlier device skipped";
        return;
    }
    // A new pass: only completions that end from now on count towards it, including those of
    // downloads an earlier pass started and that are still on their way.
    m_passId++;
    m_downloadsStarted = 0;
    m_downloadsFinished = 0;
    qDebug() << "downLoadUrlPicInfo alertMessageInfoList.size:" << alertMessageInfoList.size();
    for (int i = 0; i < alertMessageInfoList.size(); i++) {
        alertMessageInfo &record = alertMessageInfoList[i];
        const QString stamp = alarmcache::analysisImageUrl(record.imageUrl).stamp;
        const QString picture = alarmcache::picturePath(m_imageDir, stamp, record.msgID);
        if (!alarmcache::resolveKey(record, QString::fromUtf8(m_snKey), deviceSerial(), savedDevices()))
            continue; // stays locked until a password opens it
        if (!m_imageDir.isEmpty() && !picture.isEmpty() && QFileInfo(picture).isFile()) {
            record.picturePath = picture;
            continue;
        }
        startDownload(i, stamp, snKey);
    }
    if (m_downloadsStarted == 0) {
        m_downloadsFinished = -1;
        emit saveLocalPicPathListAdd(snKey);
    }
}

void pbDetectPage::startDownload(int index, const QString &stamp, const QString &snKey)
{
    alertMessageInfo &record = alertMessageInfoList[index];
    const QString target = alarmcache::pictureTarget(m_imageDir, stamp, record.msgID);
    if (m_imageDir.isEmpty() || target.isEmpty())
        return;
    m_downloadsStarted++;
    record.picturePath = target + QStringLiteral(".jpg");
    if (m_inFlight.contains(target)) {
        m_inFlight[target] = m_passId; // already on its way: it now counts for this pass
        return;
    }
    m_inFlight.insert(target, m_passId);
    // The job carries a copy of the event taken now: the list may change before it completes.
    const processInfo_t job{snKey, target, record.picturePath, record};
    const QPointer<pbDetectPage> self(this);
    getQVHttpReqInterface()->asyncDownloadFile(
        record.imageUrl.toUtf8().constData(), target.toUtf8().constData(), [](uint64_t, uint64_t) {},
        [self, target, job](int code) {
            QMetaObject::invokeMethod(qApp, [self, target, job, code] {
                if (self)
                    self->downloadDone(target, code, job);
            }, Qt::QueuedConnection);
        });
}

void pbDetectPage::downloadDone(const QString &target, int code, const processInfo_t &job)
{
    if (code == 1001) {
        m_workerJobs.append(target);
        m_worker->commitAndStart(job);
        return;
    }
    qDebug() << "alarm picture download failed:" << code;
    pictureFailed(job.picturePath);
    const quint64 pass = m_inFlight.take(target);
    if (pass == m_passId)
        emit saveLocalPicPathListAdd(QString::fromUtf8(m_snKey));
}

void pbDetectPage::workerDone()
{
    // The worker reports each job once, in the order the jobs were handed to it.
    if (m_workerJobs.isEmpty())
        return;
    const quint64 pass = m_inFlight.take(m_workerJobs.takeFirst());
    if (pass == m_passId)
        emit saveLocalPicPathListAdd(QString::fromUtf8(m_snKey));
}

void pbDetectPage::pictureFailed(const QString &picturePath)
{
    // No picture was written: the tile shows its placeholder rather than an empty file name.
    for (alertMessageInfo &record : alertMessageInfoList)
        if (record.picturePath == picturePath && !QFileInfo(picturePath).isFile())
            record.picturePath.clear();
}

void pbDetectPage::checkIsDownloadEnd(QString snKey)
{
    if (++m_downloadsFinished == m_downloadsStarted)
        refreshPicLabel(snKey);
}

void pbDetectPage::ToUnlockPisLab(QString password, int index, QVDevice *device)
{
    if (!device || device != m_device || index < 0 || index >= alertMessageInfoList.size())
        return;
    const QString print = alarmcache::md5nameOf(password);
    if (password.isEmpty() || !alertMessageInfoList[index].imageUrl.toUtf8().contains(print.toLatin1())) {
        qDebug() << "alarm picture unlock: the password does not open it";
        return;
    }
    auth_password_t entry;
    if (!entry.setText(password))
        return;
    QVector<device_num_info_t> *records = ConfigInfo::GetInstance()->getDeviceNumVec();
    if (!records) {
        qDebug() << "alarm picture unlock: no signed-in account to keep the password";
        return;
    }
    const QString serial = deviceSerial();
    bool saved = false;
    for (device_num_info_t &rec : *records) {
        if (rec.serial() == serial) {
            rec.authPasswordVec.prepend(entry);
            saved = true;
            break;
        }
    }
    if (!saved) {
        device_num_info_t rec;
        if (!rec.setSerial(serial))
            return;
        rec.fourthGen = 3600;
        rec.authPasswordVec.append(entry);
        records->prepend(rec);
    }
    toFreshImageList();
}

void pbDetectPage::passwordUpdateToFreshPic(QVPlayer *player)
{
    if (!m_device || !player)
        return;
    const char *sn = player->nvrSnNum[0] ? player->nvrSnNum : player->mdevice.snNum;
    if (qstrncmp(sn, m_device->snNum, sizeof m_device->snNum) == 0)
        toFreshImageList();
}

void pbDetectPage::toFreshImageList()
{
    clearList();
    if (m_device)
        refreshDetectPage(QString());
}
