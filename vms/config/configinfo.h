#pragma once
// The client's one configuration store: settings ("./vms_config.json") and local accounts with
// their device records ("./vms_account.json"), both enciphered, read once at start and written
// back whole by wirteConfig(). Setters change memory only.
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <cstdint>

// One saved device access password; an empty buffer is no password.
struct auth_password_t
{
    char authPassword[100] = {};

    QString text() const;
    // Refuses (false, nothing changed) a text of more than 99 UTF-8 bytes.
    bool setText(const QString &text);
    bool isEmpty() const { return authPassword[0] == '\0'; }
};

// One cloud device of an account.
struct device_num_info_t
{
    char snNum[32] = {};
    int fourthGen = 0; // patrol interval of a fourth-generation low-power camera, 0 = off
    QVector<auth_password_t> authPasswordVec; // oldest first; the last one is in use

    QString serial() const;
    // Refuses (false, nothing changed) a serial of more than 31 UTF-8 bytes.
    bool setSerial(const QString &serial);
};

// One local account.
struct account_info_t
{
    QString account;
    QString password; // a hash (see passwordhash.h), or a legacy clear value until the next write
    uint8_t permission = 255;
    QString userToken;
    int64_t userID = 0;
    QVector<device_num_info_t> deviceNumVec;
};

// Permission byte of a local account. A check passes when the byte has any bit of its mask.
enum : int {
    PERMISSION_ALL = 0x10,
    PERMISSION_PLAYBACK = 0x08,
    PERMISSION_ADD_REMOVE_DEVICE = 0x04,
    PERMISSION_DEVICE_CONFIG = 0x02,
    PERMISSION_CLIENT_CONFIG = 0x01,
    PERMISSION_CHECK_PLAYBACK = PERMISSION_ALL | PERMISSION_PLAYBACK,
    PERMISSION_CHECK_ADD_REMOVE_DEVICE = PERMISSION_ALL | PERMISSION_ADD_REMOVE_DEVICE,
    PERMISSION_CHECK_DEVICE_CONFIG = PERMISSION_ALL | PERMISSION_DEVICE_CONFIG,
    PERMISSION_CHECK_CLIENT_CONFIG = PERMISSION_ALL | PERMISSION_CLIENT_CONFIG,
};
inline bool permissionAllows(int permission, int mask)
{
    return (permission & mask) != 0;
}

class ConfigInfo : public QObject
{
    Q_OBJECT
public:
    // Creates the store on first use: prepares the user-data folders below the working
    // directory and reads both files, or creates the missing ones with defaults.
    static ConfigInfo *GetInstance();

    QString getConfigAccount() const { return m_account; }
    int setConfigAccount(const QString &str);
    QString getConfigPassword() const { return m_password; }
    int setConfigPassword(const QString &str);
    QString getUserToken() const { return m_userToken; }
    int setUserToken(const QString &str);
    QString getUserAccount() const { return m_userAccount; }
    int setUserAccount(const QString &str);
    QString getIotServer() const { return m_iotServer; }
    int setIotServer(const QString &str);
    int64_t getUserID() const { return m_userID; }
    int setUserID(int64_t value);
    int getUserCountry() const { return m_userCountry; }
    int setUserCountry(int value);
    QString getConfigVideoPath() const { return m_videoPath; }
    int setConfigVideoPath(const QString &str);
    QString getConfigPicPath() const { return m_picturePath; }
    int setConfigPicPath(const QString &str);
    QString getConfigDownloadPath() const { return m_downloadPath; }
    int setConfigDownloadPath(const QString &str);
    QString getConfigDownloadIconPath() const { return m_downloadIconPath; }
    int setConfigDownloadIconPath(const QString &str);
    QString getInputDeviceName() const { return m_inputDeviceName; }
    int setInputDeviceName(const QString &str);
    QString getOutputDeviceName() const { return m_outputDeviceName; }
    int setOutputDeviceName(const QString &str);
    int getConfigPermission() const { return m_permission; }
    int setConfigPermission(int value);
    int getConfigAudoValue() const { return m_audioValue; }
    int setConfigAudoValue(int value);
    int getVmsLngType() const { return m_vmsLngType; }
    int setVmsLngType(int value);
    bool getConfigAutoLogin() const { return m_isAutoLogin; }
    int setConfigAutoLogin(bool flag);
    bool getConfigFirstLogin() const { return m_isFirstLogin; }
    // Copies the current account's settings into its account entry and stores the flag;
    // -1 (nothing changed) when no entry has the current account's name.
    int setConfigFirstLogin(bool flag);
    bool getConfigSignOut() const { return m_isSignOut; }
    int setConfigSignOut(bool flag);
    bool getConfigPassRemember() const { return m_isPassRemember; }
    int setConfigPassRemember(bool flag);
    bool getConfigMessageShow() const { return m_isMessageShow; }
    int setConfigMessageShow(bool flag);
    bool getConfigAutomaticLogin() const { return m_isAutomaticLoginCloud; }
    int setConfigAutomaticLogin(bool flag);
    int getConfigMinimizeOrClose() const { return m_isMinimizeOnClose; }
    void setConfigMinimizeOrClose(int value);
    QString getConfigIsDelayUpgrade() const { return m_isDelayUpgrade; }
    int setConfigIsDelayUpgrade(const QString &str);
    bool getConfigNoOperateBtn() const { return m_noOperateBtnFlag; }
    int setConfigNoOperateBtn(bool flag);

    // The notification-off list itself: serials of cloud devices whose alarms are muted.
    QStringList *getIsMessageShowSNList() { return &m_messageShowSNList; }

    // Memory only, off at every start; read from any thread by the log sink.
    bool getConfigLogEncryptEnabled() const { return m_logEncryptEnabled.load(); }
    int setConfigLogEncryptEnabled(bool flag);

    // The account list itself.
    QVector<account_info_t> *getAccountVec() { return &m_accountVec; }
    // Device records of the current account's entry; null when no entry has its name.
    QVector<device_num_info_t> *getDeviceNumVec();

    // Reads both files (0), or -1 when the settings file could not be read.
    int readConfig();
    // Creates both files from the current values; 0 when both were written.
    int initConfig();
    // Writes both files whole; 0 when both were written.
    int wirteConfig();

protected:
    explicit ConfigInfo(QObject *parent = nullptr);

    // The readers, on the bytes a file holds; false when they hold no JSON object.
    bool readSettingsBytes(const QByteArray &bytes);
    bool readAccountBytes(const QByteArray &bytes);

private:
    void prepareFolders();
    void applyCreatedAs();
    void readSettings(const QJsonObject &obj);
    void readAccounts(const QJsonObject &obj);
    int readSettingsFile();
    int readAccountFile();
    QJsonObject settingsObject(bool withMessageList) const;
    QJsonObject accountsObject();
    int writeSettingsFile(bool withMessageList);
    int writeAccountFile();
    void resetAccounts();
    void hashClearPasswords();

    QVector<account_info_t> m_accountVec;
    QStringList m_messageShowSNList;
    QString m_account;
    QString m_password;
    QString m_downloadPath;
    QString m_downloadIconPath;
    QString m_picturePath;
    QString m_videoPath;
    QString m_userAccount;
    QString m_userToken;
    QString m_iotServer;
    QString m_inputDeviceName;
    QString m_outputDeviceName;
    int m_userCountry = -1;
    int64_t m_userID = 0;
    int m_permission = 255;
    int m_audioValue = 50;
    bool m_isAutoLogin = false;
    bool m_isFirstLogin = true;
    bool m_isSignOut = false;
    bool m_isPassRemember = true;
    bool m_noOperateBtnFlag = true;
    bool m_isMessageShow = true;
    bool m_isAutomaticLoginCloud = false;
    int m_isMinimizeOnClose = -1;
    int m_vmsLngType = -1;
    QString m_isDelayUpgrade;
    std::atomic<bool> m_logEncryptEnabled{false};
    // Set when a file could not be read or kept aside: it is never written over this run.
    bool m_settingsHeld = false;
    bool m_accountsHeld = false;

    // Folders made at construction: kept when the file names none.
    QString m_builtVideoPath, m_builtPicturePath, m_builtDownloadPath, m_builtDownloadIconPath;
};
