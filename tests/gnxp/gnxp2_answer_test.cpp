// Answer and push readers: sizes, defaults, caps, lists, and the refusals.
#include "kes_gnxp2_protocol.h"
#include "kes_log_capture.h"
#include "nv_codec.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using velkor::test::KesLogCapture;

namespace {

// Answer and push codes with their structure sizes, as the code table lists them.
const std::vector<std::pair<uint32_t, int>> kAnswers = {
    {100001, 68}, {100003, 4}, {100101, 708}, {100103, 4}, {100105, 4}, {100401, 4}, {100403, 5644},
    {100405, 4}, {100601, 4}, {100604, 4}, {100701, 16}, {100801, 172}, {100806, 4}, {101001, 4},
    {101003, 3432}, {101005, 4}, {101007, 2764}, {101008, 84}, {101010, 780}, {101012, 648},
    {101014, 1480}, {101016, 1492}, {101018, 13260}, {101020, 10504}, {101022, 920}, {101024, 2184},
    {101026, 42644}, {101028, 3340}, {101030, 840}, {101032, 4}, {101034, 40}, {101036, 13608},
    {101038, 8}, {101040, 272}, {101041, 792}, {101043, 2312}, {102001, 4}, {102003, 40},
    {103001, 4}, {103003, 6556}};

// The body goes in as an exact-size copy without a terminator, as it lies in a receive ring.
int convert(uint32_t cmd, const std::string &json, void *out, int *len)
{
    // The copy has exactly the text's bytes and no terminator, so the reader has to stop at the
    // given length rather than at a zero byte.
    std::vector<char> body(json.begin(), json.end());
    // An empty vector's data() may be null, and a null body is refused ("check [msg == NULL]" in
    // RefusedCalls), so a zero-length body passes a literal instead.
    return kes_gnxp2_package2struct(cmd, body.empty() ? "" : body.data(), int(body.size()), out, len);
}

// Reads json as answer cmd into a heap T. It expects success and the full structure size back in
// len, and returns the structure even when those checks fail.
template <class T>
std::unique_ptr<T> readAs(uint32_t cmd, const std::string &json, unsigned char fill = 0x5A)
{
    auto out = std::make_unique<T>();
    // Every byte is set to fill first, so fields the reader leaves alone still show the pattern;
    // with the default 0x5A an untouched int reads as kFill.
    std::memset(static_cast<void *>(out.get()), fill, sizeof(T));
    int len = int(sizeof(T));
    // Only the first 80 characters of the body go into a failure message, because some bodies run
    // to tens of kilobytes.
    EXPECT_EQ(convert(cmd, json, out.get(), &len), 0) << json.substr(0, 80);
    // The reader writes the structure's size back through len, and here it was offered exactly
    // that size.
    EXPECT_EQ(len, int(sizeof(T)));
    return out;
}

// Joins n copies of element with commas and no brackets: repeat("1", 3) gives "1,1,1", and n of 0
// gives an empty string.
std::string repeat(const std::string &element, int n)
{
    std::string s;
    for (int i = 0; i < n; i++)
        s += (i ? "," : "") + element;
    return s;
}

// fmt must take a single int. Each index from 0 to n-1 is formatted into 256 bytes (longer results
// are cut) and the results are comma-joined, so numbered("\"id%d\"", 2) gives "id0","id1" in
// quotes.
std::string numbered(const char *fmt, int n)
{
    std::string s;
    char buf[256];
    for (int i = 0; i < n; i++) {
        std::snprintf(buf, sizeof buf, fmt, i);
        s += (i ? "," : "") + std::string(buf);
    }
    return s;
}

const int kFill = 0x5A5A5A5A; // an int whose bytes are all the fill byte

} // namespace

// The generated answer table must list the same codes and sizes as kAnswers, in the same order,
// because entries are compared index by index.
TEST(Gnxp2Answer, CodeTableMatchesStructures)
{
    ASSERT_EQ(nv_answer_count, kAnswers.size());
    for (size_t i = 0; i < kAnswers.size(); i++) {
        EXPECT_EQ(nv_answers[i].cmd, kAnswers[i].first);
        EXPECT_EQ(int(nv_answers[i].layout->size), kAnswers[i].second) << kAnswers[i].first;
    }
    // A strictly rising order also rules out duplicate request codes.
    ASSERT_EQ(nv_request_count, 39u);
    for (size_t i = 1; i < nv_request_count; i++)
        EXPECT_LT(nv_requests[i - 1].cmd, nv_requests[i].cmd); // lookups bisect
}

TEST(Gnxp2Answer, FieldTablesCoverEveryByteOnce)
{
    // Fields of every table, nested entries included, follow each other without a gap and
    // end at the structure's end: a missing or misplaced field shows here.
    std::function<void(const nv_layout *)> check = [&](const nv_layout *l) {
        SCOPED_TRACE(l->name);
        // at is where the next field must start, so the first field has to sit at offset 0.
        uint32_t at = 0;
        for (uint32_t i = 0; i < l->nfields; i++) {
            const nv_field &f = l->fields[i];
            EXPECT_EQ(f.offset, at) << f.key;
            // A field ends at offset plus width times count: for example, 64 entries of width 40
            // starting at 8 end at 2568.
            at = f.offset + f.width * f.count;
            // The element layout of an object array must be exactly one element wide, and it is
            // checked recursively through the same lambda.
            if (f.kind == NV_K_OBJS) {
                ASSERT_NE(f.elem, nullptr);
                EXPECT_EQ(f.elem->size, f.width);
                check(f.elem);
            }
        }
        EXPECT_EQ(at, l->size);
    };
    for (size_t i = 0; i < nv_answer_count; i++)
        check(nv_answers[i].layout);
    for (size_t i = 0; i < nv_request_count; i++)
        check(nv_requests[i].layout);
}

TEST(Gnxp2Answer, EveryCodeDefaultsAndRefusals)
{
    // Four cases for every answer code: an empty object's defaults, a buffer one byte short,
    // broken JSON, and JSON that is not an object.
    for (auto [cmd, size] : kAnswers) {
        SCOPED_TRACE(cmd);
        // One byte more than the structure is offered, with 0x5A as a sentinel at index size; the
        // reader takes the larger buffer but reports only the structure's size.
        std::vector<unsigned char> out(size_t(size) + 1, 0x5A);
        // A missing "result" reads 1001 (the push 101008 has no result: its type reads 0).
        int len = size + 1;
        ASSERT_EQ(convert(cmd, "{}", out.data(), &len), 0);
        EXPECT_EQ(len, size);
        int first;
        // memcpy reads the leading int without assuming the byte buffer is aligned for int.
        std::memcpy(&first, out.data(), 4);
        EXPECT_EQ(first, cmd == 101008 ? 0 : 1001);
        EXPECT_EQ(out[size_t(size)], 0x5A); // nothing past the structure

        // A buffer one byte short: refused, named, nothing written.
        std::vector<unsigned char> shortBuf(size_t(size) - 1, 0xEE);
        len = size - 1;
        {
            // The capture is scoped to this block, so it holds only the lines from the
            // short-buffer call.
            KesLogCapture log;
            EXPECT_EQ(convert(cmd, "{\"result\":1000}", shortBuf.data(), &len), -1);
            // For code 100003 (size 4) the line must contain "out_len[3] struct_len[4]", that is,
            // the offered size and then the needed size.
            EXPECT_TRUE(log.contains("out_len[" + std::to_string(size - 1) + "] struct_len[" +
                                     std::to_string(size) + "]"));
            EXPECT_TRUE(log.contains(std::string("sizeof(") + nv_find_answer(cmd)->layout->name + ")"));
        }
        // On refusal len keeps the offered value instead of being set to the structure size.
        EXPECT_EQ(len, size - 1);
        for (unsigned char b : shortBuf)
            ASSERT_EQ(b, 0xEE);

        // Not JSON: fails with the parser's line on standard output.
        len = size;
        // The parser prints its error to standard output, not to the log, so gtest captures stdout
        // around the call.
        testing::internal::CaptureStdout();
        EXPECT_EQ(convert(cmd, "{\"result\":", out.data(), &len), -1);
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find("]Error: ["), std::string::npos) << printed;
        EXPECT_EQ(len, size);

        // Valid JSON that is no object is no answer either.
        EXPECT_EQ(convert(cmd, "[1000]", out.data(), &len), -1);
    }
}

// Each row must return -1. Null pointers and a negative length log their check, while request and
// media codes are refused without a log line.
TEST(Gnxp2Answer, RefusedCalls)
{
    NV_ResponseAuth auth{};
    int len = sizeof auth;
    struct Row
    {
        const char *name;
        uint32_t cmd;
        const char *body;
        void *out;
        int *len;
        // The text is matched as a substring of a captured line.
        const char *line; // nullptr: nothing logged
    } rows[] = {
        {"null body", 100003, nullptr, &auth, &len, "check [msg == NULL]"},
        {"null out", 100003, "{}", nullptr, &len, "check [out_msg == NULL || out_msglen == NULL]"},
        {"null length", 100003, "{}", &auth, nullptr, "check [out_msg == NULL || out_msglen == NULL]"},
        {"request code", 100603, "{}", &auth, &len, nullptr},
        {"media code", 100602, "{}", &auth, &len, nullptr},
        {"negative body length", 100003, "{}", &auth, &len, "check [json == NULL || json_len < 0]"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // A fresh capture for each row keeps one row's lines out of the next row's check.
        KesLogCapture log;
        // Rows other than the negative-length one pass 2, the length of "{}".
        int bodyLen = std::strcmp(r.name, "negative body length") == 0 ? -1 : 2;
        EXPECT_EQ(kes_gnxp2_package2struct(r.cmd, r.body, bodyLen, r.out, r.len), -1);
        // With no line expected, the capture must stay completely empty.
        EXPECT_EQ(r.line ? log.contains(r.line) : log.lines().empty(), true);
    }
}

// Unlike kes_gnxp2_package2struct, which accepts a larger buffer, the per-structure reader needs
// the exact size and refuses a null output.
TEST(Gnxp2Answer, DirectReaderNeedsExactLength)
{
    NV_ResponseLogin login;
    KesLogCapture log;
    EXPECT_EQ(NV_ResponseLogin_json2stru("{}", 2, &login, sizeof login + 1), -1);
    EXPECT_EQ(NV_ResponseLogin_json2stru("{}", 2, nullptr, sizeof login), -1);
    // Exactly one line per refusal above, both logged under the reader's own name.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].func, "NV_ResponseLogin_json2stru");
    // sizeof login is 708, so the offered 709 is printed first and the expected 708 after it.
    EXPECT_NE(log.lines()[0].text.find("len[709 708] buf["), std::string::npos);
    EXPECT_NE(log.lines()[0].text.find("] mismatch"), std::string::npos);
    // The exact size with an empty object succeeds.
    EXPECT_EQ(NV_ResponseLogin_json2stru("{}", 2, &login, sizeof login), 0);
}

TEST(Gnxp2Answer, BodyIsParsedWithinItsLength)
{
    // The JSON text ends where the body ends, with or without a terminator counted in it.
    NV_ResponseSet set;
    int len = sizeof set;
    std::string text = "{\"result\":1000,\"int_value1\":5}";
    // The length counts the terminator as well (31 bytes for 30 characters), and the reader still
    // accepts the body.
    ASSERT_EQ(kes_gnxp2_package2struct(100701, text.c_str(), int(text.size()) + 1, &set, &len), 0);
    EXPECT_EQ(set.int_value1, 5);
    // Cut inside the text: not a complete JSON object.
    testing::internal::CaptureStdout();
    // The first 20 bytes are {"result":1000,"int_ which stops inside a key, so parsing fails.
    EXPECT_EQ(kes_gnxp2_package2struct(100701, text.c_str(), 20, &set, &len), -1);
    // The parser's error line is captured only to keep it off the test output.
    testing::internal::GetCapturedStdout();
}

TEST(Gnxp2Answer, NumbersAndTexts)
{
    // Integers are the number with its fraction cut off, held to the int range; a member of
    // another type reads as missing.
    auto set = readAs<NV_ResponseSet>(100701, R"({"result":1000.9,"int_value1":3000000000.7,"int_value2":-5.9,"int_value3":"7"})");
    // 1000.9 loses its fraction and becomes 1000.
    EXPECT_EQ(set->result, 1000);
    // 3000000000.7 is above the int range, so it is held at INT_MAX rather than wrapping.
    EXPECT_EQ(set->int_value1, INT_MAX);
    // The fraction is cut toward zero, so -5.9 becomes -5 and not -6.
    EXPECT_EQ(set->int_value2, -5);
    // The string "7" counts as missing, so the field takes its default of -1.
    EXPECT_EQ(set->int_value3, -1);
    auto noce = readAs<NV_ResponseNoce>(100001, R"({"result":1000,"noce":"a\u0000b"})");
    // The escaped zero character ends the copied text, so only "a" is left.
    EXPECT_STREQ(noce->noce, "a");
}

// One row per "edge cases worth testing" bullet of the message families that concerns the
// codec. The structure is filled with 0x5A first, so "untouched" shows as 0x5A5A5A5A.
TEST(Gnxp2Answer, EdgeCases)
{
    // Both names are longer than the 63 characters a 64-byte text field keeps.
    const std::string name70(70, 'n'), name80(80, 'f');
    struct Row
    {
        const char *name;
        std::function<void()> run;
    } rows[] = {
        {"record search with 3 files leaves entries 3..63", [] {
             // Three file entries are written; ntotal and nfiles are copied as given.
             auto r = readAs<NV_ResponseSearchRec>(100403, R"({"result":1000,"ntotal":9,"nfiles":3,"files":[)" +
                                                                 numbered(R"({"chan":%d,"stream":1,"szRecordName":"f","startTime":1,"endTime":2,"nLen":3,"fileType":4})", 3) + "]}");
             EXPECT_EQ(r->nfiles, 3);
             EXPECT_EQ(r->ntotal, 9);
             EXPECT_EQ(r->files[2].chan, 2);
             EXPECT_STREQ(r->files[2].szRecordName, "f");
             // Entries 3 to 63 keep the fill, so only entries present in the array are touched.
             for (int i = 3; i < 64; i++)
                 ASSERT_EQ(r->files[i].chan, kFill) << i;
         }},
        {"70-character nonce keeps 63", [&] {
             // The 70-character nonce is cut to its first 63 characters.
             auto r = readAs<NV_ResponseNoce>(100001, R"({"result":1000,"noce":")" + name70 + "\"}");
             EXPECT_EQ(std::string(r->noce), name70.substr(0, 63));
         }},
        {"login without license, numeric serial", [] {
             // "serial" arrives as a number and not as text, so it reads as missing and stays
             // empty, like the absent license.
             auto r = readAs<NV_ResponseLogin>(100101, R"({"result":1000,"hard_ver":"M1","serial":12345,"video_in":4,"mac":"aa:bb","platform_id":7})");
             EXPECT_EQ(r->result, 1000);
             EXPECT_STREQ(r->license, "");
             EXPECT_STREQ(r->serial, "");
             EXPECT_STREQ(r->hard_ver, "M1");
             EXPECT_STREQ(r->mac, "aa:bb");
             EXPECT_EQ(r->video_in, 4);
             EXPECT_EQ(r->platform_id, 7);
             EXPECT_EQ(r->support_4k, 0);
             EXPECT_STREQ(r->soft_ver, "");
         }},
        {"nfiles 2 with 3 files writes three", [] {
             // The number of array elements decides how many entries are written, not nfiles:
             // three are written even though nfiles says 2.
             auto r = readAs<NV_ResponseSearchRec>(100403, R"({"result":1000,"nfiles":2,"files":[)" + numbered(R"({"chan":%d})", 3) + "]}");
             EXPECT_EQ(r->nfiles, 2);
             EXPECT_EQ(r->files[2].chan, 2);
             EXPECT_EQ(r->files[3].chan, kFill);
         }},
        {"file entry without fileType", [] {
             // With no result or ntotal, a file entry's numbers default to -1, its name is empty,
             // and ntotal is 0.
             auto r = readAs<NV_ResponseSearchRec>(100403, R"({"files":[{"chan":1}]})");
             EXPECT_EQ(r->files[0].fileType, -1);
             EXPECT_EQ(r->files[0].nLen, -1);
             EXPECT_STREQ(r->files[0].szRecordName, "");
             EXPECT_EQ(r->ntotal, 0);
         }},
        {"70 files: 64 read", [] {
             // nfiles keeps 70 even though only 64 slots exist and entry 63 is the last one read.
             auto r = readAs<NV_ResponseSearchRec>(100403, R"({"nfiles":70,"files":[)" + numbered(R"({"chan":%d})", 70) + "]}");
             EXPECT_EQ(r->nfiles, 70);
             EXPECT_EQ(r->files[63].chan, 63);
         }},
        {"80-character file name keeps 63", [&] {
             // The same 63-character cut applies to text inside array entries.
             auto r = readAs<NV_ResponseSearchRec>(100403, R"({"files":[{"szRecordName":")" + name80 + "\"}]}");
             EXPECT_EQ(std::string(r->files[0].szRecordName), name80.substr(0, 63));
         }},
        {"Set answer with only result", [] {
             // Each integer value missing from a Set answer defaults to -1.
             auto r = readAs<NV_ResponseSet>(100701, R"({"result":1000})");
             EXPECT_EQ(r->int_value1, -1);
             EXPECT_EQ(r->int_value2, -1);
             EXPECT_EQ(r->int_value3, -1);
         }},
        {"page with 40 channels reads 32", [] {
             // 40 channels against 32 slots, so entry 31 is the last one written; stream and
             // page_idx default to -1, and connect defaults to 0.
             auto r = readAs<NV_ResponsePagePreview>(101003, R"({"result":1000,"nchans":40,"chan":[)" + numbered(R"({"chan":%d,"name":"c"})", 40) + "]}");
             EXPECT_EQ(r->nchans, 40);
             EXPECT_EQ(r->chan[31].chan, 31);
             EXPECT_EQ(r->chan[31].stream, -1);
             EXPECT_EQ(r->chan[31].connect, 0);
             EXPECT_EQ(r->page_idx, -1);
             EXPECT_EQ(r->win[0].chan, kFill); // no "win": untouched
         }},
        {"window without vwidth and bmic", [] {
             // Window defaults vary by field: vwidth and day_night_cap are 0, while bmic and
             // bMotionDect are -1.
             auto r = readAs<NV_ResponsePagePreview>(101003, R"({"win":[{"chan":1}]})");
             EXPECT_EQ(r->win[0].vwidth, 0);
             EXPECT_EQ(r->win[0].bmic, -1);
             EXPECT_EQ(r->win[0].day_night_cap, 0);
             EXPECT_EQ(r->win[0].bMotionDect, -1);
         }},
        {"page without chan still reads windows", [] {
             // Each list is read on its own, so without "chan" the windows are still filled in.
             auto r = readAs<NV_ResponsePagePreview>(101003, R"({"nwins":1,"win":[{"chan":5,"vwidth":1920}]})");
             EXPECT_EQ(r->chan[0].chan, kFill);
             EXPECT_EQ(r->win[0].chan, 5);
             EXPECT_EQ(r->win[0].vwidth, 1920);
         }},
        {"wifi without channel is 6", [] {
             // A missing channel defaults to 6, not to 0 or -1.
             auto r = readAs<NV_ResponseWIFI>(101040, R"({"result":1000,"wlan0_ssid":"home"})");
             EXPECT_EQ(r->wlan0_channel, 6);
             EXPECT_EQ(r->wlan0_better, 0);
             EXPECT_STREQ(r->wlan0_ssid, "home");
             EXPECT_STREQ(r->wlan0_pass, "");
         }},
        {"week_day [1,0,1] repeats its last element", [] {
             // A short array fills the remaining slots with its last element: [1,0,1] becomes
             // 1,0,1,1,1,1,1, and a missing array gives all zeros.
             auto r = readAs<NV_ResponseResetinfo>(101034, R"({"week_day":[1,0,1]})");
             const int want[7] = {1, 0, 1, 1, 1, 1, 1};
             for (int i = 0; i < 7; i++)
                 EXPECT_EQ(r->week_day[i], want[i]) << i;
             auto none = readAs<NV_ResponseResetinfo>(101034, R"({"result":1000})");
             for (int i = 0; i < 7; i++)
                 EXPECT_EQ(none->week_day[i], 0) << i;
         }},
        {"dns0 inside a card is not read", [] {
             // dns0 is read only at the top level; the copy inside the card is ignored, and with
             // one card netCard[1] keeps the fill.
             auto r = readAs<NV_ResponseNetCard>(101022, R"({"ncards":1,"netCard":[{"dhcp":1,"ip":"10.0.0.2","dns0":"8.8.8.8"}],"dns1":"1.1.1.1"})");
             EXPECT_STREQ(r->dns0, "");
             EXPECT_STREQ(r->dns1, "1.1.1.1");
             EXPECT_STREQ(r->netCard[0].ip, "10.0.0.2");
             EXPECT_STREQ(r->netCard[0].gw, "");
             EXPECT_EQ(r->netCard[1].dhcp, kFill);
         }},
        {"disk without path is unkown", [] {
             // The default path is the text "unkown", spelled exactly that way.
             auto r = readAs<NV_ResponseStorage>(101014, R"({"nparts":1,"part":[{"partno":2}]})");
             EXPECT_STREQ(r->part[0].path, "unkown");
             EXPECT_EQ(r->part[0].totalsize, -1);
             EXPECT_EQ(r->part[0].partno, 2);
         }},
        {"20 disks: 16 read", [] {
             // 20 disks against 16 slots: entry 15 is the last one read, and nparts keeps 20.
             auto r = readAs<NV_ResponseStorageSet>(101016, R"({"nparts":20,"part":[)" + numbered(R"({"uniqueID":%d,"path":"/d"})", 20) + "]}");
             EXPECT_EQ(r->nparts, 20);
             EXPECT_EQ(r->part[15].uniqueID, 15);
             EXPECT_STREQ(r->part[15].path, "/d");
         }},
        {"empty motion entry takes every default", [] {
             // The two encode maxima default to 1 and nn_person_max to 0 when they are missing at
             // the top level.
             auto r = readAs<NV_ResponseMotionDect>(101026, R"({"motions":[{}]})");
             const NV_MotionChan &c = r->motions[0];
             EXPECT_EQ(r->main_encode_max, 1);
             EXPECT_EQ(r->sub_encode_max, 1);
             EXPECT_EQ(r->nn_person_max, 0);
             struct { const char *name; int got, want; } fields[] = {
                 {"chan", c.chan, -1}, {"md_level", c.md_level, 0}, {"start_hour", c.start_hour, 0},
                 {"start_mins", c.start_mins, 0}, {"end_hour", c.end_hour, 23}, {"end_mins", c.end_mins, 59},
                 {"btrigAPP", c.btrigAPP, -1}, {"btrigRec", c.btrigRec, -1},
                 {"human_fliter_support", c.human_fliter_support, 0}, {"human_fliter", c.human_fliter, 0},
                 {"main_bitrate", c.main_bitrate, 1024}, {"sub_bitrate", c.sub_bitrate, 512},
                 {"main_encode", c.main_encode, 1}, {"sub_encode", c.sub_encode, 1},
                 {"nn_person_enable", c.nn_person_enable, 0}, {"nn_person_score", c.nn_person_score, 50},
                 {"nn_person_start_hour", c.nn_person_start_hour, 0}, {"nn_person_start_mins", c.nn_person_start_mins, 0},
                 {"nn_person_end_hour", c.nn_person_end_hour, 24}, {"nn_person_end_mins", c.nn_person_end_mins, 0},
                 {"nn_person_trigapp", c.nn_person_trigapp, 0}, {"nn_person_trigrec", c.nn_person_trigrec, 0},
                 {"nn_person_draw", c.nn_person_draw, 0}, {"light_type", c.light_type, 0},
                 {"light_whiteled_support", c.light_whiteled_support, 0}, {"db_dect_support", c.db_dect_support, 0},
                 {"db_dect_level", c.db_dect_level, 0}, {"db_dect_start_hour", c.db_dect_start_hour, 0},
                 {"db_dect_start_mins", c.db_dect_start_mins, 0}, {"db_dect_end_hour", c.db_dect_end_hour, 23},
                 {"db_dect_end_mins", c.db_dect_end_mins, 59}, {"db_dect_btrigAPP", c.db_dect_btrigAPP, -1},
                 {"db_dect_btrigRec", c.db_dect_btrigRec, -1}, {"sound_light_alarm_support", c.sound_light_alarm_support, 0},
                 {"sound_light_alarm_enable", c.sound_light_alarm_enable, 0}, {"sound_light_alarm_type", c.sound_light_alarm_type, 0},
                 {"sound_light_alarm_volum", c.sound_light_alarm_volum, 100}, {"video_encode_cap", c.video_encode_cap, 0},
                 {"main_resolution", c.main_resolution, 0}, {"sub_resolution", c.sub_resolution, 0}};
             // Each default is checked by name so that a failure says which field is wrong.
             for (auto &f : fields)
                 EXPECT_EQ(f.got, f.want) << f.name;
             // A missing md_region sets all 256 cells to 1.
             for (int i = 0; i < 256; i++)
                 ASSERT_EQ(c.md_region[i], 1) << i;
         }},
        {"md_region of 144 ending in 0", [] {
             // 143 ones and then a 0: the last element, 0, repeats from index 143 to 255.
             auto r = readAs<NV_ResponseMotionDect>(101026, R"({"motions":[{"md_region":[)" + repeat("1", 143) + ",0]}]}");
             EXPECT_EQ(r->motions[0].md_region[142], 1);
             for (int i = 143; i < 256; i++)
                 ASSERT_EQ(r->motions[0].md_region[i], 0) << i;
         }},
        {"40 motions: 36 read", [] {
             // 40 motions against 36 slots, so entry 35 is the last one read.
             auto r = readAs<NV_ResponseMotionDect>(101026, R"({"nnums":40,"motions":[)" + numbered(R"({"chan":%d})", 40) + "]}");
             EXPECT_EQ(r->nnums, 40);
             EXPECT_EQ(r->motions[35].chan, 35);
         }},
        {"channel without model and bconnect", [] {
             // A missing model becomes "unkown" and a missing bconnect becomes -1; the online list
             // has the same text default and a port of -1.
             auto r = readAs<NV_ResponseIPCList>(101018, R"({"ndevs":1,"ipclist":[{"chan":0,"ip":"10.0.0.9"}]})");
             EXPECT_STREQ(r->ipclist[0].model, "unkown");
             EXPECT_STREQ(r->ipclist[0].ip, "10.0.0.9");
             EXPECT_EQ(r->ipclist[0].bconnect, -1);
             EXPECT_STREQ(r->ui_tavel_name, "");
             auto online = readAs<NV_ResponseOnlineIPC>(101020, R"({"ipclist":[{}]})");
             EXPECT_STREQ(online->ipclist[0].manufacturer, "unkown");
             EXPECT_EQ(online->ipclist[0].port, -1);
         }},
        {"playchan [1,2,0] and missing sysconfig", [] {
             // With [1,2,0] the last element 0 fills indices 2 to 15, and a missing sysconfig sets
             // all four to -1.
             auto r = readAs<NV_ResponseUserinfo>(101028, R"({"numuser":1,"users":[{"name":"u","playchan":[1,2,0]}]})");
             EXPECT_EQ(r->users[0].playchan[0], 1);
             EXPECT_EQ(r->users[0].playchan[1], 2);
             for (int i = 2; i < 16; i++)
                 EXPECT_EQ(r->users[0].playchan[i], 0) << i;
             for (int i = 0; i < 4; i++)
                 EXPECT_EQ(r->users[0].sysconfig[i], -1) << i;
             EXPECT_STREQ(r->users[0].group, "unknow");
         }},
        {"unknown versus unknow", [] {
             // Some fields default to "unknown" and others to "unknow", so each spelling is pinned
             // to its field.
             auto log = readAs<NV_ResponseSyslog>(101036, R"({"items":1,"syslogs":[{"id":4}]})");
             EXPECT_STREQ(log->syslogs[0].logDes, "unknown");
             EXPECT_EQ(log->syslogs[0].mType, 0);
             auto users = readAs<NV_ResponseUserinfo>(101028, R"({"users":[{}]})");
             EXPECT_STREQ(users->users[0].name, "unknow");
             // An empty playchan array gives -1 in every slot, index 15 included.
             auto groups = readAs<NV_ResponseGroupinfo>(101030, R"({"groups":[{"playchan":[]}]})");
             EXPECT_STREQ(groups->groups[0].desc, "unknow");
             EXPECT_EQ(groups->groups[0].playchan[15], -1);
             auto ap = readAs<NV_ResponseScanWifi>(101043, R"({"ap_info":[{}]})");
             EXPECT_STREQ(ap->ap_info[0].ssid, "unkown");
         }},
        {"push without type", [] {
             // This push has no result; a missing type reads 0 and a missing text is empty.
             auto r = readAs<NV_ResponseUploadMsg>(101008, R"({"int_chan":2,"int_value1":1})");
             EXPECT_EQ(r->type, 0);
             EXPECT_EQ(r->int_chan, 2);
             EXPECT_STREQ(r->str_value1, "");
         }},
        {"detection push with 3 objects", [] {
             // nnums keeps 5 although there are 3 objects; a missing score is -1 and entry 3 keeps
             // the fill.
             auto r = readAs<NV_ResponseIntelligenceDect>(101041, R"({"nnums":5,"nnResult":[)" + numbered(R"({"cx":%d,"label":1})", 3) + "]}");
             EXPECT_EQ(r->nnums, 5);
             EXPECT_EQ(r->nnResult[2].cx, 2);
             EXPECT_EQ(r->nnResult[2].score, -1);
             EXPECT_EQ(r->nnResult[3].cx, kFill);
         }},
        {"GB28181 without server_port, video ids [A,B]", [] {
             // server_port defaults to 5060; ["A","B"] repeats "B" through slot 31, and an empty
             // or missing text list leaves every slot empty.
             auto r = readAs<NV_ResponseGb28181Get>(103003, R"({"result":1000,"video_in_id":["A","B"],"alarm_in_id":[]})");
             EXPECT_EQ(r->server_port, 5060);
             EXPECT_STREQ(r->video_in_id[0], "A");
             for (int i = 1; i < 32; i++)
                 EXPECT_STREQ(r->video_in_id[i], "B") << i;
             for (int i = 0; i < 32; i++) {
                 EXPECT_STREQ(r->alarm_in_id[i], "") << i;
                 EXPECT_STREQ(r->audio_out_id[i], "") << i;
             }
             EXPECT_EQ(r->expires, 0);
         }},
        {"text list elements cut to 63, list of 40 keeps 32", [&] {
             // 40 elements go into 32 slots: slot 0 holds the cut 70-character name, and slot 31
             // holds the 31st numbered id, "id30".
             std::string ids = "\"" + name70 + "\"," + numbered("\"id%d\"", 39);
             auto r = readAs<NV_ResponseGb28181Get>(103003, R"({"audio_out_id":[)" + ids + "]}");
             EXPECT_EQ(std::string(r->audio_out_id[0]), name70.substr(0, 63));
             EXPECT_STREQ(r->audio_out_id[31], "id30");
         }},
        {"non-object array elements are skipped", [] {
             // Entries keep their array position: null and 7 leave slots 0 and 2 with the fill,
             // and only slot 1 is read.
             auto r = readAs<NV_ResponseWinRec>(101010, R"({"files":[null,{"startTime":5},7]})");
             EXPECT_EQ(r->files[0].startTime, kFill);
             EXPECT_EQ(r->files[1].startTime, 5);
             EXPECT_EQ(r->files[1].fileType, -1);
             EXPECT_EQ(r->files[2].startTime, kFill);
         }},
        {"open log and download defaults", [] {
             // A missing loghandler is -1.
             auto open = readAs<NV_ResponseOpenLog>(101038, "{}");
             EXPECT_EQ(open->loghandler, -1);
             auto dl = readAs<NV_ResponseDownload>(101012, R"({"task":[{"taskId":3}]})");
             EXPECT_EQ(dl->task[0].taskerror, -1);
             EXPECT_EQ(dl->ntask, 0);
             auto play = readAs<NV_ResponsePagePlay>(101007, R"({"chan":[{}],"win":[{"day":4}]})");
             EXPECT_EQ(play->chan[0].chan, -1);
             EXPECT_STREQ(play->chan[0].name, "");
             EXPECT_EQ(play->win[0].day, 4);
             EXPECT_EQ(play->win[0].speed, -1);
             // devname holds 127 characters, so the 140-character name is cut to that.
             auto topo = readAs<NV_ResponseNetTopology>(101024, R"({"netnode":[{"devname":")" + std::string(140, 'd') + "\"}]})");
             EXPECT_EQ(std::strlen(topo->netnode[0].devname), 127u);
             EXPECT_EQ(topo->netnode[0].superidx, -1);
         }},
    };
    // Each row runs under its own trace, so a failure names the case.
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        r.run();
    }
}
