#pragma once
// The pair of buttons over a playback tile that holds a cloud camera: "本地回放"
// (the SD card, status 1) and "云回放" (the cloud's alarm clips, status 0). The tile places it.
#include <QWidget>

class QButtonGroup;
class QPushButton;

class localCloudStatusWidget : public QWidget
{
    Q_OBJECT
public:
    explicit localCloudStatusWidget(QWidget *parent = nullptr);
    ~localCloudStatusWidget() override;

    void initUI();
    // Checks "localBtn" for true, "cloudBtn" for false.
    void setLocalCloudStatus(bool local);
    // Both buttons as wide as the wider one.
    void adjustSizeWgt();
    void setVisible(bool visible) override;

    QPushButton *localButton() const { return localBtn; }
    QPushButton *cloudButton() const { return cloudBtn; }

signals:
    void localCloudStatusChangeSignal(int status);

private slots:
    void onBtnFunc(int id);

private:
    QPushButton *localBtn = nullptr;
    QPushButton *cloudBtn = nullptr;
    QButtonGroup *group = nullptr;
};
