/*
 * Exercises the small C logging and list helpers. The logging tests capture stdout around each
 * pear_log_msg call and compare the exact line that comes out. They cover the level threshold,
 * colour on and off, trimming the file path to its base name, null arguments and the length bound.
 * The list tests walk a circular doubly linked list through inserts and deletes, and check that
 * each call refuses null with -1.
 */
#include "toolWidget/pear_list.h"
#include "toolWidget/pear_log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string logLine(int level, const char *file, int line, const char *text)
{
    testing::internal::CaptureStdout();
    pear_log_msg(level, file, line, "%s", text);
    // C stdio buffers the line; without this flush it may not reach the capture before the capture
    // is read.
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

class PearLog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pear_log_set_level(4);
        pear_log_enable_color(1);
    }
    // The level and colour settings live outside any fixture object, so TearDown reapplies the
    // defaults (threshold 4, colour on) for the next test.
    void TearDown() override { SetUp(); }
};

} // namespace

TEST_F(PearLog, LevelsColoursAndThreshold)
{
    struct Case
    {
        unsigned threshold;
        int level;
        const char *expected; // "" = nothing printed
    };
    // An empty expectation means the line is dropped. The cases pin four rules: levels above the
    // threshold are dropped, the threshold is taken mod 5, and at threshold 4 levels 6 and -1
    // print as verbose while level 5 prints nothing. Each printed line opens with an ANSI colour
    // code and ends with the reset code.
    const Case cases[] = {
        {2, 3, ""},
        {2, 4, ""},
        {2, 0, "\033[31m[PEAR_ERR a.c:7] hi\033[0m"},
        {2, 1, "\033[33m[PEAR_WARN a.c:7] hi\033[0m"},
        {2, 2, "\033[32m[PEAR_INFO a.c:7] hi\033[0m"},
        {4, 3, "\033[0m[PEAR_DEBUG a.c:7] hi\033[0m"},
        {4, 4, "\033[35m[PEAR_VERBOSE a.c:7] hi\033[0m"},
        {4, 5, ""},
        {4, 6, "\033[35m[PEAR_VERBOSE a.c:7] hi\033[0m"},
        {4, -1, "\033[35m[PEAR_VERBOSE a.c:7] hi\033[0m"},
        {3, 6, ""},
        {7, 3, ""},  // 7 mod 5 = 2
        {5, 0, "\033[31m[PEAR_ERR a.c:7] hi\033[0m"},  // 5 mod 5 = 0
        {5, 1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.threshold) + "/" + std::to_string(c.level));
        pear_log_set_level(c.threshold);
        EXPECT_EQ(logLine(c.level, "/src/dir/a.c", 7, "hi"), c.expected);
    }
}

TEST_F(PearLog, PlainWithoutColoursAndBaseNameOnly)
{
    pear_log_enable_color(0);
    EXPECT_EQ(logLine(2, "x/y/z.cpp", 12, "msg 1"), "[PEAR_INFO z.cpp:12] msg 1");
    EXPECT_EQ(logLine(2, "noslash.c", 1, ""), "[PEAR_INFO noslash.c:1] ");
    // A path that ends in a slash leaves an empty base name, not the whole path.
    EXPECT_EQ(logLine(2, "dir/", 1, "m"), "[PEAR_INFO :1] m");
}

TEST_F(PearLog, NullFileOrFormatPrintsNothing)
{
    testing::internal::CaptureStdout();
    pear_log_msg(0, nullptr, 1, "x");
    pear_log_msg(0, "a.c", 1, nullptr);
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(PearLog, LongMessagesAreCutToTheBufferAndStillReset)
{
    const std::string longText(1000, 'x');
    for (int color : {1, 0}) {
        SCOPED_TRACE(color);
        pear_log_enable_color(color);
        const std::string out = logLine(0, "a.c", 7, longText.c_str());
        const std::string reset = color ? "\033[0m" : "";
        // The reset code is four bytes with colour on and empty with colour off. It must still end
        // the line when the text is cut.
        ASSERT_GE(out.size(), reset.size());
        const std::string body = out.substr(0, out.size() - reset.size());
        EXPECT_EQ(out.substr(body.size()), reset);
        EXPECT_LE(body.size(), 400u);
        EXPECT_GE(body.size(), 399u);
        EXPECT_EQ(body.back(), 'x');
    }
    // A file name longer than the buffer still gives a bounded line.
    pear_log_enable_color(1);
    const std::string longFile(600, 'f');
    const std::string out = logLine(0, longFile.c_str(), 1, "m");
    // 404 is the 400-byte bound plus the four-byte reset code.
    EXPECT_LE(out.size(), 404u);
    EXPECT_EQ(out.substr(out.size() - 4), "\033[0m");
}

TEST(PearList, LinksAndUnlinks)
{
    pear_list_t head, a, b, c;
    // The list is circular: an initialised head points at itself both ways. add_next inserts right
    // after its second argument and add_prev right before it, so adding before the head appends at
    // the tail.
    ASSERT_EQ(pear_list_head_init(&head), 0);
    EXPECT_EQ(head.next, &head);
    EXPECT_EQ(head.prev, &head);

    ASSERT_EQ(pear_list_add_next(&a, &head), 0);
    EXPECT_EQ(head.next, &a);
    EXPECT_EQ(head.prev, &a);
    EXPECT_EQ(a.next, &head);
    EXPECT_EQ(a.prev, &head);

    ASSERT_EQ(pear_list_add_next(&b, &a), 0);  // head a b
    ASSERT_EQ(pear_list_add_prev(&c, &head), 0); // head a b c
    pear_list_t *order[] = {&a, &b, &c, &head};
    pear_list_t *p = &head;
    for (pear_list_t *expected : order) {
        EXPECT_EQ(p->next, expected);
        EXPECT_EQ(p->next->prev, p);
        p = p->next;
    }

    // Deletion links the neighbours to each other and leaves the removed node pointing at itself.
    // Deleting a lone head is allowed and returns 0.
    ASSERT_EQ(pear_list_del(&b), 0); // head a c
    EXPECT_EQ(a.next, &c);
    EXPECT_EQ(c.prev, &a);
    EXPECT_EQ(b.next, &b);
    EXPECT_EQ(b.prev, &b);

    pear_list_t alone;
    pear_list_head_init(&alone);
    EXPECT_EQ(pear_list_del(&alone), 0);
    EXPECT_EQ(alone.next, &alone);
    EXPECT_EQ(alone.prev, &alone);
}

TEST(PearList, NullArgumentsAreRefused)
{
    pear_list_t n;
    pear_list_head_init(&n);
    EXPECT_EQ(pear_list_head_init(nullptr), -1);
    EXPECT_EQ(pear_list_add_next(nullptr, &n), -1);
    EXPECT_EQ(pear_list_add_next(&n, nullptr), -1);
    EXPECT_EQ(pear_list_add_prev(nullptr, &n), -1);
    EXPECT_EQ(pear_list_add_prev(&n, nullptr), -1);
    EXPECT_EQ(pear_list_del(nullptr), -1);
    // The refused calls leave the initialised node as it was.
    EXPECT_EQ(n.next, &n);
}
