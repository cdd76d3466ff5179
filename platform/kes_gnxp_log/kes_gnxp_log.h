#ifndef KES_GNXP_LOG_H
#define KES_GNXP_LOG_H
/* Diagnostic log of the device-protocol libraries. Level 0..5: 1 is failed checks and refused
 * answers, 2..5 state and detail. Callable from any thread; one line per call. */
#ifdef __cplusplus
extern "C" {
#endif

void log_output(int level, const char *tag, const char *file, const char *func, int line,
                const char *fmt, ...) __attribute__((format(printf, 6, 7)));

/* Lines at or below this level go to standard error. Default 1, or KES_GNXP_LOG_LEVEL. */
void kes_gnxp_log_set_level(int level);
int kes_gnxp_log_get_level(void);

/* Receives every line, whatever the level: tests capture lines with it and the client routes
 * them into its own log. text is the formatted message without file or line. NULL removes. */
typedef void (*kes_gnxp_log_hook_t)(int level, const char *tag, const char *file,
                                    const char *func, int line, const char *text, void *user);
void kes_gnxp_log_set_hook(kes_gnxp_log_hook_t hook, void *user);

#ifdef __cplusplus
}
#endif
#endif
