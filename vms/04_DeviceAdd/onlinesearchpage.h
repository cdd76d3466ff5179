#pragma once
// The LAN online-search page of the device-add window: a notice and a turning spinner on its
// first page, the result rows' scroll list on its second. No search runs yet.
#include <QPixmap>
#include <QWidget>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QTimer;
class QVBoxLayout;
class ThreadForSearchOnline;

class OnlineSearchPage : public QWidget
{
    Q_OBJECT
public:
    explicit OnlineSearchPage(QWidget *parent = nullptr);
    ~OnlineSearchPage() override;

    void InitWidget();
    double rotationAngle() const { return m_angle; }
    QTimer *spinnerTimer() const { return m_timer; }
    QVBoxLayout *resultLayout() const { return m_resultLayout; }

    static ThreadForSearchOnline *m_thread;

signals:
    void SearchDeviceOnline();
    void windowClose();

public slots:
    void RefreshDeviceList();
    // One spinner step: 9 degrees more, the picture turned by the whole angle.
    void rotateSpinner();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QStackedWidget *m_stack = nullptr;
    QLabel *m_notice = nullptr;
    QLabel *m_spinner = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_resultLayout = nullptr;
    QTimer *m_timer = nullptr;
    QPixmap m_picture;
    double m_angle = 0;
};
