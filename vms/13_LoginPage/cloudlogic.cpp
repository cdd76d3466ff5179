/*
 * Keeps the cloud login flow's logic apart from the UI and the network code. It parses server
 * answers (QR code, QR login, push messages and the connection report) into plain structs with
 * cJSON, builds the IoT login document, checks login server URLs, moves text in and out of
 * fixed-size C fields, steps a reconnect back-off and prunes the alarm picture cache. Each parser
 * takes any input, including null, bad JSON or missing keys, and returns a default-constructed
 * struct whose flags (json, hasResult, complete, ok) tell how far it got. The Json alias owns
 * every parsed tree and frees it with cJSON_Delete on every return path.
 */
#include "cloudlogic.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cjson/cJSON.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace cloudlogic {

const char *const kClientIdentity = "vms-velkor_mac-39-2.0.8.20260105";

namespace {

using Json = std::unique_ptr<cJSON, void (*)(cJSON *)>;

// The length is given, so the text needs no terminating NUL; on a parse error the handle is null.
Json parse(const QByteArray &text)
{
    return Json(cJSON_ParseWithLength(text.constData(), size_t(text.size())), cJSON_Delete);
}

QByteArray stringOf(const cJSON *object, const char *name)
{
    const cJSON *item = cJSON_GetObjectItemCaseSensitive(object, name);
    // A missing key, a value that is not a string and an empty string all give an empty result, so
    // these cases cannot be told apart.
    return cJSON_IsString(item) && item->valuestring ? QByteArray(item->valuestring) : QByteArray();
}

QByteArray printed(cJSON *json)
{
    // The printed buffer belongs to cJSON and is freed here; if printing fails the result is
    // empty.
    char *text = cJSON_PrintUnformatted(json);
    QByteArray out(text ? text : "");
    cJSON_free(text);
    return out;
}

} // namespace

const char *sourceName(const char *path)
{
    // Only '/' counts as a separator. Example: "a/b/c.cpp" gives "c.cpp", a path with no slash is
    // returned whole, and null gives "".
    const char *slash = path ? std::strrchr(path, '/') : nullptr;
    return slash ? slash + 1 : (path ? path : "");
}

CountryCodes splitCountryText(const QString &displayText)
{
    const QByteArray text = displayText.toUtf8();
    CountryCodes codes;
    const int open = text.indexOf('(');
    const int close = open < 0 ? -1 : text.indexOf(')', open + 1);
    // Without both parentheses, or with nothing between them, both codes stay empty, even when a
    // '+' is present.
    if (open < 0 || close < 0 || close == open + 1)
        return codes;
    // The '+' is searched for in the whole text, and the phone code runs from just after it to the
    // end. Example: "Land (LD) +44" gives country code "LD" and phone code "44"; a code longer
    // than 5 bytes is dropped.
    const int plus = text.indexOf('+');
    QByteArray cc = text.mid(open + 1, close - open - 1);
    QByteArray pc = plus < 0 ? QByteArray() : text.mid(plus + 1);
    if (cc.size() <= 5)
        codes.countryCode = cc;
    if (pc.size() <= 5)
        codes.phoneCode = pc;
    return codes;
}

QByteArray trimBlanks(const QByteArray &text)
{
    int begin = 0, end = text.size();
    // Only space characters are trimmed, not tabs or newlines.
    while (begin < end && text.at(begin) == ' ')
        ++begin;
    while (end > begin && text.at(end - 1) == ' ')
        --end;
    return text.mid(begin, end - begin);
}

QByteArray fieldText(const char *field, size_t fieldSize)
{
    // Reading stops at the first NUL or after fieldSize bytes, whichever comes first, so an
    // unterminated field is never read past its end.
    return field ? QByteArray(field, int(strnlen(field, fieldSize))) : QByteArray();
}

bool copyField(char *field, size_t fieldSize, const QByteArray &src, size_t maxChars)
{
    if (!field || fieldSize == 0)
        return false;
    // The field is zeroed before the size checks, so a refused copy leaves it empty rather than
    // holding an old value.
    std::memset(field, 0, fieldSize);
    const size_t n = size_t(src.size());
    // One byte is always kept for the terminator. Example: with fieldSize 16 and maxChars 15, a
    // 15-byte source is copied and a 16-byte one is refused.
    if (n > maxChars || n >= fieldSize)
        return false;
    std::memcpy(field, src.constData(), n);
    return true;
}

QByteArray iotDomain(const QByteArray &iotServer)
{
    // The rules are tried in order and the first substring found wins; a server matching none
    // gives an empty domain.
    static const char *const rules[][2] = {{"cnce", "cn"}, {"usce", "us"}, {"euce", "eu"}, {"asce", "as"}};
    for (const auto &rule : rules) {
        if (iotServer.contains(rule[0]))
            return rule[1];
    }
    return {};
}

QByteArray iotLoginDocument(const QByteArray &iotServer, const QByteArray &authcode, int brand,
                            int64_t userId, const char *clientIdentity)
{
    Json extra(cJSON_CreateObject(), cJSON_Delete);
    cJSON_AddStringToObject(extra.get(), "brand", QByteArray::number(brand).constData());
    cJSON_AddStringToObject(extra.get(), "clientid", QByteArray::number(qint64(userId)).constData());
    cJSON_AddStringToObject(extra.get(), "v", clientIdentity);

    Json doc(cJSON_CreateObject(), cJSON_Delete);
    const QByteArray domain = iotDomain(iotServer);
    // The domain key is left out when iotDomain finds no rule.
    if (!domain.isEmpty())
        cJSON_AddStringToObject(doc.get(), "domain", domain.constData());
    cJSON_AddStringToObject(doc.get(), "server_ip", iotServer.constData());
    cJSON_AddStringToObject(doc.get(), "authcode", authcode.constData());
    // extra_params holds the inner object printed as a JSON string, not a nested object.
    cJSON_AddStringToObject(doc.get(), "extra_params", printed(extra.get()).constData());
    return printed(doc.get());
}

QrCodeInfo parseQrCodeInfo(const QString &text)
{
    QrCodeInfo info;
    Json root = parse(text.toUtf8());
    if (!root)
        return info;
    info.json = true;
    const cJSON *result = cJSON_GetObjectItemCaseSensitive(root.get(), "result");
    if (!cJSON_IsObject(result))
        return info;
    info.hasResult = true;
    const cJSON *servers = cJSON_GetObjectItemCaseSensitive(result, "serverInfo");
    const cJSON *server = nullptr;
    // cJSON_ArrayForEach over null runs no iteration, so a missing or non-array serverInfo gives
    // no servers, and entries that are not strings are skipped.
    cJSON_ArrayForEach(server, (cJSON_IsArray(servers) ? servers : nullptr)) {
        if (cJSON_IsString(server) && server->valuestring)
            info.servers.append(QString::fromUtf8(server->valuestring));
    }
    info.code = QString::fromUtf8(stringOf(result, "qrcode"));
    const cJSON *duration = cJSON_GetObjectItemCaseSensitive(result, "durationSecond");
    // Only durations from 1 to 86400 seconds are taken, cut down to whole seconds; anything else
    // leaves durationSecond as initialised, and complete then needs it above 0.
    if (cJSON_IsNumber(duration) && duration->valuedouble >= 1 && duration->valuedouble <= 86400)
        info.durationSecond = int(duration->valuedouble);
    info.complete = !info.code.isEmpty() && info.durationSecond > 0;
    return info;
}

QrLoginInfo parseQrLoginInfo(const QString &text)
{
    QrLoginInfo info;
    Json root = parse(text.toUtf8());
    // A null root gives a null result, so text that is not JSON falls into the same early return.
    const cJSON *result = cJSON_GetObjectItemCaseSensitive(root.get(), "result");
    if (!cJSON_IsObject(result))
        return info;
    for (const char *name : {"countryCode", "phoneCode", "userAccount", "userToken", "nickName"}) {
        if (!cJSON_IsString(cJSON_GetObjectItemCaseSensitive(result, name)))
            return info;
    }
    const cJSON *id = cJSON_GetObjectItemCaseSensitive(result, "userID");
    // The limit of 9e15 stays below 2^53, where doubles still hold every integer exactly, so the
    // truncated value is the id the server sent.
    if (!cJSON_IsNumber(id) || !std::isfinite(id->valuedouble) || std::fabs(id->valuedouble) > 9.0e15)
        return info;
    info.countryCode = stringOf(result, "countryCode");
    info.phoneCode = stringOf(result, "phoneCode");
    info.userAccount = stringOf(result, "userAccount");
    info.userToken = stringOf(result, "userToken");
    info.nickName = stringOf(result, "nickName");
    info.userId = int64_t(std::trunc(id->valuedouble));
    // ok is set only when all five strings and the id passed; otherwise every field keeps its
    // default.
    info.ok = true;
    return info;
}

bool loginServerAllowed(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    // A strict parse must succeed and give a host, and any user:password part is refused.
    if (!parsed.isValid() || parsed.host().isEmpty() || !parsed.userInfo().isEmpty())
        return false;
    if (parsed.scheme() == QLatin1String("https"))
        return true;
    return parsed.scheme() == QLatin1String("http") && parsed.host() == QLatin1String("127.0.0.1");
}

Push classifyPush(const char *payload, size_t length)
{
    Push push;
    if (!payload)
        return push;
    Json root(cJSON_ParseWithLength(payload, length), cJSON_Delete);
    const cJSON *params = cJSON_GetObjectItemCaseSensitive(root.get(), "params");
    const cJSON *result = cJSON_GetObjectItemCaseSensitive(params, "result");
    if (!cJSON_IsObject(result))
        return push;
    const cJSON *msgid = cJSON_GetObjectItemCaseSensitive(result, "msgid");
    // A numeric msgid is always classified and returned here. Example: 170 gives RefreshList, 104
    // gives SessionExpired, and 189 as a number gives OtherNumber.
    if (cJSON_IsNumber(msgid)) {
        push.msgid = msgid->valuedouble;
        push.action = msgid->valuedouble == 170 ? Push::RefreshList
                      : msgid->valuedouble == 104 ? Push::SessionExpired
                                                  : Push::OtherNumber;
        return push;
    }
    // Only the string "189" counts as an alarm; any other string leaves push as constructed.
    if (!cJSON_IsString(msgid) || !msgid->valuestring || std::strcmp(msgid->valuestring, "189") != 0)
        return push;
    push.action = Push::Alarm;
    push.name = QString::fromUtf8(stringOf(result, "deviceName"));
    push.key = QString::fromUtf8(stringOf(result, "licenseID"));
    push.alert = QString::fromUtf8(stringOf(result, "alert"));
    const cJSON *deviceId = cJSON_GetObjectItemCaseSensitive(result, "deviceID");
    // licenseID takes priority. A numeric deviceID is used only inside the signed 64-bit range,
    // and the cast drops any fraction.
    if (push.key.isEmpty() && deviceId) {
        if (cJSON_IsString(deviceId) && deviceId->valuestring)
            push.key = QString::fromUtf8(deviceId->valuestring);
        else if (cJSON_IsNumber(deviceId) && std::fabs(deviceId->valuedouble) < 9223372036854775808.0)
            push.key = QString::number(qint64(deviceId->valuedouble)); // beyond 64 bits: no id
    }
    return push;
}

ConnectionReport parseConnectionReport(const char *text)
{
    ConnectionReport report;
    if (!text)
        return report;
    Json root(cJSON_ParseWithLength(text, std::strlen(text)), cJSON_Delete);
    const cJSON *tavel = cJSON_GetObjectItemCaseSensitive(root.get(), "tavel");
    // The status value is itself JSON text inside a string, so it is parsed a second time.
    const cJSON *statusText = cJSON_GetObjectItemCaseSensitive(tavel, "status");
    if (!cJSON_IsString(statusText) || !statusText->valuestring)
        return report;
    Json status(cJSON_ParseWithLength(statusText->valuestring, std::strlen(statusText->valuestring)),
                cJSON_Delete);
    if (!cJSON_IsObject(status.get()))
        return report;
    report.ok = true;
    const cJSON *login = cJSON_GetObjectItemCaseSensitive(status.get(), "iotlogin");
    // A missing or non-numeric iotlogin gives 0.
    report.iotLogin = cJSON_IsNumber(login) ? login->valueint : 0;
    const cJSON *iot = cJSON_GetObjectItemCaseSensitive(status.get(), "iot");
    const cJSON *entry = nullptr;
    cJSON_ArrayForEach(entry, (cJSON_IsArray(iot) ? iot : nullptr)) {
        const cJSON *uuid = cJSON_GetObjectItemCaseSensitive(entry, "uuid");
        const cJSON *state = cJSON_GetObjectItemCaseSensitive(entry, "status");
        const QByteArray sn = cJSON_IsString(uuid) ? QByteArray(uuid->valuestring) : QByteArray("1234567890123456");
        const QByteArray st = cJSON_IsString(state) ? QByteArray(state->valuestring) : QByteArray("offline");
        // Entries whose id or state is 32 bytes or longer are skipped, leaving the others in
        // order.
        if (sn.size() >= 32 || st.size() >= 32)
            continue;
        report.devices.append({sn, st});
    }
    return report;
}

QByteArray initialStatusText(int deviceType, const char *p2pKind)
{
    // Type 3 always starts as "connecting". Every other type gives "ppcs" only for exactly "ppcs",
    // and "tutk" otherwise, including for a null kind.
    if (deviceType == 3)
        return "connecting";
    return p2pKind && std::strcmp(p2pKind, "ppcs") == 0 ? "ppcs" : "tutk";
}

const char *iotCommandName(int cmd)
{
    static const char *const names[] = {
        "RES_IOT_LOGIN",        "RES_IOT_LOGIN",          "RES_DEVICE_SUBSCRIBE", "RES_DATA_RECV",
        "RES_ERROR_RECV",       "RES_NOTIFY_RECV",        "RES_DEVICE_P2P_CONNECT",
        "RES_DEVICE_P2P_CLOSE", "RES_REQUEST_RECV",       "RES_RESPONSE_RECV",    "RES_IOT_DISCONNECT"};
    // The table holds 11 names, and commands 1 and 2 both give "RES_IOT_LOGIN". Zero, negative
    // numbers and anything above 11 give null.
    return cmd >= 1 && cmd <= 11 ? names[cmd - 1] : nullptr;
}

int Backoff::next()
{
    // The first call after zero returns kFirstMs, and each later call doubles the delay up to
    // kMaxMs, then repeats kMaxMs.
    current = current == 0 ? kFirstMs : qMin(current * 2, kMaxMs);
    return current;
}

int cleanAlarmCache(const QString &root, const QDate &today)
{
    // Day folders are compared as numbers in yyyyMMdd form, so a folder dated ten days before
    // today is kept and anything older is removed.
    const qlonglong cutoff = today.addDays(-10).toString(QStringLiteral("yyyyMMdd")).toLongLong();
    const QDir rootDir(root);
    if (!rootDir.exists())
        return 0;
    int removed = 0;
    const QFileInfoList devices = rootDir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &device : devices) {
        if (device.isSymLink())
            continue; // never follow a link out of the cache
        const QFileInfoList days = QDir(device.absoluteFilePath())
                                       .entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QFileInfo &day : days) {
            bool ok = false;
            // A name that is not a number counts as 0, which is below any cutoff, so such folders
            // are always removed.
            qlonglong date = day.fileName().toLongLong(&ok, 10);
            if (!ok)
                date = 0;
            if (date >= cutoff)
                continue;
            // A linked day entry has only the link removed, so nothing outside the cache is
            // deleted; the count covers only entries actually removed.
            const bool gone = day.isSymLink() ? QFile::remove(day.absoluteFilePath())
                                              : QDir(day.absoluteFilePath()).removeRecursively();
            if (gone)
                ++removed;
        }
    }
    return removed;
}

} // namespace cloudlogic
