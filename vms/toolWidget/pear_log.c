/*
 * Formats one line into a stack buffer (colour, level name, file base name and line, then the
 * message) and prints it to standard output when the level is within the threshold.
 */
#include "pear_log.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

enum { PEAR_LINE_MAX = 400 };

static const char *const color_reset = "\033[0m";

static const struct {
    const char *name;
    const char *color;
} levels[] = {
    {"PEAR_ERR", "\033[31m"},   {"PEAR_WARN", "\033[33m"},     {"PEAR_INFO", "\033[32m"},
    {"PEAR_DEBUG", "\033[0m"},  {"PEAR_VERBOSE", "\033[35m"},
};

static int color_on = 1;
static unsigned threshold = 4;

void pear_log_set_level(unsigned level)
{
    threshold = level % 5;
}

void pear_log_enable_color(int on)
{
    color_on = on;
}

void pear_log_msg(int level, const char *file, int line, const char *format, ...)
{
    if (!file || !format)
        return;
    const char *slash = strrchr(file, '/');
    const char *base = slash ? slash + 1 : file;
    unsigned lv = (unsigned)level;
    /* Out-of-range levels, negative ones included after the cast, print as verbose; level 5 is
       kept as it is and is never printed, because the threshold never exceeds 4. */
    if (lv >= 6)
        lv = 4;
    if (lv > threshold)
        return;

    /* Prefix and message share PEAR_LINE_MAX bytes; the colour reset always has room after them. */
    char buf[PEAR_LINE_MAX + 8];
    int len = snprintf(buf, PEAR_LINE_MAX, "%s[%s %s:%d] ", color_on ? levels[lv].color : "",
                       levels[lv].name, base, line);
    if (len < 0)
        return;
    if (len >= PEAR_LINE_MAX)
        len = PEAR_LINE_MAX - 1;
    va_list ap;
    va_start(ap, format);
    int n = vsnprintf(buf + len, (size_t)(PEAR_LINE_MAX - len), format, ap);
    va_end(ap);
    if (n > 0)
        len += n < PEAR_LINE_MAX - len ? n : PEAR_LINE_MAX - len - 1;
    if (color_on)
        memcpy(buf + len, color_reset, strlen(color_reset) + 1);
    printf("%s", buf);
}
