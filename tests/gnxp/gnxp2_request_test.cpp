// Request serialisers: every request code gives one formatted JSON object whose members are
// the structure's fields, in the order the message tables list them.
#include "kes_gnxp2_protocol.h"
#include "kes_log_capture.h"

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using velkor::test::KesLogCapture;

namespace {

// How one member is laid out in the record: a single 4-byte integer, one NUL-terminated text
// filling the whole member, an array of 4-byte integers, or an array of 64-byte texts. The 4 and
// 64 strides are assumed both by patterned and by the checks in the round-trip test.
enum Kind { Int, Text, IntList, TextList };
// One expected JSON member: its key, where its bytes sit in the request record, and how to read
// them.
struct Field
{
    // The member name as stringised by the macros below, which is also the key the serialiser must
    // emit.
    const char *key;
    // Byte offset of the member inside the record, used both to fill the record and to read back
    // the expected value.
    size_t offset;
    // For lists this is divided by the element stride to get the element count, e.g. a 16-byte
    // IntList gives 4 integers.
    size_t size; // bytes of the whole member
    Kind kind;
};
// One request code with the bytes to allocate for its record and its fields in the order the JSON
// object must list them.
struct Request
{
    // The request code passed to kes_gnxp2_struct2package.
    uint32_t cmd;
    // Size of the zero-filled buffer handed to the serialiser; it must reach at least the end of
    // the last field, or patterned writes past it.
    size_t size;
    // Order matters: the round-trip test walks the JSON children in sequence against this vector.
    std::vector<Field> fields;
};

// #f turns the member name into the expected key; sizeof on a member through a null pointer is
// unevaluated, so it only yields the member's declared size.
#define I(S, f) Field{#f, offsetof(S, f), sizeof(((S *)0)->f), Int}
#define T(S, f) Field{#f, offsetof(S, f), sizeof(((S *)0)->f), Text}
#define IL(S, f) Field{#f, offsetof(S, f), sizeof(((S *)0)->f), IntList}
#define TL(S, f) Field{#f, offsetof(S, f), sizeof(((S *)0)->f), TextList}
// Requests whose whole body is NV_RequestVersion: one 4-byte integer named version.
#define VER(code) Request{code, 4, {I(NV_RequestVersion, version)}}

// Keys and their order as the message tables give them.
const std::vector<Request> &requests()
{
    using G = NV_RequestGb28181Set;
    // Built once on first call. The round-trip test asserts 39 rows, so adding or removing a row
    // needs that count changed too.
    static const std::vector<Request> table = {
        {100000, 64, {T(NV_RequestNoce, usr_name)}},
        {100002, 128, {T(NV_RequestAuth, usr_name), T(NV_RequestAuth, pasw_md5)}},
        {100100, 68, {T(NV_RequestLogin, usr_name), I(NV_RequestLogin, loginType)}},
        {100102, 64, {T(NV_RequestLogout, usr_name)}},
        VER(100104),
        {100400, 12, {I(NV_RequestRecord, chan), I(NV_RequestRecord, stream), I(NV_RequestRecord, action)}},
        {100402, 28, {I(NV_RequestSearchRec, chan_mask), I(NV_RequestSearchRec, stream), I(NV_RequestSearchRec, fileType),
                      I(NV_RequestSearchRec, startTime), I(NV_RequestSearchRec, endTime), I(NV_RequestSearchRec, nMaxNum),
                      I(NV_RequestSearchRec, nRecordCnt)}},
        {100404, 88, {I(NV_RequestPlayback, chan), T(NV_RequestPlayback, filename), I(NV_RequestPlayback, file_start_time),
                      I(NV_RequestPlayback, file_stop_time), I(NV_RequestPlayback, action), I(NV_RequestPlayback, speed),
                      I(NV_RequestPlayback, seek_time)}},
        {100600, 12, {I(NV_RequestPreview, chan), I(NV_RequestPreview, stream), I(NV_RequestPreview, action)}},
        {100603, 12, {I(NV_RequestSnapshot, version), I(NV_RequestSnapshot, chan), I(NV_RequestSnapshot, parm)}},
        {100700, 216, {I(NV_RequestSet, action), I(NV_RequestSet, int_value1), I(NV_RequestSet, int_value2),
                       I(NV_RequestSet, int_value3), I(NV_RequestSet, int_value4), I(NV_RequestSet, int_value5),
                       T(NV_RequestSet, string_value1), T(NV_RequestSet, string_value2), T(NV_RequestSet, string_value3)}},
        VER(100800),
        {100805, 276, {I(NV_RequestAdmIPC, action), I(NV_RequestAdmIPC, chan), T(NV_RequestAdmIPC, ip),
                       I(NV_RequestAdmIPC, port), I(NV_RequestAdmIPC, protocl), I(NV_RequestAdmIPC, factory),
                       T(NV_RequestAdmIPC, name), T(NV_RequestAdmIPC, pass), T(NV_RequestAdmIPC, dev)}},
        {101000, 40, {I(NV_RequestScreen, action), I(NV_RequestScreen, wins), I(NV_RequestScreen, winIdx),
                      I(NV_RequestScreen, winIdx_dst), I(NV_RequestScreen, chan), I(NV_RequestScreen, stream),
                      I(NV_RequestScreen, xpos), I(NV_RequestScreen, ypos), I(NV_RequestScreen, width),
                      I(NV_RequestScreen, height)}},
        VER(101002),
        {101004, 76, {I(NV_RequestPlayScreen, action), I(NV_RequestPlayScreen, wins), I(NV_RequestPlayScreen, winIdx),
                      I(NV_RequestPlayScreen, chan), I(NV_RequestPlayScreen, stream), I(NV_RequestPlayScreen, year),
                      I(NV_RequestPlayScreen, month), I(NV_RequestPlayScreen, day), I(NV_RequestPlayScreen, hour),
                      I(NV_RequestPlayScreen, minute), I(NV_RequestPlayScreen, second), I(NV_RequestPlayScreen, xpos),
                      I(NV_RequestPlayScreen, ypos), I(NV_RequestPlayScreen, width), I(NV_RequestPlayScreen, height),
                      I(NV_RequestPlayScreen, pb_action), I(NV_RequestPlayScreen, pb_speed),
                      I(NV_RequestPlayScreen, download_start_time), I(NV_RequestPlayScreen, download_stop_time)}},
        VER(101006),
        {101009, 12, {I(NV_RequestWinRec, winidx), I(NV_RequestWinRec, nMaxNum), I(NV_RequestWinRec, nRecordCnt)}},
        VER(101011),
        {101013, 8, {I(NV_RequestStorage, version), I(NV_RequestStorage, stoage_type)}},
        VER(101015), VER(101017), VER(101019), VER(101021), VER(101023), VER(101025),
        {101027, 72, {I(NV_RequestUserinfo, version), I(NV_RequestUserinfo, ball), T(NV_RequestUserinfo, user)}},
        VER(101029),
        {101031, 276, {I(NV_RequestADMuser, action), T(NV_RequestADMuser, user_name), T(NV_RequestADMuser, group),
                       T(NV_RequestADMuser, user_psw), IL(NV_RequestADMuser, playchan), IL(NV_RequestADMuser, sysconfig)}},
        VER(101033),
        {101035, 12, {I(NV_RequestSyslog, loghandler), I(NV_RequestSyslog, page_logidx), I(NV_RequestSyslog, page_lognums)}},
        {101037, 32, {I(NV_RequestOpenLog, begin_year), I(NV_RequestOpenLog, begin_month), I(NV_RequestOpenLog, begin_day),
                      I(NV_RequestOpenLog, end_year), I(NV_RequestOpenLog, end_month), I(NV_RequestOpenLog, end_day),
                      I(NV_RequestOpenLog, mtype), I(NV_RequestOpenLog, stype)}},
        VER(101039), VER(101042),
        {101044, 84, {I(NV_ResponseUploadMsg, type), I(NV_ResponseUploadMsg, int_chan), I(NV_ResponseUploadMsg, int_stream),
                      I(NV_ResponseUploadMsg, int_value1), I(NV_ResponseUploadMsg, int_value2),
                      T(NV_ResponseUploadMsg, str_value1)}},
        {102000, 24, {I(NV_RequestOTA, version), I(NV_RequestOTA, chan), I(NV_RequestOTA, total_len),
                      I(NV_RequestOTA, total_offset), I(NV_RequestOTA, size), I(NV_RequestOTA, check_sum)}},
        {102002, 8, {I(NV_RequestState, version), I(NV_RequestState, chan)}},
        {103000, 6552, {I(G, enable), T(G, server_ip), I(G, server_port), T(G, server_id), T(G, server_area),
                        TL(G, alarm_in_id), TL(G, video_in_id), TL(G, audio_out_id), T(G, username), T(G, user_id),
                        T(G, password), I(G, heartbeat_num), I(G, heartbeat_time), I(G, transport_type), I(G, expires)}},
        VER(103002),
    };
    // Returns a reference to the static table, so callers never copy it.
    return table;
}

// Reads a native-order 4-byte integer at any offset; memcpy avoids alignment needs on the byte
// buffer.
int intAt(const std::vector<unsigned char> &rec, size_t off)
{
    int v;
    std::memcpy(&v, &rec[off], 4);
    return v;
}

// Distinct values everywhere: integers (some negative) and texts named after their place.
std::vector<unsigned char> patterned(const Request &r)
{
    // Zero-filled, so bytes no field covers stay 0 and every text member is terminated unless the
    // pattern fills it.
    std::vector<unsigned char> rec(r.size, 0);
    for (const Field &f : r.fields) {
        // Number of elements to write: 1 for Int and Text, size/4 for IntList, size/64 for
        // TextList.
        size_t n = f.kind == Int ? 1 : f.kind == IntList ? f.size / 4 : f.kind == TextList ? f.size / 64 : 1;
        // Stride between elements: 4 for integers, the whole member for a single text, 64 for each
        // text in a list.
        size_t width = f.kind == Int || f.kind == IntList ? 4 : f.kind == Text ? f.size : 64;
        for (size_t i = 0; i < n; i++) {
            // Each element gets its own offset, so every integer value and every text below
            // differs from the others.
            size_t off = f.offset + i * width;
            if (f.kind == Int || f.kind == IntList) {
                // The value depends only on the offset, so a value moved to another member is
                // caught. Offset 0 gives -500, offset 4 gives -472, offset 72 gives 4; every
                // offset below 72 gives a negative number.
                int v = int(off) * 7 - 500;
                std::memcpy(&rec[off], &v, 4);
            } else {
                // A text such as "usr_name#0" that names its member and index; the copy includes
                // the terminator, so the member must be longer than the key plus two characters.
                std::string s = std::string(f.key) + "#" + std::to_string(i);
                std::memcpy(&rec[off], s.c_str(), s.size() + 1);
            }
        }
    }
    return rec;
}

} // namespace

// For every request code, fills a record with distinct values, serialises it, parses the output
// with cJSON and checks each member's key, type, value and position, plus that no extra member
// follows.
TEST(Gnxp2Request, EveryCodeRoundTripsInFieldOrder)
{
    // Guards the table against rows that are lost or added silently.
    ASSERT_EQ(requests().size(), 39u);
    for (const Request &r : requests()) {
        // Adds the request code to every failure message from this iteration.
        SCOPED_TRACE(r.cmd);
        std::vector<unsigned char> rec = patterned(r);
        char *text = nullptr;
        // Starts at -1 so that a call that leaves len untouched fails the strlen check below.
        int len = -1;
        // 0 means success; the output text is released below with std::free.
        ASSERT_EQ(kes_gnxp2_struct2package(r.cmd, rec.data(), &text, &len), 0);
        ASSERT_NE(text, nullptr);
        // The reported length counts the characters without the terminator.
        EXPECT_EQ(size_t(len), std::strlen(text));
        // A newline can only appear in formatted output, since no patterned text contains one.
        EXPECT_NE(std::strchr(text, '\n'), nullptr); // formatted print
        // Parses with the reported length, so a wrong len shows up as a parse failure before the
        // text is freed.
        cJSON *root = cJSON_ParseWithLength(text, size_t(len));
        std::free(text);
        ASSERT_TRUE(cJSON_IsObject(root));
        // Walks the members in their emitted order instead of looking them up by key, so the field
        // order is checked too.
        const cJSON *item = root->child;
        for (const Field &f : r.fields) {
            ASSERT_NE(item, nullptr) << f.key;
            EXPECT_STREQ(item->string, f.key);
            switch (f.kind) {
            case Int:
                ASSERT_TRUE(cJSON_IsNumber(item)) << f.key;
                // valueint must equal the 4-byte integer stored at the field's offset, negatives
                // included.
                EXPECT_EQ(item->valueint, intAt(rec, f.offset)) << f.key;
                break;
            case Text:
                ASSERT_TRUE(cJSON_IsString(item)) << f.key;
                // Compares against the record bytes up to their first NUL, e.g. "usr_name#0".
                EXPECT_STREQ(item->valuestring, reinterpret_cast<const char *>(&rec[f.offset]));
                break;
            case IntList:
            case TextList: {
                ASSERT_TRUE(cJSON_IsArray(item)) << f.key;
                size_t width = f.kind == IntList ? 4 : 64;
                // The array must have one element per stride of the member, no more and no fewer.
                ASSERT_EQ(size_t(cJSON_GetArraySize(item)), f.size / width) << f.key;
                size_t i = 0;
                // i follows the element index, so each element is compared with the record bytes
                // at offset + i * width.
                for (const cJSON *el = item->child; el; el = el->next, i++) {
                    size_t off = f.offset + i * width;
                    if (f.kind == IntList)
                        EXPECT_EQ(el->valueint, intAt(rec, off));
                    else
                        EXPECT_STREQ(el->valuestring, reinterpret_cast<const char *>(&rec[off]));
                }
                break;
            }
            }
            // Moves to the next member for the next expected field.
            item = item->next;
        }
        // Every expected field has been matched, so any member still left is one the table does
        // not list.
        EXPECT_EQ(item, nullptr) << "extra members";
        cJSON_Delete(root);
    }
}

// Each row must return -1, write nothing to text, and either log its check line or log nothing.
TEST(Gnxp2Request, RefusedInputs)
{
    // A valid one-integer body, so the rows that pass &v fail only because of their other
    // arguments.
    NV_RequestVersion v{NV_BODY_VERSION};
    char *text = nullptr;
    // Shared by all rows; the final check in the loop confirms that no refused call ever set text.
    int len = 0;
    // One refused call: the code and arguments to pass, and the log line expected, where nullptr
    // means no line may be logged.
    struct Row
    {
        uint32_t cmd;
        const void *msg;
        char **text;
        int *len;
        const char *line;
    } rows[] = {
        {100104, nullptr, &text, &len, "check [msg == NULL]"},
        {100104, &v, nullptr, &len, "check [msg1 == NULL || msg1len == NULL]"},
        {100104, &v, &text, nullptr, "check [msg1 == NULL || msg1len == NULL]"},
        {100602, &v, &text, &len, nullptr}, // raw body: goes past the serialiser
        {100105, &v, &text, &len, nullptr}, // an answer code
        {0, &v, &text, &len, nullptr},
    };
    // Rows cover a null body, each null output pointer, a code sent as a raw body, an answer code,
    // and code 0.
    for (const Row &r : rows) {
        SCOPED_TRACE(r.cmd);
        // A fresh capture in each row, so the log check in this row sees only this row's call.
        KesLogCapture log;
        // -1 for every row, whichever argument or code is the cause.
        EXPECT_EQ(kes_gnxp2_struct2package(r.cmd, r.msg, r.text, r.len), -1);
        // With an expected line, the capture must contain it; without one, the capture must hold
        // no lines.
        EXPECT_EQ(r.line ? log.contains(r.line) : log.lines().empty(), true);
        // text was nullptr before the loop, so this fails if any row wrote to it.
        EXPECT_EQ(text, nullptr);
    }
}

// Set message rows of its "edge cases" list, at the codec's level.
TEST(Gnxp2Request, SetRecordBodies)
{
    // Serialises a Set record as code 100700 and returns the parsed object, or nullptr when the
    // serialiser refuses; the caller deletes the returned object.
    auto body = [](const NV_RequestSet &set) {
        char *text = nullptr;
        int len = 0;
        // A non-zero result means refusal, which the tests below expect only for an unterminated
        // text.
        if (kes_gnxp2_struct2package(100700, &set, &text, &len) != 0)
            return static_cast<cJSON *>(nullptr);
        cJSON *root = cJSON_ParseWithLength(text, size_t(len));
        std::free(text);
        return root;
    };

    // Value-initialised, so every integer is 0 and every text is empty.
    NV_RequestSet reboot{};
    // Action 188 with nothing else set: the body must still carry all nine members.
    reboot.action = 188;
    cJSON *root = body(reboot);
    ASSERT_NE(root, nullptr);
    // Nine members: action, five integers and three texts.
    EXPECT_EQ(cJSON_GetArraySize(root), 9);
    for (const char *k : {"int_value1", "int_value2", "int_value3", "int_value4", "int_value5"})
        EXPECT_EQ(cJSON_GetObjectItemCaseSensitive(root, k)->valueint, 0) << k;
    for (const char *k : {"string_value1", "string_value2", "string_value3"})
        EXPECT_STREQ(cJSON_GetObjectItemCaseSensitive(root, k)->valuestring, "") << k;
    cJSON_Delete(root);

    NV_RequestSet ipv4{};
    ipv4.action = 28;
    // The text goes out exactly as written, with no parsing or splitting.
    const char *addr = "192.168.100.200/1234"; // 20 characters, sent unchanged
    std::strcpy(ipv4.string_value1, addr);
    // 16 ones followed by 32 zeros, 48 characters in all.
    std::string grid = std::string(16, '1') + std::string(32, '0');
    // Copied with its terminator; string_value3 must hold 49 bytes for this.
    std::strcpy(ipv4.string_value3, grid.c_str()); // a region row text of 48 cells
    root = body(ipv4);
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(cJSON_GetObjectItemCaseSensitive(root, "string_value1")->valuestring, addr);
    EXPECT_EQ(cJSON_GetObjectItemCaseSensitive(root, "string_value3")->valuestring, grid);
    cJSON_Delete(root);

    // A text that fills its field without a terminator would be read into the next field:
    // refused instead of sent.
    NV_RequestSet full{};
    // Only string_value2 is broken; the other members are valid, so the refusal comes from that
    // member alone.
    full.action = 28;
    // Every byte of the member is 'a', so it has no terminator at all.
    std::memset(full.string_value2, 'a', sizeof full.string_value2);
    // Captures from here on, so the refusal's check line is visible.
    KesLogCapture log;
    EXPECT_EQ(body(full), nullptr);
    EXPECT_TRUE(log.contains("check [string_value2 not terminated]"));
    // 63 characters still fit.
    full.string_value2[63] = '\0';
    root = body(full);
    ASSERT_NE(root, nullptr);
    // The whole 63-character text arrives and is not cut short.
    EXPECT_EQ(std::strlen(cJSON_GetObjectItemCaseSensitive(root, "string_value2")->valuestring), 63u);
    cJSON_Delete(root);
}
