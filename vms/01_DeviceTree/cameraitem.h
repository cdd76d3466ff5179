#pragma once
// One LAN camera in the live device tree: its name (renamed in place), its connection state
// with a coloured dot, a recording mark, a settings button, and a play button on hover. The row
// can be dragged onto a live tile; a double click or the play button asks the tree to play it.
#include <QPointer>
#include <QWidget>

class CameraDevice;
class CameraDeviceLink;
class LabelWithIcon;
class QLabel;
class QLineEdit;
class QPushButton;

class CameraItem : public QWidget
{
    Q_OBJECT
public:
    enum CAMERA_STATE { CAMERA_OFFLINE = 0, CAMERA_ONLINE = 1, CAMERA_PSW_ERR = 2, CAMERA_OFFLINE2 = 3,
                        CAMERA_PORT_ERR = 4 };

    CameraItem(unsigned long long cameraId, QWidget *parent = nullptr);
    ~CameraItem() override;

    void SetCameraName(QString name);
    void SetCameraState(CameraItem::CAMERA_STATE state);
    void SetRec(int rec);
    QString GetNameLabelText() const;
    unsigned long long GetCameraId() const { return m_cameraId; }
    void setIsIpc(bool ipc) { m_isIpc = ipc; }
    void changeName();
    void itemChangeName();
    void InitFunc();

    // For the tests and the tree.
    int state() const { return m_state; }
    QString fullName() const { return m_fullName; }
    bool isEditing() const { return m_editing; }
    bool playHover() const { return m_playHover; }
    bool recording() const { return m_recording; }
    QLineEdit *nameField() const { return m_nameLabel; }
    QPushButton *renameButton() const { return m_renameBtn; }
    QPushButton *settingsButton() const { return m_funcButton0; }
    QPushButton *playButton() const { return m_playBtn; }
    LabelWithIcon *stateLabel() const { return m_stateLabel; }
    QLabel *recMark() const { return m_rec; }
    QWidget *upperHalf() const { return m_top; }
    QWidget *lowerHalf() const { return m_bottom; }
    // The drag's mime data (text: the shown name; payload: "camera_" + the camera id).
    class QMimeData *dragMimeData() const;

signals:
    void playBtnClicked();
    void playBtnIpcClicked(unsigned long long deviceId);

public slots:
    void setCurrCameraBconnectState(int state);
    void setCurrCameraBrecordState(int state);
    void changeName(unsigned long long deviceId);
    void showCameraSetWgt();
    void closeCameraWgt();
    void deleteSelf(unsigned long long deviceId);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void buildForm();
    int room() const { return width() - 114; }
    // Fixes the field's width to its text (capped by the room) and shows the name elided.
    void fitName(const QString &full, bool elide);
    void hideRec();
    void startRename();
    void finishRename();
    void emitPlay();

    const unsigned long long m_cameraId;
    QPointer<CameraDevice> m_device;
    int m_state = -1;
    QString m_name;
    QString m_fullName;
    bool m_editing = false;
    bool m_playHover = false;
    bool m_recording = false;
    bool m_isIpc = false;
    QPoint m_pressPos;
    CameraDeviceLink *m_link = nullptr;

    QWidget *m_top = nullptr;
    QWidget *m_bottom = nullptr;
    QLineEdit *m_nameLabel = nullptr;
    QPushButton *m_renameBtn = nullptr;
    QLabel *m_funcButton1 = nullptr;
    QPushButton *m_funcButton0 = nullptr;
    LabelWithIcon *m_stateLabel = nullptr;
    QPushButton *m_playBtn = nullptr;
    QLabel *m_rec = nullptr;
};
