// Provisioning frames: the writer byte for byte on a real connection, and the readers.
#include "kes_gnxp_wlan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fake_wlan_server.h"
#include "kes_log_capture.h"
#include "loopback_peer.h"

using namespace velkor::test;

namespace {

std::string bytes(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list)
        s += char(b);
    return s;
}

// Frames the writer queues on a TCP client, as the peer receives them.
TEST(WlanFrame, WriterMatchesTheVectorsByteForByte)
{
    LoopbackPeer peer;
    kes_client_para_t para{4096, 4096, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr};
    kes_client_t *client = kes_client_create("wlan_test", nullptr, para);
    ASSERT_NE(client, nullptr);
    ASSERT_EQ(kes_client_connect(client, "127.0.0.1", peer.port()), 0);
    ASSERT_TRUE(peer.accept());
    // none is a one-byte dummy, so a zero-length payload still passes a valid data pointer; the
    // logged check below also names a null data pointer.
    const char none = 0;
    kes_gnxp_wlan_common_resp_t ok = {0};
    // Each call returns the whole frame length, 8 header bytes plus the payload plus 2 checksum
    // bytes: 10 for an empty payload and 11 for the one-byte status.
    EXPECT_EQ(kes_gnxp_wlan_protocol_packet(client, KES_GNXP_WLAN_MSG_HEART, &none, 0), 10);
    EXPECT_EQ(kes_gnxp_wlan_protocol_packet(client, KES_GNXP_WLAN_MSG_STATUS, &ok, 1), 11);
    EXPECT_EQ(kes_gnxp_wlan_protocol_packet(client, KES_GNXP_WLAN_MSG_LIST, &none, 0), 10);
    // The three frames are read back together, 10 + 11 + 10 = 31 bytes, so they must have been
    // queued in call order with nothing between them.
    EXPECT_EQ(peer.recvUpTo(31),
              bytes({0x56, 0x56, 0x50, 0x99, 0xFF, 0xFF, 0x00, 0x00, 0x03, 0x93}) +
                  bytes({0x56, 0x56, 0x50, 0x99, 0x00, 0x03, 0x00, 0x01, 0x00, 0x01, 0x99}) +
                  bytes({0x56, 0x56, 0x50, 0x99, 0x00, 0x01, 0x00, 0x00, 0x01, 0x96}));

    // A register request: 257 payload bytes, the 16-bit value high byte first.
    kes_gnxp_wlan_reg_req_t reg;
    // Zeroing first fixes the unused text and padding bytes, so the payload and its checksum are
    // known at the end.
    memset(&reg, 0, sizeof reg);
    strcpy(reg.text0, "dev");
    reg.byte0 = 7;
    reg.value = 0x1234;
    reg.byte3 = 9;
    // 8 + 257 + 2 = 267 is both the returned length and the number of bytes the peer must receive.
    EXPECT_EQ(kes_gnxp_wlan_protocol_packet(client, KES_GNXP_WLAN_MSG_REG, &reg, sizeof reg), 267);
    std::string frame = peer.recvUpTo(267);
    ASSERT_EQ(frame.size(), 267u);
    EXPECT_EQ(frame.substr(0, 8), bytes({0x56, 0x56, 0x50, 0x99, 0x00, 0x06, 0x01, 0x01}));
    EXPECT_EQ(frame.substr(8, 4), std::string("dev\0", 4));
    // Offsets are into the payload, past the 8-byte header: the first byte field at 192, the
    // 16-bit value at 210 and 211, and the last byte field at 213.
    EXPECT_EQ(frame[8 + 192], 7);
    EXPECT_EQ(frame.substr(8 + 210, 2), bytes({0x12, 0x34}));
    EXPECT_EQ(frame[8 + 213], 9);
    // wlanFrame rebuilds a frame around the received payload with the helper's own checksum, so
    // equality also proves the writer's header and trailing checksum.
    EXPECT_EQ(frame, wlanFrame(6, frame.substr(8, 257))) << "checksum";

    KesLogCapture log;
    // A null client is refused with -1, and the check text is logged.
    EXPECT_EQ(kes_gnxp_wlan_protocol_packet(nullptr, 1, &none, 0), -1);
    EXPECT_TRUE(log.contains("check [client == NULL || dat == NULL]"));
    // A ring without room for the frame: nothing is queued.
    kes_client_para_t tiny{4096, 64, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr};
    // small is never connected; the refusal comes from the free-space check on its ring, logged
    // below, and nothing is queued.
    kes_client_t *small = kes_client_create("wlan_tiny", nullptr, tiny);
    ASSERT_NE(small, nullptr);
    kes_gnxp_wlan_apply_req_t apply{};
    // Clearing the capture means the next assertion sees only what the apply call logged.
    log.clear();
    EXPECT_EQ(kes_gnxp_wlan_protocol_packet(small, KES_GNXP_WLAN_MSG_APPLY, &apply, sizeof apply), -1);
    EXPECT_TRUE(log.contains(
        "check [kes_client_send_space(client) < (int)KES_GNXP_WLAN_FRAME_SIZE + len]"));
    kes_client_destory(small);
    kes_client_disconnect(client);
    kes_client_destory(client);
}

TEST(WlanFrame, FindWaitsForTheWholeFrameAndSkipsGarbage)
{
    // A one-byte payload makes an 11-byte frame, and four junk bytes come first, so the start code
    // has to be searched for.
    std::string frame = wlanFrame(3, std::string(1, '\x02'));
    std::string stream = "junk" + frame;
    const char *start = nullptr;
    // Every prefix shorter than the whole stream, including one that ends inside the checksum,
    // must give 0, which means wait for more bytes.
    for (size_t n = 0; n < stream.size(); n++) {
        std::vector<char> exact(stream.begin(), stream.begin() + long(n));
        EXPECT_EQ(kes_gnxp_wlan_protocol_find_packet(exact.data(), int(n), &start), 0) << n;
    }
    std::vector<char> all(stream.begin(), stream.end());
    // With all 15 bytes the call returns the frame length and sets start past the junk, at offset
    // 4.
    ASSERT_EQ(kes_gnxp_wlan_protocol_find_packet(all.data(), int(all.size()), &start), 11);
    EXPECT_EQ(start, all.data() + 4);
    int type = -1, plen = -1;
    const char *payload = nullptr;
    // unpack on the found frame reports the header's type, the payload length, and a payload
    // pointer 8 bytes into the same buffer.
    ASSERT_EQ(kes_gnxp_wlan_protocol_unpack(start, 11, &type, &payload, &plen), 0);
    EXPECT_EQ(type, 3);
    EXPECT_EQ(plen, 1);
    EXPECT_EQ(payload, start + 8);

    KesLogCapture log;
    // Bytes with no start code give 0 and a log line, and the last line must come from
    // kes_gnxp_protocol_find_head.
    EXPECT_EQ(kes_gnxp_wlan_protocol_find_packet("no start code here", 18, &start), 0);
    EXPECT_TRUE(log.contains("can't find start code!"));
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().back().func, "kes_gnxp_protocol_find_head");

    // The receive ring holds 10239 bytes: a longer frame is handed back as its header alone,
    // which unpack refuses; one that fits is waited for.
    for (int payloadLen : {10229, 10230, 0xFFFF}) {
        // The first six bytes of a real frame are followed by the payload length, high byte first,
        // in bytes 6 and 7; 64 bytes are supplied in all.
        std::string head = wlanFrame(1, "").substr(0, 6) + char(payloadLen >> 8) + char(payloadLen);
        std::vector<char> bytes(head.begin(), head.end());
        bytes.resize(64, '\0');
        // A frame is its payload plus 10 bytes. 10229 gives 10239, which fits, so find waits and
        // returns 0. 10230 gives 10240, and 0xFFFF gives far more, so find returns 8, the header
        // alone.
        const bool fits = payloadLen + 10 <= 10239;
        EXPECT_EQ(kes_gnxp_wlan_protocol_find_packet(bytes.data(), int(bytes.size()), &start),
                  fits ? 0 : 8) << payloadLen;
        if (!fits) {
            // The 8-byte header handed back is not a whole frame, so unpack must fail on it.
            EXPECT_NE(kes_gnxp_wlan_protocol_unpack(start, 8, &type, &payload, &plen), 0);
        }
    }
}

TEST(WlanFrame, ChecksumIsSixteenBitsWide)
{
    // 200 bytes of 0xFF add up to far more than one byte can hold, so the high checksum byte
    // reaches 0x80 only if all 16 bits are kept.
    std::string frame = wlanFrame(6, std::string(200, '\xFF'));
    ASSERT_GE(uint8_t(frame[frame.size() - 2]), 0x80);
    int type = 0, plen = 0;
    const char *payload = nullptr;
    EXPECT_EQ(kes_gnxp_wlan_protocol_unpack(frame.data(), int(frame.size()), &type, &payload, &plen), 0);
    // Flipping one bit inside the payload makes the checksum disagree; the error must be logged at
    // level 2.
    frame[20] ^= 1;
    KesLogCapture log;
    EXPECT_EQ(kes_gnxp_wlan_protocol_unpack(frame.data(), int(frame.size()), &type, &payload, &plen), -1);
    ASSERT_TRUE(log.contains("unpack check sum err."));
    EXPECT_EQ(log.lines().back().level, 2);
}

TEST(WlanFrame, PayloadsToRecords)
{
    std::vector<unsigned char> rec(KES_GNXP_WLAN_RECORD_MAX);
    int size = 0;
    // read fills the record with 0xEE before each call, so bytes the reader never writes stand
    // out. It offers the whole record through size, and the reader replaces size with the length
    // it used.
    auto read = [&](int type, const std::string &payload) {
        std::fill(rec.begin(), rec.end(), 0xEE);
        size = int(rec.size());
        return kes_gnxp_wlan_package2struct(type, payload.data(), int(payload.size()), rec.data(), &size);
    };
    // A list entry is 65 bytes: a 64-byte name followed by one value byte.
    std::string entry(65, '\0');
    entry.replace(0, 4, "ssid");
    entry[64] = 5;
    // Count 40 with 40 entries keeps 36; count 3 with two entries keeps 2.
    std::string forty(1, char(40));
    for (int i = 0; i < 40; i++)
        forty += entry;
    // The count byte says 40, but the record keeps at most 36 entries, so size is 1 + 36 * 65 =
    // 2341.
    ASSERT_EQ(read(1, forty), 0);
    EXPECT_EQ(rec[0], 36);
    EXPECT_EQ(size, 1 + 36 * 65);
    // The count says 3 but only two whole entries precede "partial", so the count drops to 2 and
    // size is 1 + 2 * 65 = 131.
    ASSERT_EQ(read(1, std::string(1, '\x03') + entry + entry + "partial"), 0);
    EXPECT_EQ(rec[0], 2);
    EXPECT_EQ(size, 1 + 2 * 65);
    auto *list = reinterpret_cast<kes_gnxp_wlan_get_list_resp_t *>(rec.data());
    EXPECT_STREQ(list->entries[1].name, "ssid");
    EXPECT_EQ(list->entries[1].value, 5);

    // A 1-byte register answer: a 145-byte record with the result alone.
    ASSERT_EQ(read(6, std::string(1, '\x01')), 0);
    EXPECT_EQ(size, 145);
    EXPECT_EQ(rec[0], 1);
    EXPECT_EQ(std::vector<unsigned char>(rec.begin() + 1, rec.begin() + 145),
              std::vector<unsigned char>(144, 0));
    // After a zero result byte, the following bytes are copied into the record from offset 1.
    ASSERT_EQ(read(6, std::string(1, '\0') + "0123456789abcdefXYZ"), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(rec.data()) + 1, 19), "0123456789abcdefXYZ");

    struct Case
    {
        int type;
        std::string payload;
        int ret;
        int size;
    } cases[] = {
        {0, "\x01", 0, 1},  {3, "\x02", 0, 1},  {8, "\xFF", 0, 1}, {0xFFFF, "", 0, 1},
        {2, "xyz", 0, 0},   {4, "", 0, 0},      {5, "", 0, 0},     {7, "", 0, 0},
        {9, "", 0, 0},      {0, "", -1, -1},    {3, "", -1, -1},   {8, "", -1, -1},
        {6, "", -1, -1},    {1, "", -1, -1},    {10, "\x01", -1, -1},
    };
    // Types 0, 3, 8 and 0xFFFF give a one-byte record, and types 2, 4, 5, 7 and 9 succeed with
    // size 0 even when given bytes. An empty payload for 0, 3, 8, 6 or 1 is refused, and so is
    // type 10.
    for (const Case &c : cases) {
        EXPECT_EQ(read(c.type, c.payload), c.ret) << c.type;
        if (c.ret == 0) {
            EXPECT_EQ(size, c.size) << c.type;
        }
    }
    // 100 is below the list record's size, so type 1 is refused and the size check is logged.
    int small = 100;
    KesLogCapture log;
    EXPECT_EQ(kes_gnxp_wlan_package2struct(1, "\x01", 1, rec.data(), &small), -1);
    EXPECT_TRUE(log.contains("check [*out_msglen < sizeof(kes_gnxp_wlan_get_list_resp_t)]"));
}

TEST(WlanFrame, RecordsToPayloads)
{
    char out[300];
    int len = sizeof out;
    KesLogCapture log;
    kes_gnxp_wlan_common_resp_t one = {1};
    // Type 10 returns -1 and writes no log line.
    EXPECT_EQ(kes_gnxp_wlan_struct2package(10, &one, out, &len), -1);
    EXPECT_TRUE(log.lines().empty()) << "an unknown type is refused silently";
    kes_gnxp_wlan_is_first_resp_t first{};
    first.is_first = 1;
    // With text filled to its end, the writer still ends the 64 copied bytes with a zero: the
    // flag, then 63 'T's and '\0', 65 bytes in all.
    memset(first.text, 'T', sizeof first.text); // no terminator in the record
    len = sizeof out;
    ASSERT_EQ(kes_gnxp_wlan_struct2package(4, &first, out, &len), 0);
    EXPECT_EQ(len, 65);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(std::string(out + 1, 64), std::string(63, 'T') + '\0');
    // 64 is one byte short of the is-first record, so the call is refused and logged.
    len = 64;
    EXPECT_EQ(kes_gnxp_wlan_struct2package(4, &first, out, &len), -1);
    EXPECT_TRUE(log.contains("check [*msg1len < sizeof(kes_gnxp_wlan_is_first_resp_t)]"));
    // An out size of 257, which is the register record's own size as written above, is still
    // refused for type 6.
    len = 257;
    kes_gnxp_wlan_reg_req_t reg{};
    EXPECT_EQ(kes_gnxp_wlan_struct2package(6, &reg, out, &len), -1) << "needs room for the record";
    len = sizeof out;
    // Type 1 succeeds and produces an empty payload.
    EXPECT_EQ(kes_gnxp_wlan_struct2package(1, &one, out, &len), 0);
    EXPECT_EQ(len, 0);
}

} // namespace
