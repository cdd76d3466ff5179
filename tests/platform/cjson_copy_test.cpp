// Bounded member copies over cJSON.
#include "cjson_copy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using Json = std::unique_ptr<cJSON, void (*)(cJSON *)>;

// Each row copies one member into a buffer filled with '#': with type 4 a string member is copied
// and cut to size-1 bytes plus the NUL, and any miss (absent member or other type) gives the
// default, cut the same way, so size 3 turns "long default" into "lo"; a null default gives an
// empty string.
TEST(CJsonCopy, CopyCharTable)
{
    Json j(cJSON_Parse(R"({"name":"camera","num":5,"empty":""})"), cJSON_Delete);
    struct Case
    {
        const char *member;
        int type, size;
        const char *def, *expected;
    } cases[] = {
        {"name", 4, 16, "d", "camera"},
        {"name", 4, 4, "d", "cam"},   // size-1 bytes and the NUL
        {"name", 4, 1, "d", ""},
        {"missing", 4, 16, "d", "d"},
        {"num", 4, 16, "d", "d"},     // other type: the default
        {"name", 3, 16, "d", "d"},
        {"empty", 4, 16, "d", ""},
        {"missing", 4, 3, "long default", "lo"},
        {"missing", 4, 16, nullptr, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.member) + "/" + std::to_string(c.size));
        char buf[32];
        std::memset(buf, '#', sizeof buf);
        cJSON_CopyChar(j.get(), c.member, c.type, buf, c.size, c.def);
        EXPECT_STREQ(buf, c.expected);
        EXPECT_EQ(buf[c.size], '#'); // nothing written past the size
    }
    cJSON_CopyChar(nullptr, "name", 4, nullptr, 0, "d"); // no buffer: nothing happens
}

// With type 3 a number member is stored, while a string member, an absent one or type 4 stores the
// default -1; 1e30 is clamped to 2147483647, and a null object still writes the default.
TEST(CJsonCopy, CopyIntTable)
{
    Json j(cJSON_Parse(R"({"n":42,"neg":-7,"s":"12","big":1e30})"), cJSON_Delete);
    struct Case
    {
        const char *member;
        int type, expected;
    } cases[] = {{"n", 3, 42}, {"neg", 3, -7}, {"s", 3, -1}, {"missing", 3, -1}, {"n", 4, -1},
                 {"big", 3, 2147483647}};
    for (const Case &c : cases) {
        int out = 0;
        cJSON_CopyInt(j.get(), c.member, c.type, &out, -1);
        EXPECT_EQ(out, c.expected) << c.member;
    }
    int out = 3;
    cJSON_CopyInt(nullptr, "n", 3, &out, 9);
    EXPECT_EQ(out, 9);
}

} // namespace
