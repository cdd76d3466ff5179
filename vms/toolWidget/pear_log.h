#pragma once
/* Console logger with a level threshold and ANSI colours. Levels: 0 error, 1 warning, 2 info,
 * 3 debug, 4 verbose; 6 and above count as verbose. */
#ifdef __cplusplus
extern "C" {
#endif

void pear_log_msg(int level, const char *file, int line, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 4, 5)))
#endif
    ;
/* Stores level modulo 5 as the threshold (initially 4). */
void pear_log_set_level(unsigned level);
/* Non-zero switches colours on (the default). */
void pear_log_enable_color(int on);

#ifdef __cplusplus
}
#endif
