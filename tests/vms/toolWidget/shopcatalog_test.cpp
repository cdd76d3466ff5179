// The shop list: reading it with and without a byte-order mark, the main window's country rule,
// the shop page's address walk, and what may go to the desktop's browser.
#include "toolWidget/shopcatalog.h"

#include <QDesktopServices>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

using namespace velkor::shop;

QJsonArray entries(const char *json)
{
    bool ok = false;
    const QJsonArray array = parseEntries(json, &ok);
    EXPECT_TRUE(ok) << json;
    return array;
}

TEST(ShopCatalogParse, ByteOrderMarkIsSkippedAndTheWholeTextMustBeOneArray)
{
    struct Case { QByteArray text; bool ok; int count; };
    const Case cases[] = {
        {"[{\"countryCode\":\"US\",\"webPath\":\"https://a\"}]", true, 1},
        {"\xEF\xBB\xBF[{\"countryCode\":\"US\",\"webPath\":\"https://a\"}]", true, 1},
        // Begins with a bracket, a line break and a blank: still the whole list, not its first object.
        {"[\n {\"countryCode\":\"US\"},\n {\"countryCode\":\"CN\"}\n]", true, 2},
        {"[]", true, 0},
        {"[{\"countryCode\":\"US\"}] trailing", false, 0},
        {"{\"countryCode\":\"US\"}", false, 0},
        {"\xEF\xBB", false, 0},
        {"", false, 0},
    };
    for (const Case &c : cases) {
        bool ok = !c.ok;
        const QJsonArray array = parseEntries(c.text, &ok);
        EXPECT_EQ(ok, c.ok) << c.text.constData();
        EXPECT_EQ(array.size(), c.count) << c.text.constData();
    }
    bool ok = true;
    readEntries("/nonexistent/shoppingWeb.txt", &ok);
    EXPECT_FALSE(ok);
}

TEST(ShopCatalogLookup, CountryRuleAndAddressWalk)
{
    const QJsonArray list = entries(R"([
        {"countryCode": "CN"},
        {"webPath": "https://shop/cn-inherited"},
        {"countryCode": "US", "webPath": 7},
        {"countryCode": "US", "webPath": "https://shop/us"},
        {"countryCode": "US", "webPath": "https://shop/us-second"},
        {"countryCode": "de", "webPath": "https://shop/de"}
    ])");
    struct Case { const char *code; bool has; const char *address; };
    const Case cases[] = {
        {"CN", true, "https://shop/cn-inherited"}, // the entry before supplies the code
        {"US", true, "https://shop/us"},           // a non-text address is skipped; first match wins
        {"de", true, "https://shop/de"},
        {"DE", false, ""},                         // exact, case-sensitive
        {" US", false, ""},
        {"", false, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(hasCountry(list, c.code), c.has) << c.code;
        EXPECT_EQ(addressFor(list, c.code), QString(c.address)) << c.code;
    }
}

// Records what reaches the desktop's URL handlers.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

TEST(ShopCatalogBrowser, OnlyHttpAndHttpsAddressesLeaveForTheBrowser)
{
    UrlSink sink;
    for (const char *scheme : {"http", "https", "file", "mailto", "ftp", "javascript"})
        QDesktopServices::setUrlHandler(scheme, &sink, "open");
    struct Case { const char *url; bool opened; };
    const Case cases[] = {
        {"https://shop.test/item?id=1", true},
        {"HTTP://shop.test/", true},
        {"file:///etc/passwd", false},
        {"mailto:a@b.test", false},
        {"ftp://shop.test/", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"", false},
    };
    for (const Case &c : cases) {
        sink.opened.clear();
        EXPECT_EQ(openInBrowser(QUrl(c.url)), c.opened) << c.url;
        EXPECT_EQ(sink.opened.size(), c.opened ? 1 : 0) << c.url;
    }
    EXPECT_EQ(loggable(QUrl("https://user:pw@shop.test/a?token=x#f")), "https://shop.test/a");
}

} // namespace

#include "shopcatalog_test.moc"
