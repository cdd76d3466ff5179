#pragma once
// The motion and human detection page: a form whose only behaviour is showing and hiding its
// two groups with their switches. Nothing reaches a device.
#include <QWidget>

class QCheckBox;
class QComboBox;
class SlideButton;

class MotionDectect : public QWidget
{
    Q_OBJECT
public:
    explicit MotionDectect(QWidget *parent = nullptr);

    void initFont();
    void initCustomButton();
    void initUi();
    void initComboBox();
    void initStyle() {}
    void initCheckBox() {}

    SlideButton *motionSwitch() const { return m_motionSwitch; }
    SlideButton *humanSwitch() const { return m_humanSwitch; }
    QWidget *motionGroup() const { return m_motionGroup; }
    QWidget *humanGroup() const { return m_humanGroup; }

public slots:
    void isOpenMotionDetectWgt(bool on);
    void isOpenHumanDetectWgt(bool on);

private:
    bool m_humanOpen = false;
    SlideButton *m_motionSwitch = nullptr;
    SlideButton *m_humanSwitch = nullptr;
    QWidget *m_motionGroup = nullptr;
    QWidget *m_humanGroup = nullptr;
    QComboBox *m_sensitivity = nullptr;
    QComboBox *m_hours = nullptr;
    QComboBox *m_minutes = nullptr;
    QList<QCheckBox *> m_checks;
};
