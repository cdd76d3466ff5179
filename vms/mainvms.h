#pragma once
// The main window. It stays hidden until the cloud session has the account's device lists; it
// shows the cloud login's failure toast and ends the run (quit, or restart to the login screen).
#include <QWidget>

class MainVms : public QWidget
{
    Q_OBJECT
public:
    explicit MainVms(QWidget *parent = nullptr);
    ~MainVms() override;

    bool eventFilter(QObject *watched, QEvent *event) override;
    bool isMouseMoved() const { return mouseMoved; }
    bool isClosing() const { return closing; }
    void setClosing(bool flag) { closing = flag; }

    // Exit code that asks main() for a restart.
    static const int kRestartExitCode = 777;

public slots:
    void setMouseMoved();
    void displayUsersAccount();
    void restartOrClose();
    void closeVelkorVms();
    void iotFallBoxShow(QString text);
    void iotSuccessBoxShow(QString text);

private:
    void InitializationWidget();
    void endRun();

    bool mouseMoved = false;
    bool closing = false;
};

// The one main window; set at the very start of its construction and never cleared.
extern MainVms *gMainVmsHandel;
