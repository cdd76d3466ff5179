#define _GNU_SOURCE
#include "mmap.h"

#include <sys/mman.h>
#include <unistd.h>

int mmap_buf_create(mmap_buf_t *map, const char *name, uint64_t size)
{
    long page = sysconf(_SC_PAGESIZE);
    if (!map || size == 0 || page <= 0 || size % (uint64_t)page != 0 || size > SIZE_MAX / 2)
        return -1;
    size_t len = (size_t)size;

    /* memfd: no path under /tmp that another user could plant as a link or open. */
    int fd = memfd_create(name && name[0] ? name : "cbuf", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    if (ftruncate(fd, (off_t)len) != 0)
        goto fail_fd;

    /* Reserve both halves first so the two file mappings land back to back. */
    char *base = mmap(NULL, 2 * len, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED)
        goto fail_fd;
    if (mmap(base, len, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd, 0) != base)
        goto fail_map;
    if (mmap(base + len, len, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd, 0) != base + len)
        goto fail_map;

    map->addr = base;
    map->length = 2 * len;
    map->fd = fd;
    return 0;

fail_map:
    munmap(base, 2 * len);
fail_fd:
    close(fd);
    return -1;
}

void mmap_buf_free(mmap_buf_t *map)
{
    if (!map || !map->addr)
        return;
    munmap(map->addr, map->length);
    close(map->fd);
    map->addr = NULL;
    map->length = 0;
    map->fd = -1;
}
