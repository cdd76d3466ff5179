/*
 * Each call formats the message once and passes it to the optional hook whatever its level. The
 * line is written to standard error only when its level is at or below the threshold. The
 * threshold is read lazily from KES_GNXP_LOG_LEVEL on the first query, unless set_level has
 * already set it.
 */
#include "kes_gnxp_log.h"

#include <pthread.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum { LINE_MAX_BYTES = 2048 };

static atomic_int g_level = -1; /* -1: not read from the environment yet */
static pthread_mutex_t g_hook_lock = PTHREAD_MUTEX_INITIALIZER;
static kes_gnxp_log_hook_t g_hook;
static void *g_hook_user;

int kes_gnxp_log_get_level(void)
{
    int level = atomic_load(&g_level);
    if (level < 0) {
        const char *env = getenv("KES_GNXP_LOG_LEVEL");
        /* A missing variable gives level 1. A non-numeric value reads as 0 through atoi, which
           writes only level-0 lines. */
        level = env ? atoi(env) : 1;
        atomic_store(&g_level, level);
    }
    return level;
}

void kes_gnxp_log_set_level(int level)
{
    atomic_store(&g_level, level);
}

void kes_gnxp_log_set_hook(kes_gnxp_log_hook_t hook, void *user)
{
    pthread_mutex_lock(&g_hook_lock);
    g_hook = hook;
    g_hook_user = user;
    pthread_mutex_unlock(&g_hook_lock);
}

static const char *base_name(const char *path)
{
    const char *slash = path ? strrchr(path, '/') : NULL;
    return slash ? slash + 1 : (path ? path : "");
}

void log_output(int level, const char *tag, const char *file, const char *func, int line,
                const char *fmt, ...)
{
    /* The text stays empty when fmt is null, and longer messages are cut to 2047 bytes. */
    char text[LINE_MAX_BYTES] = "";
    if (fmt) {
        va_list ap;
        va_start(ap, fmt);
        vsnprintf(text, sizeof text, fmt, ap);
        va_end(ap);
    }

    /* The hook is called under the lock so a test can remove it and free its state safely. */
    pthread_mutex_lock(&g_hook_lock);
    if (g_hook)
        g_hook(level, tag ? tag : "NO_TAG", file ? file : "", func ? func : "", line, text, g_hook_user);
    pthread_mutex_unlock(&g_hook_lock);

    /* The level is checked only after the hook has run, so the hook sees lines that standard error
       does not. */
    if (level > kes_gnxp_log_get_level())
        return;
    struct timespec ts;
    struct tm tm;
    clock_gettime(CLOCK_REALTIME, &ts);
    localtime_r(&ts.tv_sec, &tm);
    char out[LINE_MAX_BYTES + 256];
    /* The line carries the local wall-clock time with milliseconds taken from tv_nsec, then level,
       tag, file base name, line, function and text. */
    int n = snprintf(out, sizeof out, "%02d:%02d:%02d.%03ld [%d] %s %s:%d %s: %s\n", tm.tm_hour,
                     tm.tm_min, tm.tm_sec, ts.tv_nsec / 1000000, level, tag ? tag : "NO_TAG",
                     base_name(file), line, func ? func : "", text);
    if (n < 0)
        return;
    /* snprintf returns the length it would have needed, so the write is clamped to the buffer.
       Example: a 2400-byte line in the 2304-byte buffer writes 2303 bytes, the last one replaced
       by a newline. */
    if ((size_t)n >= sizeof out) {
        n = (int)sizeof out - 1;
        out[n - 1] = '\n';
    }
    /* One write per line, so lines from several threads never interleave. */
    ssize_t ignored = write(STDERR_FILENO, out, (size_t)n);
    (void)ignored;
}
