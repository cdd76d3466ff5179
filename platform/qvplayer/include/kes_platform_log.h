#pragma once
// The platform log. Every line goes to the registered callback on the SDK's log thread, in
// the order the lines were written, whatever the print level; without a callback, lines at or
// above the print level go to standard error unless log encryption is on.
#ifdef __cplusplus
extern "C" {
#endif

typedef void (*kes_log_callback_t)(int level, const char *unused, const char *line);

void kes_print_log(int level, const char *tag, const char *fmt, ...)
    __attribute__((format(printf, 3, 4)));
void kes_set_level_print(int level);
void kes_enable_log_encrypt(int on);
void kes_set_callback(kes_log_callback_t cb);

#ifdef __cplusplus
}
#endif
