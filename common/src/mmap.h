#ifndef KES_MMAP_H
#define KES_MMAP_H
/* Storage of a type-3 ring: an anonymous memory file mapped twice back to back, so byte i of
 * the second copy is byte i of the first. Nothing is created in the file system, so no other
 * user can plant or read the backing, and two rings of the same name never share bytes. */
#include <stddef.h>
#include <stdint.h>

typedef struct mmap_buf {
    char *addr;    /* start of the first copy */
    size_t length; /* both copies: twice the file length */
    int fd;
} mmap_buf_t;

/* size must be a non-zero multiple of the page size. 0 on success, -1 otherwise. */
int mmap_buf_create(mmap_buf_t *map, const char *name, uint64_t size);
void mmap_buf_free(mmap_buf_t *map);

#endif
