/*
 * Runs a ring against a plain model, driven by a byte script. The first script byte picks the type
 * and the second picks the size. After that, each operation reads an opcode byte and a 16-bit
 * length word, and some operations read more. Model mirrors the queued bytes in a deque and tracks
 * the read and write positions. After every operation, check compares count, space, size, both
 * to-end lengths, usage and the read view with the model. run stops at the first mismatch and
 * returns its text.
 */
#pragma once
// Drives a ring with an operation script and checks every result against a plain model
// (a deque plus the two indices). Shared by the unit test and the fuzz target.
#include "cbuf.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <unistd.h>
#include <vector>

namespace cbuf_model {

class Script
{
public:
    Script(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}
    bool done() const { return m_pos >= m_size; }
    // Past the end of the data this yields 0 instead of failing, so a script of any length is
    // valid; done() is what ends the loop.
    unsigned byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    // Little-endian, so the value is 0 to 65535.
    unsigned word() { return byte() | (byte() << 8); }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

struct Model
{
    int type = 0;
    int size = 0;
    // Positions in storage; they only matter for count2end and space2end.
    int r = 0, w = 0;
    std::deque<uint8_t> bytes;

    int count() const { return (int)bytes.size(); }
    // One slot always stays free: a ring of size 8 holds at most 7 bytes.
    int space() const { return size - 1 - count(); }
    // Three quarters of the size, rounded up to a multiple of 4: size 16 gives (12 + 3) / 4 * 4 =
    // 12, and size 104 gives (78 + 3) / 4 * 4 = 80.
    int linearSize() const { return (size * 3 / 4 + 3) / 4 * 4; }
    int count2end() const { return std::min(size - r, count()); }
    int space2end() const { return std::min(size - w, space()); }
    void pushed(int n) { w = (w + n) % size; }
    // The linear type moves what is left down to the storage start, so r stays 0 and w equals the
    // remaining count; the other types advance r modulo size.
    void popped(int n)
    {
        bytes.erase(bytes.begin(), bytes.begin() + n);
        if (type == CBUF_TYPE_LINEAR)
            w = count();
        else
            r = (r + n) % size;
    }
};

inline int pageSize() { return (int)sysconf(_SC_PAGESIZE); }

// Mapped rings take one or two whole pages; the other types take a size from the table, so a
// 4-byte ring (capacity 3) is tried too.
inline int pickSize(int type, unsigned b)
{
    if (type == CBUF_TYPE_MMAP)
        return pageSize() * (1 + (int)(b % 2));
    static const int sizes[] = {4, 8, 16, 104, 4096};
    return sizes[b % 5];
}

// Returns from the enclosing lambda with the operation number and the failed condition as text; it
// needs a variable named step in scope.
#define MODEL_EXPECT(cond)                                                                        \
    do {                                                                                          \
        if (!(cond))                                                                              \
            return std::string("op ") + std::to_string(step) + ": " #cond;                        \
    } while (0)

// Empty string when the ring matched the model throughout, else what went wrong.
inline std::string run(const uint8_t *data, size_t len)
{
    Script in(data, len);
    Model m;
    // Only types 0 to 3 are driven here.
    m.type = (int)(in.byte() % 4);
    m.size = pickSize(m.type, in.byte());
    cbuf_t *ring = cbuf_new("model", (uint64_t)m.size, m.type);
    if (!ring)
        return "cbuf_new failed";
    uint8_t next = 0;
    std::vector<uint8_t> buf;
    std::string failure;
    int step = 0;
    auto check = [&]() -> std::string {
        char *view = nullptr;
        MODEL_EXPECT(cbuf_count(ring) == m.count());
        MODEL_EXPECT(cbuf_space(ring) == m.space());
        MODEL_EXPECT(cbuf_size(ring) == m.size);
        MODEL_EXPECT(cbuf_count2end(ring) == m.count2end());
        MODEL_EXPECT(cbuf_space2end(ring) == m.space2end());
        // Usage is floor(count * 100 / capacity); the 64-bit product keeps large page-sized rings
        // from overflowing.
        MODEL_EXPECT(cbuf_usage(ring) == (int)((int64_t)m.count() * 100 / (m.size - 1)));
        int n = cbuf_read_point(ring, &view);
        // A mapped ring shows everything queued in one view, the linear-read type at most its
        // linear area, and the others only up to the end of storage.
        int want = m.type == CBUF_TYPE_MMAP               ? m.count()
                   : m.type == CBUF_TYPE_RING_LINEAR_READ ? std::min(m.count(), m.linearSize())
                                                          : m.count2end();
        MODEL_EXPECT(n == want);
        MODEL_EXPECT(std::equal(view, view + n, m.bytes.begin(),
                                [](char a, uint8_t b) { return (uint8_t)a == b; }));
        return {};
    };
    // At most 4096 operations, and the loop ends at the first failure.
    for (; !in.done() && failure.empty() && step < 4096; step++) {
        unsigned op = in.byte() % 7;
        // For size 8 this is word % 10 - 1, so n ranges over -1 to 8: negative, zero, fitting and
        // overfull lengths all occur.
        int n = (int)(in.word() % (unsigned)(m.size + 2)) - 1; // -1 .. size
        char *view = nullptr;
        switch (op) {
        case 0: { // write
            // Bytes come from a running counter, so consecutive bytes differ and a misplaced or
            // repeated byte shows up in the comparisons.
            buf.resize((size_t)std::max(n, 0));
            for (auto &b : buf)
                b = next++;
            // A write is all or nothing: n must be positive and fit the free space, otherwise 0
            // bytes go in.
            int expect = (n > 0 && n <= m.space()) ? n : 0;
            int got = cbuf_write(ring, buf.data(), n);
            if (got != expect) {
                failure = "cbuf_write " + std::to_string(got) + " != " + std::to_string(expect);
                break;
            }
            if (expect) {
                m.bytes.insert(m.bytes.end(), buf.begin(), buf.end());
                m.pushed(n);
            }
            break;
        }
        case 1: { // read
            int expect = n > 0 ? std::min(n, m.count()) : 0;
            // The buffer has at least one byte, so data() is usable even when n is 0 or -1.
            buf.assign((size_t)std::max(n, 1), 0);
            int got = cbuf_read(ring, buf.data(), n);
            if (got != expect || !std::equal(buf.begin(), buf.begin() + got, m.bytes.begin())) {
                failure = "cbuf_read";
                break;
            }
            if (expect)
                m.popped(expect);
            break;
        }
        case 2: { // read_forward
            // The expected result is -1 for n <= 0, 0 when more is asked than is queued, and
            // otherwise n.
            int expect = n <= 0 ? -1 : (n > m.count() ? 0 : n);
            if (cbuf_read_forward(ring, n) != expect) {
                failure = "cbuf_read_forward";
                break;
            }
            if (expect > 0)
                m.popped(n);
            break;
        }
        case 3: { // zero-copy write of part of the write view
            int vlen = cbuf_write_point(ring, &view);
            // The write view spans all free space on a mapped ring, but only up to the end of
            // storage on the others.
            int want = m.type == CBUF_TYPE_MMAP ? m.space() : m.space2end();
            if (vlen != want) {
                failure = "cbuf_write_point";
                break;
            }
            // Writes between 1 and vlen bytes straight into the view, then commits them with
            // write_forward.
            int k = vlen > 0 ? (int)(in.word() % (unsigned)vlen) + 1 : 0;
            for (int i = 0; i < k; i++) {
                view[i] = (char)next;
                m.bytes.push_back(next++);
            }
            if (k && cbuf_write_forward(ring, k) != k) {
                failure = "cbuf_write_forward";
                break;
            }
            m.pushed(k);
            break;
        }
        case 4: // forward past the free space, or by nothing
            // Moving past the free space and moving by zero must both commit nothing.
            if (cbuf_write_forward(ring, m.space() + 1) != 0 || cbuf_write_forward(ring, 0) != 0)
                failure = "cbuf_write_forward beyond space";
            break;
        case 5: { // resize
            int newSize = pickSize(m.type, in.byte());
            cbuf_t *fresh = cbuf_resize(ring, (uint64_t)newSize);
            // The new ring must be returned exactly when the queued bytes fit its capacity;
            // otherwise the same ring comes back.
            bool fits = newSize - 1 >= m.count();
            if (fits != (fresh != ring)) {
                failure = "cbuf_resize kept or dropped wrongly";
                if (fresh != ring)
                    cbuf_free(fresh);
                break;
            }
            if (fresh != ring) {
                if (cbuf_count(ring) != 0) {
                    failure = "old ring not emptied";
                    cbuf_free(fresh);
                    break;
                }
                cbuf_free(ring);
                ring = fresh;
                m.size = newSize;
                m.r = 0;
                // The fresh ring holds the bytes packed from its storage start.
                m.w = m.count();
            }
            break;
        }
        // Opcode 6 changes nothing; the check that follows takes the read view again, so it must
        // match the one the previous check saw.
        default: // type 2: two read views in a row give the same bytes
            break;
        }
        if (failure.empty())
            failure = check();
    }
    cbuf_free(ring);
    return failure;
}

#undef MODEL_EXPECT

} // namespace cbuf_model
