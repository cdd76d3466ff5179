// The shop page with a real web engine: loads from a loopback server, the address kept for the
// browser button, sub-frames, redirects, and the error page with its refresh.
#include "mainvms.h"
#include "shopengine/customwebenginepage.h"
#include "toolWidget/shoppingwidget.h"

#include "home_test.h"
#include "http_test_server.h"
#include "qvplayer.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Before the application object exists: the tests run as root, where the engine refuses to
// start its sandbox, and the engine wants shared GL contexts.
const bool g_engineEnvironment = [] {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    // The offscreen platform has no OpenGL: the engine draws in software.
    qputenv("QT_QUICK_BACKEND", "software");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}();

using velkor::test::HttpTestServer;

class ShopEngineTest : public velkor::test::HomeTest
{
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        ASSERT_TRUE(g_engineEnvironment);
        server = std::make_unique<HttpTestServer>([](const HttpTestServer::Request &request) {
            HttpTestServer::Response response;
            response.headers.push_back({"Content-Type", "text/html; charset=utf-8"});
            if (request.target.rfind("/us", 0) == 0) {
                response.body = "<html><body><h1>Shop</h1><iframe src='/frame'></iframe></body></html>";
            } else if (request.target == "/frame") {
                response.body = "<html><body>frame</body></html>";
            } else if (request.target == "/moved") {
                response.status = 302;
                response.headers.push_back({"Location", "/us?from=moved"});
            } else {
                response.status = 404;
                response.body = "<html><body>none</body></html>";
            }
            return response;
        });
        std::strncpy(getQVHttpReqInterface()->countryCode, "US", sizeof getQVHttpReqInterface()->countryCode - 1);
    }

    void writeShopList(const std::string &address)
    {
        writeFile("rc/shoppingWeb.txt",
                  QByteArray("[{\"countryCode\": \"US\", \"webPath\": \"") + address.c_str() + "\"}]");
    }

    std::unique_ptr<HttpTestServer> server;
};

TEST_F(ShopEngineTest, TheShopLoadsAndItsLastMainFrameAddressIsKept)
{
    const std::string shop = server->baseUrl() + "/us";
    writeShopList(shop);
    ShoppingWidget page;
    page.resize(800, 600);
    page.show();
    page.pageswitchToShopping();
    ASSERT_NE(page.webView(), nullptr) << "the engine starts with the first load";
    QSignalSpy finished(page.webPage(), &QWebEnginePage::loadFinished);
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_TRUE(finished.first().first().toBool());
    EXPECT_EQ(page.currentPage(), int(ShoppingWidget::ContentPage));
    EXPECT_TRUE(page.webView()->isVisible());
    EXPECT_EQ(page.webPage()->currentUrl(), QString::fromStdString(shop)) << "the sub-frame did not replace it";
    bool framed = false;
    for (const auto &request : server->requests())
        framed = framed || request.target == "/frame";
    EXPECT_TRUE(framed);

    // A main-frame navigation through a redirect replaces the kept address.
    finished.clear();
    page.webView()->load(QUrl(QString::fromStdString(server->baseUrl() + "/moved")));
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_EQ(page.webPage()->currentUrl(), QString::fromStdString(server->baseUrl() + "/us?from=moved"));
}

TEST_F(ShopEngineTest, AFailedLoadShowsTheErrorPageWhoseRefreshLoadsTheShop)
{
    std::string dead;
    {
        HttpTestServer closed([](const HttpTestServer::Request &) { return HttpTestServer::Response{}; });
        dead = closed.baseUrl() + "/us";
    }
    writeShopList(dead);
    ShoppingWidget page;
    page.resize(800, 600);
    page.show();
    page.pageswitchToShopping();
    ASSERT_NE(page.webPage(), nullptr);
    QSignalSpy finished(page.webPage(), &QWebEnginePage::loadFinished);
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_FALSE(finished.first().first().toBool());
    EXPECT_EQ(page.currentPage(), int(ShoppingWidget::ErrorPage));

    // The shop comes back: the error page's refresh loads the shop address again.
    writeShopList(server->baseUrl() + "/us");
    page.pageswitchToShopping();
    finished.clear();
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_TRUE(finished.first().first().toBool());
    EXPECT_EQ(page.currentPage(), int(ShoppingWidget::ContentPage));
    EXPECT_EQ(page.shopAddress(), QString::fromStdString(server->baseUrl() + "/us"));
}

} // namespace
