/*
 * Implements the liveauth rules over cJSON texts, capability and answer maps, and the account
 * records of ConfigInfo. Each parsed tree is held in a unique_ptr with cJSON_Delete, so every
 * return path frees it.
 */
#include "liveauth.h"

#include "config/configinfo.h"

#include <QDebug>

#include <cjson/cJSON.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace liveauth {

namespace {

using Json = std::unique_ptr<cJSON, void (*)(cJSON *)>;

// An absent key reads as an empty text, so callers treat missing and empty values alike.
QByteArray capText(const QVMap &map, const char *key)
{
    auto it = map.find(key);
    return it == map.end() ? QByteArray() : QByteArray::fromStdString(it->second);
}

} // namespace

bool needsPassword(const char *loginData)
{
    if (!loginData)
        return true;
    // Scanning at most one byte past the limit tells a text of exactly kLoginDataMaxBytes, which
    // is accepted, from a longer one, which is refused, without reading further.
    const size_t length = strnlen(loginData, kLoginDataMaxBytes + 1);
    return length > kLoginDataMaxBytes || needsPassword(loginData, length);
}

bool needsPassword(const char *loginData, size_t length)
{
    if (!loginData)
        return true;
    // A failed parse leaves j null, the lookup then finds nothing, and that reads as needing a
    // password. {"auth":0} gives false, while {"auth":1} or {"auth":"0"} gives true.
    Json j(cJSON_ParseWithLength(loginData, length), cJSON_Delete);
    const cJSON *auth = cJSON_GetObjectItemCaseSensitive(j.get(), "auth");
    return !cJSON_IsNumber(auth) || auth->valueint != 0;
}

QByteArray savedPassword(const QVector<device_num_info_t> *records, const char *sn)
{
    if (!records || !sn)
        return {};
    for (const device_num_info_t &record : *records) {
        qDebug("saved password lookup: %s vs %s", record.snNum, sn);
        // The first record whose serial matches decides, even when it has no passwords; the
        // compare is bounded by the field size.
        if (std::strncmp(record.snNum, sn, sizeof record.snNum) != 0)
            continue;
        if (record.authPasswordVec.isEmpty())
            return {};
        return QByteArray(record.authPasswordVec.last().authPassword);
    }
    return {};
}

bool savePassword(ConfigInfo *config, const char *sn, const char *nvrSn, const QByteArray &password)
{
    auth_password_t entry;
    if (password.isEmpty() || !entry.setText(QString::fromUtf8(password)))
        return false;
    const QString current = config->getConfigAccount();
    for (account_info_t &account : *config->getAccountVec()) {
        if (account.account != current)
            continue;
        for (device_num_info_t &record : account.deviceNumVec) {
            if (std::strncmp(record.snNum, sn, sizeof record.snNum) == 0) {
                record.authPasswordVec.append(entry);
                return true;
            }
        }
        device_num_info_t record;
        // Existing records are matched by sn, but a new one is named after nvrSn when that is
        // given, cut to 31 characters.
        const QString serial = QString::fromUtf8(nvrSn && nvrSn[0] ? nvrSn : sn);
        if (!record.setSerial(serial.left(31)))
            return false;
        record.fourthGen = 0;
        record.authPasswordVec.append(entry);
        account.deviceNumVec.append(record);
        return true;
    }
    return false;
}

int chooseStream(const QVMap &capMap, int current, bool *considered)
{
    const QByteArray bps2 = capText(capMap, "bps2");
    if (considered)
        *considered = bps2.size() >= 2;
    if (bps2.size() < 2)
        return current;
    int stream = current;
    Json j(cJSON_ParseWithLength(bps2.constData(), size_t(bps2.size())), cJSON_Delete);
    if (j) {
        // The first id present wins: a bps2 holding 100 and 101 gives 101.
        for (const char *id : {"102", "101", "100"}) {
            if (cJSON_HasObjectItem(j.get(), id)) {
                stream = std::atoi(id);
                break;
            }
        }
    }
    if (capText(capMap, "ver").toInt() >= 81 && capText(capMap, "adb") == "1")
        stream = 105;
    return stream;
}

int resultOf(const QVMap &answer)
{
    auto it = answer.find("result");
    return it == answer.end() ? 0 : std::atoi(it->second.c_str());
}

int liveMode(int streamId, bool alwaysOn)
{
    // Example: stream 101 always on gives 1010001.
    return alwaysOn ? streamId * 10000 + 1 : streamId;
}

bool setDevPassword(QVDevice &device, const QByteArray &password)
{
    // One byte stays free for the terminating zero: an N-byte field takes at most N-1 bytes, and
    // the memset clears the rest.
    if (password.size() >= int(sizeof device.devPassword))
        return false;
    std::memset(device.devPassword, 0, sizeof device.devPassword);
    std::memcpy(device.devPassword, password.constData(), size_t(password.size()));
    return true;
}

} // namespace liveauth
