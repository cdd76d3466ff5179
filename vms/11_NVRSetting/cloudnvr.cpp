/*
 * Adapts a cloud NVR to NvrLink. Login data comes at construction from the device's cached values
 * and the shared NVR channel table. All settings travel as one JSON object through the QV HTTP
 * interface. Reads parse that object into the LAN record structs. Writes send only the changed
 * keys and, when the cloud answers 1001, update the cached storage record through a callback.
 * Every answer is passed to the caller as 0 for 1001 and as the raw code otherwise. Answers that
 * arrive after this object is gone are dropped.
 */
#include "cloudnvr.h"

#include "10_CameraSetting/systeminfo.h"
#include "config/jsoncheck.h"
#include "qvplayer.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include <cstring>
#include <mutex>

namespace {
// Cuts the UTF-8 text to NV_TEXT − 1 bytes and zero-fills the rest, so the field always ends with
// at least one zero byte.
void copyText(char (&dst)[NV_TEXT], const QString &text)
{
    const QByteArray bytes = text.toUtf8().left(NV_TEXT - 1);
    std::memset(dst, 0, NV_TEXT);
    std::memcpy(dst, bytes.constData(), size_t(bytes.size()));
}

// Callers treat 0 as success. A 0 sent by the cloud also passes through as success.
int cloudResult(int code)
{
    return code == 1001 ? 0 : code;
}
} // namespace

CloudNvr::CloudNvr(QVDevice *record, QObject *parent)
    : NvrLink(parent)
    , m_record(record)
    , m_serial(record ? QByteArray(record->snNum, int(strnlen(record->snNum, sizeof record->snNum)))
                      : QByteArray())
{
    fillLogin();
}

void CloudNvr::fillLogin()
{
    QVHttpReq *req = getQVHttpReqInterface();
    const QString firmware = QString::fromStdString(
        req->getDeviceDpValueFromCache(m_serial.constData(), "2359347"));
    // splitQVVersion returns (B, D) from "A-B-C-D". D goes to hard_ver and B to soft_ver.
    const auto parts = SystemInfo::splitQVVersion(firmware);
    copyText(m_login.hard_ver, parts.second);
    copyText(m_login.soft_ver, parts.first);
    copyText(m_login.serial, QString::fromUtf8(m_serial));
    // The channel table belongs to the shared interface and is scanned under its lock. The loop is
    // bounded by both the count and the table capacity. If several rows match, the last one wins;
    // if none matches, video_in stays 0.
    std::lock_guard<std::recursive_mutex> lock(req->deviceListMutex);
    for (int i = 0; i < req->nvrChannelNum && i < QV_NVR_TABLE_CAPACITY; i++)
        if (m_serial == QByteArray(req->nvrChannels[i].nvrSn))
            m_login.video_in = req->nvrChannels[i].channelNum;
}

QString CloudNvr::getIpAddr() const
{
    return QString::fromStdString(
        getQVHttpReqInterface()->getDeviceDpValueFromCache(m_serial.constData(), "2359422"));
}

bool CloudNvr::parseSettings(const QByteArray &json, NV_ResponseStorageSet *storage,
                             NV_ResponseNetCard *card)
{
    QJsonObject o;
    // On a parse failure both outputs are left untouched.
    if (!velkor::parseStrictJsonObject(json, o))
        return false;
    *storage = NV_ResponseStorageSet{};
    storage->bCycle = o.value("cycle").toInt();
    storage->bRecordAllTime = o.value("recordAllTime").toInt();
    storage->n_record_expired_days = o.value("expiredDays").toInt();
    const QJsonArray disks = o.value("disks").toArray();
    for (const QJsonValue &v : disks) {
        // At most 16 parts are kept; further disks are dropped.
        if (storage->nparts >= 16)
            break;
        NV_StoragePart &p = storage->part[storage->nparts++];
        p.uniqueID = v.toObject().value("id").toInt();
        // partno is the position in the list. Example: two disks give partno 0 and 1 and nparts 2.
        // Missing keys read as 0.
        p.partno = storage->nparts - 1;
        p.totalsize = v.toObject().value("total").toInt();
        p.freesize = v.toObject().value("free").toInt();
    }
    *card = NV_ResponseNetCard{};
    // The answer has a single address set, so exactly one card is reported.
    card->ncards = 1;
    card->netCard[0].dhcp = o.value("dhcp").toInt();
    copyText(card->netCard[0].ip, o.value("ip").toString());
    copyText(card->netCard[0].mask, o.value("mask").toString());
    copyText(card->netCard[0].gw, o.value("gw").toString());
    copyText(card->dns0, o.value("dns0").toString());
    copyText(card->dns1, o.value("dns1").toString());
    return true;
}

void CloudNvr::read(std::function<void(int, const QByteArray &)> done)
{
    QPointer<CloudNvr> self(this);
    getQVHttpReqInterface()->getNvrSettings(m_serial.constData(), [self, done](int code, const std::string &text) {
        // The QPointer check means done is never called once this object has been deleted.
        if (self)
            done(cloudResult(code), QByteArray::fromStdString(text));
    });
}

void CloudNvr::write(const QJsonObject &values, Done done, std::function<void()> kept)
{
    QPointer<CloudNvr> self(this);
    const QByteArray json = QJsonDocument(values).toJson(QJsonDocument::Compact);
    getQVHttpReqInterface()->setNvrSettings(m_serial.constData(), json.constData(), [self, done, kept](int code) {
        if (!self)
            return;
        // The cache is updated only on the cloud's 1001 answer, and only when the setter passed a
        // kept callback.
        if (code == 1001 && kept)
            kept();
        done(cloudResult(code));
    });
}

void CloudNvr::readStorage(Done done)
{
    // Capturing this is sound because read calls this lambda only while the object still exists.
    read([this, done](int result, const QByteArray &json) {
        NV_ResponseStorageSet storage{};
        NV_ResponseNetCard card{};
        // A success whose body does not parse becomes -1. m_storage is replaced only on full
        // success, so a failed read keeps the previous record.
        if (result == 0 && !parseSettings(json, &storage, &card))
            result = -1;
        if (result == 0)
            m_storage = storage;
        done(result);
    });
}

void CloudNvr::readNetCard(CardDone done)
{
    read([done](int result, const QByteArray &json) {
        NV_ResponseStorageSet storage{};
        NV_ResponseNetCard card{};
        if (result == 0 && !parseSettings(json, &storage, &card))
            result = -1;
        if (result != 0)
            card = NV_ResponseNetCard{};
        done(result, card);
    });
}

void CloudNvr::formatDisk(int uniqueID, Done done)
{
    QPointer<CloudNvr> self(this);
    // The disk is named by the uniqueID taken from the answer's "id", not by partno.
    getQVHttpReqInterface()->formatNvrDisk(m_serial.constData(), uniqueID, [self, done](int code) {
        if (self)
            done(cloudResult(code));
    });
}

void CloudNvr::setCycleRecord(bool on, Done done)
{
    // Keeps the cached record in step, so getNvrStorageInfo shows the change without a new read.
    write({{"cycle", on ? 1 : 0}}, done, [this, on] { m_storage.bCycle = on; });
}

void CloudNvr::setScheduleRecord(bool on, Done done)
{
    write({{"recordAllTime", on ? 1 : 0}}, done, [this, on] { m_storage.bRecordAllTime = on; });
}

void CloudNvr::setRecordExpired(int days, Done done)
{
    write({{"expiredDays", days}}, done, [this, days] { m_storage.n_record_expired_days = days; });
}

void CloudNvr::setNetDhcp(int mode, Done done)
{
    // Network writes pass no kept callback because the card is not cached here. The page asks for
    // it again with readNetCard.
    write({{"dhcp", mode}}, done);
}

void CloudNvr::setNetIpv4(const QByteArray &ip, const QByteArray &mask, const QByteArray &gateway,
                          Done done)
{
    write({{"ip", QString::fromLatin1(ip)}, {"mask", QString::fromLatin1(mask)},
           {"gw", QString::fromLatin1(gateway)}}, done);
}

void CloudNvr::setNetDns(const QByteArray &dns1, const QByteArray &dns2, Done done)
{
    write({{"dns0", QString::fromLatin1(dns1)}, {"dns1", QString::fromLatin1(dns2)}}, done);
}

void CloudNvr::deviceReboot()
{
    const QByteArray sn = m_serial;
    // The serial is copied into the callback, which only logs the result.
    getQVHttpReqInterface()->rebootDevice(sn.constData(), 0, [sn](int code) {
        qDebug() << "deviceReboot" << sn << code;
    });
}
