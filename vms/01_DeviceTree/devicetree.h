#pragma once
// The live device tree on the left of the preview page: the cloud account's NVRs (with their
// channels) and cameras as rows, rebuilt on every device-list report; a double click on a row
// asks the preview page to play it.
#include <QWidget>

#include "01_DeviceTree/treeform.h"

class IOTNvrItem;
class IotItem;
class QLayout;

class DeviceTree : public QWidget
{
    Q_OBJECT
public:
    explicit DeviceTree(QWidget *parent = nullptr);
    ~DeviceTree() override;

    void refreshPreDeviceTree() {}
    void cloudClicked() {}
    void localClicked() {}
    void removeNvrFromLayout(QLayout *layout, IOTNvrItem *row);
    void removeIpcFromLayout(QLayout *layout, IotItem *row);

    const TreeForm &form() const { return m_form; }
    const CloudRowList *rows() const { return m_form.rows; }
    LanRowList *lanRows() const { return m_form.lanRows; }

signals:
    void statusToOnlineSignal(unsigned long long camera_id);
    void switchToDetect();
    void cameraitemNvrClicked(unsigned long long camera_id);
    void iot_item_clicked(unsigned long long camera_id, int channelId, QString snNum);

public slots:
    void refresh_iot_camera_list();
    void refreshDeviceTree() {}
    void addDeviceTree(unsigned long long) {}
    void refreshDeviceState() {}
    void playBtnIotClickedSlot(unsigned long long camera_id, int channelId, QString snNum);
    void playBtnIpcClickedSlot(unsigned long long camera_id);
    void searchItem();
    void deleteLineEditText();

private:
    TreeForm m_form;
    // Rows of each section are shown again by the search only while its flag is set; nothing
    // sets them yet (the search bar stays hidden).
    bool m_cloudShown = false;
    bool m_lanShown = false;
};
