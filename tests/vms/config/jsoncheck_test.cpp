// The strict JSON check in front of Qt's parser: what it passes Qt reads, and damaged texts
// (control bytes, bad UTF-8, bad escapes and numbers, deep nesting, trailing bytes) stop there.
#include "config/jsoncheck.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <cstring>

namespace {

bool check(const QByteArray &text)
{
    return velkor::isStrictJsonObject(text.constData(), size_t(text.size()));
}

TEST(JsonCheck, WellFormedObjectsPassAndQtReadsThem)
{
    const QByteArray good[] = {
        "{}", " {\n\t\"a\" : 1 }\r\n", R"({"a":[1,-0.5,2e10,-3E-2,0,true,false,null,{"b":{}}],"c":""})",
        R"({"s":"\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00"})", "{\"k\":\"\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80\"}",
        R"({"n":9223372036854775807,"m":1.7976931348623157e308})", R"({"a":{"a":1},"b":[{"a":1},{"a":2}]})",
        R"({"\u00e9":1,"\u00e8":2,"e":3})"};
    for (const QByteArray &text : good) {
        EXPECT_TRUE(check(text)) << text.constData();
        QJsonParseError error{};
        QJsonDocument::fromJson(text, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << text.constData();
    }
}

TEST(JsonCheck, DamagedTextsStopHere)
{
    const QByteArray bad[] = {
        "", "[]", "\"s\"", "{", "{\"a\":}", "{\"a\":1,}", "{\"a\" 1}", "{a:1}", "{\"a\":1}x", "{\"a\":1}{}",
        QByteArray("{\"a\":\"x\0y\"}", 11), "{\"a\":\"tab\there\"}", "{\"a\":\"\xc3\"}", "{\"a\":\"\xc0\xaf\"}",
        "{\"a\":\"\xed\xa0\x80\"}", "{\"a\":\"\xf5\x80\x80\x80\"}", R"({"a":"\x"})", R"({"a":"\u12"})",
        R"({"a":"\ud800"})", R"({"a":"\udc00"})", "{\"a\":01}", "{\"a\":+1}", "{\"a\":1.}", "{\"a\":.5}",
        "{\"a\":1e}", "{\"a\":-}", "{\"a\":1e400}", "{\"a\":tru}", "{\"a\":nul}", QByteArray("{\"a\":1}\0", 8),
        // A name twice in one object, also when spelt with escapes (Qt loses memory on these).
        R"({"a":1,"a":2})", R"({"o":{"k":[],"k":{}}})", R"({"a":1,"\u0061":2})", R"({"\n":1,"\u000a":2})"};
    for (const QByteArray &text : bad)
        EXPECT_FALSE(check(text)) << text.toHex().constData();
    EXPECT_FALSE(velkor::isStrictJsonObject(nullptr, 0));
}

TEST(JsonCheck, NestingIsBounded)
{
    const auto nested = [](int depth) {
        return "{\"a\":" + QByteArray(depth - 1, '[') + QByteArray(depth - 1, ']') + "}";
    };
    EXPECT_TRUE(check(nested(512)));
    EXPECT_FALSE(check(nested(513)));
    // Read within its length: what follows the given bytes is not looked at.
    const QByteArray text = "{\"a\":1}garbage";
    EXPECT_TRUE(velkor::isStrictJsonObject(text.constData(), 7));
}

TEST(JsonCheck, ArraysAreCheckedTheSameWay)
{
    for (const char *good : {"[]", " [1, {\"a\": [\"x\"]}]\n"})
        EXPECT_TRUE(velkor::isStrictJsonArray(good, std::strlen(good))) << good;
    for (const char *bad : {"{}", "[1,]", "[{\"a\":1,\"a\":1}]", "[1] 2"})
        EXPECT_FALSE(velkor::isStrictJsonArray(bad, std::strlen(bad))) << bad;
}

// The doors for outside texts: what the check passes comes out as Qt reads it, anything else
// (a cloud answer naming a key twice among them) gives an empty object or array and false.
TEST(JsonCheck, ParsingReadsOnlyWhatTheCheckPasses)
{
    QJsonObject out;
    ASSERT_TRUE(velkor::parseStrictJsonObject(R"({"cycle":1,"disks":[{"id":7}],"dns1":"x"})", out));
    EXPECT_EQ(out.value("cycle").toInt(), 1);
    EXPECT_EQ(out.value("disks").toArray().at(0).toObject().value("id").toInt(), 7);
    EXPECT_EQ(out.value("dns1").toString(), "x");
    const QByteArray refused[] = {R"({"disks":[{"":1}],"disks":[{"":2}]})", "[]", "{\"a\":", "", "{} {}"};
    for (const QByteArray &text : refused) {
        out = QJsonObject{{"kept", 1}};
        EXPECT_FALSE(velkor::parseStrictJsonObject(text, out)) << text.constData();
        EXPECT_TRUE(out.isEmpty()) << text.constData();
    }
    QJsonArray list;
    ASSERT_TRUE(velkor::parseStrictJsonArray(R"([{"countryCode":"KR"},2])", list));
    EXPECT_EQ(list.at(0).toObject().value("countryCode").toString(), "KR");
    EXPECT_EQ(list.size(), 2);
    for (const QByteArray &text : {QByteArray(R"([{"a":[],"a":[]}])"), QByteArray("{}"), QByteArray("[1,]")}) {
        list = QJsonArray{1};
        EXPECT_FALSE(velkor::parseStrictJsonArray(text, list)) << text.constData();
        EXPECT_TRUE(list.isEmpty()) << text.constData();
    }
}

} // namespace
