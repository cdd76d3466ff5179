// The receive side over a handle without a connection: bytes are fed as the transport would
// offer them, and what was consumed, delivered and refused is checked.
#include "gnxp2_test_util.h"
#include "kes_gnxp2_client_internal.h"
#include "kes_log_capture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace gnxp2test;
using velkor::test::KesLogCapture;

namespace {

struct Media
{
    std::string payload;
    int type;
    gnxp_stream_info_t info;
    void *user;
};

struct Pushed
{
    uint32_t cmd;
    int len;
};

struct Sink
{
    std::vector<Media> media;
    std::vector<Pushed> pushes;
};

// Copies the payload into a std::string so each recorded frame keeps its own bytes instead of a
// pointer into the receive buffer.
void onMedia(void *, const char *p, int len, int type, gnxp_stream_info_t info, void *user)
{
    static_cast<Sink *>(user)->media.push_back({std::string(p, size_t(len)), type, info, user});
}
void onPush(void *, uint32_t cmd, const void *, int len, void *user)
{
    static_cast<Sink *>(user)->pushes.push_back({cmd, len});
}
// The disconnect callback does nothing here, because the handle is only fed bytes and never
// connects.
void onGone(void *, void *) {}

// Builds one media packet: a 48-byte data head, then the payload. Offsets 0 and 4 come back as
// head0 and head1, 8 is the frame type, 12 the seconds and 16 the value that becomes msec. The
// MediaFrames test expects msec 123 from the 123456 written here. Offset 20 is the sequence and
// 24–25 a little-endian 16-bit stream type. Offset 28 carries width and height for video, or a
// single value for other frames.
Bytes frame(char type, int16_t streamType, uint32_t word28, const std::string &payload,
            uint32_t seq = 0)
{
    Bytes head(48, 0);
    ref_put_le32(&head[0], 7);
    ref_put_le32(&head[4], 9);
    ref_put_le32(&head[8], uint32_t(uint8_t(type)));
    ref_put_le32(&head[12], 1700000000u);
    ref_put_le32(&head[16], 123456u);
    ref_put_le32(&head[20], seq);
    head[24] = uint8_t(uint16_t(streamType) & 0xff);
    head[25] = uint8_t(uint16_t(streamType) >> 8);
    ref_put_le32(&head[28], word28);
    // The 48-byte head is passed as the message length and the payload as the data length, so the
    // receiver finds the head before the payload.
    Bytes p = header(NV_CMD_MEDIA, 1, 48, uint32_t(payload.size()));
    p.insert(p.end(), head.begin(), head.end());
    p.insert(p.end(), payload.begin(), payload.end());
    return p;
}

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes &b : parts)
        out.insert(out.end(), b.begin(), b.end());
    return out;
}

class Dispatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Media user data is null at creation and set on the next line, because onMedia casts
        // whatever user pointer it receives to a Sink.
        handle = static_cast<kes_gnxp2_client_common_t *>(
            kes_gnxp2_client_create(onGone, onMedia, nullptr));
        ASSERT_NE(handle, nullptr);
        handle->media_user_data = &sink;
        kes_gnxp2_client_set_async_msg(handle, onPush, &sink);
    }
    // Destroy succeeds with 0 because this handle was never logged in or connected.
    void TearDown() override { EXPECT_EQ(kes_gnxp2_client_destory(handle), 0); }
    int feed(const Bytes &b)
    {
        return kes_gnxp2_client_test_feed(handle, reinterpret_cast<const char *>(b.data()),
                                          int(b.size()));
    }
    KesLogCapture log;
    Sink sink;
    kes_gnxp2_client_common_t *handle = nullptr;
};

TEST_F(Dispatch, EachPacketIsSortedByItsOwnAsyncFlag)
{
    // Arms a wait for request 100700, whose answer code is one higher (100701), as the "cmd !=
    // client->m_reqid + 1" check in the next test shows.
    kes_gnxp2_client_test_expect(handle, 100700);
    // A push (async flag 1) and the answer (async flag 0) in a single read. Each packet must be
    // routed by its own flag, not by the first packet's.
    Bytes both = cat({packet(101008, 1, R"({"type":8,"int_chan":2,"int_value1":1})"),
                      packet(100701, 0, R"({"result":1000,"int_value1":5})")});
    EXPECT_EQ(feed(both), int(both.size()));
    ASSERT_EQ(sink.pushes.size(), 1u);
    EXPECT_EQ(sink.pushes[0].cmd, 101008u);
    // The push reaches the callback already converted from its JSON text into an
    // NV_ResponseUploadMsg, so len is that struct's size.
    EXPECT_EQ(sink.pushes[0].len, int(sizeof(NV_ResponseUploadMsg)));
    // ev_flag set to 1 marks the waiting request as completed. m_lmsg and m_prsp hold the length
    // and contents of the converted answer.
    EXPECT_EQ(handle->ev_flag, 1);
    EXPECT_EQ(handle->m_lmsg, int(sizeof(NV_ResponseSet)));
    EXPECT_EQ(reinterpret_cast<NV_ResponseSet *>(handle->m_prsp)->int_value1, 5);
}

// A late answer to another request must not complete the waiting one: dropped, wait goes on.
TEST_F(Dispatch, AnswerWithAnotherCodeIsDroppedAndTheRightOneStillTaken)
{
    kes_gnxp2_client_test_expect(handle, 100700);
    feed(packet(100801, 0, R"({"result":1000})"));
    EXPECT_EQ(handle->ev_flag, 0);
    EXPECT_TRUE(log.contains("check [cmd != client->m_reqid + 1]"));
    EXPECT_TRUE(log.contains("mm_reqid[100700] msg_cmd[100801]"));
    feed(packet(100701, 0, R"({"result":1004})"));
    EXPECT_EQ(handle->ev_flag, 1);
    EXPECT_EQ(reinterpret_cast<NV_ResponseSet *>(handle->m_prsp)->result, 1004);
}

TEST_F(Dispatch, AnswerWithoutAWaitingRequestIsRefused)
{
    // No request is armed, so m_reqid still holds (uint32_t)-1, which the log prints as
    // 4294967295.
    feed(packet(100103, 0, R"({"result":1000})"));
    EXPECT_EQ(handle->ev_flag, 0);
    EXPECT_TRUE(log.contains(
        "check [client->m_reqid == (uint32_t)-1 || msg_len > client->m_lrsp]"));
    EXPECT_TRUE(log.contains("m_reqid[4294967295] m_lrsp[51200] msg_len[4]"));
}

TEST_F(Dispatch, WhatIsConsumed)
{
    const Bytes push = packet(101008, 1, R"({"type":3})");
    const Bytes noise = {'x', 'y'};
    struct Row
    {
        const char *name;
        Bytes in;
        int consumed;
        size_t pushes;
    } rows[] = {
        {"two stray bytes go with the packet", cat({noise, push}), int(push.size() + 2), 1},
        {"47 bytes without a start code stay", Bytes(47, 'z'), 0, 0},
        {"an incomplete packet stays", Bytes(push.begin(), push.end() - 1), 0, 0},
        {"a bad check sum costs 48 bytes",
         cat({[] { Bytes h = header(101008, 1, 0, 0); h[12] ^= 1; return h; }(), push}),
         int(push.size() + 48), 1},
        {"an overflowing header is skipped",
         cat({header(101008, 1, 0xFFFFFFF0u, 0x20u), push}), int(push.size() + 48), 1},
    };
    for (const Row &row : rows) {
        // The pushes are cleared for each row so the count checked is only that row's.
        sink.pushes.clear();
        EXPECT_EQ(feed(row.in), row.consumed) << row.name;
        EXPECT_EQ(sink.pushes.size(), row.pushes) << row.name;
    }
}

TEST_F(Dispatch, MediaFrames)
{
    // A 40-byte body is shorter than NV_DataHead, so the frame is refused and never reaches
    // onMedia.
    feed(packet(NV_CMD_MEDIA, 1, std::string(40, 'a')));
    EXPECT_TRUE(log.contains("check [len < sizeof(struct NV_DataHead)]"));
    EXPECT_TRUE(sink.media.empty());

    // For the 'I' frame, word 28 packs width 1920 in its low 16 bits and height 1080 in its high
    // 16 bits. A 'P' frame before any 'I' has no size to carry.
    feed(cat({frame('P', 1, 0, "p0", 1), frame('I', 2, 1920u | 1080u << 16, "key", 2),
              frame('P', 2, 0, "p1", 3), frame('A', 256, 8000, "au", 4),
              frame('X', 258, 16000, "xx", 5), frame('Z', 1, 77, "zz", 6),
              frame('P', -2, 0, "neg", 7)}));
    ASSERT_EQ(sink.media.size(), 7u);
    const Media &p0 = sink.media[0];
    EXPECT_EQ(p0.payload, "p0");
    EXPECT_EQ(p0.info.u.video.width, 0); // no key frame yet
    EXPECT_EQ(p0.info.u.video.height, 0);
    EXPECT_EQ(p0.info.head0, 7);
    EXPECT_EQ(p0.info.head1, 9);
    EXPECT_EQ(p0.info.msec, 123u);
    EXPECT_EQ(p0.info.sec, 1700000000u);
    EXPECT_EQ(p0.info.seq, 1u);
    EXPECT_EQ(p0.user, &sink);
    EXPECT_EQ(sink.media[1].info.frame_type, 'I');
    EXPECT_EQ(sink.media[1].type, 2);
    EXPECT_EQ(sink.media[1].info.u.video.width, 1920);
    EXPECT_EQ(sink.media[2].info.u.video.height, 1080); // 'P' keeps the key frame's size
    EXPECT_EQ(sink.media[3].info.u.value, 8000);
    EXPECT_EQ(sink.media[3].type, 256);
    EXPECT_EQ(sink.media[4].info.u.value, 16000);
    // A frame type other than the ones handled gets value 0 and is logged with its type letter
    // instead.
    EXPECT_EQ(sink.media[5].info.u.value, 0);
    EXPECT_TRUE(log.contains("frame:Z"));
    // -2 is written as the 16-bit value 0xFFFE, and the receiver reads it back signed.
    EXPECT_EQ(sink.media[6].type, -2); // the 16-bit type widened with its sign
}

TEST_F(Dispatch, KeepaliveAnswerIsOnlyTimeStamped)
{
    EXPECT_EQ(kes_gnxp2_client_test_keepalive_ms(handle), 0);
    // The keepalive answer only refreshes the last-keepalive time, which starts at 0. It is not
    // forwarded to the push callback.
    feed(packet(100105, 1, R"({"result":1000})"));
    EXPECT_GT(kes_gnxp2_client_test_keepalive_ms(handle), 0);
    EXPECT_TRUE(sink.pushes.empty());
}

TEST(DispatchSub, PushOnAPreviewSubHandleIsDropped)
{
    Sink sink;
    // A preview sub-handle consumes every byte of a push, as the following check shows, but never
    // delivers the push to its callback.
    kes_gnxp2_client_common_t *preview = client_create("view_0_1", TS_preview, 1, onGone, nullptr);
    ASSERT_NE(preview, nullptr);
    kes_gnxp2_client_set_async_msg(preview, onPush, &sink);
    Bytes push = packet(101008, 1, R"({"type":8})");
    EXPECT_EQ(kes_gnxp2_client_test_feed(preview, reinterpret_cast<const char *>(push.data()),
                                         int(push.size())),
              int(push.size()));
    EXPECT_TRUE(sink.pushes.empty());
    EXPECT_EQ(client_destory(preview), 0);
}

} // namespace

namespace {

// An answer in a read that was handed over before the request was armed (a doubled answer
// of the request before) is refused; the next read's answer is taken.
TEST_F(Dispatch, AnswerReadBeforeTheRequestWasSentIsNotItsAnswer)
{
    kes_gnxp2_client_test_expect(handle, 100700);
    // With armed_reads one past the current read count, the next fed read counts as one handed
    // over before the request was armed. Its answer is refused, and the read after it is accepted.
    handle->armed_reads = handle->reads + 1; // armed while the next read was being handed over
    feed(packet(100701, 0, R"({"result":1000})"));
    EXPECT_EQ(handle->ev_flag, 0);
    EXPECT_TRUE(log.contains("check [read <= client->armed_reads]"));
    feed(packet(100701, 0, R"({"result":1004})"));
    EXPECT_EQ(handle->ev_flag, 1);
    EXPECT_EQ(reinterpret_cast<NV_ResponseSet *>(handle->m_prsp)->result, 1004);
}

} // namespace
