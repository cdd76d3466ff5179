/*
 * Unit tests of the cbuf rings. The parameterized suite runs the shared rules over every type:
 * capacity, all-or-nothing writes, forward limits, wrapped data and resize. The plain tests cover
 * bad sizes, null rings and usage. Others cover the separate layouts of the linear, linear-read
 * and mapped types, mapped rings that share one name, planted /tmp links, a producer and consumer
 * on two threads, and random scripts run through cbuf_model. advance puts both indices near the
 * storage end, so the writes that follow straddle it.
 */
#include "cbuf.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "cbuf_model.h"

namespace {

using Ring = std::unique_ptr<cbuf_t, int (*)(cbuf_t *)>;

Ring makeRing(uint64_t size, int type, const char *name = "test")
{
    return Ring(cbuf_new(name, size, type), &cbuf_free);
}

std::string pattern(int n, int start = 0)
{
    // Letters cycle from the start offset: pattern(3, 25) is "zab".
    std::string s;
    for (int i = 0; i < n; i++)
        s.push_back((char)('a' + (start + i) % 26));
    return s;
}

std::string readAll(cbuf_t *ring)
{
    std::string out(cbuf_count(ring), '\0');
    // Trims the string to what cbuf_read actually returned.
    out.resize(cbuf_read(ring, out.data(), (int)out.size()));
    return out;
}

// Moves both indices to pos without leaving data behind.
void advance(cbuf_t *ring, int pos)
{
    // Writes then discards pos bytes; ASSERT_* only return from this void helper, so the callers
    // go on after a failure here.
    std::string fill = pattern(pos);
    ASSERT_EQ(cbuf_write(ring, fill.data(), pos), pos);
    ASSERT_EQ(cbuf_read_forward(ring, pos), pos);
}

int page() { return cbuf_model::pageSize(); }

// Every type; 7 is out of range and must behave as a plain ring.
class AnyType : public ::testing::TestWithParam<int>
{
protected:
    int type() const { return GetParam(); }
    // Mapped rings must be whole pages, so their smallest size is a page; the other types use 8
    // bytes (capacity 7).
    int smallSize() const { return type() == CBUF_TYPE_MMAP ? page() : 8; }
};

INSTANTIATE_TEST_SUITE_P(Types, AnyType, ::testing::Values(0, 1, 2, 3, 7));

TEST_P(AnyType, HoldsOneByteLessThanItsSize)
{
    int size = smallSize();
    Ring ring = makeRing(size, type());
    ASSERT_TRUE(ring);
    std::string data = pattern(size - 1);
    EXPECT_EQ(cbuf_write(ring.get(), data.data(), size - 1), size - 1);
    EXPECT_EQ(cbuf_space(ring.get()), 0);
    EXPECT_EQ(cbuf_usage(ring.get()), 100);
    // Once the ring is full, a single extra byte is refused.
    EXPECT_EQ(cbuf_write(ring.get(), "x", 1), 0);
    EXPECT_EQ(readAll(ring.get()), data);
}

TEST_P(AnyType, WriteBeyondTheFreeSpaceWritesNothing)
{
    Ring ring = makeRing(smallSize(), type());
    ASSERT_EQ(cbuf_write(ring.get(), "abc", 3), 3);
    int space = cbuf_space(ring.get());
    std::string big = pattern(space + 1);
    EXPECT_EQ(cbuf_write(ring.get(), big.data(), space + 1), 0);
    EXPECT_EQ(cbuf_write(ring.get(), big.data(), 0), 0);
    EXPECT_EQ(cbuf_write(ring.get(), big.data(), -1), 0);
    // Too many bytes, zero, a negative length and a null source all write nothing.
    EXPECT_EQ(cbuf_write(ring.get(), nullptr, 1), 0);
    EXPECT_EQ(readAll(ring.get()), "abc");
}

TEST_P(AnyType, ReadForwardRefusesNothingAndTooMuch)
{
    Ring ring = makeRing(smallSize(), type());
    ASSERT_EQ(cbuf_write(ring.get(), "abcd", 4), 4);
    EXPECT_EQ(cbuf_read_forward(ring.get(), 0), -1);
    EXPECT_EQ(cbuf_read_forward(ring.get(), -3), -1);
    EXPECT_EQ(cbuf_read_forward(ring.get(), 5), 0);
    EXPECT_EQ(cbuf_write_forward(ring.get(), 0), 0);
    EXPECT_EQ(cbuf_write_forward(ring.get(), cbuf_space(ring.get()) + 1), 0);
    EXPECT_EQ(cbuf_read_forward(ring.get(), 1), 1);
    EXPECT_EQ(readAll(ring.get()), "bcd");
}

// Writes and reads that straddle the end of storage come back in order (type 1 never wraps:
// it moves its data down instead).
TEST_P(AnyType, StraddlingDataReadsBackInOrder)
{
    int size = smallSize();
    Ring ring = makeRing(size, type());
    // For size 8 the indices sit at 5, so the 6 bytes that follow fill 5 to 7 and then 0 to 2.
    advance(ring.get(), size - 3);
    std::string data = pattern(size - 2, 5);
    ASSERT_EQ(cbuf_write(ring.get(), data.data(), (int)data.size()), (int)data.size());
    EXPECT_EQ(readAll(ring.get()), data);
    EXPECT_EQ(cbuf_count(ring.get()), 0);
}

TEST_P(AnyType, ResizeKeepsUnreadBytesWhenTheyFit)
{
    int size = 2 * smallSize();
    int bigger = type() == CBUF_TYPE_MMAP ? 4 * page() : 64;
    struct Case { int newSize; bool keeps; };
    // Growing and keeping the size both carry the data over. At half the size (capacity size / 2 -
    // 1), the size / 2 + 1 queued bytes do not fit.
    const Case cases[] = {{bigger, true}, {size, true}, {size / 2, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.newSize);
        Ring ring = makeRing(size, type());
        // For size 16 the indices sit at 14, so 2 of the 9 bytes go before the end and 7 after it.
        advance(ring.get(), size - 2); // the unread bytes wrap around the end
        std::string data = pattern(size / 2 + 1);
        ASSERT_EQ(cbuf_write(ring.get(), data.data(), (int)data.size()), (int)data.size());
        cbuf_t *fresh = cbuf_resize(ring.get(), (uint64_t)c.newSize);
        if (!c.keeps) {
            // Too small for what is queued: nothing moves, nothing is lost.
            EXPECT_EQ(fresh, ring.get());
            EXPECT_EQ(readAll(ring.get()), data);
            continue;
        }
        Ring owned(fresh, &cbuf_free);
        ASSERT_NE(fresh, ring.get());
        EXPECT_EQ(cbuf_size(fresh), c.newSize);
        // A successful resize drains the old ring, which stays owned by the caller.
        EXPECT_EQ(cbuf_count(ring.get()), 0);
        EXPECT_EQ(readAll(fresh), data);
    }
}

TEST(Cbuf, NewRefusesBadSizes)
{
    struct Case { uint64_t size; int type; };
    // Every listed size and type pair must be refused, while a 4-byte plain ring is still built.
    const Case cases[] = {
        {0, 0}, {6, 0}, {6, 1}, {0x80000000ull, 0}, {1ull << 40, 1},
        {(uint64_t)page() + 4, CBUF_TYPE_MMAP}, {196608 + 1024, CBUF_TYPE_MMAP},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(cbuf_new("bad", c.size, c.type), nullptr);
    }
    EXPECT_TRUE(makeRing(4, 0));
}

TEST(Cbuf, NullRingResults)
{
    // The view points at itself as a marker, so the check can tell whether a null ring wrote
    // through it.
    char *view = reinterpret_cast<char *>(&view);
    char *const untouched = view;
    char buf[4];
    EXPECT_EQ(cbuf_free(nullptr), 0);
    EXPECT_EQ(cbuf_resize(nullptr, 64), nullptr);
    EXPECT_EQ(cbuf_write(nullptr, "a", 1), 0);
    EXPECT_EQ(cbuf_read(nullptr, buf, 1), 0);
    EXPECT_EQ(cbuf_count(nullptr), 0);
    EXPECT_EQ(cbuf_space(nullptr), 0);
    EXPECT_EQ(cbuf_size(nullptr), 0);
    EXPECT_EQ(cbuf_usage(nullptr), 0);
    EXPECT_EQ(cbuf_count2end(nullptr), 0);
    EXPECT_EQ(cbuf_space2end(nullptr), 0);
    EXPECT_EQ(cbuf_read_point(nullptr, &view), 0);
    EXPECT_EQ(cbuf_write_point(nullptr, &view), 0);
    EXPECT_EQ(view, untouched);
    // On a null ring read_forward reports -1, but write_forward reports 0.
    EXPECT_EQ(cbuf_read_forward(nullptr, 1), -1);
    EXPECT_EQ(cbuf_write_forward(nullptr, 1), 0);
}

TEST(Cbuf, UsageIsPercentOfCapacityRoundedDown)
{
    for (int type : {0, 1, 2}) {
        // A 104-byte ring holds 103; 51 bytes gives 5100 / 103 = 49, and 51 + 52 = 103 bytes gives
        // 100.
        Ring ring = makeRing(104, type);
        std::string data = pattern(103);
        ASSERT_EQ(cbuf_write(ring.get(), data.data(), 51), 51);
        EXPECT_EQ(cbuf_usage(ring.get()), 49); // 5100 / 103
        ASSERT_EQ(cbuf_write(ring.get(), data.data(), 52), 52);
        EXPECT_EQ(cbuf_usage(ring.get()), 100);
    }
}

TEST(Cbuf, LinearTypeMovesTheRestDown)
{
    Ring ring = makeRing(16, CBUF_TYPE_LINEAR);
    ASSERT_EQ(cbuf_write(ring.get(), "0123456789", 10), 10);
    char *start = nullptr;
    // Keeps the storage start, so the test can check that the data stays there after reads.
    ASSERT_EQ(cbuf_read_point(ring.get(), &start), 10);
    char out[4];
    ASSERT_EQ(cbuf_read(ring.get(), out, 4), 4);
    char *view = nullptr;
    EXPECT_EQ(cbuf_read_point(ring.get(), &view), 6);
    EXPECT_EQ(view, start);
    EXPECT_EQ(std::string(view, 6), "456789");
    char *wpos = nullptr;
    // The six remaining bytes sit at the start, so writing begins at offset 6 with 16 - 1 - 6 = 9
    // free.
    EXPECT_EQ(cbuf_write_point(ring.get(), &wpos), 9); // size - 1 - write_pos
    EXPECT_EQ(wpos - start, 6);
    EXPECT_EQ(cbuf_read_forward(ring.get(), 2), 2);
    EXPECT_EQ(cbuf_read_point(ring.get(), &view), 4);
    EXPECT_EQ(std::string(view, 4), "6789");
}

TEST(Cbuf, LinearReadTypeCopiesAcrossTheWrapUpToItsArea)
{
    Ring ring = makeRing(16, CBUF_TYPE_RING_LINEAR_READ);
    // Indices at 12, then 14 bytes: 4 lie before the end and 10 wrap to the start. The view still
    // gives 12 of them in one piece.
    advance(ring.get(), 12);
    std::string data = pattern(14);
    ASSERT_EQ(cbuf_write(ring.get(), data.data(), 14), 14);
    EXPECT_EQ(cbuf_count2end(ring.get()), 4);
    char *view = nullptr;
    ASSERT_EQ(cbuf_read_point(ring.get(), &view), 12); // linear_size of a 16-byte ring
    EXPECT_EQ(std::string(view, 12), data.substr(0, 12));
    ASSERT_EQ(cbuf_read_forward(ring.get(), 12), 12);
    ASSERT_EQ(cbuf_read_point(ring.get(), &view), 2);
    EXPECT_EQ(std::string(view, 2), data.substr(12));
}

TEST(Cbuf, MappedTypeOffersWholeSpansAcrossTheWrap)
{
    int size = page();
    Ring ring = makeRing(size, CBUF_TYPE_MMAP);
    // Indices at size - 100, then 1000 bytes: 100 before the end and 900 after it.
    advance(ring.get(), size - 100);
    std::string data = pattern(1000);
    ASSERT_EQ(cbuf_write(ring.get(), data.data(), 1000), 1000);
    EXPECT_EQ(cbuf_count2end(ring.get()), 100);
    char *view = nullptr;
    // The read view covers all 1000 bytes in one piece, because the storage is mapped twice in a
    // row.
    ASSERT_EQ(cbuf_read_point(ring.get(), &view), 1000);
    EXPECT_EQ(std::string(view, 1000), data);
    char *wview = nullptr;
    EXPECT_EQ(cbuf_write_point(ring.get(), &wview), size - 1 - 1000);
    // The write position is 900 in the first mapping, and view + 1000 is size + 900, the same byte
    // in the second mapping.
    EXPECT_EQ(wview + size, view + 1000); // the same bytes, seen through the second mapping
    // A zero-copy write across the end lands at the storage start too.
    ASSERT_EQ(cbuf_read_forward(ring.get(), 1000), 1000);
    // With the read position at 900, the whole capacity of size - 1 is writable through one view
    // that runs past the end.
    ASSERT_EQ(cbuf_write_point(ring.get(), &wview), size - 1);
    std::string more = pattern(size - 1, 3);
    memcpy(wview, more.data(), more.size());
    ASSERT_EQ(cbuf_write_forward(ring.get(), size - 1), size - 1);
    EXPECT_EQ(readAll(ring.get()), more);
}

// Two live rings of one name (two cameras on the same channel) must not share bytes.
TEST(Cbuf, MappedRingsOfTheSameNameAreIndependent)
{
    Ring a = makeRing(page(), CBUF_TYPE_MMAP, "same.r");
    Ring b = makeRing(page(), CBUF_TYPE_MMAP, "same.r");
    ASSERT_TRUE(a && b);
    // Different bytes in each ring show up if the two share storage.
    ASSERT_EQ(cbuf_write(a.get(), "aaaa", 4), 4);
    ASSERT_EQ(cbuf_write(b.get(), "bbbb", 4), 4);
    EXPECT_EQ(readAll(a.get()), "aaaa");
    EXPECT_EQ(readAll(b.get()), "bbbb");
}

// A link planted at the ring's old /tmp path is neither followed nor touched, and a ring
// leaves nothing in /tmp behind.
TEST(Cbuf, MappedRingIgnoresPlantedLinksAndLeavesNothingInTmp)
{
    namespace fs = std::filesystem;
    // The name that would land on /tmp/<name> is taken by a link to a 4-byte file that holds
    // "keep".
    std::string name = "velkor_cbuf_" + std::to_string(getpid()) + ".r";
    fs::path planted = fs::path("/tmp") / name;
    fs::path victim = fs::temp_directory_path() / ("velkor_victim_" + std::to_string(getpid()));
    { std::ofstream(victim) << "keep"; }
    fs::remove(planted);
    fs::create_symlink(victim, planted);
    {
        Ring ring = makeRing(page(), CBUF_TYPE_MMAP, name.c_str());
        ASSERT_TRUE(ring);
        std::string data = pattern(page() - 1);
        // Fills the ring to capacity, so any write through the link would change the victim's
        // size.
        ASSERT_EQ(cbuf_write(ring.get(), data.data(), (int)data.size()), (int)data.size());
    }
    EXPECT_TRUE(fs::is_symlink(planted));
    EXPECT_EQ(fs::file_size(victim), 4u);
    fs::remove(planted);
    fs::remove(victim);

    // A second name with no link checks that no /tmp file exists during or after the ring's life.
    std::string other = "velkor_cbuf_" + std::to_string(getpid()) + ".clean";
    {
        Ring ring = makeRing(page(), CBUF_TYPE_MMAP, other.c_str());
        ASSERT_TRUE(ring);
        EXPECT_FALSE(fs::exists(fs::path("/tmp") / other));
    }
    EXPECT_FALSE(fs::exists(fs::path("/tmp") / other));
}

// One producer thread and one consumer thread through the zero-copy views, as the pump uses
// the send ring. Bytes arrive whole and in order.
TEST(Cbuf, OneProducerOneConsumerAcrossThreads)
{
    // The linear type is not run here.
    for (int type : {CBUF_TYPE_RING, CBUF_TYPE_RING_LINEAR_READ, CBUF_TYPE_MMAP}) {
        SCOPED_TRACE(type);
        Ring ring = makeRing(4 * page(), type);
        const int total = 1 << 20;
        // A 20-second limit; the late flag stops both loops, so a stall fails the test instead of
        // hanging it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::atomic<bool> late{false};
        std::thread producer([&] {
            std::mt19937 rng(type);
            int sent = 0;
            while (sent < total && !late) {
                char buf[700];
                // Chunks of 1 to 700 bytes, each byte its stream offset modulo 251, so the
                // consumer can check every byte by position alone.
                int n = std::min<int>(total - sent, 1 + rng() % sizeof buf);
                for (int i = 0; i < n; i++)
                    buf[i] = (char)((sent + i) % 251);
                // A write is all or nothing, so a full ring gives 0 and the same chunk is tried
                // again after a yield.
                if (cbuf_write(ring.get(), buf, n) == n)
                    sent += n;
                else
                    std::this_thread::yield();
                late = late || std::chrono::steady_clock::now() > deadline;
            }
        });
        int got = 0;
        bool inOrder = true;
        while (got < total && !late && inOrder) {
            char *view = nullptr;
            int n = cbuf_read_point(ring.get(), &view);
            for (int i = 0; i < n && inOrder; i++)
                inOrder = view[i] == (char)((got + i) % 251);
            if (n > 0) {
                ASSERT_EQ(cbuf_read_forward(ring.get(), n), n);
                got += n;
            } else {
                std::this_thread::yield();
            }
            late = late || std::chrono::steady_clock::now() > deadline;
        }
        // Stops the producer when the consumer ended early, for example on an out-of-order byte,
        // so join returns.
        late = true;
        producer.join();
        EXPECT_TRUE(inOrder);
        EXPECT_EQ(got, total);
    }
}

// Random operation scripts against the plain model, every type (the fuzz target runs the same
// model with arbitrary scripts).
TEST(Cbuf, MatchesTheModelOverRandomScripts)
{
    // A fixed seed makes every run use the same scripts.
    std::mt19937 rng(20260105);
    for (int round = 0; round < 200; round++) {
        std::vector<uint8_t> script(600);
        for (auto &b : script)
            b = (uint8_t)rng();
        // run takes type = first byte % 4, so the rounds cycle through types 0 to 3.
        script[0] = (uint8_t)round; // every type in turn
        std::string failure = cbuf_model::run(script.data(), script.size());
        ASSERT_EQ(failure, "") << "round " << round;
    }
}

} // namespace
