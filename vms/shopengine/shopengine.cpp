// The web engine's side of the shop view: a QWebEngineView with the shop's own page, made on
// demand by the shop page through ShopView::create.
#include "shopengine/customwebenginepage.h"
#include "toolWidget/shopview.h"

#include <QWebEngineView>

namespace {

// Creates a QWebEngineView under the given parent and gives it the custom page as the page's
// child. It relays the view's and page's signals through ShopView's own, so the shop page can
// follow loading without connecting to the engine types.
class EngineShopView : public ShopView
{
public:
    explicit EngineShopView(QWidget *parent)
        : ShopView(parent)
        , m_view(new QWebEngineView(parent))
        , m_page(new CustomWebEnginePage(m_view))
    {
        m_view->setObjectName("shopWebView");
        m_view->setPage(m_page);
        m_view->hide();
        connect(m_view, &QWebEngineView::urlChanged, this, &ShopView::urlChanged);
        connect(m_page, &QWebEnginePage::loadFinished, this, &ShopView::loadFinished);
        connect(m_page, &QWebEnginePage::loadProgress, this, &ShopView::loadProgress);
        connect(m_page, &QWebEnginePage::loadStarted, this, &ShopView::loadStarted);
        connect(m_page, &CustomWebEnginePage::openUrlSignal, this, &ShopView::openUrlSignal);
    }

    QWebEngineView *view() const override { return m_view; }
    CustomWebEnginePage *page() const override { return m_page; }
    QWidget *widget() const override { return m_view; }
    void load(const QUrl &url) override { m_view->load(url); }
    void reload() override { m_view->reload(); }
    QUrl url() const override { return m_view->url(); }
    // The last requested main-frame address, which can differ from url(), the view's current
    // address.
    QString lastNavigation() const override { return m_page->currentUrl(); }

private:
    QWebEngineView *m_view;
    CustomWebEnginePage *m_page;
};

} // namespace

// C linkage and export keep the symbol findable by this plain name. Each call returns a new
// EngineShopView whose web view is a child of parent.
extern "C" Q_DECL_EXPORT ShopView *velkor_create_shop_view(QWidget *parent)
{
    return new EngineShopView(parent);
}
