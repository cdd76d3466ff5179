#pragma once
// Asks what the main window's close button should mean: hide to the tray or quit. With
// "do not remind" ticked, the answer is stored so later closes no longer ask.
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QPushButton;
class QRadioButton;

class ApplicationTrayController : public QWidget
{
    Q_OBJECT
public:
    explicit ApplicationTrayController(QWidget *parent = nullptr);
    void setVisible(bool visible) override;

    QRadioButton *minRadioButton() const { return m_minRadio; }
    QRadioButton *closeRadioButton() const { return m_closeRadio; }
    QCheckBox *noRemindCheckBox() const { return m_noRemind; }
    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *closeButton() const { return m_close; }

signals:
    void trayControllerConfirmSignal(int value);

private slots:
    void onRadioBtnFunc(int value);
    void noRemindCheckBoxFunc(int value);
    void confirmBtnFunc();
    void closeBtnFunc();
    void initWidget();
    void initConnect();

private:
    QWidget *m_total = nullptr;
    QRadioButton *m_minRadio = nullptr;
    QRadioButton *m_closeRadio = nullptr;
    QCheckBox *m_noRemind = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_confirm = nullptr;
    bool m_noRemindFlag = false;
    int m_choice = 0;
    QButtonGroup *m_group = nullptr;
};
