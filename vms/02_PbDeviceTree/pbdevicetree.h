#pragma once
// The device tree on the left of the playback page: the same cloud rows as the live tree (their
// rows follow playback tiles), rebuilt on every device-list report; a double click on a row asks
// the playback page to play it.
#include <QWidget>

#include "01_DeviceTree/treeform.h"

class IOTNvrItem;
class IotItem;
class QLayout;

class pBDeviceTree : public QWidget
{
    Q_OBJECT
public:
    explicit pBDeviceTree(QWidget *parent = nullptr);
    ~pBDeviceTree() override;

    void refreshPbDeviceTree() {}
    void refresh_nvr_camera_list() {}
    void cloudClicked() {}
    void localClicked() {}
    // Shows or hides the list's widgets at positions first..last, then filters again.
    void deviceShowOrHide(int first, int last, bool show);
    void removeNvrFromLayout(QLayout *layout, IOTNvrItem *row);
    void removeIpcFromLayout(QLayout *layout, IotItem *row);

    const TreeForm &form() const { return m_form; }
    const CloudRowList *rows() const { return m_form.rows; }
    LanRowList *lanRows() const { return m_form.lanRows; }

signals:
    void statusToOnlineSignal(qulonglong camera_id);
    void cameraitemNvrClicked(qulonglong camera_id);
    void iot_item_clicked(qulonglong camera_id, int channelId, QString snNum);
    void switchToDetect();

public slots:
    void refresh_iot_camera_list();
    void refreshDeviceTree() {}
    void addDeviceTree(qulonglong) {}
    void refreshDeviceState() {}
    void playBtnIotClickedSlot(qulonglong camera_id, int channelId, QString snNum);
    void playBtnIpcClickedSlot(qulonglong camera_id);
    void showDetectPage();
    void searchItem();
    void deleteLineEditText();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TreeForm m_form;
    bool m_cloudShown = false;
    bool m_lanShown = false;
};
