/*
 * Callers bind one device with a setCurr method and fill the system page with the matching display
 * method. After any setCurr call, at most one of m_currCamera and m_currQVCamera is set, and
 * m_channelSerial and m_channel mark a single cloud channel. The side bar pairs each CustomButton
 * with a container by index, and switchPages moves the settings stack by button id. Permissions
 * gate delete, reboot, the patrol interval and the visible entries. A format poll timer keeps its
 * camera in m_pollCamera.
 */
#pragma once
// The one camera settings window of the client: a side bar and three pages (system information,
// camera settings, storage) for one device at a time: a LAN camera, a whole cloud device or one
// channel of a cloud NVR. Created once with the main window, then only shown and hidden.
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <mutex>

#include "10_CameraSetting/cameradevicetype.h"
#include "10_CameraSetting/landevice.h"
#include "netmsgdef.h"
#include "qv_records.h"

class BaseFunc;
class CustomButton;
class CustomMessageDialog;
class MotionDectect;
class OnVif;
class OnVifChildWgt;
class QButtonGroup;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedLayout;
class QStackedWidget;
class SlideButton;
class SystemInfo;

class CameraStorage : public QWidget
{
    Q_OBJECT
public:
    // Built on the first call, parented to gMainVmsHandel.
    static CameraStorage *GetInstance();
    ~CameraStorage() override;

    void setCurrCamera(LanCamera *camera);
    void displayCurrcameraInfo(LanCamera *camera);
    void setCurrQVCamera(QVDevice *device);
    void setCurrQVCamera(QVDevice *device, const QString &channelSerial, int channel);
    void displayQVcameraInfo(QVDevice *device);
    void setName(bool nvr);
    void deviceconfigPermission();
    LanCamera *getCurrCamera() const { return m_currCamera; }
    QVDevice *getCurrQVCamera() const { return m_currQVCamera; }

    // Storage page (see camerastorage_storage.cpp).
    struct Capacity
    {
        float total = 0, free = 0;
        int parts = 0;
    };
    static Capacity capacityOf(const NV_ResponseStorageSet &record);
    int setBarValue();
    void formatClicked();
    void formatPollTick();
    static constexpr int kFormatPollLimit = 120;

    // For the tests and the tree rows.
    CustomButton *entry(int id) const;
    QWidget *entryContainer(int id) const;
    QStackedWidget *pages() const { return m_pages; }
    QStackedLayout *settingsStack() const { return m_settingsStack; }
    SystemInfo *systemInfo() const { return m_systemInfo; }
    BaseFunc *generalPage() const { return m_baseFunc; }
    OnVifChildWgt *onvifPopup() const { return m_onvifPopup; }
    QTimer *pollTimer() { return &m_pollTimer; }
    int pollTicks() const { return m_ticks; }
    QPushButton *formatButton() const { return m_formatBtn; }
    QLabel *storageLabel(const char *name) const;
    QProgressBar *capacityBar() const { return m_bar; }
    CustomMessageDialog *formatConfirmation();
    bool expanded() const { return m_expanded; }
    QString channelSerial() const { return m_channelSerial; }

signals:
    void recordEnable(bool on);
    void closeSelf();
    void sendCurrCameraDelToLabs(CameraDevice *camera);

public slots:
    void pageshow();
    void page_2show();
    void page_3show();
    void recordIsOpen(bool on);
    void switchPages(int id);
    void ChildWgtIsDisplay(bool show);
    void toDeleteDevice();
    void toRebootDevice();
    void onInspectionTime(int seconds);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    // Private: GetInstance is the only way to build the window.
    explicit CameraStorage(QWidget *parent);
    void buildForm();
    void buildSideBar(QWidget *column);
    void initStoragePage();
    void initCameraSetting();
    void refreshIndexTree();
    void highlightSystemInfo();
    void showCapacity(const NV_ResponseStorageSet &record);
    void stopFormatPoll(bool failed);
    void clearCloudBinding();

    static CameraStorage *m_instance;
    // Guards only the creation in GetInstance.
    static std::mutex m_mtx;

    // Toggled by refreshIndexTree each time page 2 is shown.
    bool m_expanded = false;
    bool m_dragging = false;
    QPoint m_dragOffset;
    // Channel serial and number when bound to one channel of a cloud NVR; empty and 0 for a whole
    // device or a LAN camera.
    QString m_channelSerial;
    int m_channel = 0;
    QButtonGroup *m_group = nullptr;
    QList<CustomButton *> m_entries;     // in side-bar order
    QList<QWidget *> m_containers;       // same order
    // Reads null once the dialog is destroyed, which the destructor tests before deleting.
    QPointer<CustomMessageDialog> m_formatConfirm;
    QStackedLayout *m_settingsStack = nullptr;
    SlideButton *m_recordSwitch = nullptr;
    BaseFunc *m_baseFunc = nullptr;
    OnVif *m_onvif = nullptr;
    MotionDectect *m_motion = nullptr;
    // Created without a parent and deleted by the destructor.
    OnVifChildWgt *m_onvifPopup = nullptr;
    // Reads null once the LAN camera is destroyed; reboot and delete test it before use.
    QPointer<LanCamera> m_currCamera;
    // Taken from the camera in displayCurrcameraInfo; the destructor does not delete it.
    NV_ResponseStorageSet *m_storage = nullptr;
    // Plain pointer, cleared by clearCloudBinding and therefore by setCurrCamera.
    QVDevice *m_currQVCamera = nullptr;
    QTimer m_pollTimer;
    int m_ticks = 0;
    // setCurrCamera with any camera other than this one stops the poll.
    QPointer<LanCamera> m_pollCamera;

    QLabel *m_title = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_page = nullptr, *m_page2 = nullptr, *m_page3 = nullptr;
    SystemInfo *m_systemInfo = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_formatBtn = nullptr;
    QLabel *m_formatState = nullptr;
    QWidget *m_recordModes = nullptr;
};
