#pragma once
// Page 2 of the main window: the brand's shop for the account's country in an embedded web view,
// with home, reload and open-in-browser buttons, and an error page when the shop cannot load.
// The web engine starts with the first address actually loaded, not with the page.
#include <QString>
#include <QUrl>
#include <QWidget>

class CustomWebEnginePage;
class QLabel;
class ShopView;
class QPushButton;
class QStackedWidget;
class QWebEngineView;

class ShoppingWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ShoppingWidget(QWidget *parent = nullptr);
    ~ShoppingWidget() override;

    enum { ContentPage = 0, ErrorPage = 1 };

    QString shopAddress() const { return m_shopUrl; }
    int currentPage() const;
    QWebEngineView *webView() const;
    CustomWebEnginePage *webPage() const;
    QPushButton *homeButton() const { return m_homeBtn; }
    QPushButton *refreshButton() const { return m_refreshBtn; }
    QPushButton *browserButton() const { return m_browserBtn; }
    QPushButton *errorRefreshButton() const { return m_errorRefreshBtn; }
    QLabel *errorLabel() const { return m_errorText; }
    // Whether the web engine may start in this process.
    static bool engineCanStart();

public slots:
    void onLoadFinished(bool ok);
    void onLoadProgress(int progress);
    void onLoadStarted();
    void onUrlChanged(QUrl url);
    void refreshUrl();
    void homeUrl();
    void outWebUrl();
    void handleOpenUrlSignal(QString url);
    void pageswitchToShopping();

private:
    void initUi();
    // False when the engine's module cannot be loaded.
    bool ensureView();
    void loadShop();

    QString m_shopUrl;
    bool m_loadFinished = false;
    ShopView *m_view = nullptr;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_content = nullptr;
    QLabel *m_errorText = nullptr;
    QPushButton *m_homeBtn = nullptr;
    QPushButton *m_refreshBtn = nullptr;
    QPushButton *m_browserBtn = nullptr;
    QPushButton *m_errorRefreshBtn = nullptr;
};
