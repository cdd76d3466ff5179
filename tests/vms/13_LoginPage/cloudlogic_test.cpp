// The pure pieces of the cloud flows: country texts, fixed fields, the IoT login document,
// QR answers, the login-server rule, the push table, the connection report, back-off and the
// alarm-cache sweep.
#include "13_LoginPage/cloudlogic.h"
#include "home_test.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

using namespace cloudlogic;

// splitCountryText reads "Name(CC) +code". An empty bracket, no brackets or an over-long code
// leave both parts empty, while a name with non-ASCII letters still parses.
TEST(CloudLogic, CountryTextAndAccountTrim)
{
    struct Case
    {
        const char *text, *cc, *pc;
    };
    for (const Case &c : {Case{"China(CN) +86", "CN", "86"}, Case{"United States(US) +1", "US", "1"},
                          Case{"Nowhere() +7", "", ""}, Case{"No brackets +44", "", ""},
                          Case{"Too long(ABCDEF) +123456", "", ""}, Case{"Côte d'Ivoire(CI) +225", "CI", "225"}}) {
        const CountryCodes codes = splitCountryText(QString::fromUtf8(c.text));
        EXPECT_EQ(codes.countryCode, c.cc) << c.text;
        EXPECT_EQ(codes.phoneCode, c.pc) << c.text;
    }
    // Only leading and trailing spaces go: all spaces give an empty text.
    EXPECT_EQ(trimBlanks("  a b  "), "a b");
    EXPECT_EQ(trimBlanks("   "), "");
    EXPECT_EQ(trimBlanks("\ta\t"), "\ta\t") << "only U+0020 is trimmed";
}

TEST(CloudLogic, FixedFieldsRefuseTooLongTexts)
{
    char token[128];
    // The buffer is filled with 'x' first, so the checks at offsets 126 and 127 show that the tail
    // is zeroed, not left as it was.
    std::memset(token, 'x', sizeof token);
    EXPECT_TRUE(copyField(token, sizeof token, QByteArray(126, 't'), 126));
    EXPECT_EQ(std::strlen(token), 126u);
    EXPECT_EQ(token[126], 0);
    EXPECT_EQ(token[127], 0);
    // 127 bytes exceed the limit of 126, so the copy is refused and the field is emptied.
    EXPECT_FALSE(copyField(token, sizeof token, QByteArray(127, 't'), 126));
    EXPECT_EQ(token[0], 0) << "refused, not cut";
    char small[4];
    // "abcd" is within the limit of 10, but four characters plus the zero need five bytes and only
    // four exist.
    EXPECT_FALSE(copyField(small, sizeof small, "abcd", 10)) << "the terminating zero must fit";
}

TEST(CloudLogic, IotLoginDocument)
{
    struct Case
    {
        const char *server, *domain;
    };
    // The region comes from a marker in the server name: cnce gives cn, usce us, euce eu and asce
    // as. "usce-cnce" gives cn, so cnce is tested first. "USCE" gives nothing, so matching is
    // case-sensitive.
    for (const Case &c : {Case{"a-cnce-1", "cn"}, Case{"usce.x", "us"}, Case{"euce", "eu"}, Case{"asce9", "as"},
                          Case{"usce-cnce", "cn"}, Case{"USCE", ""}, Case{"emu-01", ""}})
        EXPECT_EQ(iotDomain(c.server), c.domain) << c.server;

    // Compact JSON with keys in this order. extra_params is a JSON text held in a string, with
    // brand and client id as strings and kClientIdentity as v.
    const QByteArray doc = iotLoginDocument("emu-usce-01", "QUJD", 39, 0, kClientIdentity);
    EXPECT_EQ(doc, R"({"domain":"us","server_ip":"emu-usce-01","authcode":"QUJD",)"
                   R"("extra_params":"{\"brand\":\"39\",\"clientid\":\"0\",\"v\":\"vms-velkor_mac-39-2.0.8.20260105\"}"})");
    // With no region the domain key is left out entirely, not sent empty. extra_params must be
    // parsed a second time to reach clientid.
    const QJsonObject noDomain = QJsonDocument::fromJson(iotLoginDocument("plain", "k", 39, 1234567, kClientIdentity)).object();
    EXPECT_FALSE(noDomain.contains("domain"));
    const QJsonObject extra = QJsonDocument::fromJson(noDomain["extra_params"].toString().toUtf8()).object();
    EXPECT_EQ(extra["clientid"].toString(), "1234567");
}

TEST(CloudLogic, QrAnswers)
{
    // complete needs a server list, a non-empty qrcode and a positive durationSecond, as the three
    // incomplete cases below show one by one.
    QrCodeInfo info = parseQrCodeInfo(R"({"result":{"serverInfo":["https://a","https://b"],"qrcode":"Q1","durationSecond":120}})");
    EXPECT_TRUE(info.complete);
    EXPECT_EQ(info.servers, (QStringList{"https://a", "https://b"}));
    EXPECT_EQ(info.code, "Q1");
    EXPECT_EQ(info.durationSecond, 120);
    // json is false only for text that is not JSON. Valid JSON without a result gives json true
    // and hasResult false.
    EXPECT_FALSE(parseQrCodeInfo("nope").json);
    info = parseQrCodeInfo(R"({"other":1})");
    EXPECT_TRUE(info.json);
    EXPECT_FALSE(info.hasResult) << "the previous code is shown again";
    for (const char *incomplete : {R"({"result":{"qrcode":"","durationSecond":5}})", R"({"result":{"qrcode":"Q"}})",
                                   R"({"result":{"qrcode":"Q","durationSecond":0}})"})
        EXPECT_FALSE(parseQrCodeInfo(incomplete).complete) << incomplete;

    // userID must be a JSON number: the string "7" is refused, and so is a result with only
    // userID.
    const QrLoginInfo login = parseQrLoginInfo(
        R"({"result":{"countryCode":"US","phoneCode":"1","userAccount":"a@b","userToken":"t","userID":1234567.9,"nickName":"N"}})");
    ASSERT_TRUE(login.ok);
    EXPECT_EQ(login.userId, 1234567) << "the number is truncated";
    EXPECT_EQ(login.nickName, "N");
    EXPECT_FALSE(parseQrLoginInfo(R"({"result":{"countryCode":"US","phoneCode":"1","userAccount":"a","userToken":"t","userID":"7","nickName":"N"}})").ok);
    EXPECT_FALSE(parseQrLoginInfo(R"({"result":{"userID":7}})").ok);
}

TEST(CloudLogic, LoginServersCarryTokensOverHttpsOnly)
{
    for (const char *ok : {"https://qr.example.test/a", "https://10.0.0.1:8443/x", "http://127.0.0.1:18080/qr/a"})
        EXPECT_TRUE(loginServerAllowed(ok)) << ok;
    for (const char *bad : {"http://qr.example.test/a", "http://localhost/a", "ftp://x/y", "https://u:p@host/a",
                            "javascript:alert(1)", "", "https:///nohost", "http://127.0.0.2/a"})
        EXPECT_FALSE(loginServerAllowed(bad)) << bad;
}

TEST(CloudLogic, PushTable)
{
    struct Case
    {
        const char *payload;
        Push::Action action;
    };
    // The type of msgid matters. As numbers, 170, 104 and 189 map to RefreshList, SessionExpired
    // and OtherNumber. As strings, only "189" is an Alarm and "170" is None. A missing msgid, a
    // missing params level or non-JSON all give None.
    const Case cases[] = {
        {R"({"params":{"result":{"msgid":170}}})", Push::RefreshList},
        {R"({"params":{"result":{"msgid":104}}})", Push::SessionExpired},
        {R"({"params":{"result":{"msgid":189}}})", Push::OtherNumber},
        {R"({"params":{"result":{"msgid":"170"}}})", Push::None},
        {R"({"params":{"result":{"msgid":"189"}}})", Push::Alarm},
        {R"({"params":{"result":{"title":"t"}}})", Push::None},
        {R"({"params":{}})", Push::None},
        {R"({"result":{"msgid":170}})", Push::None},
        {"not json", Push::None},
    };
    for (const Case &c : cases)
        EXPECT_EQ(classifyPush(c.payload, std::strlen(c.payload)).action, c.action) << c.payload;

    const char *alarm = R"({"params":{"result":{"msgid":"189","deviceName":"Cam","licenseID":"","deviceID":"X","alert":"motion"}}})";
    Push push = classifyPush(alarm, std::strlen(alarm));
    EXPECT_EQ(push.name, "Cam");
    EXPECT_EQ(push.key, "X") << "an empty licence id falls back to the device id";
    EXPECT_EQ(push.alert, "motion");
    const char *licensed = R"({"params":{"result":{"msgid":"189","licenseID":"L","deviceID":"X"}}})";
    EXPECT_EQ(classifyPush(licensed, std::strlen(licensed)).key, "L");
    // A number id is a whole number within 64 bits; anything else gives no key.
    const std::pair<const char *, const char *> ids[] = {
        {"12", "12"}, {"-7", "-7"}, {"3.9", "3"}, {"9007199254740993", "9007199254740992"},
        {"1e19", ""}, {"-1e19", ""}, {"68888888888888888888888888888888888888", ""}};
    for (const auto &id : ids) {
        // The id is spliced in as a bare JSON number, not a quoted string.
        const std::string text = std::string(R"({"params":{"result":{"msgid":"189","deviceID":)") + id.first + "}}}";
        EXPECT_EQ(classifyPush(text.data(), text.size()).key, id.second) << id.first;
    }

    // The length decides, not a terminating zero.
    const QByteArray bounded = QByteArray(R"({"params":{"result":{"msgid":170}}})") + "trailing";
    // The size given stops just before "trailing", so the parser sees only the JSON object.
    // Reading up to the terminating zero would include the extra text.
    EXPECT_EQ(classifyPush(bounded.constData(), size_t(bounded.size()) - 8).action, Push::RefreshList);
}

TEST(CloudLogic, ConnectionReport)
{
    // status is a JSON text inside a string and is parsed a second time. Device B has no status
    // and is reported "offline".
    const ConnectionReport report = parseConnectionReport(
        R"({"tavel":{"status":"{\"iotlogin\":1,\"iot\":[{\"uuid\":\"A\",\"status\":\"online\"},{\"status\":\"x\"},{\"uuid\":\"B\"},)"
        R"({\"uuid\":\"0123456789012345678901234567890123\",\"status\":\"online\"}]}"}})");
    ASSERT_TRUE(report.ok);
    EXPECT_EQ(report.iotLogin, 1);
    ASSERT_EQ(report.devices.size(), 3) << "a serial longer than its field is left out";
    EXPECT_EQ(report.devices[0], qMakePair(QByteArray("A"), QByteArray("online")));
    EXPECT_EQ(report.devices[1], qMakePair(QByteArray("1234567890123456"), QByteArray("x")));
    EXPECT_EQ(report.devices[2], qMakePair(QByteArray("B"), QByteArray("offline")));
    // An empty inner object still parses, with iotLogin defaulting to 0.
    EXPECT_EQ(parseConnectionReport(R"({"tavel":{"status":"{}"}})").iotLogin, 0);
    // Refused: empty text, non-JSON, no tavel, no status, a status that is not a string, and a
    // status that is not valid JSON.
    for (const char *bad : {"", "x", "{}", R"({"tavel":{}})", R"({"tavel":{"status":5}})", R"({"tavel":{"status":"[1"}})"})
        EXPECT_FALSE(parseConnectionReport(bad).ok) << bad;
    EXPECT_FALSE(parseConnectionReport(nullptr).ok);
}

TEST(CloudLogic, StatusNamesAndBackoff)
{
    // Mode 3 always reads "connecting". Otherwise "ppcs" is kept, and any other text, including
    // "tutk2" or a null pointer, gives "tutk".
    EXPECT_EQ(initialStatusText(3, "ppcs"), "connecting");
    EXPECT_EQ(initialStatusText(2, "ppcs"), "ppcs");
    EXPECT_EQ(initialStatusText(2, "tutk2"), "tutk");
    EXPECT_EQ(initialStatusText(0, nullptr), "tutk");
    EXPECT_STREQ(iotCommandName(1), "RES_IOT_LOGIN");
    EXPECT_STREQ(iotCommandName(2), "RES_IOT_LOGIN");
    EXPECT_STREQ(iotCommandName(11), "RES_IOT_DISCONNECT");
    EXPECT_EQ(iotCommandName(0), nullptr) << "\"abc\" reads as 0: unknown";
    EXPECT_EQ(iotCommandName(12), nullptr);

    Backoff backoff;
    std::vector<int> delays;
    for (int i = 0; i < 6; ++i)
        delays.push_back(backoff.next());
    // The delay doubles from 1000 ms and is capped at 10000: 1000, 2000, 4000, 8000, then 16000
    // clamped to 10000, and so on. reset() starts again at 1000.
    EXPECT_EQ(delays, (std::vector<int>{1000, 2000, 4000, 8000, 10000, 10000}));
    backoff.reset();
    EXPECT_EQ(backoff.next(), 1000);
    // The limits are usable by reference (an unoptimised or sanitizer build links them too).
    const int &first = Backoff::kFirstMs;
    const int &most = Backoff::kMaxMs;
    EXPECT_EQ(std::min(first, most), 1000);
    EXPECT_EQ(std::max(first, most), 10000);
}

class AlarmCacheSweep : public velkor::test::HomeTest
{
};

TEST_F(AlarmCacheSweep, RemovesOnlyDayFoldersOlderThanTenDays)
{
    // A fixed day keeps the cutoff stable: ten days before 2026-01-15 is 2026-01-05, which stays,
    // while 2026-01-04 goes.
    const QDate today(2026, 1, 15);
    const QString root = path("UserData/Alarm/");
    struct Case
    {
        const char *dir;
        bool stays;
    };
    const Case cases[] = {
        {"CAM1/20260105", true},   // exactly 10 days ago
        {"CAM1/20260104", false},  // 11 days ago
        {"CAM1/20260115", true},   // today
        {"CAM2/20251201", false},
        {"CAM2/notadate", false},  // reads as 0
        {"CAM2/2026010x", false},
    };
    for (const Case &c : cases) {
        // Each day folder gets an image subfolder holding a file, so removal has to be recursive.
        ASSERT_TRUE(QDir().mkpath(root + c.dir + "/image"));
        writeFile(QStringLiteral("UserData/Alarm/") + c.dir + "/image/a.jpg", "jpg");
    }
    writeFile("UserData/Alarm/loose.txt", "root file");
    // A plain file named like an old day is not a folder and is left alone, like the loose file at
    // the root.
    writeFile("UserData/Alarm/CAM1/20200101", "a file named like a day");
    // A linked day folder loses its link only; the folder it points to stays.
    ASSERT_TRUE(QDir().mkpath(path("elsewhere/keep")));
    writeFile("elsewhere/keep/precious.jpg", "x");
    ASSERT_TRUE(QFile::link(path("elsewhere/keep"), root + "CAM2/20200101"));

    // 5 = the 20260104, 20251201, notadate and 2026010x folders plus the old linked folder
    // 20200101.
    EXPECT_EQ(cleanAlarmCache(root, today), 5);
    for (const Case &c : cases)
        EXPECT_EQ(QDir(root + c.dir).exists(), c.stays) << c.dir;
    EXPECT_TRUE(QFile::exists(root + "loose.txt"));
    EXPECT_TRUE(QFile::exists(root + "CAM1/20200101"));
    EXPECT_FALSE(QFileInfo(root + "CAM2/20200101").isSymLink());
    EXPECT_TRUE(QFile::exists(path("elsewhere/keep/precious.jpg")));
    // A root that does not exist removes nothing and returns 0.
    EXPECT_EQ(cleanAlarmCache(path("missing/"), today), 0);
}
