// Discovery datagrams: record <-> JSON text, password fields, request UUIDs.
#include "kes_gnxp_dis.h"

#include <cjson/cJSON.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "kes_log_capture.h"

using velkor::test::KesLogCapture;

namespace {

// Returns the top-level keys of a JSON object in the order they appear; text that does not parse
// gives an empty list.
std::vector<std::string> keysOf(const std::string &text)
{
    std::vector<std::string> keys;
    cJSON *root = cJSON_Parse(text.c_str());
    for (cJSON *item = root ? root->child : nullptr; item; item = item->next)
        keys.push_back(item->string);
    cJSON_Delete(root);
    return keys;
}

std::string pack(int type, void *rec, int size = KES_GNXP_DIS_BUF_LEN)
{
    // The buffer keeps one zero byte beyond the size the packer is told about, so the string built
    // from it always ends there.
    std::vector<char> buf(size_t(size) + 1, 0);
    int len = kes_gnxp_dis_data_pack(type, rec, buf.data(), size);
    // Any negative return becomes the marker "<refused>", which the tests compare against
    // directly.
    return len < 0 ? std::string("<refused>") : std::string(buf.data(), size_t(len));
}

// Holds one unpacked record of any message type; ret starts at -2 so an untouched result is not
// mistaken for the library's 0 or -1.
struct Unpacked
{
    int ret = -2;
    int type = -1;
    int len = 0;
    union {
        kes_gnxp_dis_dev_info_t dev;
        kes_gnxp_dis_set_ip_t set_ip;
        kes_gnxp_dis_set_pass_t set_pass;
        kes_gnxp_dis_cmn_resp_t cmn;
        // 880 is the length the unpacker reports for a device record, the largest len these tests
        // see (set_ip 396, set_pass 388, answer 132).
        unsigned char bytes[880];
    };
};

Unpacked unpack(const std::string &text)
{
    Unpacked u;
    // Zeroing first makes memcmp against a memset source record meaningful for bytes the unpacker
    // does not write.
    memset(u.bytes, 0, sizeof u.bytes);
    u.ret = kes_gnxp_dis_data_unpack(text.c_str(), int(text.size()), &u.type, u.bytes, &u.len);
    return u;
}

kes_gnxp_dis_dev_info_t sampleDevice()
{
    kes_gnxp_dis_dev_info_t d;
    // memset before the fields keeps padding and unset members such as dhcp and custom_model zero,
    // which the byte-wise round-trip comparisons rely on.
    memset(&d, 0, sizeof d);
    strcpy(d.model, "M1");
    strcpy(d.tp, "T");
    strcpy(d.ip, "192.168.1.9");
    strcpy(d.mask, "255.255.255.0");
    strcpy(d.gate, "192.168.1.1");
    d.port = 11224;
    d.factory = 3;
    strcpy(d.version, "V1");
    strcpy(d.sn, "SN1");
    d.gnxp = 1;
    d.bind = 1;
    d.protocl = 2;
    strcpy(d.token, "tok");
    d.comm_mode = 1;
    d.cap_dhcp_ip = 1;
    d.cap_pw = 1;
    d.video_in = 4;
    return d;
}

TEST(DisFormat, HelloAloneReadsTheDefaults)
{
    Unpacked u = unpack(R"({"msgtype":"hello"})");
    ASSERT_EQ(u.ret, 0);
    EXPECT_EQ(u.type, KES_GNXP_DIS_MSG_HELLO);
    // With no other key, the defaults are factory 1, port 11224, dhcp 1, video_in 1, gnxp 0 and
    // empty texts.
    EXPECT_EQ(u.len, 880);
    EXPECT_EQ(u.dev.factory, 1);
    EXPECT_EQ(u.dev.port, 11224);
    EXPECT_EQ(u.dev.dhcp, 1);
    EXPECT_EQ(u.dev.video_in, 1);
    EXPECT_EQ(u.dev.gnxp, 0);
    for (const char *text : {u.dev.ip, u.dev.mask, u.dev.gate, u.dev.tp, u.dev.model,
                             u.dev.custom_model, u.dev.sn, u.dev.version, u.dev.token})
        EXPECT_STREQ(text, "");
}

TEST(DisFormat, BindMessageOfADeviceIsWrittenInPeerOrder)
{
    kes_gnxp_dis_dev_info_t d = sampleDevice();
    // gnxp 1 is written as the string "server", dhcp 0 is still written, and an empty custom_model
    // is left out.
    EXPECT_EQ(pack(KES_GNXP_DIS_MSG_BIND, &d),
              R"({"msgtype":"bind","model":"M1","tp":"T","ip":"192.168.1.9","dhcp":0,)"
              R"("mask":"255.255.255.0","gate":"192.168.1.1","port":11224,"factory":3,)"
              R"("version":"V1","sn":"SN1","gnxp":"server","bind":1,"protocl":2,"token":"tok",)"
              R"("comm_mode":1,"cap_dhcp_ip":1,"cap_pw":1,"video_in":4})");
}

TEST(DisFormat, DeviceKeysFollowRoleTypeAndCustomModel)
{
    // Every device message starts with these keys and ends with tail; only the keys between them
    // vary.
    const std::vector<std::string> head = {"msgtype", "model", "tp",      "ip",      "dhcp", "mask",
                                           "gate",    "port",  "factory", "version", "sn"};
    const std::vector<std::string> tail = {"comm_mode", "cap_dhcp_ip", "cap_pw", "video_in"};
    struct Case
    {
        int type;
        int gnxp;
        const char *customModel;
        std::vector<std::string> middle;
    } cases[] = {
        {KES_GNXP_DIS_MSG_HELLO, 0, "", {"gnxp"}},
        {KES_GNXP_DIS_MSG_BIND, 0, "", {"gnxp"}},
        {KES_GNXP_DIS_MSG_HELLO, 1, "", {"gnxp", "bind", "protocl"}},
        {KES_GNXP_DIS_MSG_DISCOVERY, 1, "CM", {"custom_model", "gnxp", "bind", "protocl"}},
        {KES_GNXP_DIS_MSG_BIND, 1, "", {"gnxp", "bind", "protocl", "token"}},
    };
    // gnxp 0 writes only gnxp between head and tail whatever the type; gnxp 1 adds bind and
    // protocl, a bind message adds token, and a non-empty custom_model comes just before gnxp.
    for (const Case &c : cases) {
        kes_gnxp_dis_dev_info_t d = sampleDevice();
        d.gnxp = c.gnxp;
        strcpy(d.custom_model, c.customModel);
        std::vector<std::string> want = head;
        want.insert(want.end(), c.middle.begin(), c.middle.end());
        want.insert(want.end(), tail.begin(), tail.end());
        std::string text = pack(c.type, &d);
        EXPECT_EQ(keysOf(text), want) << text;
        // dev_type is only ever read, never written.
        EXPECT_EQ(text.find("dev_type"), std::string::npos);
        // The role text is "server" for gnxp 1 and "client" for gnxp 0.
        EXPECT_NE(text.find(c.gnxp ? "\"server\"" : "\"client\""), std::string::npos);
    }
}

TEST(DisFormat, DeviceRecordRoundTripsAndReadsDevType)
{
    kes_gnxp_dis_dev_info_t d = sampleDevice();
    strcpy(d.custom_model, "Custom");
    Unpacked u = unpack(pack(KES_GNXP_DIS_MSG_BIND, &d));
    ASSERT_EQ(u.ret, 0);
    // With a non-empty custom_model as well, every byte of the record survives pack then unpack.
    EXPECT_EQ(0, memcmp(&u.dev, &d, sizeof d));

    // dev_type fills protocl only when protocl is absent; with both keys protocl wins in either
    // order.
    EXPECT_EQ(unpack(R"({"msgtype":"hello","dev_type":7})").dev.protocl, 7);
    EXPECT_EQ(unpack(R"({"msgtype":"hello","protocl":5,"dev_type":7})").dev.protocl, 5);
    EXPECT_EQ(unpack(R"({"msgtype":"hello","dev_type":7,"protocl":5})").dev.protocl, 5);
    // A gnxp text that contains "server" reads as 1.
    EXPECT_EQ(unpack(R"({"msgtype":"hello","gnxp":"a server here"})").dev.gnxp, 1);
    // A port of 0 is replaced by the default 11224.
    EXPECT_EQ(unpack(R"({"msgtype":"hello","factory":0,"port":0,"dhcp":0,"video_in":0})").dev.port,
              11224);
    // factory 0 also becomes 1, while dhcp 0 and video_in 0 are kept.
    Unpacked zero = unpack(R"({"msgtype":"hello","factory":0,"dhcp":0,"video_in":0})");
    EXPECT_EQ(zero.dev.factory, 1);
    EXPECT_EQ(zero.dev.dhcp, 0);
    EXPECT_EQ(zero.dev.video_in, 0);
}

TEST(DisFormat, LongTextsAreCutToTheirField)
{
    std::string model(300, 'm'), ip(40, '1');
    Unpacked u = unpack(R"({"msgtype":"hello","model":")" + model + R"(","ip":")" + ip + "\"}");
    ASSERT_EQ(u.ret, 0);
    // Overlong texts are cut, not refused: 300 'm' keep 127 and 40 digits keep 23.
    EXPECT_EQ(std::string(u.dev.model), std::string(127, 'm'));
    EXPECT_EQ(std::string(u.dev.ip), std::string(23, '1'));
}

TEST(DisFormat, EndMarkerAndBadTypesWhenPacking)
{
    char buf[16];
    // The end marker needs no record: it writes "{}" and returns its length, 2.
    EXPECT_EQ(kes_gnxp_dis_data_pack(KES_GNXP_DIS_MSG_BUTT, nullptr, buf, sizeof buf), 2);
    EXPECT_STREQ(buf, "{}");
    KesLogCapture log;
    kes_gnxp_dis_dev_info_t d = sampleDevice();
    // 8 and -1 fall outside HELLO..BUTT and are refused with the logged check.
    for (int type : {8, -1}) {
        log.clear();
        EXPECT_EQ(kes_gnxp_dis_data_pack(type, &d, buf, sizeof buf), -1);
        EXPECT_TRUE(log.contains(
            "check [msg_type < KES_GNXP_DIS_MSG_HELLO || msg_type > KES_GNXP_DIS_MSG_BUTT]"));
    }
    log.clear();
    // A null buffer is refused and logged; a null record for type 0 is refused as well.
    EXPECT_EQ(kes_gnxp_dis_data_pack(0, &d, nullptr, 16), -1);
    EXPECT_TRUE(log.contains("check [buf == NULL || size == 0]"));
    EXPECT_EQ(kes_gnxp_dis_data_pack(0, nullptr, buf, 16), -1);
}

TEST(DisFormat, TextMustFitWithItsTerminator)
{
    kes_gnxp_dis_dev_info_t d = sampleDevice();
    std::string text = pack(KES_GNXP_DIS_MSG_HELLO, &d);
    int len = int(text.size());
    std::vector<char> buf(size_t(len) + 1, 'x');
    KesLogCapture log;
    // A size equal to the text length leaves no room for the terminator, so the call is refused.
    EXPECT_EQ(kes_gnxp_dis_data_pack(KES_GNXP_DIS_MSG_HELLO, &d, buf.data(), len), -1);
    EXPECT_EQ(buf[0], 'x') << "nothing written on refusal";
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().back().level, 1);
    // One byte more is enough, and the return is the text length without the terminator.
    EXPECT_EQ(kes_gnxp_dis_data_pack(KES_GNXP_DIS_MSG_HELLO, &d, buf.data(), len + 1), len);
    EXPECT_EQ(std::string(buf.data()), text);
}

TEST(DisFormat, UnpackRefusals)
{
    KesLogCapture log;
    struct Case
    {
        std::string text;
        const char *line; // nullptr: refused without a line
    } cases[] = {
        {R"({"msgtype":"welcome"})", nullptr},
        {R"({"msgtype":7})", nullptr},
        {R"({"model":"x"})", "check [node == NULL]"},
        {"not json", "check [p_json == NULL]"},
        {R"({"msgtype":"hel)", "check [p_json == NULL]"},
    };
    // An unknown msgtype text or a non-string msgtype is refused silently, while a missing msgtype
    // or text that does not parse logs its check.
    for (const Case &c : cases) {
        log.clear();
        EXPECT_EQ(unpack(c.text).ret, -1) << c.text;
        if (c.line)
            EXPECT_TRUE(log.contains(c.line)) << c.text;
        else
            EXPECT_TRUE(log.lines().empty()) << c.text;
    }
    int type = 0, len = 0;
    unsigned char rec[880] = {0};
    log.clear();
    // A null text or zero length, a null msg_type and a null out_buf_len are each refused with a
    // logged line of their own.
    EXPECT_EQ(kes_gnxp_dis_data_unpack(nullptr, 4, &type, rec, &len), -1);
    EXPECT_EQ(kes_gnxp_dis_data_unpack("{}", 0, &type, rec, &len), -1);
    EXPECT_TRUE(log.contains("check [buf == NULL || len == 0]"));
    EXPECT_EQ(kes_gnxp_dis_data_unpack("{}", 2, nullptr, rec, &len), -1);
    EXPECT_TRUE(log.contains("check [msg_type == NULL]"));
    EXPECT_EQ(kes_gnxp_dis_data_unpack("{}", 2, &type, rec, nullptr), -1);
    EXPECT_TRUE(log.contains("check [out_buf_len == NULL || out_buf == NULL]"));
    // Only len bytes are read: a text cut short by its length is not the longer one.
    EXPECT_EQ(kes_gnxp_dis_data_unpack(R"({"msgtype":"hello"}xyz)", 10, &type, rec, &len), -1);
}

// The key of the password fields, built by hand: the UUID's digits, then the serial OR-ed in
// from the last byte. Encrypting with OpenSSL under it must give what the library sends.
std::string referenceProtect(const unsigned char key[16], const std::string &pass)
{
    // Rounds up to whole 16-byte blocks and zero-fills the rest: "secret" (6 bytes) becomes one
    // block of 16.
    size_t blocks = (pass.size() + 15) / 16 * 16;
    // out has a spare block of room for EVP_EncryptUpdate.
    std::vector<unsigned char> in(blocks, 0), out(blocks + 16, 0);
    memcpy(in.data(), pass.data(), pass.size());
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    int n = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key, nullptr);
    // With padding off, only the zero fill extends the text and exactly blocks bytes come out.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_EncryptUpdate(ctx, out.data(), &n, in.data(), int(blocks));
    EVP_CIPHER_CTX_free(ctx);
    std::string hex;
    char two[3];
    // Each output byte becomes two lower-case hex digits, so one block gives 32 characters.
    for (size_t i = 0; i < blocks; i++) {
        snprintf(two, sizeof two, "%02x", out[i]);
        hex += two;
    }
    return hex;
}

TEST(DisPassword, KeyComesFromUuidAndSerial)
{
    // The key the library must derive for this UUID and the serial SN1.
    const unsigned char key[16] = {0x01, 0x23, 0xab, 0xcd, 0x45, 0x67, 0x4d, 0xef,
                                   0x89, 0xab, 0x01, 0x23, 0x45, 0x77, 0xcf, 0xfb};
    char out[64] = {0};
    ASSERT_EQ(kes_gnxp_dis_pass_aes_encrypt("0123abcd-4567-4def-89ab-0123456789ab", "SN1",
                                            "secret", 6, out, sizeof out),
              0);
    // Equal output for this 6-byte password means AES-128 in ECB mode with zero fill under that
    // key.
    EXPECT_EQ(std::string(out), referenceProtect(key, "secret"));
}

TEST(DisPassword, LengthsGiveWholeBlocksOfHex)
{
    const char *uuid = "0123abcd-4567-4def-89ab-0123456789ab";
    struct Case
    {
        int len;
        size_t hex;
    } cases[] = {{0, 32}, {5, 32}, {15, 32}, {16, 64}, {31, 64}, {47, 96}, {48, 128}, {200, 256}};
    std::string pass(200, 'p');
    for (const Case &c : cases) {
        char out[300] = {0};
        ASSERT_EQ(kes_gnxp_dis_pass_aes_encrypt(uuid, "SN", pass.c_str(), c.len, out, sizeof out), 0)
            << c.len;
        EXPECT_EQ(strlen(out), c.hex) << c.len;
        EXPECT_EQ(std::string(out).find_first_not_of("0123456789abcdef"), std::string::npos);
    }
    char small[31];
    // 5 bytes need 32 hex digits plus a terminator, so 31 bytes of output are refused.
    EXPECT_EQ(kes_gnxp_dis_pass_aes_encrypt(uuid, "SN", "abcde", 5, small, sizeof small), -1);
    KesLogCapture log;
    EXPECT_EQ(kes_gnxp_dis_pass_aes_encrypt(nullptr, "SN", "abcde", 5, small, sizeof small), -1);
    EXPECT_TRUE(log.contains("check [uuid == NULL || sn == NULL || in == NULL || out == NULL]"));
}

TEST(DisPassword, RecoveryNeedsWholeBlocks)
{
    const char *uuid = "0123abcd-4567-4def-89ab-0123456789ab";
    char hex[129] = {0};
    ASSERT_EQ(kes_gnxp_dis_pass_aes_encrypt(uuid, "SN9", "hunter2hunter2hunter2", 21, hex, 128), 0);
    char clear[65] = {0};
    // 21 bytes took two blocks, 64 hex digits, which decrypt back into the 64-byte buffer.
    ASSERT_EQ(kes_gnxp_dis_pass_aes_decrypt(uuid, "SN9", hex, 64, clear, 64), 0);
    EXPECT_STREQ(clear, "hunter2hunter2hunter2");
    // Another serial number is another key.
    memset(clear, 0, sizeof clear);
    // A wrong serial still returns 0 and only the text differs, so success does not show that the
    // key matched.
    ASSERT_EQ(kes_gnxp_dis_pass_aes_decrypt(uuid, "AB7", hex, 64, clear, 64), 0);
    EXPECT_NE(std::string(clear), "hunter2hunter2hunter2");

    std::string h48(48, 'a'), h128(128, 'a'), h96(96, 'a');
    // 48 digits are 24 bytes, not whole blocks, and are refused; 128 digits with 64 bytes of room
    // are refused as well.
    EXPECT_EQ(kes_gnxp_dis_pass_aes_decrypt(uuid, "SN", h48.c_str(), 48, clear, 64), -1);
    EXPECT_EQ(kes_gnxp_dis_pass_aes_decrypt(uuid, "SN", h128.c_str(), 128, clear, 64), -1);
    // 96 digits decode to 48 bytes: 47 bytes of room are refused and 48 accepted.
    EXPECT_EQ(kes_gnxp_dis_pass_aes_decrypt(uuid, "SN", h96.c_str(), 96, clear, 47), -1);
    EXPECT_EQ(kes_gnxp_dis_pass_aes_decrypt(uuid, "SN", h96.c_str(), 96, clear, 48), 0);
}

TEST(DisPassword, SetIpAndSetPasswordRoundTrip)
{
    kes_gnxp_dis_set_ip_t ip;
    memset(&ip, 0, sizeof ip);
    strcpy(ip.uuid, "stale");
    strcpy(ip.serial_no, "SN12345");
    strcpy(ip.user, "admin");
    strcpy(ip.pass, "pa55-word");
    ip.dhcp = 0;
    strcpy(ip.ip, "192.168.1.20");
    strcpy(ip.mask, "255.255.255.0");
    strcpy(ip.gate, "192.168.1.1");
    std::string text = pack(KES_GNXP_DIS_MSG_SET_IP, &ip);
    EXPECT_EQ(keysOf(text), (std::vector<std::string>{"msgtype", "uuid", "serial_no", "user", "pass",
                                                      "dhcp", "ip", "mask", "gate"}));
    // Packing writes a fresh UUID into the caller's record, which is why the unpacked record still
    // matches it byte for byte.
    EXPECT_NE(std::string(ip.uuid), "stale") << "packing gives the request a fresh UUID";
    // The password goes out only in protected form.
    EXPECT_EQ(text.find("pa55-word"), std::string::npos);
    Unpacked u = unpack(text);
    ASSERT_EQ(u.ret, 0);
    EXPECT_EQ(u.type, KES_GNXP_DIS_MSG_SET_IP);
    // 396 here and 388 below are the record lengths the unpacker reports for set_ip and set_pass.
    EXPECT_EQ(u.len, 396);
    EXPECT_EQ(0, memcmp(&u.set_ip, &ip, sizeof ip));

    kes_gnxp_dis_set_pass_t pw;
    memset(&pw, 0, sizeof pw);
    strcpy(pw.serial_no, "SNX");
    strcpy(pw.user, "admin");
    strcpy(pw.pass, "old");
    // 47 characters is the longest new password that packs; 48 is refused in the next test.
    strcpy(pw.new_pass, std::string(47, 'n').c_str());
    pw.comm_mode = 2;
    text = pack(KES_GNXP_DIS_MSG_SET_PASS, &pw);
    EXPECT_EQ(keysOf(text), (std::vector<std::string>{"msgtype", "uuid", "serial_no", "comm_mode",
                                                      "user", "pass", "new_pass"}));
    u = unpack(text);
    ASSERT_EQ(u.ret, 0);
    EXPECT_EQ(u.len, 388);
    EXPECT_EQ(0, memcmp(&u.set_pass, &pw, sizeof pw));
}

TEST(DisPassword, OverlongPasswordsAreRefusedAndNothingOverruns)
{
    KesLogCapture log;
    kes_gnxp_dis_set_pass_t pw;
    // All three lengths exceed the limit the check names, so each pack is refused with the same
    // logged line.
    for (size_t len : {48, 63, 64}) {
        memset(&pw, 0, sizeof pw);
        strcpy(pw.serial_no, "SN");
        memset(pw.new_pass, 'x', len); // 64: fills the field with no terminator
        log.clear();
        EXPECT_EQ(pack(KES_GNXP_DIS_MSG_SET_PASS, &pw), "<refused>") << len;
        EXPECT_TRUE(log.contains("check [pass_len > KES_GNXP_DIS_PASS_MAX]")) << len;
    }
    // A protected text that cannot be recovered leaves the field empty; the rest is read.
    Unpacked u = unpack(R"({"msgtype":"set_ip","uuid":"u","serial_no":"s","user":"admin",)"
                        R"("pass":"zz","ip":"10.0.0.2"})");
    ASSERT_EQ(u.ret, 0);
    EXPECT_STREQ(u.set_ip.pass, "");
    EXPECT_STREQ(u.set_ip.user, "admin");
    EXPECT_STREQ(u.set_ip.ip, "10.0.0.2");
}

TEST(DisFormat, CommonAnswerRoundTrips)
{
    kes_gnxp_dis_cmn_resp_t r;
    memset(&r, 0, sizeof r);
    strcpy(r.uuid, "0123abcd-4567-4def-89ab-0123456789ab");
    r.result = -3;
    std::string text = pack(KES_GNXP_DIS_MSG_CMN_RESP, &r);
    // The answer is written as msgtype, uuid and result, in that order.
    EXPECT_EQ(text, R"({"msgtype":"cmn_resp","uuid":"0123abcd-4567-4def-89ab-0123456789ab","result":-3})");
    Unpacked u = unpack(text);
    // 132 is the length reported for the answer record.
    EXPECT_EQ(u.len, 132);
    EXPECT_EQ(0, memcmp(&u.cmn, &r, sizeof r));
}

// "xxxxxxxx-xxxx-4xxx-[89ab]xxx-xxxxxxxxxxxx" in lower-case hex.
static bool isVersion4Uuid(const std::string &u)
{
    // 36 characters: 32 hex digits and four dashes.
    if (u.size() != 36)
        return false;
    for (size_t i = 0; i < u.size(); i++) {
        const char c = u[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-')
                return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    // Position 14 holds the version digit 4 and position 19 the variant digit, one of 8, 9, a or
    // b.
    return u[14] == '4' && std::string("89ab").find(u[19]) != std::string::npos;
}

TEST(DisUuid, FormatUniquenessAndNoSharedRandState)
{
    // Four threads make 250 UUIDs each; the set, filled under the mutex, must end with 1000
    // entries, so no two calls gave the same one.
    std::mutex mutex;
    std::set<std::string> seen;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++)
        threads.emplace_back([&] {
            for (int i = 0; i < 250; i++) {
                char out[37];
                ASSERT_EQ(kes_gnxp_dis_rand_uuid(out, sizeof out), 0);
                std::lock_guard<std::mutex> lock(mutex);
                seen.insert(out);
            }
        });
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(seen.size(), 1000u);
    for (const std::string &u : seen)
        ASSERT_TRUE(isVersion4Uuid(u)) << u;

    // Seed, draw, seed again, make a UUID: the next rand() must equal the first draw, so the UUID
    // is not drawn from rand().
    srand(42);
    int first = rand();
    srand(42);
    char out[37];
    kes_gnxp_dis_rand_uuid(out, sizeof out);
    EXPECT_EQ(rand(), first) << "the process-wide rand() sequence must not move";
    // 36 bytes cannot hold 36 characters and the terminator, so the call is refused.
    EXPECT_EQ(kes_gnxp_dis_rand_uuid(out, 36), -1);
}

} // namespace
