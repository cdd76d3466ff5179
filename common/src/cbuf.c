/*
 * Keeps a lock-free byte ring for one producer and one consumer in four layouts chosen at
 * creation. write_pos and read_pos index a storage of size bytes, and one byte always stays free
 * so that equal positions mean empty, giving a capacity of size - 1. The copying calls and the
 * zero-copy views with their forward calls move the same two positions, the producer only
 * write_pos and the consumer only read_pos. Type 1 is the exception: it keeps read_pos at 0 and
 * consumes by moving data down and lowering write_pos. The storage follows the header in one
 * allocation, except for type 3, whose storage comes from mmap_buf_create.
 */
#include "cbuf.h"

#include <stdatomic.h>
#include <stdlib.h>
#include <string.h>

#include "mmap.h"

/* Indices stay within 32-bit signed arithmetic, so a ring is below 2 GiB. */
#define CBUF_MAX_SIZE 0x7FFFFFFCu

struct cbuf {
    uint64_t size;
    /* The producer moves write_pos and the consumer read_pos; release/acquire on them orders the
     * bytes each side copies, which is all the synchronisation one producer and one consumer need. */
    _Atomic int write_pos;
    _Atomic int read_pos;
    uint32_t type;
    char *data;
    mmap_buf_t mapping; /* type 3 */
    char *linear_buf;   /* type 2 */
    uint64_t linear_size;
    char name[64];
};

static inline int load_w(const cbuf_t *c)
{
    /* The cast only drops const for the atomic load, which writes nothing. */
    return atomic_load_explicit(&((cbuf_t *)c)->write_pos, memory_order_acquire);
}

static inline int load_r(const cbuf_t *c)
{
    return atomic_load_explicit(&((cbuf_t *)c)->read_pos, memory_order_acquire);
}

static inline void store_w(cbuf_t *c, int v)
{
    atomic_store_explicit(&c->write_pos, v, memory_order_release);
}

static inline void store_r(cbuf_t *c, int v)
{
    atomic_store_explicit(&c->read_pos, v, memory_order_release);
}

static inline int count_of(int64_t w, int64_t r, int64_t size)
{
    /* Adding size keeps the value non-negative before the modulo; with size 16, w 3 and r 10 this
       gives (3+16-10)%16 = 9 queued bytes. */
    return (int)((w + size - r) % size);
}

static inline int space_of(int64_t w, int64_t r, int64_t size)
{
    /* The minus one keeps a byte free; with size 16, w 3 and r 10 there are 6 free bytes, and an
       empty ring (w == r) has 15. */
    return (int)((r + size - w - 1) % size);
}

static inline int min_int(int a, int b)
{
    return a < b ? a : b;
}

cbuf_t *cbuf_new(const char *name, uint64_t size, int type)
{
    if (size == 0 || size % 4 != 0 || size > CBUF_MAX_SIZE)
        return NULL;
    if (type < CBUF_TYPE_RING || type > CBUF_TYPE_MMAP)
        type = CBUF_TYPE_RING;
    /* Three quarters of size, rounded up to a multiple of 4: 1048576 gives 786432, and 20 gives
       16. */
    uint64_t linear_size = (size * 3 / 4 + 3) / 4 * 4;

    size_t extra = 0;
    /* Type 2 needs the ring and its linear copy area after the header, type 3 needs no inline
       storage, and the others need size bytes. */
    if (type == CBUF_TYPE_RING_LINEAR_READ)
        extra = (size_t)(size + linear_size);
    else if (type != CBUF_TYPE_MMAP)
        extra = (size_t)size;
    cbuf_t *c = calloc(1, sizeof(cbuf_t) + extra);
    if (!c)
        return NULL;

    c->type = (uint32_t)type;
    c->size = size;
    c->linear_size = linear_size;
    if (name) {
        /* calloc zeroed name, so copying at most 63 bytes keeps it terminated; longer names are
           cut. */
        strncpy(c->name, name, sizeof c->name - 1);
    }
    atomic_init(&c->write_pos, 0);
    atomic_init(&c->read_pos, 0);

    if (type == CBUF_TYPE_MMAP) {
        if (mmap_buf_create(&c->mapping, c->name, size) != 0) {
            free(c);
            return NULL;
        }
        c->data = c->mapping.addr;
    } else {
        c->data = (char *)(c + 1);
        if (type == CBUF_TYPE_RING_LINEAR_READ)
            c->linear_buf = c->data + size;
    }
    return c;
}

int cbuf_free(cbuf_t *c)
{
    if (!c)
        return 0;
    if (c->type == CBUF_TYPE_MMAP)
        mmap_buf_free(&c->mapping);
    free(c);
    return 0;
}

int cbuf_count(const cbuf_t *c)
{
    return c ? count_of(load_w(c), load_r(c), (int64_t)c->size) : 0;
}

int cbuf_space(const cbuf_t *c)
{
    return c ? space_of(load_w(c), load_r(c), (int64_t)c->size) : 0;
}

int cbuf_size(const cbuf_t *c)
{
    return c ? (int)c->size : 0;
}

int cbuf_usage(const cbuf_t *c)
{
    if (!c || c->size < 2)
        return 0;
    /* The percentage is taken against the capacity size - 1, so a full ring reads 100; with size
       16 and 7 bytes queued it reads 46. */
    return (int)((int64_t)cbuf_count(c) * 100 / (int64_t)(c->size - 1));
}

int cbuf_count2end(const cbuf_t *c)
{
    if (!c)
        return 0;
    int r = load_r(c);
    /* Readable bytes before the storage end: with size 16, r 14 and w 4 the count is 6 but only 2
       lie before the wrap. */
    return min_int((int)c->size - r, count_of(load_w(c), r, (int64_t)c->size));
}

int cbuf_space2end(const cbuf_t *c)
{
    if (!c)
        return 0;
    int w = load_w(c);
    return min_int((int)c->size - w, space_of(w, load_r(c), (int64_t)c->size));
}

int cbuf_write(cbuf_t *c, const void *src, int len)
{
    if (!c || !src || len <= 0 || cbuf_space(c) < len)
        return 0;
    const char *from = src;
    int w = load_w(c);
    /* A write that crosses the end is split, with the rest copied to the storage start. */
    int first = min_int(len, (int)c->size - w);
    memcpy(c->data + w, from, (size_t)first);
    if (first < len)
        memcpy(c->data, from + first, (size_t)(len - first));
    /* The position is stored only after both copies, so the release lets the consumer see the
       bytes before the new position; 64-bit arithmetic avoids overflow near the maximum size. */
    store_w(c, (int)(((int64_t)w + len) % (int64_t)c->size));
    return len;
}

/* Type 1: drop the first n bytes by moving the rest down to the storage start. */
static void linear_consume(cbuf_t *c, int n)
{
    /* For type 1, read_pos stays 0, so write_pos equals the byte count. */
    int count = load_w(c);
    memmove(c->data, c->data + n, (size_t)(count - n));
    store_w(c, count - n);
}

int cbuf_read(cbuf_t *c, void *dst, int len)
{
    if (!c || !dst || len <= 0)
        return 0;
    char *to = dst;
    /* Unlike a write, a read is partial: it returns up to len bytes. */
    int n = min_int(len, cbuf_count(c));
    if (n == 0)
        return 0;
    if (c->type == CBUF_TYPE_LINEAR) {
        memcpy(to, c->data, (size_t)n);
        linear_consume(c, n);
        return n;
    }
    int r = load_r(c);
    int first = min_int(n, (int)c->size - r);
    memcpy(to, c->data + r, (size_t)first);
    if (first < n)
        memcpy(to + first, c->data, (size_t)(n - first));
    store_r(c, (int)(((int64_t)r + n) % (int64_t)c->size));
    return n;
}

int cbuf_read_point(cbuf_t *c, char **out)
{
    if (!c || !out)
        return 0;
    int r = load_r(c);
    if (c->type == CBUF_TYPE_MMAP) {
        *out = c->data + r;
        return cbuf_count(c);
    }
    if (c->type == CBUF_TYPE_RING_LINEAR_READ) {
        /* At most linear_size bytes are copied in order; with size 16, linear_size 12, r 14 and 6
           queued, 2 bytes come from offsets 14 and 15 and 4 from the start. */
        int want = min_int(cbuf_count(c), (int)c->linear_size);
        int first = min_int(want, (int)c->size - r);
        memcpy(c->linear_buf, c->data + r, (size_t)first);
        if (first < want)
            memcpy(c->linear_buf + first, c->data, (size_t)(want - first));
        *out = c->linear_buf;
        return want;
    }
    *out = c->data + r;
    /* Other types offer only the bytes up to the storage end; type 1 has r at 0, so that is the
       whole count. */
    return cbuf_count2end(c);
}

int cbuf_write_point(cbuf_t *c, char **out)
{
    if (!c || !out)
        return 0;
    *out = c->data + load_w(c);
    return c->type == CBUF_TYPE_MMAP ? cbuf_space(c) : cbuf_space2end(c);
}

int cbuf_read_forward(cbuf_t *c, int n)
{
    if (!c || n <= 0)
        return -1;
    /* Either all n bytes are consumed or none: -1 marks bad arguments and 0 too few queued bytes. */
    if (cbuf_count(c) < n)
        return 0;
    if (c->type == CBUF_TYPE_LINEAR)
        linear_consume(c, n);
    else
        store_r(c, (int)(((int64_t)load_r(c) + n) % (int64_t)c->size));
    return n;
}

int cbuf_write_forward(cbuf_t *c, int n)
{
    if (!c || n <= 0 || cbuf_space(c) < n)
        return 0;
    store_w(c, (int)(((int64_t)load_w(c) + n) % (int64_t)c->size));
    return n;
}

cbuf_t *cbuf_resize(cbuf_t *c, uint64_t size)
{
    if (!c)
        return NULL;
    cbuf_t *fresh = cbuf_new(c->name, size, (int)c->type);
    if (!fresh)
        return c;
    /* Move nothing unless everything fits: a smaller ring must not drop queued bytes. */
    if (cbuf_space(fresh) < cbuf_count(c)) {
        cbuf_free(fresh);
        return c;
    }
    int run;
    /* At most two runs, before and after the wrap, are copied; each forward empties the old ring
       by that run. */
    while ((run = cbuf_count2end(c)) > 0) {
        cbuf_write(fresh, c->data + load_r(c), run);
        cbuf_read_forward(c, run);
    }
    /* The old ring is left empty but not freed. */
    return fresh;
}
