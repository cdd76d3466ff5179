/*
 * Provides the clock, sleep, poll waits, thread and error-text helpers for the socket and server
 * code. kes_time_ms is the monotonic clock behind every deadline. kes_pump_wait waits on a
 * connection socket together with a wake eventfd.
 */
#define _GNU_SOURCE
#include "sockutil.h"

#include <errno.h>
#include <unistd.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

int64_t kes_time_ms(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    /* A wall-clock change does not move deadlines. For example, 2 s and 500000000 ns give 2500. */
    return (int64_t)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

void kes_sleep_ms(int ms)
{
    struct timespec ts = {ms / 1000, (long)(ms % 1000) * 1000000L};
    /* nanosleep writes the remaining time back into ts, so an interrupted sleep resumes only for
       what is left. */
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

int socket_poll_wait(int fd, short events, int timeout_ms)
{
    int64_t start = kes_time_ms();
    for (;;) {
        struct pollfd pfd = {.fd = fd, .events = events, .revents = 0};
        int ret = poll(&pfd, 1, timeout_ms);
        if (ret >= 0)
            return ret;
        if (errno != EINTR && errno != EAGAIN)
            return -1;
        /* After an interrupt, this returns 0 once timeout_ms have passed since the start.
           Otherwise poll runs again with the full timeout_ms. */
        if (timeout_ms >= 0 && kes_time_ms() - start >= timeout_ms)
            return 0;
    }
}

int kes_thread_create(pthread_t *thread, void *(*fn)(void *), void *arg)
{
    return pthread_create(thread, NULL, fn, arg);
}

void kes_thread_setname(const char *name)
{
    char cut[KES_THREAD_NAME_MAX];
    snprintf(cut, sizeof cut, "%s", name ? name : "");
    pthread_setname_np(pthread_self(), cut);
}

const char *kes_strerror(int err, char *buf, int buflen)
{
    /* GNU strerror_r may return a static text instead of filling buf. */
    return strerror_r(err, buf, (size_t)buflen);
}

int kes_pump_wait(int sock, int wake_fd, int want_out, int timeout_ms)
{
    struct pollfd fds[2] = {{.fd = sock, .events = POLLIN, .revents = 0},
                            {.fd = wake_fd, .events = POLLIN, .revents = 0}};
    if (want_out)
        fds[0].events |= POLLOUT;
    if (poll(fds, 2, timeout_ms) <= 0)
        return 0;
    /* Reads the wake counter so that a wake already seen does not end the next wait. */
    if (fds[1].revents & POLLIN) {
        uint64_t drained;
        ssize_t ignored = read(wake_fd, &drained, sizeof drained);
        (void)ignored;
    }
    /* A wake-up or writability alone gives 0. */
    return (fds[0].revents & (POLLIN | POLLERR | POLLHUP)) != 0;
}
