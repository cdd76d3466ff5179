/*
 * Builds the shop page as a button bar above a two-page stack holding a content page and an error
 * page. A switch to the shop reads the shop list, picks the address for the account's country and
 * calls loadShop(), which creates the web view on first use through ensureView(). The view's load
 * signals then choose which stack page shows. Addresses that lead out of the shop go through a
 * confirmation dialog before they reach the system browser.
 */
#include "shoppingwidget.h"

#include "mainvms.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"
#include "toolWidget/shopcatalog.h"
#include "toolWidget/shopview.h"
#include "toolWidget/widgetsheets.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <unistd.h>

ShoppingWidget::ShoppingWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("ShoppingWidget");
    // WA_StyledBackground lets the style sheet paint the background of this plain QWidget.
    setAttribute(Qt::WA_StyledBackground);
    // initUi() must run before the connections below, because they use the buttons it creates.
    initUi();
    setStyleSheet(velkor::joinStyleSheets({"./qss/ShoppingWidget.qss"}));

    connect(m_browserBtn, &QPushButton::clicked, this, &ShoppingWidget::outWebUrl);
    connect(m_homeBtn, &QPushButton::clicked, this, &ShoppingWidget::homeUrl);
    connect(m_refreshBtn, &QPushButton::clicked, this, &ShoppingWidget::refreshUrl);
    // The error page reloads the shop itself, not the page that failed.
    connect(m_errorRefreshBtn, &QPushButton::clicked, this, &ShoppingWidget::homeUrl);
    // The switch signal is connected only when the main window's handle exists; otherwise
    // pageswitchToShopping() is not wired up here.
    if (gMainVmsHandel)
        connect(gMainVmsHandel, &MainVms::switchToShopping, this, &ShoppingWidget::pageswitchToShopping);
}

ShoppingWidget::~ShoppingWidget() = default;

void ShoppingWidget::initUi()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new QWidget(this);
    bar->setObjectName("shopButtonBar");
    bar->setAttribute(Qt::WA_StyledBackground);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(30, 8, 30, 8);
    barLayout->setSpacing(14);
    m_homeBtn = new QPushButton(tr("主页"), bar);
    m_homeBtn->setObjectName("homeBtn");
    m_refreshBtn = new QPushButton(tr("刷新"), bar);
    m_refreshBtn->setObjectName("refreshBtn");
    m_browserBtn = new QPushButton(tr("在外部浏览器打开"), bar);
    m_browserBtn->setObjectName("browserBtn");
    for (QPushButton *button : {m_homeBtn, m_refreshBtn, m_browserBtn}) {
        button->setFont(velkor::appFont(14));
        button->setCursor(Qt::PointingHandCursor);
        button->setFixedHeight(32);
    }
    barLayout->addWidget(m_homeBtn);
    barLayout->addWidget(m_refreshBtn);
    barLayout->addStretch(1);
    barLayout->addWidget(m_browserBtn);
    layout->addWidget(bar);

    // Pages are added content first, then error, so their indices match ContentPage and ErrorPage.
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName("shopStack");
    m_content = new QWidget(m_stack);
    m_content->setObjectName("shopContentPage");
    auto *contentLayout = new QVBoxLayout(m_content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    // m_content keeps this layout empty until ensureView() adds the web view to it.
    m_stack->addWidget(m_content);

    auto *error = new QWidget(m_stack);
    error->setObjectName("shopErrorPage");
    error->setAttribute(Qt::WA_StyledBackground);
    auto *errorLayout = new QVBoxLayout(error);
    errorLayout->setSpacing(20);
    errorLayout->addStretch(1);
    auto *picture = new QLabel(error);
    picture->setObjectName("shopErrorPicture");
    picture->setPixmap(QPixmap(":/image/warning.png").scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    picture->setAlignment(Qt::AlignCenter);
    errorLayout->addWidget(picture);
    m_errorText = new QLabel(tr("抱歉，目前无法打开商城，请尝试刷新页面"), error);
    m_errorText->setObjectName("shopErrorText");
    m_errorText->setFont(velkor::appFont(16));
    m_errorText->setAlignment(Qt::AlignCenter);
    errorLayout->addWidget(m_errorText);
    m_errorRefreshBtn = new QPushButton(tr("刷新"), error);
    m_errorRefreshBtn->setObjectName("errorRefreshBtn");
    m_errorRefreshBtn->setFixedSize(94, 42);
    m_errorRefreshBtn->setFont(velkor::appFont(14));
    m_errorRefreshBtn->setCursor(Qt::PointingHandCursor);
    errorLayout->addWidget(m_errorRefreshBtn, 0, Qt::AlignHCenter);
    // A stretch of 1 above and 2 below places the picture, the text and the button above the
    // middle.
    errorLayout->addStretch(2);
    m_stack->addWidget(error);
    m_stack->setCurrentIndex(ContentPage);
    layout->addWidget(m_stack, 1);
}

int ShoppingWidget::currentPage() const
{
    return m_stack->currentIndex();
}

QWebEngineView *ShoppingWidget::webView() const
{
    return m_view ? m_view->view() : nullptr;
}

CustomWebEnginePage *ShoppingWidget::webPage() const
{
    return m_view ? m_view->page() : nullptr;
}

bool ShoppingWidget::ensureView()
{
    // The view is made once and kept; later loads reuse the same view and the same connections.
    if (m_view)
        return true;
    // A null result leaves m_view null, so the next load tries to load the module again.
    m_view = ShopView::create(m_content);
    if (!m_view)
        return false;
    m_content->layout()->addWidget(m_view->widget());
    connect(m_view, &ShopView::urlChanged, this, &ShoppingWidget::onUrlChanged);
    connect(m_view, &ShopView::loadFinished, this, &ShoppingWidget::onLoadFinished);
    connect(m_view, &ShopView::loadProgress, this, &ShoppingWidget::onLoadProgress);
    connect(m_view, &ShopView::loadStarted, this, &ShoppingWidget::onLoadStarted);
    connect(m_view, &ShopView::openUrlSignal, this, &ShoppingWidget::handleOpenUrlSignal);
    return true;
}

bool ShoppingWidget::engineCanStart()
{
    // The engine aborts the whole process when it runs as root with its sandbox on; the sandbox is
    // the user's to switch off, never ours.
    if (geteuid() != 0)
        return true;
    // Either switch counts: the variable set to any value, or the flags containing --no-sandbox.
    return qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")
           || qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains("--no-sandbox");
}

void ShoppingWidget::loadShop()
{
    // Without any shop address there is nothing to load: say so rather than load a blank page.
    if (m_shopUrl.isEmpty()) {
        qWarning() << "no shop address for this account";
        m_stack->setCurrentIndex(ErrorPage);
        return;
    }
    // Checked only while no view exists; once the engine has started, the question is settled.
    if (!m_view && !engineCanStart()) {
        qWarning() << "the shop's web engine cannot run as root with its sandbox on;"
                   << "set QTWEBENGINE_DISABLE_SANDBOX=1 to allow it";
        m_stack->setCurrentIndex(ErrorPage);
        return;
    }
    if (!ensureView()) {
        m_stack->setCurrentIndex(ErrorPage);
        return;
    }
    m_view->load(QUrl(m_shopUrl));
    // The view is created hidden, so it is shown once a load has been issued.
    m_view->widget()->show();
}

void ShoppingWidget::pageswitchToShopping()
{
    const QString country = velkor::shop::accountCountryCode();
    qDebug() << "country" << country;
    bool ok = false;
    const QJsonArray entries = velkor::shop::readEntries(velkor::shop::kShopFile, &ok);
    if (!ok)
        qWarning() << "shop list unreadable:" << velkor::shop::kShopFile;
    // An unreadable list, or a country with no address, leaves m_shopUrl as it was, so the
    // previous shop stays; when none was ever set, loadShop() shows the error page.
    const QString address = ok ? velkor::shop::addressFor(entries, country) : QString();
    if (!address.isEmpty())
        m_shopUrl = address;
    qDebug() << "webUrl: " << m_shopUrl;
    loadShop();
}

void ShoppingWidget::onLoadStarted()
{
    m_loadFinished = false;
    qDebug() << "Load started";
}

void ShoppingWidget::onLoadProgress(int progress)
{
    // Several 100% reports for one load switch the page only once; onLoadStarted() re-arms the
    // flag.
    if (progress == 100 && !m_loadFinished) {
        m_loadFinished = true;
        m_stack->setCurrentIndex(ContentPage);
    }
}

void ShoppingWidget::onLoadFinished(bool ok)
{
    const QUrl viewUrl = m_view ? m_view->url() : QUrl();
    const QString lastNavigation = m_view ? m_view->lastNavigation() : QString();
    qDebug() << "onLoadFinished" << ok;
    qDebug() << "Failed to load URL:" << velkor::shop::loggable(viewUrl);
    qDebug() << "Failed to load URL:" << velkor::shop::loggable(QUrl(lastNavigation));
    // A failure shows the error page only when the view's current URL equals the text of the last
    // main-frame navigation; every other outcome shows the content page.
    if (!ok && viewUrl.toString() == lastNavigation)
        m_stack->setCurrentIndex(ErrorPage);
    else
        m_stack->setCurrentIndex(ContentPage);
}

void ShoppingWidget::onUrlChanged(QUrl url)
{
    Q_UNUSED(url);
}

void ShoppingWidget::refreshUrl()
{
    qDebug() << "refreshUrl" << m_shopUrl;
    // Reloads whatever page the view holds, not the shop address; before the first load there is
    // no view, and nothing happens.
    if (m_view)
        m_view->reload();
}

void ShoppingWidget::homeUrl()
{
    qDebug() << "homeUrl" << m_shopUrl;
    loadShop();
}

void ShoppingWidget::outWebUrl()
{
    // Takes the last navigation rather than the current URL; an empty text opens nothing, and
    // openInBrowser() turns away anything that is not http or https with a host.
    const QString text = m_view ? m_view->lastNavigation() : QString();
    qDebug() << "outWebUrl" << velkor::shop::loggable(QUrl(text));
    if (!text.isEmpty())
        velkor::shop::openInBrowser(QUrl(text));
}

void ShoppingWidget::handleOpenUrlSignal(QString url)
{
    // A new dialog is made for each request, owned by this widget.
    auto *dialog = new CustomMessageDialog(this);
    dialog->setDialogKind(CUS_MESSAGE_OPEN_BROWSER);
    dialog->show();
    dialog->activateWindow();
    qDebug() << "handleOpenUrlSignal" << velkor::shop::loggable(QUrl(url));
    // The URL is captured by value, and the connection ends when this widget is destroyed, since
    // it is the context object.
    connect(dialog, &CustomMessageDialog::webJumpResult, this, [url](bool jump) {
        if (jump)
            velkor::shop::openInBrowser(QUrl(url));
    });
}
