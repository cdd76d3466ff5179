#pragma once
// The device-add window: a title bar with refresh and close, tabs for the LAN search page and the
// add-by-address page (a QR tab stays hidden), and the pages in a stack. It deletes itself when
// closed.
#include <QPoint>
#include <QWidget>

class QButtonGroup;
class QLabel;
class QPushButton;
class QStackedWidget;
class IpPortSearchPage;
class OnlineSearchPage;

class DeviceAdd : public QWidget
{
    Q_OBJECT
public:
    explicit DeviceAdd(QWidget *parent = nullptr);
    ~DeviceAdd() override;

    QStackedWidget *workArea() const { return m_workArea; }
    OnlineSearchPage *onlinePage() const { return m_online; }
    IpPortSearchPage *ipPortPage() const { return m_ipPort; }
    QButtonGroup *tabGroup() const { return m_group; }

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void onBtnFunc(int index);

private:
    void buildForm();
    void styleTabs(QPushButton *current, QPushButton *resting);

    QWidget *m_panel = nullptr;
    QLabel *m_title = nullptr;
    QPushButton *m_refreshBtn = nullptr;
    QPushButton *m_closeBtn = nullptr;
    QPushButton *m_onlineTab = nullptr;
    QPushButton *m_ipPortTab = nullptr;
    QPushButton *m_qrTab = nullptr;
    QStackedWidget *m_workArea = nullptr;
    OnlineSearchPage *m_online = nullptr;
    IpPortSearchPage *m_ipPort = nullptr;
    QButtonGroup *m_group = nullptr;
    bool m_pressed = false;
    QPoint m_pressOffset;
};
