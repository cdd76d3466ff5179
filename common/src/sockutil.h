#ifndef KES_SOCKUTIL_H
#define KES_SOCKUTIL_H
/* Waits, clocks and threads shared by the transport, server and multicast code. */
#include <pthread.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The libraries report a timed-out wait as -KES_ETIMEDOUT and a timed-out connect as
 * KES_ETIMEDOUT: a fixed 60 that callers compare against, whatever the system's ETIMEDOUT. */
#define KES_ETIMEDOUT 60

/* Linux thread names hold 15 characters plus the terminator. */
#define KES_THREAD_NAME_MAX 16

/* poll() on one descriptor for events (POLLIN or POLLOUT) up to timeout_ms; EINTR/EAGAIN are
 * retried while less than timeout_ms has passed (a negative timeout waits for ever).
 * 1 ready, 0 timed out, -1 error. */
int socket_poll_wait(int fd, short events, int timeout_ms);

/* A connection pump's wait: up to timeout_ms for sock to be readable, also ended by the wake
 * descriptor (an eventfd, drained here) and, when want_out, by sock being writable.
 * 1 when there is something to read (or an error), else 0. */
int kes_pump_wait(int sock, int wake_fd, int want_out, int timeout_ms);

/* Milliseconds of the monotonic clock. */
int64_t kes_time_ms(void);
void kes_sleep_ms(int ms);

/* pthread_create with default attributes (joinable, default stack). 0 or the error number. */
int kes_thread_create(pthread_t *thread, void *(*fn)(void *), void *arg);
/* Names the calling thread, cutting the name to what Linux accepts. */
void kes_thread_setname(const char *name);

/* The text of an error number, safe from any thread. */
const char *kes_strerror(int err, char *buf, int buflen);

#ifdef __cplusplus
}
#endif
#endif
