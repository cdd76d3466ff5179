#pragma once
// The cloud session: one object that is both the cloud login window and the process-wide
// session over the platform SDK. Reached only through getIotUser(); lives until the process
// ends and runs on the GUI thread. Its work is split by concern over iotlogin*.cpp.
#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <atomic>
#include <functional>
#include <map>
#include <string>

#include "qvplayer.h"
#include "13_LoginPage/cloudlogic.h"
#include "13_LoginPage/presetcache.h"
#include "13_LoginPage/qvmetatypes.h"
#include "13_LoginPage/sdrecords.h"

class QComboBox;
class QGraphicsDropShadowEffect;
class QListView;
class QTimer;
class IotDeviceThread;
class IotSubThread;
class tavelMqttThread;
class aliMqttThread;
class toDeleteCacheAlarmMessagesThread;
class DiagnosticsUpload;
struct account_info_t;

namespace Ui {
class IOTLogin;
}

// Result functions of the session's operations; 1001 is success, -1 a failure the client found.
using ResultCodeCallBack = std::function<void(int code)>;
using ResultCodeQStringCallBack = std::function<void(int code, QString text)>;
using ResultCodeStrCallBack = std::function<void(int code, const std::string &text)>;

// One country of the login's country list.
struct countryInfo
{
    QString countryName;
    QString phoneCode;   // digits, such as "86"
    QString countryCode; // such as "CN"
    QString displayText; // countryName + "(" + countryCode + ") +" + phoneCode
};

class IOTLogin : public QWidget
{
    Q_OBJECT
public:
    explicit IOTLogin(QWidget *parent = nullptr);
    ~IOTLogin() override;

    // ---- Session state read and written directly by other parts of the client.
    enum { LoginIdle = 0, LoginLoggedIn = 1, LoginLoggingIn = 2 };
    int loginStatus = LoginIdle;
    QByteArray countryCode;
    QByteArray account;
    QList<QVPlayer *> livePlayerList;
    QList<QVPlayer *> playbackPlayerList;

    // ---- Login window and resource texts (iotlogin.cpp).
    void updateView();
    void initUi();
    bool getAutomaticLogin() const { return automaticLogin; }
    static bool isLocalChinese();
    // Sends the stored language to the cloud.
    void updateLngType();
    static bool containsEmoji(const QString &text);

    // The QR page: a code's image (the valid view), or the expiry overlay. showQrCode falls back
    // to the overlay, and returns false, when the text cannot be drawn as a QR code.
    bool showQrCode(const QString &text);
    void showQrExpired();
    // Asks the cloud for a new QR code; the answer arrives as getQrCodeInfoSignal.
    void requestQrCode();

    // The resource texts as read at construction.
    const QMap<QByteArray, QByteArray> &applications() const { return appTable; }
    const QList<countryInfo *> &countries() const { return countryList; }
    const QStringList &servers() const { return serverList; }
    int currentCountryIndex() const { return countryIndex; }
    // The API server the logins use: entry 6 of the server list; empty when the list is short.
    QByteArray apiServerEntry() const;
    Ui::IOTLogin *form() const { return ui; }
    QTimer *loginWatchdog() const { return loginTimeoutTimer; }

    // Country code chosen from the system's interface languages: "CN" or "US".
    static QString defaultCountryCode(const QStringList &uiLanguages);
    // Index of the entry that start-up selects, or -1 when the list is empty.
    static int selectCountry(const QList<countryInfo *> &list, const QString &defaultCode,
                             int storedPhoneCode);

    // Resource-text readers (BOM-tolerant); used by the constructor and by tests.
    static QMap<QByteArray, QByteArray> parseApps(const QByteArray &bytes);
    static QStringList parseServers(const QByteArray &bytes);
    static QList<countryInfo *> parseCountries(const QByteArray &bytes);
    static QString countryFileFor(int languageType);

signals:
    // Logins, logout and the session's end.
    void iotLoginToLogin();
    void sigCallBackLoginResult(int result, QString LoginInfo);
    void iotuserQVHttpLoginSuccess(QString text);
    void iotuserQVHttpLoginFall(QString text);
    void httpRedirectSuccess();
    void userQVHttpToLoginSuccess();
    void httpLogoutSuccess();
    void httpInfoClear();
    void tokenInvalidSignal(int code, bool flag);
    void closeAllQvCamera();
    void restartOrClose();
    void closeVelkorVms();
    // QR login.
    void getQrCodeInfoSignal(QString str);
    void getQrCodeLoginInfoSignal(QString value);
    void getQrCodeLoginInfoFailSignal(QString serverURL);
    void getQrCodeLoginInfoSuccessSignal(QString serverURL, QString value);
    // IoT connection, MQTT and the session check.
    void userQVHttpGetTavelIotConfigSuccess();
    void iotDeviceSubSignal();
    void sigCallbackUpdate(QString text);
    void mqttGetAlarmMessage(QString licenseIDString, QString deviceNameString);
    void ToGetStatusIs1023Signal();
    void getStatus1023Signal();
    // Device lists and device state.
    void getIotDeviceListSuccess();
    void userQVHttpGetDeviceListSuccess();
    void userQVHttpGetDeviceListSuccessManual();
    void updateListSignal();
    void updatelistToHideCamera();
    void downloadItemIconSuccessSignal(QString value);
    void iotNvrFresh(QString text);
    void qvDeviceStatusChange();
    void qvDeviceStatusChangeToConnectting();
    void qvDeviceDelete(qulonglong id);
    void updateToDeleteQVDevice(QVDevice *qvcamera);
    void updateToDelQVDevice();
    void toChangeItemNameSingal(QVDevice *qvcamera, QString name);
    // Live tiles.
    void toQVplayerLiveNeedAuthSignal(QVPlayer *qvplayer, QVDevice *qvcamera);
    void qvplayerLiveLoginFail(char *sn, int code);
    void QVplayerLiveToReconnect(QVPlayer *qvplayer, QVDevice *qvcamera);
    void toChangeLiveDayAndNightStatus(QVPlayer *qvplayer);
    void RegisterStatusCallbackAgainSignal(QVPlayer *qvplayer);
    void deviceNumVecUpdatePassword(QVPlayer *qvplayer);
    void sendLabelQVCameraConnected(QVDevice *point, int screenIndex, bool isPreLabel, bool isConnect);
    // SD-card playback and record search.
    void toQVplayerSDNeedAuthSignal(QVDevice *qvcamera, QVPlayer *qvplayer, int year, int month, int day);
    void qvplayerSDLoginEnd(QVDevice *qvcamera, QVPlayer *qvplayer, int year, int month, int day);
    void qvplayerSDLoginFailed(char *sn, int code);
    void qvplayerSDLoginSuccessToLab(char *sn, int code);
    void qvplayerSDLoginSuccess(int count, QVDevice *qvcamera, QVPlayer *qvplayer, int year, int month, int day);
    void QVplayerSDToReconnect(int control_index, QVDevice *qvcamera, QVPlayer *qvplayer, int year, int month, int day);
    void toGetSDStatus(QVDevice *qvcamera, QVPlayer *qvplayer, int year, int month, int day);
    void searchSdMonthData(char *data, int count, QVDevice *qvcamera, QVPlayer *qvplayer, int year, int month, int day);
    void searchSdDayData(const char *data, int count, QVDevice *qvcamera, QVPlayer *qvplayer, int year, int month, int day);
    void searchSdDaySuccess_v1(const char *data, int count, QVDevice *qvcamera, QVPlayer *qvplayer, int year, int month, int day);
    void searchSdDaySuccess_v2(const char *data, int count, QVDevice *qvcamera, QVPlayer *qvplayer, int year, int month, int day);
    void getIotTodayTimeData_v1(QString text, const char *data, int count, QVDevice *qvcamera, QVPlayer *qvplayer, int year, int month, int day);
    void getIotTodayTimeData_v2(QString text, const char *data, int count, QVDevice *qvcamera, QVPlayer *qvplayer, int year, int month, int day);
    void getRecinfo(int count, QVPlayer *qvplayer, QVDevice *qvcamera, int month, int day);
    void getMonthMaskSuccess(int mask, int month, int year);
    void seekSuccess();
    // Audio icons and the side trees.
    void playChangeAudioIcon(int value);
    void playBackChangeAudioIcon(int value);
    void pretreeToShowOrHide(int area);
    void pbtreeToShowOrHide(int area);
    // Preset pictures and the diagnostics uploads.
    void downloadPressPointPointImageSignal(char *imageUrl, QString downloadPresetPointImageLocalPath);
    void getCloudSourceOssTokenFinished(QString str1, QString str2);
    void getCloudSourceDumpFinished(QString str);
    void logZipFinished(bool isSuccess, QString zipFilePath, QString timestampZip, QString folderToZip);
    void dumpZipFinished(bool success, const QString &zipPath, const QString &timestampZip, const QString &folderToZip);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private slots:
    void getQrCodeInfoVoid(QString str);
    void changeCheckBoxStatus(int value);

private:
    void loadapp();
    void loadserver();
    void loadcountry();
    void applyLoginButtonRule();
    // The configuration's entry of the configured account, or null.
    account_info_t *configuredAccountEntry() const;
    void forgetStoredCloudLogin();

    // Resource texts and the account form.
    QMap<QByteArray, QByteArray> appTable;
    QComboBox *appComboBox = nullptr;
    QByteArray appName;
    int appId = 0;
    QList<countryInfo *> countryList;
    QStringList serverList;
    int countryIndex = 0;
    // Window.
    Ui::IOTLogin *ui = nullptr;
    QGraphicsDropShadowEffect *shadowEffect = nullptr;
    QListView *countrylistView = nullptr;
    bool dragging = false;
    QPoint dragOffset;
    // The object-storage SDK started at construction and is shut down with the session.
    bool objectStorageReady = false;

    // ---- Logins, logout and the token store (iotlogin_login.cpp).
public:
    void userQVHttpToLogin(ResultCodeCallBack callback);
    // Account logout; notifyServer tells the cloud too. userLoginOut ends the run (quit or
    // restart) and keeps the stored login for the next start.
    void userQVHttpLoginOut(bool notifyServer);
    void userLoginOut();
    // The SDK's token-invalid callback.
    void tokenInvalidToLoginout(int code, const HttpResponsePtr &response);
    // Crash-dump uploads asked for since the process started (one per login at most).
    int dumpUploadRequests() const { return dumpUploadCount; }
    bool isLogoutWaiting() const { return logoutWaiting; }
    // A logout stops waiting for the tiles' cloud players after this long.
    static const int kLogoutWaitMaxMs = 5000;
    // Requests that may go unanswered end after these bounds; the flow goes on with kNoAnswer.
    static constexpr int kLogoutAnswerMaxMs = 5000;
    static constexpr int kListAnswerMaxMs = 10000;
    static constexpr int kNoAnswer = -1;

public slots:
    void userQVHttpRedirect();
    void userQVHttpLogin();
    void sltCallBackLoginResult(int result, QString LoginInfo);
    void changeUserToken(QString text);
    void qrButtonClickedToScan();
    void qrButtonClickedToLogin();
    void getQrCodeLoginInfoVoid(QString serverUrl);
    void getQrCodeLoginInfoFailVoid(QString serverUrl);
    void getQrCodeLoginInfoSuccessVoid(QString serverUrl, QString value);
    void httpLogoutDelInfo();
    void httpToClear();

private slots:
    void tokenInvalidVoid(int code, bool flag);

private:
    void initLoginFlows();
    // Whether an SDK answer may still touch the session: it exists and the answer runs on its
    // thread (once the application has ended, the SDK answers on its own thread).
    static bool answerTarget(const QPointer<IOTLogin> &self);
    // A new login attempt: answers of earlier ones are dropped from now on.
    int beginLoginAttempt();
    int startAccountLogin(bool interactive);
    void takeCountryCodes(const QString &countryText);
    bool isCurrentAttempt(int attempt) const { return attempt == loginAttempt; }
    // The running login ended (success or failure): the watchdog stops.
    void endLoginAttempt();
    void abandonLoginAttempt();
    void failLoginStep(int code, bool showText, const QString &text);
    void pollQrServer(const QString &serverUrl);
    bool beginLogout(const char *which);
    void startLogoutWait();
    void requestDumpUploadOnce();

    // Account login.
    QByteArray apiServer;
    QByteArray phoneCode;
    QByteArray password;
    bool automaticLogin = false;
    QVector<account_info_t> *accountVec = nullptr;
    bool interactiveLogin = false;
    int loginAttempt = 0;
    QTimer *loginTimeoutTimer = nullptr;
    bool dumpUploadDone = false;
    int dumpUploadCount = 0;
    // QR login.
    QString qrCodeText;
    QStringList serverUrlList;
    QStringList failedServerList;
    int durationSecond = 0;
    bool qrValid = false;
    bool qrPolling = false;
    QTimer *qrCodeTimer = nullptr;
    int qrGeneration = 0;
    QSet<QString> qrPollsInFlight;
    // Logout.
    bool logoutRunning = false; // from the logout's start until the run ends
    bool logoutWaiting = false;
    QElapsedTimer logoutWaitClock;

    // ---- IoT connection, MQTT and the update query (iotlogin_iot.cpp, iotlogin_update.cpp).
public:
    void loginIotServer();
    // Asks the cloud for a newer client; the answer reaches callback unchanged, on the GUI thread.
    void vmsSoftWareUpdate(const char *identity, ResultCodeStrCallBack callback);
    // Delay of the last MQTT reconnect request (0 before the first).
    int mqttReconnectDelayMs() const { return lastMqttReconnectDelay; }

public slots:
    void userQVHttpGetTavelIotConfig();
    void reconnectTavelMQTT();
    void ToGetStatusIs1023Void();
    void IotNotifyNetworkChanged();

private:
    void initIotFlows();
    void startMqtt();
    void mqttOnMessage(mqtt_client_t *client, mqtt_message_t *message);
    void mqttOnConnect(mqtt_client_t *client);
    void mqttOnClose(int code, int reason);
    void onIotEvent(const QVMap &event);

    cloudlogic::Backoff mqttBackoff;
    int mqttEpoch = 0;
    int lastMqttReconnectDelay = 0;
    std::atomic<bool> mqttConnectedSinceRequest{false}; // set on the MQTT thread
    QMutex mqttTopicMutex;
    QByteArray mqttSessionTopic; // the second subscription topic, read on the MQTT thread

    // ---- Device lists, device state and the logout wait (iotlogin_devices.cpp).
public slots:
    void userQVHttpGetDeviceList();
    void updateList();
    void userQVHttpReFreshDp();
    void iotDeviceSub();
    void checkDevices();
    void toChangeItemNameVoid(QVDevice *qvcamera, QString name);
    void iotDeviceUpdate(QVDevice *qvcamera);
    void sltCallbackUpdate(QString text);

private slots:
    void updateToDeleteQVDeviceToDo();

private:
    void initDeviceFlows();
    void initDeviceStatus();
    void retireVanishedDevices();

    int updateListBusy = 0;
    QTimer *deleteDeviceTimer = nullptr;
    QTimer *checkDevicesTimer = nullptr;
    // Worker threads; the two MQTT threads are built but never started.
    IotDeviceThread *iotDeviceThread = nullptr;
    IotSubThread *iotSubThread = nullptr;
    tavelMqttThread *tavelMqtt = nullptr;
    aliMqttThread *aliMqtt = nullptr;
    toDeleteCacheAlarmMessagesThread *deleteCacheThread = nullptr;

    // ---- Cloud live control (iotlogin_live.cpp). The tiles own the players and device records;
    // the session keeps their pointers only while a request or a queued reconnect is out.
public:
    void QVplayerLiveToLoginoutAndLogin(int count, QVPlayer *qvplayer, QVDevice *qvcamera,
                                        ResultCodeCallBack callback);
    void QVplayerLiveToLoginout(int count, QVPlayer *qvplayer, QVDevice *qvcamera);
    void QVHttpToLiveRefreshDp(QVPlayer *qvplayer, QVDevice *qvcamera);
    void QVplayerToStartLive(QVPlayer *qvplayer, QVDevice *qvcamera, int mode);
    void QVplayerToStopLive(QVPlayer *qvplayer, QVDevice *qvcamera);
    void QVplayerToAuthLogin(QVPlayer *qvplayer, QVDevice *qvcamera, int year, int month, int day);
    void QVplayerToMute(QVPlayer *qvplayer, bool flag);
    void AovPlayerToLogin(AovPlayer *aovplayer, QVPlayer *qvplayer, QVDevice *qvcamera);

    static const int kReconnectDelayMs = 1000;

public slots:
    void QVplayerLiveNeedAuth(QVPlayer *qvplayer, QVDevice *qvcamera);
    void QVplayerToLive(QVPlayer *qvplayer, QVDevice *qvcamera);
    void QVplayerLiveToReconnectToDo(QVPlayer *qvplayer, QVDevice *qvcamera);
    void QVplayerLiveToReconnectTimeToDo();
    void playAudioChange(int value);
    void playbackAudioChange(int value);
    void uiPreTreeShowOrHide(int flag);
    void uiPbTreeShowOrHide(int flag);
    // A device record about to be removed: nothing queued may reach it afterwards.
    void forgetQueuedDevice(QVDevice *qvcamera);
    // A tile's player about to be deleted: answers and retries still on their way for it are
    // dropped, and it leaves the reconnect lists.
    void forgetPlayer(QVPlayer *qvplayer);

private:
    void connectPlayerRoads();
    void refreshProperties(QVPlayer *qvplayer, std::function<void()> answered);
    void liveLoginAnswer(QVPlayer *qvplayer, QVDevice *qvcamera, const QVMap &answer, bool wake);
    // Every login and logout of a player (live or SD) opens a new attempt; answers and status
    // reports of an older one are dropped.
    quint32 nextAttempt(QVPlayer *qvplayer) { return ++playerLoginAttempt[qvplayer]; }
    bool attemptIsCurrent(QVPlayer *qvplayer, quint32 attempt) const { return playerLoginAttempt.value(qvplayer) == attempt; }
    // Prepares the login data: true when no password is needed or a saved one was found.
    bool prepareLoginData(QVPlayer *qvplayer);

    QHash<QVPlayer *, quint32> playerLoginAttempt;
    // Reconnects queued for the next 1000 ms tick.
    struct LiveReconnect
    {
        QVPlayer *player = nullptr;
        QVDevice *device = nullptr;
    };
    QVector<LiveReconnect> liveReconnectList;
    QTimer *liveReconnectTimer = nullptr;

    // ---- SD-card playback control and record search (iotlogin_sd.cpp).
public:
    void QVHttpToSDreFreshDp(QVPlayer *qvplayer, QVDevice *qvcamera, int year, int month, int day);
    void QVplayerSDToLoginoutAndLogin(QVPlayer *qvplayer, QVDevice *qvcamera, ResultCodeCallBack &callback);
    void QVplayerSDToLoginout(QVPlayer *qvplayer, QVDevice *qvcamera);
    void QVplayerToGetDay(int count, QVDevice *qvcamera, QVPlayer *qvplayer, int year, int month, int day);
    void freerecinfo(QVPlayer *qvplayer, int month, int day);
    // The player's month mask of its last search (0 before one).
    uint32_t sdMonthMaskOf(QVPlayer *qvplayer) const { return sdMonthMask.value(qvplayer); }
    const sdrecords::MonthRecord *sdMonthRecordOf(QVPlayer *qvplayer) const;

    static const int kSdStatusRetryMs = 3000;

public slots:
    void QVplayerSDNeedAuth(QVDevice *qvcamera, QVPlayer *qvplayer, int year, int month, int day);
    void QVplayerToSDLive(int count, QVDevice *qvcamera, QVPlayer *qvplayer, int year, int month, int day);
    void QVplayerSDToReconnectToDo(int count, QVDevice *qvcamera, QVPlayer *qvplayer, int year, int month, int day);
    void QVplayerSDToReconnectTimeToDo();
    void HttpToGetSD(QVDevice *qvcamera, QVPlayer *qvplayer, int year, int month, int day);
    void HttpToGetSDAgain(QVDevice *qvcamera, QVPlayer *qvplayer, int year, int month, int day);
    void QVplayerToGetMonth(int count, QVDevice *qvcamera, QVPlayer *qvplayer, int year, int month, int day);
    void QVplayerToMonthDataAnalysis(char *data, int count, QVDevice *qvcamera, QVPlayer *qvplayer,
                                     int year, int month, int day);
    void QVplayerToDayDataAnalysis(const char *data, int count, QVDevice *qvcamera, QVPlayer *qvplayer,
                                   int year, int month, int day);
    void getIotTodayTime_v1(const char *data, int count, QVDevice *qvcamera, QVPlayer *qvplayer,
                            int year, int month, int day);
    void getIotTodayTime_v2(const char *data, int count, QVDevice *qvcamera, QVPlayer *qvplayer,
                            int year, int month, int day);
    void getIotTodayTimeDataAnalysis_v1(QString text, const char *data, int count, QVDevice *qvcamera,
                                        QVPlayer *qvplayer, int year, int month, int day);
    void getIotTodayTimeDataAnalysis_v2(QString text, const char *data, int count, QVDevice *qvcamera,
                                        QVPlayer *qvplayer, int year, int month, int day);

private:
    void endSdBinding(QVPlayer *qvplayer, bool forgetLogin, ResultCodeCallBack continuation);
    void readCardState(bool retry, QVDevice *qvcamera, QVPlayer *qvplayer, int year, int month, int day);
    void sdCardAnswer(const QByteArray &value, bool retry, QVDevice *qvcamera, QVPlayer *qvplayer,
                      int year, int month, int day);
    void armSdStatusRetry(QVDevice *qvcamera, QVPlayer *qvplayer, int year, int month, int day);
    void getIotTodayTime(int version, const char *data, int count, QVDevice *qvcamera,
                         QVPlayer *qvplayer, int year, int month, int day);
    void dayDataAnalysis(int version, const QString &text, const char *data, int count,
                         QVDevice *qvcamera, QVPlayer *qvplayer, int year, int month, int day);
    void announceEmptyDay(int count, QVDevice *qvcamera, QVPlayer *qvplayer, int month, int day,
                          uint32_t mask, int year);

    // Month state is the player's own: tiles never see each other's masks or days.
    QHash<QVPlayer *, uint32_t> sdMonthMask;
    QHash<QVPlayer *, sdrecords::MonthRecord> sdMonthRecords;
    // Pending 3000 ms card-state retries with the device each one is for.
    QHash<QTimer *, QVDevice *> sdStatusRetries;
    // Reconnects queued for the next 1000 ms tick.
    struct SdReconnect
    {
        int controlIndex = 0;
        QVDevice *device = nullptr;
        QVPlayer *player = nullptr;
        int year = 0, month = 0, day = 0;
    };
    QVector<SdReconnect> sdReconnectList;
    QTimer *sdReconnectTimer = nullptr;

    // ---- History playback and clip export (iotlogin_history.cpp).
public:
    void QVplayerStartHistory(QVPlayer *qvplayer, REC_PLAY_INFO *info);
    void QVplayerContinue(QVPlayer *qvplayer);
    void QVplayerPause(QVPlayer *qvplayer);
    void QVplayerStopHistory(QVPlayer *qvplayer);
    void QVplayerToStep(QVPlayer *qvplayer);
    void QVplayerToSpeed(QVPlayer *qvplayer, double speed);
    void QVplayerSeek(QVPlayer *qvplayer, char *time);
    void crop_sd_history(QVPlayer *qvplayer, char *path, int opt, char *start, char *end,
                         ResultCodeCallBack callback);
    void crop_sd_multi_history(QVPlayer *qvplayer, char *path0, char *path1, int *lensIds, int count,
                               int opt, char *start, char *end, ResultCodeCallBack callback);

    // ---- Preset points (iotlogin_preset.cpp).
public:
    void getPresetPoint(QVPlayer *qvplayer);
    // The channel's cached points (stable for the session's life), or null before its first list.
    QList<presetPointInfo> *getPresetPointInfoList(QVPlayer *qvplayer);
    int checkPresetPointImageNextUid(QVPlayer *qvplayer);
    void snapPhotoToLocalPresetPointImage(QVPlayer *qvplayer, int index, ResultCodeQStringCallBack callback);
    // Uploads the picture; the callback, on the GUI thread, gets (1001, key), (-1, key) or (-1, "").
    void getAppOssToken(QVPlayer *qvplayer, QString localPath, ResultCodeStrCallBack callback);
    void setPresetPoint(QVPlayer *qvplayer, QString objectKey, int index, ResultCodeCallBack callback);
    void deletePresetPoint(QVPlayer *qvplayer, int index);
    void saveDeletePresetPoint(QVPlayer *qvplayer, int index, ResultCodeCallBack callback);
    void jumpPresetPoint(QVPlayer *qvplayer, int index);
    void saveWatchTowerPosition(QVPlayer *qvplayer, char *json);
    QString createPresetPointDownloadDir(char *serial, int channel, int index);
    bool checkPresetPointImageIsExist(QString folder, QString fileName);
    void setPresetPointInfoUrl(QVPlayer *qvplayer, int index, const char *key);
    static bool containsAppV2(const char *text);

public slots:
    void downloadPresetPointImage(char *imageUrl, QString localPath);

private:
    presetPointDeviceInfo *presetRecordOf(QVPlayer *qvplayer) const;

    PresetPointStore presetPointDeviceList;

    // ---- Log and crash-dump uploads (iotlogin_upload.cpp); the pipeline is DiagnosticsUpload.
public:
    void getCloudLogSourceOssToken();
    void getCloudSourceDump();

public slots:
    void zipLogFolderInThread();
    void zipDumpFolderInThread();
    void performLogFolderZipping();
    void performDumpFolderZipping();
    void onLogZipFinished(bool success, QString outputZipFile, QString timestampZip, QString folderToZip);
    void onDumpZipFinished(bool success, QString outputZipFile, QString timestampZip, QString folderToZip);
    void removeZipAndDir(QString zipFilePath, QString dirPath);
    void removeZip(QString zipFilePath);
    void removeDir(QString dirPath);

private:
    DiagnosticsUpload *diagnosticsUpload(int kind);
    DiagnosticsUpload *logUpload = nullptr;
    DiagnosticsUpload *dumpUpload = nullptr;
};

// The process's one session, created on the first call (GUI thread only).
IOTLogin *getIotUser();
