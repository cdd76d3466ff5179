// The emulated cloud NVR's own settings: factory values, writes kept for the session, refused
// writes that keep nothing, format of one disk.
#include "cloud_test_util.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace cloudtest;

// Each helper wraps one asynchronous SDK call in a Recorder and blocks until its single answer
// arrives, so a test reads the results in a straight line after signing in once in SetUp.
class NvrSettingsTest : public CloudTest
{
protected:
    void SetUp() override
    {
        CloudTest::SetUp();
        signIn();
    }
    // Reads the settings of the given serial and parses the answer text as a JSON object. If the
    // text does not parse, Qt gives an empty object, so a caller testing a refusal passes the
    // out-pointer and checks the code instead.
    QJsonObject settings(const char *sn = "NVR1", int *code = nullptr)
    {
        Recorder r;
        h->getNvrSettings(sn, r.text());
        EXPECT_TRUE(r.waitCount(1));
        if (code)
            *code = r.at(0).code;
        return QJsonDocument::fromJson(QByteArray::fromStdString(r.at(0).text)).object();
    }
    // Writes a JSON fragment to NVR1 and returns only the answer code, dropping any text.
    int write(const char *json)
    {
        Recorder r;
        h->setNvrSettings("NVR1", json, r.code());
        EXPECT_TRUE(r.waitCount(1));
        return r.at(0).code;
    }
};

TEST_F(NvrSettingsTest, FactoryValuesThenWritesAreKeptAndRefusedOnesKeepNothing)
{
    QJsonObject s = settings();
    EXPECT_EQ(s.value("cycle").toInt(), 1);
    EXPECT_EQ(s.value("recordAllTime").toInt(), 1);
    EXPECT_EQ(s.value("expiredDays").toInt(), 0);
    EXPECT_EQ(s.value("dhcp").toInt(), 1);
    EXPECT_EQ(s.value("disks").toArray().size(), 1);

    // Accepted writes answer 1001 and refused ones 1006. The refused rows touch keys that earlier
    // rows already set, so the read that follows shows a refusal keeps nothing: expiredDays stays
    // 750 after the 751 write, and the IP stays as first set after the out-of-range address.
    const struct { const char *json; int code; } writes[] = {
        {R"({"cycle":0,"expiredDays":750})", 1001},
        {R"({"dhcp":2})", 1001},
        {R"({"ip":"10.0.0.9","mask":"255.255.255.0","gw":""})", 1001},
        {R"({"dns0":"10.0.0.1","dns1":""})", 1001},
        {R"({"expiredDays":751,"cycle":1})", 1006},
        {R"({"dhcp":1})", 1006},
        {R"({"ip":"10.0.0.256"})", 1006},
        {R"({"dns0":""})", 1006},
        {R"({"disks":[]})", 1006},
        {R"({"reboot":1})", 1006},
        {"not json", 1006},
    };
    for (const auto &w : writes)
        EXPECT_EQ(write(w.json), w.code) << w.json;
    s = settings();
    EXPECT_EQ(s.value("cycle").toInt(), 0);
    EXPECT_EQ(s.value("expiredDays").toInt(), 750);
    EXPECT_EQ(s.value("dhcp").toInt(), 1); // set with the protocol's 2, reported as 1
    EXPECT_EQ(s.value("ip").toString(), "10.0.0.9");
    EXPECT_EQ(s.value("gw").toString(), "");
    EXPECT_EQ(s.value("dns0").toString(), "10.0.0.1");
    // The address is the NVR's address data point too.
    EXPECT_EQ(h->getDeviceDpValueFromCache("NVR1", "2359422"), "10.0.0.9");

    // A serial other than the NVR's is refused, and its settings text is not used.
    int code = 0;
    settings("CAM1", &code);
    EXPECT_EQ(code, 1006);
}

TEST_F(NvrSettingsTest, FormatEmptiesOnlyTheNamedDisk)
{
    const QJsonObject disk = settings().value("disks").toArray().at(0).toObject();
    // Formatting must visibly change free space, so the disk has to start partly used.
    ASSERT_LT(disk.value("free").toDouble(), disk.value("total").toDouble());
    Recorder r;
    // The id one past the only disk is refused with 1006 before the real id is formatted with
    // 1001; the test reads the answers by call order.
    h->formatNvrDisk("NVR1", disk.value("id").toInt() + 1, r.code());
    h->formatNvrDisk("NVR1", disk.value("id").toInt(), r.code());
    ASSERT_TRUE(r.waitCount(2));
    EXPECT_EQ(r.at(0).code, 1006);
    EXPECT_EQ(r.at(1).code, 1001);
    const QJsonObject after = settings().value("disks").toArray().at(0).toObject();
    // Once formatted, free space equals the disk's total.
    EXPECT_EQ(after.value("free").toDouble(), disk.value("total").toDouble());
}
