#pragma once
// The client settings window: a side bar of page entries, the cloud account name with a logout
// button, and a stack of the general, accounts, about and sound pages. The main window makes a
// new one per click on its settings button; it deletes itself when closed and writes the whole
// configuration as it goes.
#include <QPoint>
#include <QWidget>

class QButtonGroup;
class QGraphicsDropShadowEffect;
class CustomButton;

namespace Ui {
class ClientSet;
}

class ClientSet : public QWidget
{
    Q_OBJECT
public:
    explicit ClientSet(QWidget *parent = nullptr);
    ~ClientSet() override;

    // Hides the General entry and brings the sound page forward, with its choices locked.
    void setNoPermissionPage();

    Ui::ClientSet *form() const { return ui; }
    CustomButton *generalEntry() const { return m_generalBtn; }
    CustomButton *aboutEntry() const { return m_aboutBtn; }
    CustomButton *soundEntry() const { return m_soundBtn; }

    // Whether the signed-in local account may change the client settings.
    static bool clientConfigAllowed();

signals:
    void OperationBtnChangedSignal(bool value);

public slots:
    void bindAccount();
    void bindAccountStatus(QString text);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void initUi();
    void initWidgets();
    void initButtons();
    void initLabels();
    void initpage_4();

    Ui::ClientSet *ui = nullptr;
    QButtonGroup *m_group = nullptr;
    CustomButton *m_generalBtn = nullptr;
    CustomButton *m_aboutBtn = nullptr;
    CustomButton *m_soundBtn = nullptr;
    bool m_dragging = false;
    QPoint m_dragOffset;
    QGraphicsDropShadowEffect *m_shadow = nullptr;
};
