// Packet framing: header bytes, writing into a send ring, finding and checking packets.
#include "gnxp2_test_util.h"
#include "kes_gnxp2_protocol.h"
#include "kes_log_capture.h"

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

using namespace gnxp2test;
using velkor::test::KesLogCapture;

// Stands in for the TCP client's send ring (these definitions take the place of the transport
// library's for this test binary): counts calls and keeps the queued bytes.
namespace {
struct FakeRing
{
    int space = 1 << 20;
    int failOnCall = -1; // the send call (0-based) that reports 0
    int calls = 0;
    Bytes bytes;
};
FakeRing g_ring;
int g_client; // any non-null handle
} // namespace

extern "C" int kes_client_send_space(void *client)
{
    return client == &g_client ? g_ring.space : -1;
}

extern "C" int kes_client_send_data(void *client, const void *data, int len)
{
    if (client != &g_client)
        return -1;
    if (g_ring.calls++ == g_ring.failOnCall || len > g_ring.space)
        return 0;
    auto *p = static_cast<const unsigned char *>(data);
    g_ring.bytes.insert(g_ring.bytes.end(), p, p + len);
    g_ring.space -= len;
    return len;
}

class PacketWrite : public ::testing::Test
{
protected:
    void SetUp() override { g_ring = FakeRing(); }
};

TEST(Gnxp2Header, VectorsByteForByte)
{
    // Written from the header's field table; check sums worked by hand from the Adler-32 rule
    // (async 0 -> 1 adds 1 to a and 32 to b: the flag byte lies 32 bytes before byte 44).
    struct Row
    {
        uint32_t cmd, async, msgLen, datLen;
        const char *hex;
    } rows[] = {
        {100104, 0, 24, 0, "4e564e56 24012120 08870100 00000000 " "00000000 00000000 00000000 00000000 00000000 " "18000000 00000000 57025c5a"},
        {100104, 1, 24, 0, "4e564e56 24012120 08870100 01000000 " "00000000 00000000 00000000 00000000 00000000 " "18000000 00000000 58027c5a"},
        {100602, 1, 48, 160, "4e564e56 24012120 fa880100 01000000 " "00000000 00000000 00000000 00000000 00000000 " "30000000 a0000000 0304e77f"},
        {100105, 1, 0, 0, "4e564e56 24012120 09870100 01000000 " "00000000 00000000 00000000 00000000 00000000 " "00000000 00000000 4102e059"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.cmd);
        Bytes want = hex(r.hex);
        ASSERT_EQ(want.size(), 48u);
        EXPECT_EQ(header(r.cmd, r.async, r.msgLen, r.datLen), want); // the test's own encoder

        // The library's header, as it goes into the ring, must be the same bytes.
        g_ring = FakeRing();
        Bytes body(r.msgLen, 'x');
        Bytes tail(r.datLen, 't');
        int ret;
        if (r.cmd == 100602) {
            ret = kes_gnxp2_protocol_packet(&g_client, r.cmd, body.data(), int(body.size()),
                                            tail.empty() ? nullptr : tail.data(), int(tail.size()), int(r.async));
        } else if (r.cmd == 100104) {
            NV_RequestVersion v{NV_BODY_VERSION};
            ret = kes_gnxp2_protocol_packet(&g_client, r.cmd, &v, 0, nullptr, 0, int(r.async));
        } else {
            continue; // 100105 is an answer: only the encoder vector applies
        }
        ASSERT_EQ(ret, int(48 + r.msgLen + r.datLen));
        EXPECT_EQ(Bytes(g_ring.bytes.begin(), g_ring.bytes.begin() + 48), want);
    }
}

TEST_F(PacketWrite, VersionRequestBodyIsFormattedJson)
{
    NV_RequestVersion v{NV_BODY_VERSION};
    ASSERT_EQ(kes_gnxp2_protocol_packet(&g_client, 100104, &v, 999, nullptr, 0, 0), 72);
    std::string body(g_ring.bytes.begin() + 48, g_ring.bytes.end());
    EXPECT_EQ(body, "{\n\t\"version\":\t20210326\n}");
    EXPECT_EQ(g_ring.calls, 2); // header, body
}

TEST_F(PacketWrite, MediaBodyIsRawAndTailFollows)
{
    Bytes body(1000, 0xAB);
    ASSERT_EQ(kes_gnxp2_protocol_packet(&g_client, 100602, body.data(), 1000, nullptr, 0, 0), 1048);
    EXPECT_EQ(le32(&g_ring.bytes[36]), 1000u);
    EXPECT_EQ(le32(&g_ring.bytes[40]), 0u);
    EXPECT_EQ(g_ring.bytes.size(), 1048u);

    g_ring = FakeRing();
    Bytes head(48, 1), audio(320, 2);
    ASSERT_EQ(kes_gnxp2_protocol_packet(&g_client, 100602, head.data(), 48, audio.data(), 320, 1), 48 + 48 + 320);
    EXPECT_EQ(le32(&g_ring.bytes[12]), 1u);
    EXPECT_EQ(le32(&g_ring.bytes[40]), 320u);
    EXPECT_EQ(g_ring.calls, 3);
    EXPECT_EQ(Bytes(g_ring.bytes.end() - 320, g_ring.bytes.end()), audio);
}

TEST_F(PacketWrite, RefusalsQueueNothing)
{
    NV_RequestVersion v{NV_BODY_VERSION};
    Bytes tail(10, 0);
    struct Row
    {
        const char *name;
        void *client;
        uint32_t cmd;
        const void *msg;
        const void *dat;
        int datLen;
        int space;
        int failOnCall;
        const char *line;
    } rows[] = {
        {"null client", nullptr, 100104, &v, nullptr, 0, 1 << 20, -1, "check [client == NULL || msg == NULL]"},
        {"null msg", &g_client, 100104, nullptr, nullptr, 0, 1 << 20, -1, "check [client == NULL || msg == NULL]"},
        {"unknown request", &g_client, 100105, &v, nullptr, 0, 1 << 20, -1, "check [ret < 0 || sendbuf == NULL || send_len == 0]"},
        {"tail length without tail", &g_client, 100104, &v, nullptr, 10, 1 << 20, -1, "check [dat_len < 0 || (dat == NULL && dat_len != 0)]"},
        {"one byte short", &g_client, 100104, &v, tail.data(), 10, 48 + 24 + 10 - 1, -1,
         "check [kes_client_send_space(client) < msg_len + dat_len + (int)NV_MsgHead_L]"},
        {"bad handle", &v, 100104, &v, nullptr, 0, 1 << 20, -1,
         "check [kes_client_send_space(client) < msg_len + dat_len + (int)NV_MsgHead_L]"},
        {"send refused", &g_client, 100104, &v, nullptr, 0, 1 << 20, 1, "check [ret <= 0]"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        g_ring = FakeRing();
        g_ring.space = r.space;
        g_ring.failOnCall = r.failOnCall;
        KesLogCapture log;
        EXPECT_EQ(kes_gnxp2_protocol_packet(r.client, r.cmd, r.msg, 0, r.dat, r.datLen, 0), -1);
        EXPECT_TRUE(log.contains(r.line));
        if (r.failOnCall < 0) {
            EXPECT_TRUE(g_ring.bytes.empty());
        }
    }
    // Exactly enough room is enough.
    g_ring = FakeRing();
    g_ring.space = 48 + 24 + 10;
    EXPECT_EQ(kes_gnxp2_protocol_packet(&g_client, 100104, &v, 0, tail.data(), 10, 0), 82);
}

TEST_F(PacketWrite, WrittenPacketIsFoundAndUnpacked)
{
    NV_RequestLogin req{};
    std::strcpy(req.usr_name, "admin");
    req.loginType = 2;
    Bytes tail = {0xFF, 0xFF};
    int n = kes_gnxp2_protocol_packet(&g_client, 100100, &req, 0, tail.data(), 2, 0);
    ASSERT_GT(n, 50);
    Bytes stream = {'x', 'N', 'V', 'x'};
    stream.insert(stream.end(), g_ring.bytes.begin(), g_ring.bytes.end());
    const char *data = reinterpret_cast<const char *>(stream.data());
    const char *pkt = nullptr;
    ASSERT_EQ(kes_gnxp2_protocol_find_packet(data, int(stream.size()), &pkt), n);
    EXPECT_EQ(pkt, data + 4);
    uint32_t cmd = 0;
    const char *body = nullptr;
    int bodyLen = 0;
    ASSERT_EQ(kes_gnxp2_protocol_unpack(pkt, n, &cmd, &body, &bodyLen), 0);
    EXPECT_EQ(cmd, 100100u);
    EXPECT_EQ(body, pkt + 48);
    EXPECT_EQ(bodyLen, n - 48); // JSON plus the 2-byte tail
    cJSON *json = cJSON_ParseWithLength(body, size_t(bodyLen - 2));
    ASSERT_NE(json, nullptr);
    EXPECT_STREQ(cJSON_GetObjectItem(json, "usr_name")->valuestring, "admin");
    EXPECT_EQ(cJSON_GetObjectItem(json, "loginType")->valueint, 2);
    cJSON_Delete(json);
}

TEST(Gnxp2Find, EdgeCases)
{
    Bytes complete = packet(100101, 0, "{\"result\":1000}");
    Bytes garbage(200, 'a');
    Bytes lateStart = garbage;
    lateStart.insert(lateStart.end(), {'N', 'V', 'N', 'V', 0, 0, 0, 0, 0, 0}); // 10 bytes from the end
    Bytes shortBody = header(100101, 0, 100, 0);
    shortBody.resize(120); // 120 bytes after the start code, 148 needed
    Bytes withGarbage = {'N', 'V', 'N', 'x', 1, 2, 3};
    withGarbage.insert(withGarbage.end(), complete.begin(), complete.end());
    Bytes straddle = {'x', 'N', 'V', 'N'};

    struct Row
    {
        const char *name;
        Bytes bytes;
        int want;
        long at; // expected packet offset, -1 = out pointer untouched
        const char *line;
    } rows[] = {
        {"3 bytes", Bytes(complete.begin(), complete.begin() + 3), 0, -1, nullptr},
        {"200 bytes without a start code", garbage, -1, -1, "can't find start code!"},
        {"start code 10 bytes before the end", lateStart, 0, -1, nullptr},
        {"body not complete", shortBody, 0, -1, nullptr},
        {"garbage before the start code", withGarbage, int(complete.size()), 7, nullptr},
        {"start code cut at the end", straddle, -1, -1, "can't find start code!"},
        {"exact packet", complete, int(complete.size()), 0, nullptr},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        KesLogCapture log;
        const char *data = reinterpret_cast<const char *>(r.bytes.data());
        const char *sentinel = "unset";
        const char *pkt = sentinel;
        EXPECT_EQ(kes_gnxp2_protocol_find_packet(data, int(r.bytes.size()), &pkt), r.want);
        EXPECT_EQ(pkt, r.at < 0 ? sentinel : data + r.at);
        if (r.line) {
            ASSERT_TRUE(log.contains(r.line));
            EXPECT_EQ(log.lines().front().func, "kes_gnxp_protocol_find_head");
        }
    }
}

TEST(Gnxp2Find, OversizeHeadersAreBadHeaders)
{
    // Lengths whose 32-bit sum would wrap to a small packet, and lengths past the largest
    // receive ring: find hands back the bare header and unpack refuses it, so the receive loop
    // skips 48 bytes as after a bad check sum instead of waiting for bytes that never come.
    struct Row
    {
        uint32_t msgLen, datLen;
    } rows[] = {{0xFFFFFFFFu, 0x31u}, {0xFFFFFFD0u, 0x30u}, {NV_PACKET_MAX, 0}, {0, 0x80000000u}, {0x7FFFFFFFu, 0x7FFFFFFFu}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.msgLen);
        Bytes bytes = header(101026, 0, r.msgLen, r.datLen);
        bytes.resize(4096, 'z');
        const char *data = reinterpret_cast<const char *>(bytes.data());
        const char *pkt = nullptr;
        ASSERT_EQ(kes_gnxp2_protocol_find_packet(data, int(bytes.size()), &pkt), 48);
        KesLogCapture log;
        EXPECT_EQ(kes_gnxp2_protocol_unpack(pkt, 48, nullptr, nullptr, nullptr), -1);
        EXPECT_TRUE(log.contains("unpack length err."));
    }
    // The largest packet that fits is still a packet.
    Bytes big = header(100602, 0, NV_PACKET_MAX - 48, 0);
    big.resize(NV_PACKET_MAX, 0);
    const char *pkt = nullptr;
    EXPECT_EQ(kes_gnxp2_protocol_find_packet(reinterpret_cast<const char *>(big.data()), int(big.size()), &pkt),
              int(NV_PACKET_MAX));
}

TEST(Gnxp2Unpack, CheckSumAndLengths)
{
    Bytes p = packet(101008, 1, "{\"type\":3}", "TAIL");
    const char *data = reinterpret_cast<const char *>(p.data());
    uint32_t cmd = 0;
    const char *body = nullptr;
    int len = 0;
    ASSERT_EQ(kes_gnxp2_protocol_unpack(data, int(p.size()), &cmd, &body, &len), 0);
    EXPECT_EQ(cmd, 101008u);
    EXPECT_EQ(len, 10 + 4); // msg_len + dat_len, not the JSON alone
    EXPECT_EQ(kes_gnxp2_protocol_unpack(data, int(p.size()), nullptr, nullptr, nullptr), 0);

    // One flipped bit in the async flag: refused, outputs untouched.
    Bytes bad = p;
    bad[12] ^= 1;
    KesLogCapture log;
    uint32_t cmd2 = 7;
    const char *body2 = nullptr;
    int len2 = -5;
    EXPECT_EQ(kes_gnxp2_protocol_unpack(reinterpret_cast<const char *>(bad.data()), int(bad.size()), &cmd2, &body2, &len2), -1);
    EXPECT_TRUE(log.contains("unpack check sum err."));
    EXPECT_EQ(log.lines().front().level, 2);
    EXPECT_EQ(cmd2, 7u);
    EXPECT_EQ(body2, nullptr);
    EXPECT_EQ(len2, -5);

    // A caller that hands over fewer bytes than the header announces is refused.
    EXPECT_EQ(kes_gnxp2_protocol_unpack(data, int(p.size()) - 1, &cmd, &body, &len), -1);
    EXPECT_EQ(kes_gnxp2_protocol_unpack(data, 47, &cmd, &body, &len), -1);
}
