#ifndef KES_LOG_H
#define KES_LOG_H
/* Shorthands over log_output shared by the protocol libraries. */
#include "kes_gnxp_log.h"

#define KES_LOG(level, tag, ...) log_output((level), (tag), __FILE__, __func__, __LINE__, __VA_ARGS__)

/* A failed precondition logs "check [<cond>]" at level 1 and returns ret. */
#define KES_CHECK_RET(cond, tag, ret)                      \
    do {                                                   \
        if (!(cond)) {                                     \
            KES_LOG(1, (tag), "check [%s]", #cond);        \
            return ret;                                    \
        }                                                  \
    } while (0)

#define KES_CHECK(cond, tag) KES_CHECK_RET(cond, tag, -1)
#define KES_CHECK_NULL(cond, tag) KES_CHECK_RET(cond, tag, NULL)

#endif
