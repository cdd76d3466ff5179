/*
 * Holds the application's settings and account list, loaded at construction from two enciphered
 * JSON stores and written back on request. Construction makes the user folders, sets first-start
 * defaults, then reads, creates or completes each file depending on which of the two exist;
 * without a file key neither file is read or written. A file that could not be read, or could not
 * be moved aside when damaged, is marked held, and every later write of that file is refused so
 * its content stays. Account entries keep per-device serials and access passwords in fixed-size
 * fields, filled only when the text fits.
 */
#include "configinfo.h"
#include "filekey.h"

#include "passwordhash.h"
#include "storedfile.h"
#include "storeevents.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonArray>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Relative paths: both stores live in the process's current directory.
const QString kSettingsFile = QStringLiteral("./vms_config.json");
const QString kAccountFile = QStringLiteral("./vms_account.json");

// Copies text into a fixed NUL-terminated field; refuses what does not fit instead of cutting.
template <size_t N>
bool setField(char (&field)[N], const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // Leaves room for the terminator and refuses an embedded NUL, which would cut the text short
    // on reading; for N = 16 at most 15 UTF-8 bytes fit. On refusal the field keeps its old
    // content, since nothing is cleared before this check.
    if (utf8.size() > int(N - 1) || utf8.contains('\0'))
        return false;
    std::memset(field, 0, N);
    std::memcpy(field, utf8.constData(), size_t(utf8.size()));
    return true;
}

template <size_t N>
QString fieldText(const char (&field)[N])
{
    // Reads up to the first NUL, or all N bytes when the field holds none.
    return QString::fromUtf8(field, int(strnlen(field, N)));
}

// Clamps a JSON number to int64: NaN gives 0, values at or beyond the ends saturate, and others
// drop their fraction toward zero (12.9 gives 12, -12.9 gives -12).
int64_t truncateToInt64(double d)
{
    if (std::isnan(d))
        return 0;
    // As a double this literal is exactly 2^63, so >= also catches the first value whose cast
    // would overflow.
    if (d >= 9223372036854775807.0)
        return std::numeric_limits<int64_t>::max();
    if (d <= -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    return int64_t(d);
}

// Replaces only the last occurrence, so a path such as /a/UserDate/b/UserDate keeps its earlier
// part as it is.
QString replaceLast(QString text, const QString &from, const QString &to)
{
    const int at = text.lastIndexOf(from);
    if (at >= 0)
        text.replace(at, from.size(), to);
    return text;
}

// Does nothing when the source is missing; a failed rename is only logged, and the caller goes on
// with whichever folder exists.
void renameFolder(const QString &from, const QString &to)
{
    if (!QDir(from).exists())
        return;
    if (QDir().rename(from, to))
        qInfo().noquote() << from + " renamed to " + to;
    else
        qWarning().noquote() << "Failed to rename " + from + " to " + to;
}

// Returns the path when it exists or can be created, otherwise the fallback, which prepareFolders
// passes as the working directory.
QString ensureFolder(const QString &path, const QString &fallback)
{
    if (QDir(path).exists() || QDir().mkpath(path))
        return path;
    qWarning().noquote() << path + " create err";
    return fallback;
}

// Shared by the text setters that refuse empty text: empty input returns -1 and leaves the member;
// anything else is stored and gives 0.
int rejectEmpty(const QString &str, QString &member)
{
    if (str.isEmpty()) {
        qWarning() << "str.isEmpty()";
        return -1;
    }
    member = str;
    return 0;
}

bool keyReady()
{
    // The key read here is only a probe and is discarded; callers fetch their own.
    if (velkor::FileKey key; velkor::fileKey(key))
        return true;
    const velkor::KeyStatus status = velkor::fileKeyStatus();
    const char *why = status.problem == velkor::KeyProblem::Missing        ? "missing"
                      : status.problem == velkor::KeyProblem::NoPermission ? "not readable by this user"
                      : status.problem == velkor::KeyProblem::Unreadable   ? "cannot be read"
                                                                           : "holds no valid key";
    // The event names where the key was looked for, why it failed and the system error when there
    // is one.
    velkor::storeEvent(QStringLiteral("file key missing: %1 %2%3; set VELKOR_FILE_KEY or rc/security.json; settings "
                                      "are not read or written")
                           .arg(status.where, QLatin1String(why),
                                status.systemError.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(status.systemError)),
                       velkor::StoreNotice::NoKey);
    return false;
}

} // namespace

QString auth_password_t::text() const
{
    return fieldText(authPassword);
}

bool auth_password_t::setText(const QString &text)
{
    return setField(authPassword, text);
}

QString device_num_info_t::serial() const
{
    return fieldText(snNum);
}

bool device_num_info_t::setSerial(const QString &serial)
{
    return setField(snNum, serial);
}

ConfigInfo *ConfigInfo::GetInstance()
{
    static ConfigInfo *instance = new ConfigInfo;
    return instance;
}

ConfigInfo::ConfigInfo(QObject *parent)
    : QObject(parent)
{
    // Folders come first: applyCreatedAs copies the built folder paths, so they must already be
    // set.
    prepareFolders();
    applyCreatedAs();
    // A write killed half-way leaves its temporary file, holding the whole enciphered store.
    velkor::removeStaleTemporaries(kSettingsFile);
    velkor::removeStaleTemporaries(kAccountFile);
    // Without a key the object keeps the defaults from applyCreatedAs and neither file is touched.
    if (!keyReady())
        return;

    const bool haveSettings = QFile::exists(kSettingsFile);
    const bool haveAccounts = QFile::exists(kAccountFile);
    if (haveSettings && haveAccounts) {
        qDebug().noquote() << kSettingsFile + " exist";
        readConfig();
    } else if (!haveSettings && !haveAccounts) {
        initConfig();
    } else if (haveSettings) {
        // Only the account file is missing: keep the settings, create the accounts.
        qDebug().noquote() << kSettingsFile + " exist";
        readSettingsFile();
        qDebug() << "initConfig";
        // The new account file gets a single entry built from the settings just read.
        resetAccounts();
        writeAccountFile();
    } else {
        // Only the settings file is missing: create it, keep the accounts.
        qDebug() << "initConfig";
        // The new settings file is written from the defaults without the message list, and only
        // then are the existing accounts read.
        if (writeSettingsFile(false) != 0)
            qWarning() << "create json_file err";
        readAccountFile();
    }
}

// Older folder names are renamed first so their content is kept; any folder that cannot be made
// falls back to the working directory.
void ConfigInfo::prepareFolders()
{
    const QString w = QDir::currentPath();
    renameFolder(w + "/UserDate", w + "/UserData");
    m_builtDownloadPath = ensureFolder(w + "/UserData/Download_Video", w);
    m_builtVideoPath = ensureFolder(w + "/UserData/Video", w);
    m_builtDownloadIconPath = ensureFolder(w + "/UserData/Download_Icon", w);
    renameFolder(w + "/UserData/Pictrue", w + "/UserData/Picture");
    m_builtPicturePath = ensureFolder(w + "/UserData/Picture", w);
}

// Resets each setting to its first-start value; the folder paths take the ones made in
// prepareFolders.
void ConfigInfo::applyCreatedAs()
{
    m_account = QStringLiteral("admin");
    m_password.clear();
    m_userToken.clear();
    m_userAccount.clear();
    m_iotServer.clear();
    m_userID = 0;
    m_userCountry = -1;
    m_videoPath = m_builtVideoPath;
    m_picturePath = m_builtPicturePath;
    m_downloadPath = m_builtDownloadPath;
    m_downloadIconPath = m_builtDownloadIconPath;
    m_inputDeviceName.clear();
    m_outputDeviceName.clear();
    m_permission = 255;
    m_audioValue = 50;
    m_vmsLngType = -1;
    m_isAutoLogin = false;
    m_isFirstLogin = true;
    m_isSignOut = false;
    m_isPassRemember = true;
    m_isMessageShow = true;
    m_isAutomaticLoginCloud = false;
    m_isMinimizeOnClose = -1;
    m_isDelayUpgrade.clear();
    m_noOperateBtnFlag = true;
    m_messageShowSNList.clear();
}

// ---- setters -------------------------------------------------------------------------------

int ConfigInfo::setConfigAccount(const QString &str) { return rejectEmpty(str, m_account); }
int ConfigInfo::setConfigPassword(const QString &str) { return rejectEmpty(str, m_password); }
int ConfigInfo::setConfigVideoPath(const QString &str) { return rejectEmpty(str, m_videoPath); }
int ConfigInfo::setConfigPicPath(const QString &str) { return rejectEmpty(str, m_picturePath); }
int ConfigInfo::setConfigDownloadPath(const QString &str) { return rejectEmpty(str, m_downloadPath); }
int ConfigInfo::setConfigDownloadIconPath(const QString &str) { return rejectEmpty(str, m_downloadIconPath); }
int ConfigInfo::setConfigIsDelayUpgrade(const QString &str) { return rejectEmpty(str, m_isDelayUpgrade); }

// These setters accept any value, empty text included, and always return 0.
int ConfigInfo::setUserToken(const QString &str) { m_userToken = str; return 0; }
int ConfigInfo::setUserAccount(const QString &str) { m_userAccount = str; return 0; }
int ConfigInfo::setIotServer(const QString &str) { m_iotServer = str; return 0; }
int ConfigInfo::setInputDeviceName(const QString &str) { m_inputDeviceName = str; return 0; }
int ConfigInfo::setOutputDeviceName(const QString &str) { m_outputDeviceName = str; return 0; }
int ConfigInfo::setUserID(int64_t value) { m_userID = value; return 0; }
int ConfigInfo::setUserCountry(int value) { m_userCountry = value; return 0; }
int ConfigInfo::setConfigAutoLogin(bool flag) { m_isAutoLogin = flag; return 0; }
int ConfigInfo::setConfigSignOut(bool flag) { m_isSignOut = flag; return 0; }
int ConfigInfo::setConfigPassRemember(bool flag) { m_isPassRemember = flag; return 0; }
int ConfigInfo::setConfigMessageShow(bool flag) { m_isMessageShow = flag; return 0; }
int ConfigInfo::setConfigAutomaticLogin(bool flag) { m_isAutomaticLoginCloud = flag; return 0; }
int ConfigInfo::setConfigNoOperateBtn(bool flag) { m_noOperateBtnFlag = flag; return 0; }
void ConfigInfo::setConfigMinimizeOrClose(int value) { m_isMinimizeOnClose = value; }
int ConfigInfo::setConfigLogEncryptEnabled(bool flag) { m_logEncryptEnabled = flag; return 0; }

// Negative values are refused; account entries keep only the low 8 bits of what is stored here.
int ConfigInfo::setConfigPermission(int value)
{
    if (value < 0) {
        qWarning() << "value < 0";
        return -1;
    }
    m_permission = value;
    return 0;
}

// Accepts 0 to 100 inclusive; -1 or 101 returns -1 and leaves the volume as it was.
int ConfigInfo::setConfigAudoValue(int value)
{
    if (value < 0 || value > 100) {
        qWarning() << "value < 0 || value > 100";
        return -1;
    }
    m_audioValue = value;
    return 0;
}

int ConfigInfo::setVmsLngType(int value)
{
    // Refused without logging; -1 arrives only through applyCreatedAs or a settings file.
    if (value < 0)
        return -1;
    m_vmsLngType = value;
    return 0;
}

int ConfigInfo::setConfigFirstLogin(bool flag)
{
    // The entry of the current account, never simply the first one.
    for (account_info_t &entry : m_accountVec) {
        // An empty current account matches no entry, so the call returns -1 and the first-login
        // flag stays.
        if (m_account.isEmpty() || entry.account != m_account)
            continue;
        // The session's password, token, id and permission (low 8 bits, so 300 becomes 44) go into
        // the entry before the flag changes.
        entry.password = m_password;
        entry.permission = uint8_t(m_permission & 0xFF);
        entry.userToken = m_userToken;
        entry.userID = m_userID;
        m_isFirstLogin = flag;
        return 0;
    }
    return -1;
}

// Points into m_accountVec, so it is valid only until the vector changes, for instance when
// readAccountFile clears it; null when no entry has the current account's name.
QVector<device_num_info_t> *ConfigInfo::getDeviceNumVec()
{
    for (account_info_t &entry : m_accountVec)
        if (entry.account == m_account)
            return &entry.deviceNumVec;
    return nullptr;
}

// ---- reading -------------------------------------------------------------------------------

int ConfigInfo::readConfig()
{
    qDebug() << "readConfig";
    // Checked here as well as at construction, since this may be called later.
    if (!keyReady())
        return -1;
    // The settings result is returned; the account read's own result is not reported.
    const int result = readSettingsFile();
    // The accounts are read even when the settings are not: skipping them would empty the
    // account file on the next write.
    readAccountFile();
    return result;
}

int ConfigInfo::readSettingsFile()
{
    int result = 0;
    // Cleared first so a successful read lifts an earlier hold.
    m_settingsHeld = false;
    QJsonObject obj;
    switch (velkor::readStoredJson(kSettingsFile, obj)) {
    case velkor::StoredRead::Ok:
        readSettings(obj);
        break;
    case velkor::StoredRead::Damaged:
        // Keep what was there for the user and go on with the defaults.
        qWarning().noquote() << kSettingsFile + ": Json格式错误!";
        // Held only when the damaged file could not be moved aside; once moved, a later write may
        // create a fresh file.
        m_settingsHeld = !velkor::keepAsideDamaged(kSettingsFile);
        // Defaults replace whatever an earlier read had set.
        applyCreatedAs();
        result = -1;
        break;
    case velkor::StoredRead::Unreadable:
        // Unreadable: the file is left alone and every later settings write is refused.
        m_settingsHeld = true;
        result = -1;
        break;
    // Any other result leaves the hold cleared, so a later write may create the file.
    default:
        qWarning() << "open json_file err";
        result = -1;
        break;
    }
    return result;
}

int ConfigInfo::readAccountFile()
{
    // Cleared first: on any failure the list is empty rather than holding entries from an earlier
    // read.
    m_accountVec.clear();
    m_accountsHeld = false;
    QJsonObject obj;
    switch (velkor::readStoredJson(kAccountFile, obj)) {
    case velkor::StoredRead::Ok:
        readAccounts(obj);
        return 0;
    case velkor::StoredRead::Damaged:
        qWarning().noquote() << kAccountFile + ": Json格式错误!";
        m_accountsHeld = !velkor::keepAsideDamaged(kAccountFile);
        return -1;
    case velkor::StoredRead::Unreadable:
        m_accountsHeld = true;
        return -1;
    default:
        qWarning() << "open json_file err";
        return -1;
    }
}

// Parses bytes the caller supplies with the current file key, without touching the files or the
// hold flags; false when the key or the parse fails, leaving the settings unchanged.
bool ConfigInfo::readSettingsBytes(const QByteArray &bytes)
{
    velkor::FileKey key;
    QJsonObject obj;
    if (!velkor::fileKey(key) || !velkor::parseStoredBytes(bytes, key, obj))
        return false;
    readSettings(obj);
    return true;
}

bool ConfigInfo::readAccountBytes(const QByteArray &bytes)
{
    velkor::FileKey key;
    QJsonObject obj;
    // Unlike readSettingsBytes, the account list is emptied even when parsing fails.
    m_accountVec.clear();
    if (!velkor::fileKey(key) || !velkor::parseStoredBytes(bytes, key, obj))
        return false;
    readAccounts(obj);
    return true;
}

void ConfigInfo::readSettings(const QJsonObject &obj)
{
    // Missing keys read as empty, 0 or false, as older files expect; only the folders fall back
    // to the ones made at construction, so nothing is ever written below the file-system root.
    auto folder = [&](const char *key, const QString &built, bool picture) {
        // Old folder names inside stored paths are rewritten, e.g. /x/UserDate/Video becomes
        // /x/UserData/Video.
        QString path = replaceLast(obj.value(QLatin1String(key)).toString(), QStringLiteral("UserDate"),
                                   QStringLiteral("UserData"));
        if (picture)
            path = replaceLast(path, QStringLiteral("Pictrue"), QStringLiteral("Picture"));
        return path.isEmpty() ? built : path;
    };
    auto text = [&](const char *key) { return obj.value(QLatin1String(key)).toString(); };
    auto integer = [&](const char *key) { return obj.value(QLatin1String(key)).toInt(); };
    auto flag = [&](const char *key) { return obj.value(QLatin1String(key)).toBool(); };

    m_account = text("account");
    m_password = text("password");
    m_userToken = text("userToken");
    m_userAccount = text("userAccount");
    m_iotServer = text("iot_server");
    // QJsonValue gives numbers as doubles; the clamp keeps a large id from being cut to the int
    // range that toInt would give.
    m_userID = truncateToInt64(obj.value(QLatin1String("userID")).toDouble());
    m_userCountry = integer("userCountry");
    m_videoPath = folder("video_path", m_builtVideoPath, false);
    m_picturePath = folder("picture_path", m_builtPicturePath, true);
    m_downloadPath = folder("download_path", m_builtDownloadPath, false);
    m_downloadIconPath = folder("download_icon_path", m_builtDownloadIconPath, false);
    m_inputDeviceName = text("inputDeviceName");
    m_outputDeviceName = text("outputDeviceName");
    // These three bypass their setters' range checks, so negative or out-of-range values from a
    // file are kept.
    m_permission = integer("permission");
    m_audioValue = integer("audio_value");
    m_vmsLngType = integer("vmsLngType");
    m_isAutoLogin = flag("is_auto_login");
    m_isFirstLogin = flag("is_first_login");
    m_isSignOut = flag("is_sign_out");
    m_isPassRemember = flag("is_pass_remember");
    m_isMessageShow = flag("is_messsage_show");
    m_isAutomaticLoginCloud = flag("is_automatic_login_cloud");
    m_isMinimizeOnClose = integer("is_minimize_on_close");
    m_isDelayUpgrade = text("is_delay_upgrade");
    m_noOperateBtnFlag = flag("no_operate_btn_flag");

    // Replaces the list; a non-string element reads as an empty string and is still appended.
    m_messageShowSNList.clear();
    const QJsonArray list = obj.value(QLatin1String("isMessageShowSNList")).toArray();
    for (const QJsonValue &v : list) {
        const QString sn = v.toString();
        qDebug().noquote() << "isMessageShowSNListArray" << sn;
        m_messageShowSNList.append(sn);
    }
}

void ConfigInfo::readAccounts(const QJsonObject &obj)
{
    m_accountVec.clear();
    const QJsonValue accounts = obj.value(QLatin1String("account"));
    // A missing or non-array account key leaves the list empty.
    if (!accounts.isArray())
        return;
    for (const QJsonValue &element : accounts.toArray()) {
        if (!element.isObject())
            continue;
        // An element without an account_info object still yields an entry, with empty fields.
        const QJsonObject info = element.toObject().value(QLatin1String("account_info")).toObject();
        account_info_t entry;
        entry.account = info.value(QLatin1String("account")).toString();
        entry.password = info.value(QLatin1String("password")).toString();
        // Only the low 8 bits are kept: 256 reads as 0, 257 as 1.
        entry.permission = uint8_t(info.value(QLatin1String("permission")).toInt() & 0xFF);
        entry.userToken = info.value(QLatin1String("userToken")).toString();
        entry.userID = truncateToInt64(info.value(QLatin1String("userID")).toDouble());
        for (const QJsonValue &dev : info.value(QLatin1String("device_info")).toArray()) {
            if (!dev.isObject())
                continue;
            const QJsonObject d = dev.toObject();
            device_num_info_t record;
            // A serial that does not fit the fixed field drops the whole device record with its
            // passwords.
            if (!record.setSerial(d.value(QLatin1String("snNum")).toString())) {
                qWarning() << "device record skipped: serial too long";
                continue;
            }
            record.fourthGen = d.value(QLatin1String("fourthGen")).toInt();
            for (const QJsonValue &pw : d.value(QLatin1String("authPasswordVec")).toArray()) {
                if (!pw.isObject())
                    continue;
                const QString text = pw.toObject().value(QLatin1String("authPassword")).toString();
                auth_password_t password;
                // Empty passwords are dropped rather than kept as empty fields.
                if (text.isEmpty())
                    continue;
                if (!password.setText(text)) {
                    qWarning().noquote() << "access password of " + record.serial() + " skipped: too long";
                    continue;
                }
                record.authPasswordVec.append(password);
            }
            entry.deviceNumVec.append(record);
        }
        m_accountVec.append(entry);
    }
}

// ---- writing -------------------------------------------------------------------------------

int ConfigInfo::initConfig()
{
    qDebug() << "initConfig";
    if (!keyReady())
        return -1;
    // The account file starts with just the current account from the defaults.
    resetAccounts();
    // Settings first: if they fail, the account file is not written at all.
    if (writeSettingsFile(false) != 0) {
        qWarning() << "create json_file err";
        return -1;
    }
    return writeAccountFile();
}

int ConfigInfo::wirteConfig()
{
    qDebug() << "wirteConfig";
    if (!keyReady())
        return -1;
    // Plain-text passwords in every entry are hashed before anything is written; values already
    // hashed are left alone.
    hashClearPasswords();
    // The session password takes the current account's entry password, which was hashed just
    // above.
    for (const account_info_t &entry : qAsConst(m_accountVec)) {
        if (entry.account == m_account) {
            m_password = entry.password;
            break;
        }
    }
    // Hashes the session password when no entry supplied it, so plain text is not written to the
    // settings.
    if (!m_password.isEmpty() && !velkor::isPasswordHash(m_password))
        m_password = velkor::hashPassword(m_password);
    // Each file on its own: one that is held back does not stop the other from being saved.
    const int settings = writeSettingsFile(true);
    if (settings != 0)
        qWarning() << "create json_file err";
    const int accounts = writeAccountFile();
    // 0 only when both files were saved; a held file or a failed write on either gives -1.
    return settings == 0 && accounts == 0 ? 0 : -1;
}

void ConfigInfo::resetAccounts()
{
    // The one entry of a new account file: the current account, no token, no devices.
    account_info_t entry;
    entry.account = m_account;
    entry.password = m_password;
    entry.permission = uint8_t(m_permission & 0xFF);
    // Replaces all existing entries, their devices and passwords included.
    m_accountVec = {entry};
}

void ConfigInfo::hashClearPasswords()
{
    for (account_info_t &entry : m_accountVec)
        if (!entry.password.isEmpty() && !velkor::isPasswordHash(entry.password))
            entry.password = velkor::hashPassword(entry.password);
}

// With withMessageList false the isMessageShowSNList key is left out entirely.
QJsonObject ConfigInfo::settingsObject(bool withMessageList) const
{
    QJsonObject o;
    o.insert("account", m_account);
    o.insert("password", m_password);
    o.insert("userToken", m_userToken);
    o.insert("userAccount", m_userAccount);
    o.insert("iot_server", m_iotServer);
    // Inserted as qint64 so the id is not cut to int.
    o.insert("userID", qint64(m_userID));
    o.insert("userCountry", m_userCountry);
    o.insert("video_path", m_videoPath);
    o.insert("picture_path", m_picturePath);
    o.insert("download_path", m_downloadPath);
    o.insert("download_icon_path", m_downloadIconPath);
    o.insert("inputDeviceName", m_inputDeviceName);
    o.insert("outputDeviceName", m_outputDeviceName);
    o.insert("permission", m_permission);
    o.insert("audio_value", m_audioValue);
    o.insert("vmsLngType", m_vmsLngType);
    o.insert("is_auto_login", m_isAutoLogin);
    o.insert("is_first_login", m_isFirstLogin);
    o.insert("is_sign_out", m_isSignOut);
    o.insert("is_pass_remember", m_isPassRemember);
    o.insert("is_messsage_show", m_isMessageShow);
    o.insert("is_automatic_login_cloud", m_isAutomaticLoginCloud);
    o.insert("is_minimize_on_close", m_isMinimizeOnClose);
    o.insert("is_delay_upgrade", m_isDelayUpgrade);
    o.insert("no_operate_btn_flag", m_noOperateBtnFlag);
    if (withMessageList) {
        QJsonArray list;
        for (const QString &sn : m_messageShowSNList) {
            qDebug().noquote() << "isMessageShowSNListArray" << sn;
            list.append(sn);
        }
        o.insert("isMessageShowSNList", list);
    }
    return o;
}

// Builds the account file's JSON and, on the way, removes duplicate access passwords from the
// stored lists themselves, so the data in memory changes too.
QJsonObject ConfigInfo::accountsObject()
{
    QJsonArray accounts;
    for (account_info_t &entry : m_accountVec) {
        QJsonArray devices;
        for (device_num_info_t &record : entry.deviceNumVec) {
            // Each distinct password stays once, where it was last used (A B A C B -> A C B).
            QVector<auth_password_t> &list = record.authPasswordVec;
            for (int i = list.size() - 1; i > 0; --i) {
                // Empty passwords are neither compared nor used to remove others.
                if (list[i].isEmpty())
                    continue;
                const QString text = list[i].text();
                for (int j = i - 1; j >= 0; --j) {
                    if (list[j].text() == text) {
                        list.remove(j);
                        // Keeps i on the same password, which moved down one place with the
                        // removal; in A B A C B the B at 4 removes the B at 1 and becomes index 3,
                        // then the A at 1 removes the A at 0.
                        --i;
                    }
                }
            }
            QJsonArray passwords;
            // Empty passwords stay in memory but are not written.
            for (const auth_password_t &p : qAsConst(list))
                if (!p.isEmpty())
                    passwords.append(QJsonObject{{"authPassword", p.text()}});
            devices.append(QJsonObject{{"snNum", record.serial()},
                                       {"fourthGen", record.fourthGen},
                                       {"authPasswordVec", passwords}});
        }
        const QJsonObject info{{"account", entry.account},
                               {"password", entry.password},
                               {"permission", int(entry.permission)},
                               {"userToken", entry.userToken},
                               {"userID", qint64(entry.userID)},
                               {"device_info", devices}};
        accounts.append(QJsonObject{{"account_info", info}});
    }
    return QJsonObject{{"account", accounts}};
}

int ConfigInfo::writeSettingsFile(bool withMessageList)
{
    // A file that could not be read or kept aside still holds the user's data.
    if (m_settingsHeld)
        return -1;
    // A failed write raises a NotSaved store event and returns -1.
    if (velkor::writeStoredJson(kSettingsFile, settingsObject(withMessageList)))
        return 0;
    velkor::storeEvent(kSettingsFile + " could not be saved", velkor::StoreNotice::NotSaved);
    return -1;
}

int ConfigInfo::writeAccountFile()
{
    // Same hold rule as the settings file: a held account file is never overwritten.
    if (m_accountsHeld)
        return -1;
    if (velkor::writeStoredJson(kAccountFile, accountsObject()))
        return 0;
    qWarning() << "create json_file err";
    velkor::storeEvent(kAccountFile + " could not be saved", velkor::StoreNotice::NotSaved);
    return -1;
}
