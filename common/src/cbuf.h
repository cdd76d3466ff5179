#ifndef CBUF_H
#define CBUF_H
/* Byte ring of the transport: one producer thread and one consumer thread, no locks.
 * Writes are all or nothing. Type 1 is the exception to the two-thread rule: its consumer
 * moves the data down, so producer and consumer must be the same thread. */
#include <stdint.h>

#include "kes_export.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
    CBUF_TYPE_RING = 0,             /* plain ring */
    CBUF_TYPE_LINEAR = 1,           /* data always starts at the storage start, never wraps */
    CBUF_TYPE_RING_LINEAR_READ = 2, /* ring whose read view is an in-order copy */
    CBUF_TYPE_MMAP = 3,             /* ring mapped twice back to back: every view is one span */
};

typedef struct cbuf cbuf_t;

/* size: a non-zero multiple of 4 below 2 GiB; type 3 also a multiple of the page size.
 * Any other type value behaves as type 0. Null when the ring cannot be made. */
KES_API cbuf_t *cbuf_new(const char *name, uint64_t size, int type);
KES_API int cbuf_free(cbuf_t *cbuf);
/* A new ring of the same name and type holding the old one's unread bytes; the old ring is
 * emptied and stays the caller's to free. When the new ring cannot be made, or cannot hold
 * every unread byte, the old ring is returned untouched. */
KES_API cbuf_t *cbuf_resize(cbuf_t *cbuf, uint64_t size);

KES_API int cbuf_write(cbuf_t *cbuf, const void *src, int len);
KES_API int cbuf_read(cbuf_t *cbuf, void *dst, int len);

KES_API int cbuf_count(const cbuf_t *cbuf);
KES_API int cbuf_space(const cbuf_t *cbuf);
KES_API int cbuf_size(const cbuf_t *cbuf);
KES_API int cbuf_usage(const cbuf_t *cbuf);
KES_API int cbuf_count2end(const cbuf_t *cbuf);
KES_API int cbuf_space2end(const cbuf_t *cbuf);

/* Zero-copy views: use at most the returned length, then commit with the matching forward.
 * A type-2 read view is overwritten by the next cbuf_read_point. */
KES_API int cbuf_read_point(cbuf_t *cbuf, char **out);
KES_API int cbuf_write_point(cbuf_t *cbuf, char **out);
KES_API int cbuf_read_forward(cbuf_t *cbuf, int n);
KES_API int cbuf_write_forward(cbuf_t *cbuf, int n);

#ifdef __cplusplus
}
#endif
#endif
