#pragma once
// The device-tree row of a LAN NVR: its name (renamed in place), its online state, a settings
// button that opens the NVR settings window, and an expand button that shows or hides the
// NVR's channel rows placed below the header.
#include <QWidget>

struct device_type_t;
class LabelWithIcon;
class NVRSetWgt;
class NvrDevice;
class NvrDeviceLink;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class NvrItem : public QWidget
{
    Q_OBJECT
public:
    // deviceId: the address of the registry's record of the NVR.
    NvrItem(qulonglong deviceId, QWidget *parent = nullptr);
    ~NvrItem() override;

    void changeName();
    qulonglong getDeviceId() const { return m_deviceId; }
    QString GetNameLabelText() const;
    void dealwithNvrChange();
    // Adds a channel row below the header (the tree places them).
    void addChannelRow(QWidget *row);

    // For the tests and the trees.
    NvrDevice *nvr() const { return m_nvr; }
    int expanded() const { return m_expanded; }
    bool renaming() const { return m_renaming; }
    bool mayUpdate() const { return m_mayUpdate; }
    QString fullName() const { return m_fullName; }
    QLineEdit *nameField() const { return m_nameLabel; }
    QPushButton *renameButton() const { return m_renameBtn; }
    QPushButton *settingsButton() const { return m_funcButton1; }
    QPushButton *displayButton() const { return m_displayButton; }
    QString displayIcon() const { return m_displayIcon; }
    LabelWithIcon *stateLabel() const { return m_stateLabel; }
    QWidget *header() const { return m_top2; }
    NVRSetWgt *settingsWindow() const { return m_setWgt; }

signals:
    void cameraitemClicked(qulonglong camera_id);

public slots:
    void changeName(qulonglong deviceId);
    void deleteSelf(qulonglong deviceId);
    void setConnectStatus(int status);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void widgetInit();
    void funcInit();
    // The name field's width for its text capped at W - capMargin, the text elided to W - elideMargin.
    void fitName(int capMargin, int elideMargin, bool elide);
    void toggleExpand();
    void openSettings();
    void startRename();
    void finishRename();

    const qulonglong m_deviceId;
    NvrDevice *m_nvr = nullptr;
    int m_expanded = 1;
    bool m_renaming = false;
    bool m_mayUpdate = true;
    QString m_fullName;
    QString m_displayIcon;
    NVRSetWgt *m_setWgt = nullptr;
    NvrDeviceLink *m_link = nullptr;

    QVBoxLayout *m_layout = nullptr;
    QWidget *m_top2 = nullptr;
    QLineEdit *m_nameLabel = nullptr;
    QPushButton *m_renameBtn = nullptr;
    QPushButton *m_funcButton0 = nullptr;
    QPushButton *m_funcButton1 = nullptr;
    QPushButton *m_displayButton = nullptr;
    LabelWithIcon *m_stateLabel = nullptr;
};
