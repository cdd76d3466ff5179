#ifndef KES_LOG_H
#define KES_LOG_H
/* Shorthands over log_output shared by the protocol libraries. */
#include "kes_gnxp_log.h"

#define KES_LOG(level, tag, ...) log_output((level), (tag), __FILE__, __func__, __LINE__, __VA_ARGS__)

#define KES_CHECK_LINE_(failed, text, tag, ret)            \
    do {                                                   \
        if (failed) {                                      \
            KES_LOG(1, (tag), "check [%s]", text);         \
            return ret;                                    \
        }                                                  \
    } while (0)

/* Each macro stringifies its own argument: going through another macro would expand NULL and
 * the like before the text is taken. */

/* A failed precondition logs "check [<cond>]" at level 1 and returns ret. */
#define KES_CHECK_RET(cond, tag, ret) KES_CHECK_LINE_(!(cond), #cond, tag, ret)
#define KES_CHECK(cond, tag) KES_CHECK_LINE_(!(cond), #cond, tag, -1)
#define KES_CHECK_NULL(cond, tag) KES_CHECK_LINE_(!(cond), #cond, tag, NULL)

/* The same line, written the way the check lines read: cond names the failure
 * (KES_FAIL_IF(handle == NULL, "client") logs "check [handle == NULL]" when handle is null). */
#define KES_FAIL_IF_RET(cond, tag, ret) KES_CHECK_LINE_((cond), #cond, tag, ret)
#define KES_FAIL_IF(cond, tag) KES_CHECK_LINE_((cond), #cond, tag, -1)
#define KES_FAIL_IF_NULL(cond, tag) KES_CHECK_LINE_((cond), #cond, tag, NULL)

#endif
