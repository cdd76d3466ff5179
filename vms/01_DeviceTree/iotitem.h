#pragma once
// One cloud camera row of a device tree, or one channel row inside a cloud NVR row. It shows the
// device's picture, name, state and the tile that plays it, renames a stand-alone camera, asks
// for play on a double click and starts the drag that carries the device to a tile.
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QWidget>

#include "01_DeviceTree/cloudrowbase.h"
#include "qv_records.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMimeData;
class QPushButton;
class QTimer;
class QVBoxLayout;

class IotItem : public CloudRowBase
{
    Q_OBJECT
public:
    enum CAMERA_STATE {
        CAMERA_OFFLINE = 0,
        CAMERA_ONLINE = 1,
        CAMERA_SLEEP = 2,
        CAMERA_CONNECTING = 3,
        CAMERA_LIVE = 4,
        CAMERA_PLAYBACK = 5,
    };

    IotItem(unsigned long long deviceId, bool nvrChannel, QWidget *parent = nullptr,
            cloudrows::RowSheet sheet = cloudrows::RowSheet::Own);
    ~IotItem() override;

    void setPreTree(bool liveTree);
    bool isPreTree() const { return m_liveTree; }
    void setIsIpc(bool flag);
    void SetCameraState(int state);
    void SetCameraStateChoose(int code);
    void SetIcon(const QString &path);
    void SetScreenIcon();
    unsigned long long GetCameraId() const { return m_deviceId; }
    void SetRec(int) {}
    void setNameGrayStyleSheet() {}
    void InitFunc() {}
    // Set by the NVR row right after it creates a channel row.
    void setChannel(int channel, const QString &channelSerial);
    int channel() const { return m_channel; }
    QString channelSerial() const { return m_channelSerial; }
    // Starts renaming (a stand-alone camera whose rename locks are both 0).
    void rename();

    // What the row shows, for the trees and for checks.
    int currentState() const { return m_state; }
    QString stateText() const;
    QString stateIconPath() const { return m_dotPath; }
    QString screenIconPath() const { return m_screenPath; }
    bool isEditing() const { return m_editing; }
    bool isRenamable() const { return m_renamable; }
    // The rename button and the spinner are made the first time they are shown or asked for.
    QPushButton *renameButton() const;
    QPushButton *settingsButton() const { return m_funcButton0; }
    QLabel *spinner() const;
    // The pictures the row draws in place of labels: status dot, tile number, device picture.
    const cloudrows::PictureSlot *dotPicture() const { return m_pointSlot; }
    const cloudrows::PictureSlot *tilePicture() const { return m_screenSlot; }
    const cloudrows::PictureSlot *devicePicture() const { return m_iconSlot; }
    // The drag payload of this row: the shown name and the "iot_cam_" tag.
    QMimeData *dragMimeData() const;
    static bool dragDistanceReached(const QPoint &press, const QPoint &now);

signals:
    void statusToOnline(unsigned long long camera_id);
    void playBtnIotClicked(unsigned long long camera_id, int channelId, QString snNum);

public slots:
    void showCameraSetWgt();
    void deleteSelf(unsigned long long deviceId);
    void renameBtnClicked();
    void SetCameraStateConnected(QVDevice *qvcamera, int screenIndex, bool isPreTree, bool isConnect);
    void qvDeviceStatusChange();
    void qvDeviceStatusChangeToConnectting();

protected:
    bool releasesSettingsDevice() const override { return true; }
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void buildForm();
    void showStateDisplay(int state);
    void showSpinner(bool shown);
    void emitOnlineOnce();
    void finishRename();

    bool m_nvrChannel = false;
    int m_channel = 0;
    QString m_channelSerial;
    bool m_renamable = false;
    bool m_liveTree = false;
    int m_state = -1; // none yet: the first state always applies
    bool m_onlineReported = false;
    bool m_inTile = false;
    bool m_tileIsLive = false;
    int m_liveTileNumber = 0;
    int m_playbackTileNumber = 0;
    bool m_editing = false;
    QPoint m_pressPos;
    bool m_isIpc = false;
    QString m_dotPath;
    QString m_screenPath;

    QHBoxLayout *m_rowLayout = nullptr;
    QHBoxLayout *m_nameLine = nullptr;
    cloudrows::SlotHost *m_widget = nullptr;
    cloudrows::PictureSlot *m_renameRoom = nullptr;
    QPushButton *m_renameBtn = nullptr;
    QLabel *m_funcButton1 = nullptr;
    QPushButton *m_funcButton0 = nullptr;
    cloudrows::PictureSlot *m_pointSlot = nullptr;
    QLabel *m_textLabel = nullptr;
    cloudrows::PictureSlot *m_screenSlot = nullptr;
};
