#pragma once
// The live device tree. Held here as an empty panel with its final name and signals until the
// tree with its cloud rows is built.
#include <QString>
#include <QWidget>

class DeviceTree : public QWidget
{
    Q_OBJECT
public:
    explicit DeviceTree(QWidget *parent = nullptr);

    void refreshPreDeviceTree() {}

signals:
    void cameraitemNvrClicked(unsigned long long camera_id);
    void iot_item_clicked(unsigned long long camera_id, int channelId, QString snNum);
    void statusToOnlineSignal(unsigned long long camera_id);
};
