#pragma once
// The client's main window: a system bar with the page tabs above a stack of the preview, playback
// and shop pages. It stays hidden until the cloud session has the account's device list, stops
// idle cloud video, and ends the run (quit, or restart to the login screen) after the logout.
// Split by concern: mainvms.cpp (form, tabs, showing), mainvms_frame.cpp (size, drag, full-area
// modes), mainvms_idle.cpp (idle stop), mainvms_close.cpp (close choice, tray, exit).
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <atomic>

#include "12_ClientSetting/clientset.h"

class ApplicationTrayController;
class PbVideoWindows;
class PreviewPage;
class QButtonGroup;
class QTimer;
class ShoppingWidget;
struct MainVmsForm;

class MainVms : public QWidget
{
    Q_OBJECT
public:
    explicit MainVms(QWidget *parent = nullptr);
    ~MainVms() override;

    enum { PagePreview = 0, PagePlayback = 1, PageShopping = 2 };

    // Exit code that asks main() for a restart.
    static const int kRestartExitCode = 777;
    static const int kIdleIntervalMs = 30 * 60 * 1000;
    static const int kMousePollIntervalMs = 10 * 1000;

    // The work area's current page (0 preview, 1 playback, 2 shop), or -1 without a form.
    // Safe to read from any thread; it may be one page switch behind.
    int getCurView() const { return m_curView.load(std::memory_order_relaxed); }
    // The same for the main window that exists now (-1 without one), for the LAN media threads:
    // they read this instead of the window, which the GUI thread may be destroying.
    static int shownPage();

    bool eventFilter(QObject *watched, QEvent *event) override;
    void setVisible(bool visible) override;

    void closeApp();
    void setMouseMoved();
    void mouseMoved();
    void initQTimer();
    void InitFont();
    void InitializationWidget();
    void ShowMaxSize();
    void ShowNormalSize();
    bool isMaxStatus() const { return m_previewMax; }
    bool isMaxStatusPlayback() const { return m_playbackMax; }
    bool isMaxStatusPlaybackDetect() const { return m_playbackDetectMax; }
    int GetMouseWidgetPos(QPoint pos) const;
    void setCursorShape(int edge);

    // The style sheet of a tab button while a page is shown (tab and page: 0, 1, 2).
    static QString tabStyleSheet(int tab, int shownPage);

    // Window state the rest of the client and the tests read.
    bool isMouseMoved() const { return m_mouseMoved; }
    bool isClosing() const { return m_closing; }
    void setClosing(bool flag) { m_closing = flag; }
    bool isIdleNoticeOpen() const { return m_idleNoticeOpen; }
    bool isDragging() const { return m_dragging; }
    QTimer *idleTimer() const { return m_idleTimer; }
    QTimer *mousePollTimer() const { return m_mousePollTimer; }
    ApplicationTrayController *trayController() const { return m_trayController; }
    ClientSet *clientSetting() const { return m_clientSet; }
    MainVmsForm *form() const { return ui; }
    PreviewPage *previewPage() const;
    PbVideoWindows *playbackPage() const;
    ShoppingWidget *shoppingPage() const;

    // Handlers the native drag posts and the idle-stop setting reaches.
    Q_INVOKABLE void titleBarDragStarted();
    Q_INVOKABLE void titleBarDragEnded();
    void operationBtnChanged(bool flag);

    // Is a cloud device bound to a tile of the preview or the playback page?
    virtual bool cloudVideoBound() const;

    // true while the window fills the screen's available area.
    static bool m_ismaxed;

signals:
    void minuteLoginout();
    void mouseIsMove();
    void switchToPreview();
    void switchToPlayback();
    void switchToShopping();
    void maxSize(bool flag);

public slots:
    void minuteTimeout();
    void WinNormalMaxChange();
    void onBtnFunc(int n);
    void iotFallBoxShow(QString text);
    void displayClientSetting();
    void messageLishShowOrHide();
    void mainVmsShow();
    void preMessageaListWidgetShowOrHide(bool isShow);
    void pbMessageaListWidgetShowOrHide(bool isShow);
    void rightMenuExitBtnClicked();
    void trayControllerConfirmFunc(int value);
    void displayUsersAccount();
    void iotSuccessBoxShow(QString text);
    void restartOrClose();
    void closeVelkorVms();
    void PreviewMax();
    void PlaybackMax();
    void PlaybackDetectMax();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, long *result) override;
    void changeEvent(QEvent *event) override;
    // A close from outside (the window manager's close button, Alt+F4) takes the stored close
    // choice, as the title bar's close button does; only the end of the run closes for real.
    void closeEvent(QCloseEvent *event) override;

private:
    void setTabStyles(int shownPage);
    void setCurrentPage(int page);
    void minimizeButtonClicked();
    void hideToTray();
    void startLogout();
    void endRun();
    void toggleSize(bool toMax);
    void toggleFullArea(bool &flag, bool playbackTree);
    void handleTitleBarEvent(QMouseEvent *event);
    void mousePollTick();

    MainVmsForm *ui = nullptr;
    std::atomic<int> m_curView{-1};
    QButtonGroup *m_tabGroup = nullptr;
    QTimer *m_idleTimer = nullptr;
    QTimer *m_mousePollTimer = nullptr;
    bool m_mouseMoved = false;
    bool m_idleNoticeOpen = false;
    bool m_closing = false;
    bool m_runEnding = false;
    ApplicationTrayController *m_trayController = nullptr;
    QPointer<ClientSet> m_clientSet;

    // Frame state.
    QRect m_normalGeometry;
    bool m_minimized = false;
    bool m_dragging = false;
    bool m_previewMax = false;
    bool m_playbackMax = false;
    bool m_playbackDetectMax = false;
};

// The one main window; set at the very start of its construction and never cleared.
extern MainVms *gMainVmsHandel;
