#pragma once
// The panel a sleeping low-power camera's tile shows: the time asleep, a separator and a wake
// button. The tile decides when it shows, where, and what time it displays.
#include <QGroupBox>

class QHBoxLayout;
class QLabel;
class QPushButton;

class DormancyBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit DormancyBox(QWidget *parent = nullptr);
    ~DormancyBox() override;

    void initDormancyTime();
    // Counts one more second on the stored counter and shows it.
    void setDormancyTime();
    // Shows the given seconds; the counter is left alone.
    void setDormancyTime(int seconds);
    void setDormancy(bool dormancy);
    void setVisible(bool visible) override;

    // "mm:ss" below an hour, "hh:mm:ss" up to 99:59:59, which also stands for anything longer.
    static QString timeText(int seconds);
    QString shownText() const;

    int dormancySeconds = 0;

signals:
    void wakeUpSignal();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fitLabel();

    QHBoxLayout *horizontalLayout = nullptr;
    QLabel *label_3 = nullptr;
    QLabel *label_2 = nullptr;
    QPushButton *pushButton_11 = nullptr;
};
