#pragma once
// The row of one cloud NVR in a device tree, with one channel row per channel the platform
// reports. The live-tree row asks the cloud for every channel's properties; every row of the
// same NVR (in both trees) counts those requests and builds its channel rows once the last
// answer has arrived, so the live and playback trees stay in step.
#include <QList>
#include <QString>
#include <QWidget>

#include "01_DeviceTree/cloudrowbase.h"
#include "qv_records.h"

class CloudNvr;
class IotItem;
class NVRSetWgt;
class LabelWithIcon;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QVBoxLayout;

class IOTNvrItem : public CloudRowBase
{
    Q_OBJECT
public:
    enum CAMERA_STATE {
        CAMERA_OFFLINE = 0,
        CAMERA_ONLINE = 1,
        CAMERA_SLEEP = 2,
        CAMERA_CONNECTING = 3,
        CAMERA_PASSWORD_ERROR = 4,
        CAMERA_GONE_OFFLINE = 5,
        CAMERA_PORT_ERROR = 6,
    };

    IOTNvrItem(unsigned long long deviceId, QWidget *parent = nullptr,
               cloudrows::RowSheet sheet = cloudrows::RowSheet::Own);
    ~IOTNvrItem() override;

    // Every NVR row of both trees, in creation order.
    static const QList<IOTNvrItem *> &rows();
    // How long a removed row waits for its outstanding answers before it goes anyway.
    static void setDeleteWaitLimit(int ms);

    void setPreTree(bool liveTree) { m_liveTree = liveTree; }
    bool isPreTree() const { return m_liveTree; }
    unsigned long long getDeviceId() const { return m_deviceId; }
    void SetCameraState(int state);
    void dealwithIOTNvrChange();
    void addIotItem(QVDevice *qvcamera);
    void getchanIndexSlot(QVDevice *qvcamera);
    void deleteSelfTimer();

    // Channel-property requests of this NVR whose answers have not reached this row yet.
    int pendingAnswers() const { return m_pending; }
    int lastRequestCount() const { return m_lastRequests; }
    int currentState() const { return m_state; }
    bool isExpanded() const { return m_expanded != 0; }
    QString displayIconPath() const { return m_displayIcon; }
    const QList<IotItem *> &channelRows() const { return m_channelRows; }
    LabelWithIcon *stateLabel() const { return m_stateLabelView; }
    QPushButton *displayButton() const { return m_displayButton; }
    // The NVR's settings window, made by the first click of the gear.
    NVRSetWgt *settingsWindow() const { return m_settings; }
    // Expands or collapses the channel list (the collapse button's click).
    void toggleChannels();

signals:
    void getIotItem(QVDevice *qvcamera);
    void playBtnIotClicked(unsigned long long camera_id, int channelId, QString snNum);
    void getchanIndexUp(QVDevice *qvcamera);

public slots:
    void refreshItem(QString sn);
    void deleteSelf(unsigned long long deviceId);
    void showCameraSetWgt();
    void cameraItemHide();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const cloudrows::RowSheet m_sheet;
    void buildForm();
    void clearChannelRows();
    void statusChanged();
    void connectingChanged();

    bool m_liveTree = false;
    int m_expanded = 1;
    QList<IotItem *> m_channelRows;
    int m_pending = 0;
    int m_lastRequests = 0;
    int m_state = -1; // none yet: the first state always applies
    QString m_displayIcon;
    QTimer *m_deleteTimer = nullptr;
    int m_deleteWaitedMs = 0;

    QVBoxLayout *m_layout = nullptr;
    QWidget *m_widget = nullptr;
    QLabel *m_funcButton1 = nullptr;
    QPushButton *m_funcButton0 = nullptr;
    LabelWithIcon *m_stateLabelView = nullptr;
    QPushButton *m_displayButton = nullptr;
    NVRSetWgt *m_settings = nullptr;
    CloudNvr *m_cloudNvr = nullptr;
};
