#pragma once
// The cloud alarm and detection events panel: a frameless tool window listing one camera
// channel's events of one day as picture tiles, a page at a time. The live grid, the playback
// page and the device trees each own one. Only a playback-side panel hands clips on.
#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include "02_PbDeviceTree/alarm/alarmrecord.h"
#include "02_PbDeviceTree/alarm/imageprocessworkerthread.h"

class QVPlayer;
struct QVDevice;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class PictureWidget;
class ImageProcessWorkerThread;
class AlarmClipWriter;
class DownloadDetectThread;
struct AlarmReplyItem;
struct device_num_info_t;

class pbDetectPage : public QWidget
{
    Q_OBJECT
public:
    explicit pbDetectPage(QWidget *parent = nullptr);
    ~pbDetectPage() override;

    // True: the live grid's panel (no clip hand-off); false: the playback side.
    void setIsWhichTree(bool live);
    bool isWhichTree() const { return m_live; }

    // Binding calls of the owners.
    void setPbQvPlayer(QVPlayer *player, QVDevice *device, int clipIndex);
    void setCurPreQvPlayer(QVPlayer *player, QVDevice *device, bool live);
    void changeCurQvPlayerTime(QVPlayer *player, QVDevice *device);
    void selectDetectDate(const QDate &date);
    void clearList();
    void refreshDetectPage(QString day);

    QVPlayer *curPlayer() const { return m_player; }
    QVDevice *curDevice() const { return m_device; }
    QString dayText() const { return m_dayText; }
    QByteArray deviceKey() const { return QByteArray(m_snKey); }
    const QList<alertMessageInfo> &alarms() const { return alertMessageInfoList; }
    QList<PictureWidget *> tiles() const { return m_tiles; }
    int playingIndex() const { return m_playingIndex; }
    bool hasNextPage() const { return m_hasNextPage; }
    QPushButton *showMoreButton() const { return m_showMoreBtn; }
    // How long a next page may take before the "more" button is given back.
    static constexpr int kMoreAnswerMaxMs = 15000;
    void setMoreAnswerLimit(int ms) { m_moreAnswerMaxMs = ms; }
    QPushButton *closeButton() const { return m_closeBtn; }
    QScrollArea *scrollArea() const { return m_scrollArea; }
    QWidget *titleWidget() const { return m_titleWidget; }
    QString imageFolder() const { return m_imageDir; }
    QString videoFolder() const { return m_videoDir; }
    ImageProcessWorkerThread *pictureWorker() const { return m_worker; }
    AlarmClipWriter *clipWriter() const { return m_clips; }

    // Where the user dragged it and how large the user made it; zero until then.
    QPoint rememberedPos() const { return m_userPos; }
    QSize rememberedSize() const { return m_userSize; }
    void rememberPos(QPoint pos) { m_userPos = pos; }
    void rememberSize(QSize size) { m_userSize = size; }

    // The edges of the frameless window under a point in panel coordinates (15 px bands).
    Qt::Edges edgesAt(const QPoint &pos) const;
    static Qt::CursorShape cursorForEdges(Qt::Edges edges);

    // True when the address's first 14-digit run is a valid local time less than 60 s away.
    static bool isWithinOneMinute(const QString &url);

    enum { EDGE_BAND = 15, PANEL_WIDTH = 358, PAGE_SIZE = 20 };

public slots:
    void TodeleteALLPicLabel();
    void deletePicLabel();
    void toCloseAlarmCurLab(QVDevice *device);

    // Pages of the list.
    void showMoreAlarm();
    void onScrollValueChanged(int value);
    void receiveJsonDataCb(int code, const QString &str, QString snKey);
    void receiveJsonDataCbToAnalysis(int code, QString str, QString snKey);

    // Pictures and unlock.
    void downLoadUrlPicInfo(QString snKey);
    void checkIsDownloadEnd(QString snKey);
    void ToUnlockPisLab(QString password, int index, QVDevice *device);
    void passwordUpdateToFreshPic(QVPlayer *player);
    void toFreshImageList();

    // Tiles and the clip hand-off.
    void refreshPicLabel(QString snKey);
    void picClick(int index);
    void toGetAuthLoginBox(int index);
    void PlayNext();
    void PlayPre();
    void picWidgetPlayStatusChange();
    void picWidgetPlayStatusRestore();

    // Kept for the owners' calls; they do nothing.
    void detectPageHide();
    void onLineEditFocusIn();
    void onLineEditFocusOut();
    void searchPic();
    void deleteLineEditText();

signals:
    void receiveJsonDataCbToMainThread(int code, QString str, QString snKey);
    void receiveJsonDataCbSuccess(QString snKey);
    void toDeletePicLabels();
    void saveLocalPicPathListAdd(QString snKey);
    void toMqttPage();
    // The key points to a copy made for this emission: receivers copy what they need during
    // the call (connect it directly, never queued).
    void sendVideoFile(char *m_snKey, QString imagePath, QString videoUrl, QString videoPath, int duration,
                       int index);
    void getAlarmMessageListV2CBSignal(int code, const QString &str, QString snKey);
    void refreshRedPoint(QString str);
    void pbDetectPageClose();
    void sendPreAndNextButtonIcon(bool hasPrevious, bool hasNext);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildForm();
    QString deviceSerial() const;  // the NVR's serial for a channel, else the camera's
    QString channelSerial() const; // empty for a stand-alone camera
    void takeKeyFromPlayer();
    void requestPage(qint64 lastId);
    void takeListAnswer(quint64 generation, int code, const QString &text, const QString &snKey);
    void readAlarm(const AlarmReplyItem &item);
    void pageFailed();
    void startDownload(int index, const QString &stamp, const QString &snKey);
    void downloadDone(const QString &target, int code, const processInfo_t &job);
    void workerDone();
    void pictureFailed(const QString &picturePath);
    void deleteAllTiles();
    // Binds the panel to a player's device (none empties it); true when the device is new.
    bool takeDevice(QVPlayer *player, QVDevice *device);
    void updateMoreButton();
    void handOff(int index);
    const QVector<device_num_info_t> *savedDevices() const;

    bool m_live = false;
    QVPlayer *m_player = nullptr;
    QVDevice *m_device = nullptr;
    char m_snKey[128] = {};
    QString m_dayText;
    QByteArray m_dayBytes;
    qint64 m_deviceNumber = 0;
    quint32 m_deviceTime = 0;
    QList<alertMessageInfo> alertMessageInfoList;
    QList<PictureWidget *> m_tiles;
    bool m_hasNextPage = false;
    bool m_multiLens = false;
    bool m_csf = false;
    QString m_imageDir;
    QString m_videoDir;
    int m_vNumber = 0;
    int m_downloadsStarted = 0;
    int m_downloadsFinished = 0;
    int m_playingIndex = -1;
    // Answers of an earlier device, day or first page carry an older generation and are dropped.
    quint64 m_listGeneration = 0;
    bool m_pageLoading = false; // a next page is on its way
    int m_moreAnswerMaxMs = kMoreAnswerMaxMs;
    // Picture passes: each download counts towards the pass that is current when it ends.
    quint64 m_passId = 0;
    QHash<QString, quint64> m_inFlight; // download target -> pass it counts for
    QList<QString> m_workerJobs;        // targets handed to the worker, in its order

    QWidget *m_titleWidget = nullptr;
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_closeBtn = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    QVBoxLayout *m_imageLay = nullptr;
    QPushButton *m_showMoreBtn = nullptr;
    QWidget *m_bottomWidget = nullptr;

    ImageProcessWorkerThread *m_worker = nullptr;
    AlarmClipWriter *m_clips = nullptr;

    bool m_dragging = false;
    bool m_resizing = false;
    Qt::Edges m_pressEdges;
    QRect m_pressGeometry;
    QPoint m_pressPoint;
    QPoint m_userPos;
    QSize m_userSize{0, 0};
};
