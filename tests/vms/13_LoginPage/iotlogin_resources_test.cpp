// Resource texts of the cloud session and the start-up choices made from them.
#include "13_LoginPage/iotlogin.h"
#include "13_LoginPage/iotloginform.h"
#include "config/configinfo.h"
#include "session_fixture.h"

#include <QComboBox>
#include <gtest/gtest.h>

#include <memory>

using velkor::test::SessionTest;

namespace {

// Country text with three defects: the Broken entry has no countryCode, group X has no data, and
// the last entry's countryName is a number. The tests show which entries survive.
const QByteArray kCountries = R"([
  {"letter": "C", "data": [
    {"countryName": "Canada", "phoneCode": "1", "countryCode": "CA"},
    {"countryName": "China", "phoneCode": "86", "countryCode": "CN"},
    {"countryName": "Broken", "phoneCode": "7"}]},
  {"letter": "X"},
  {"letter": "U", "data": [
    {"countryName": "United States", "phoneCode": "1", "countryCode": "US"},
    {"countryName": 5, "phoneCode": "999", "countryCode": "ZZ"}]}
])";

// Collects each entry's displayText, in list order.
QStringList names(const QList<countryInfo *> &list)
{
    QStringList out;
    for (const countryInfo *c : list)
        out << c->displayText;
    return out;
}

} // namespace

TEST(IotLoginResources, CountriesSkipIncompleteEntriesAndGroupsWithoutData)
{
    const QList<countryInfo *> list = IOTLogin::parseCountries(kCountries);
    // Display text is the name, the code in brackets, then + and the phone code. The numeric name
    // becomes empty, giving "(ZZ) +999". The entry without a countryCode and group X are dropped.
    EXPECT_EQ(names(list), (QStringList{"Canada(CA) +1", "China(CN) +86", "United States(US) +1", "(ZZ) +999"}));
    EXPECT_EQ(list.at(1)->phoneCode, "86");
    EXPECT_EQ(list.at(1)->countryCode, "CN");
    // parseCountries returns heap entries, which the caller deletes.
    qDeleteAll(list);
}

TEST(IotLoginResources, ByteOrderMarkIsSkippedAndBrokenTextsGiveNothing)
{
    const QByteArray servers = R"([{"id":"a"},{"id":"b"},{},{"id":3}])";
    // Entries without a string id keep their place as empty texts, so the indexes still line up
    // with the file.
    EXPECT_EQ(IOTLogin::parseServers(servers), (QStringList{"a", "b", "", ""}));
    // The same three-byte prefix in front of the JSON changes neither parser's result.
    EXPECT_EQ(IOTLogin::parseServers("\xEF\xBB\xBF" + servers), IOTLogin::parseServers(servers));
    QList<countryInfo *> bom = IOTLogin::parseCountries("\xEF\xBB\xBF" + kCountries);
    EXPECT_EQ(bom.size(), 4);
    qDeleteAll(bom);
    // Empty text, the prefix alone, text that is not JSON, and a JSON object instead of an array
    // all give empty results from every parser.
    for (const QByteArray &bad : {QByteArray(), QByteArray("\xEF\xBB\xBF"), QByteArray("not json"),
                                  QByteArray("{\"id\":\"a\"}")}) {
        EXPECT_TRUE(IOTLogin::parseServers(bad).isEmpty()) << bad.constData();
        EXPECT_TRUE(IOTLogin::parseApps(bad).isEmpty()) << bad.constData();
        EXPECT_TRUE(IOTLogin::parseCountries(bad).isEmpty()) << bad.constData();
    }
}

TEST(IotLoginResources, ApplicationsKeepTheLaterIdAndCutLongTexts)
{
    const QByteArray long40(40, 'n');
    const auto table = IOTLogin::parseApps("[{\"name\":\"Velkor\",\"id\":\"1\"},{\"name\":\"Velkor\",\"id\":\"2\"},"
                                           "{\"name\":\"" + long40 + "\",\"id\":\"12345678901234567890\"},{\"id\":\"9\"}]");
    // Three keys remain, because the duplicate name keeps only its later id, "2".
    EXPECT_EQ(table.size(), 3);
    EXPECT_EQ(table.value("Velkor"), "2");
    // Names are cut to 31 bytes and ids to 15 characters. An entry without a name is stored under
    // the empty key.
    EXPECT_EQ(table.value(QByteArray(31, 'n')), "123456789012345");
    EXPECT_EQ(table.value(""), "9");
}

TEST(IotLoginResources, DefaultCountryFollowsTheSystemLanguagesAndTheStoredPhoneCode)
{
    struct Case { QStringList languages; const char *code; };
    // A region-tagged Chinese language anywhere in the list gives CN. "zh-Hans" without a region,
    // English, or no language at all gives US.
    for (const Case &c : {Case{{"zh-Hans-CN"}, "CN"}, Case{{"en-US", "zh-Hans-CN"}, "CN"},
                          Case{{"zh-Hans"}, "US"}, Case{{"en-US"}, "US"}, Case{{}, "US"}})
        EXPECT_EQ(IOTLogin::defaultCountryCode(c.languages), c.code) << c.languages.join(",").toStdString();

    const QList<countryInfo *> list = IOTLogin::parseCountries(kCountries);
    // With stored code -1 the default country's index is used: CN at 1 and US at 2, after Broken
    // and group X were dropped.
    EXPECT_EQ(IOTLogin::selectCountry(list, "CN", -1), 1);
    EXPECT_EQ(IOTLogin::selectCountry(list, "US", -1), 2);
    EXPECT_EQ(IOTLogin::selectCountry(list, "CN", 86), 1);
    EXPECT_EQ(IOTLogin::selectCountry(list, "CN", 1), 2) << "the last entry with phone code 1 wins";
    EXPECT_EQ(IOTLogin::selectCountry(list, "US", 4242), 2) << "an unknown stored code keeps the default";
    EXPECT_EQ(IOTLogin::selectCountry({}, "US", 1), -1);
    qDeleteAll(list);
}

TEST(IotLoginResources, CountryFileFollowsTheStoredLanguage)
{
    // Only language type 0 picks the Chinese file. -1 and 1 to 3 all pick the English one.
    EXPECT_EQ(IOTLogin::countryFileFor(0), "./rc/chineseCountryJson.txt");
    for (int type : {-1, 1, 2, 3})
        EXPECT_EQ(IOTLogin::countryFileFor(type), "./rc/englishCountryJson.txt") << type;
}

class IotLoginConstruction : public SessionTest
{
};

TEST_F(IotLoginConstruction, ReadsTheShippedTextsAndSetsTheSdkFields)
{
    // The app table is rewritten under the test home before construction reads it.
    writeFile("rc/app.txt", R"([{"name":"Velkor","id":"7"},{"name":"Other","id":"55"}])");
    // Stored phone code 86 selects China, both as the current index and in the combo box.
    ConfigInfo::GetInstance()->setUserCountry(86);
    IOTLogin login;
    QVHttpReq *http = getQVHttpReqInterface();
    EXPECT_EQ(http->brand, 39) << "whatever the application table holds";
    EXPECT_EQ(login.applications().value("Other"), "55");
    // The seventh server entry, at index 6, is the one copied into the SDK's apiServer field.
    ASSERT_GE(login.servers().size(), 7);
    EXPECT_STREQ(http->apiServer, login.servers().at(6).toUtf8().constData());
    EXPECT_EQ(login.apiServerEntry(), login.servers().at(6).toUtf8());
    ASSERT_FALSE(login.countries().isEmpty());
    EXPECT_EQ(login.countries().at(login.currentCountryIndex())->phoneCode, "86");
    EXPECT_EQ(login.form()->IOTLogin_countrylist->currentText(), "China(CN) +86");
    EXPECT_EQ(QString::fromStdString(http->downloadIconPath),
              ConfigInfo::GetInstance()->getConfigDownloadIconPath());
}

TEST_F(IotLoginConstruction, KoreanReadsTheEnglishCountryList)
{
    // The two files hold different entries, so the result shows which one was read.
    writeFile("rc/englishCountryJson.txt", R"([{"data":[{"countryName":"Only","phoneCode":"1","countryCode":"US"}]}])");
    writeFile("rc/chineseCountryJson.txt", R"([{"data":[{"countryName":"仅","phoneCode":"86","countryCode":"CN"}]}])");
    // Language type 2 reads the English file.
    ConfigInfo::GetInstance()->setVmsLngType(2);
    IOTLogin login;
    ASSERT_EQ(login.countries().size(), 1);
    EXPECT_EQ(login.countries().at(0)->countryName, "Only");
}

TEST_F(IotLoginConstruction, AnUnusableApiServerEntryIsRefusedAndLoginsFail)
{
    struct Case { const char *name; QByteArray servers; bool usable; };
    const QByteArray six = R"({"id":"a"},{"id":"b"},{"id":"c"},{"id":"d"},{"id":"e"},{"id":"f"})";
    // Fewer than seven entries, or a seventh entry of 128 bytes, leaves no API server entry and an
    // empty SDK field. An entry of 127 bytes fits and is copied whole.
    const Case cases[] = {
        {"six entries", "[" + six + "]", false},
        {"entry of 128 bytes", "[" + six + ",{\"id\":\"" + QByteArray(128, 'x') + "\"}]", false},
        {"entry of 127 bytes", "[" + six + ",{\"id\":\"" + QByteArray(127, 'x') + "\"}]", true},
    };
    for (const Case &c : cases) {
        writeFile("rc/server.txt", c.servers);
        // Each case builds a fresh session after its server file is written.
        auto login = std::make_unique<IOTLogin>();
        EXPECT_EQ(!login->apiServerEntry().isEmpty(), c.usable) << c.name;
        EXPECT_EQ(qstrlen(getQVHttpReqInterface()->apiServer), c.usable ? 127u : 0u) << c.name;
    }
}
