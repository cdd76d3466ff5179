#pragma once
// Pure pieces of the cloud session's login, IoT, MQTT and device-state flows: text parsing,
// documents, back-off and the alarm-cache sweep. No SDK calls and no session state here.
#include <QByteArray>
#include <QDate>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstddef>
#include <cstdint>

namespace cloudlogic {

// Source file name without its folders, for the "[file:line:function]" tail of platform lines.
const char *sourceName(const char *path);

// Country and phone code of a country entry "Name(CC) +PC": the bytes after the first "(" up
// to the next ")", and every byte after the first "+". A code longer than 5 bytes is refused
// (left empty); empty parentheses leave both empty.
struct CountryCodes
{
    QByteArray countryCode;
    QByteArray phoneCode;
};
CountryCodes splitCountryText(const QString &displayText);

// Removes leading and trailing U+0020 only.
QByteArray trimBlanks(const QByteArray &text);

// The text of a fixed field: its bytes up to the first zero or the field's end.
QByteArray fieldText(const char *field, size_t fieldSize);

// Zero-fills a fixed text field and copies src when it has at most maxChars bytes (and fits
// with its terminating zero); a longer text is refused, the field stays empty.
bool copyField(char *field, size_t fieldSize, const QByteArray &src, size_t maxChars);

// "cn", "us", "eu" or "as" from an IoT server name (case-sensitive, first rule wins); empty
// when no rule matches.
QByteArray iotDomain(const QByteArray &iotServer);

// The IoT login document, printed without white space.
QByteArray iotLoginDocument(const QByteArray &iotServer, const QByteArray &authcode, int brand,
                            int64_t userId, const char *clientIdentity);

// The client identity the platform knows this build by.
extern const char *const kClientIdentity;

// The brand number this client logs in and reports under.
const int kBrand = 39;

// QR code answer {"result":{"serverInfo":[...],"qrcode":"...","durationSecond":N}}.
struct QrCodeInfo
{
    bool json = false;      // the text parsed as JSON
    bool hasResult = false; // it had a "result" object
    bool complete = false;  // "qrcode" (non-empty) and a positive "durationSecond" were there
    QStringList servers;
    QString code;
    int durationSecond = 0;
};
QrCodeInfo parseQrCodeInfo(const QString &text);

// QR login answer {"result":{"countryCode","phoneCode","userAccount","userToken","userID",
// "nickName"}}; ok only when all six are there with their types.
struct QrLoginInfo
{
    bool ok = false;
    QByteArray countryCode, phoneCode, userAccount, userToken, nickName;
    int64_t userId = 0;
};
QrLoginInfo parseQrLoginInfo(const QString &text);

// A login server may carry the account's token only over https; plain http is accepted for
// the loopback address alone (the emulated cloud and tests).
bool loginServerAllowed(const QString &url);

// What an MQTT push asks for.
struct Push
{
    enum Action { None, RefreshList, SessionExpired, Alarm, OtherNumber };
    Action action = None;
    double msgid = 0;      // for the number actions
    QString name, key, alert; // for an alarm
};
Push classifyPush(const char *payload, size_t length);

// The connection-state report; ok is false when it is not JSON or lacks "tavel"/"status".
// Elements whose serial or state does not fit a 32-byte field are left out.
struct ConnectionReport
{
    bool ok = false;
    int iotLogin = 0;
    QVector<QPair<QByteArray, QByteArray>> devices; // serial, state
};
ConnectionReport parseConnectionReport(const char *text);

// The state text a listed record starts with when the cloud gave none.
QByteArray initialStatusText(int deviceType, const char *p2pKind);

// Log name of an IoT event command; null for an unknown one.
const char *iotCommandName(int cmd);

// Reconnect delays: 1 s doubling to 10 s; reset on success.
class Backoff
{
public:
    int next();
    void reset() { current = 0; }
    static constexpr int kFirstMs = 1000;
    static constexpr int kMaxMs = 10000;

private:
    int current = 0;
};

// Removes the day folders of <root>/<device>/<yyyyMMdd> dated before today minus 10 days (a
// name that is not a number reads as 0). Files and symbolic links at the device level are left
// alone; a linked day folder loses only its link. Returns how many day folders went.
int cleanAlarmCache(const QString &root, const QDate &today);

} // namespace cloudlogic
