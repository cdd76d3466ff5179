#ifndef FUZZ_QUIET_H
#define FUZZ_QUIET_H
#include <stdio.h>
#include <stdlib.h>

#include "kes_gnxp_log.h"

/* Refusals come by the thousand while fuzzing: keep them, and the parser's error lines on
 * standard output, quiet. */
static inline void fuzz_quiet_once(void)
{
    static int quiet;
    if (quiet)
        return;
    kes_gnxp_log_set_level(0);
    if (freopen("/dev/null", "w", stdout) == NULL)
        abort();
    quiet = 1;
}

#endif
