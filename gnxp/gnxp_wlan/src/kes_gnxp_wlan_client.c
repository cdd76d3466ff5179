/* The controller: keeps the connection up, with heartbeats and list requests. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "kes_gnxp_wlan_priv.h"

/* With one cycle per 2000 ms and a list request on every fifth connected cycle, the list is asked
   for every 10 s. */
enum { CYCLE_MS = 2000, LIST_EVERY = 5, IP_LEN = 24 };

struct kes_gnxp_wlan {
    /* Set at start and by the disconnect callback; only a successful connect clears it. */
    _Atomic int reconnect;
    /* Set by restart and consumed (swapped to 0) by reconnect. */
    _Atomic int ip_changed;
    kes_gnxp_wlan_client_t *handle;
    pthread_t thread;
    pthread_mutex_t lock; /* ip, and the sleep between cycles */
    pthread_cond_t wake;  /* stop ends the sleep at once */
    _Atomic int exit;
    _Atomic int exited;
    char ip[IP_LEN];
    /* Only the controller thread touches it. Connect resets it to 0, so the first cycle after a
       connect also requests the list. */
    int cycle;
};

/* Lets stop recognise that it runs on this controller's own thread, where joining would wait on
   itself. */
static _Thread_local kes_gnxp_wlan_t *tls_wlan;

/* Runs on the transport's side when the link drops. It only raises the flag that the controller
   acts on next cycle, and reports offline. */
static int kes_gnxp_wlan_disconnected_cb(kes_gnxp_wlan_client_t *client, void *data)
{
    (void)client;
    KES_FAIL_IF(data == NULL, TAG);
    kes_gnxp_wlan_t *wlan = data;
    KES_LOG(2, TAG, "disconnected");
    atomic_store(&wlan->reconnect, 1);
    kes_gnxp_wlan_client_online_status_callback(1);
    return 0;
}

static void reconnect(kes_gnxp_wlan_t *wlan)
{
    /* An address change is reported offline at once. reconnect stays set when the connect below
       fails, so retries continue on the new address. */
    if (atomic_exchange(&wlan->ip_changed, 0)) {
        atomic_store(&wlan->reconnect, 1);
        kes_gnxp_wlan_client_online_status_callback(1);
    }
    KES_LOG(5, TAG, "reconnect retry");
    kes_gnxp_wlan_client_disconnect(wlan->handle);
    char ip[IP_LEN];
    pthread_mutex_lock(&wlan->lock);
    /* The address is copied under the lock because restart may rewrite it meanwhile. */
    memcpy(ip, wlan->ip, sizeof ip);
    pthread_mutex_unlock(&wlan->lock);
    if (kes_gnxp_wlan_client_connect(wlan->handle, ip) == 0) {
        atomic_store(&wlan->reconnect, 0);
        wlan->cycle = 0;
        kes_gnxp_wlan_client_online_status_callback(0);
    }
}

/* Sleeps one cycle on the monotonic clock, or less when stop asks. */
static void sleep_cycle(kes_gnxp_wlan_t *wlan)
{
    struct timespec until;
    clock_gettime(CLOCK_MONOTONIC, &until);
    /* Only whole seconds are added: 2000 ms gives +2 s, with the nanoseconds unchanged. */
    until.tv_sec += CYCLE_MS / 1000;
    pthread_mutex_lock(&wlan->lock);
    /* Waits again after spurious wakeups. It ends when the deadline passes (a non-zero ETIMEDOUT),
       on any other error, or once exit is set. */
    while (!atomic_load(&wlan->exit) &&
           pthread_cond_timedwait(&wlan->wake, &wlan->lock, &until) == 0) {
    }
    pthread_mutex_unlock(&wlan->lock);
}

static void *kes_gnxp_wlan_client_thread(void *arg)
{
    kes_gnxp_wlan_t *wlan = arg;
    tls_wlan = wlan;
    kes_thread_setname("kes_gnxp_wlan_client");
    while (!atomic_load(&wlan->exit)) {
        if (atomic_load(&wlan->reconnect) || atomic_load(&wlan->ip_changed)) {
            reconnect(wlan);
        } else {
            /* Send errors are ignored here; a dead link shows up through disconnected_cb or the
               watchdog in loop_cb. */
            kes_gnxp_wlan_heart(wlan->handle);
            if (wlan->cycle % LIST_EVERY == 0)
                kes_gnxp_wlan_get_list(wlan->handle);
            wlan->cycle++;
        }
        sleep_cycle(wlan);
    }
    tls_wlan = NULL;
    atomic_store(&wlan->exited, 1);
    return NULL;
}

/* Returns before any connection exists: reconnect starts at 1, so the thread's first cycle
   connects and registers. */
kes_gnxp_wlan_t *kes_gnxp_wlan_start(const char *ip)
{
    KES_FAIL_IF_NULL(ip == NULL || ip[0] == '\0', TAG);
    KES_FAIL_IF_NULL(strlen(ip) >= IP_LEN, TAG);
    kes_gnxp_wlan_t *wlan = calloc(1, sizeof *wlan);
    KES_FAIL_IF_NULL(wlan == NULL, TAG);
    atomic_init(&wlan->reconnect, 1);
    snprintf(wlan->ip, sizeof wlan->ip, "%s", ip);
    if (pthread_mutex_init(&wlan->lock, NULL) != 0 || kes_gnxp_wlan_cond_init(&wlan->wake) != 0) {
        free(wlan);
        return NULL;
    }
    wlan->handle = kes_gnxp_wlan_client_create(kes_gnxp_wlan_disconnected_cb, wlan);
    if (wlan->handle == NULL) {
        KES_LOG(1, TAG, "check [%s]", "wlan->handle == NULL");
        free(wlan);
        return NULL;
    }
    int ret = kes_thread_create(&wlan->thread, kes_gnxp_wlan_client_thread, wlan);
    if (ret != 0) {
        KES_LOG(1, TAG, "check [%s]", "ret != 0");
        kes_gnxp_wlan_client_destory(wlan->handle);
        free(wlan);
        return NULL;
    }
    return wlan;
}

int kes_gnxp_wlan_stop(kes_gnxp_wlan_t *handle)
{
    KES_FAIL_IF(handle == NULL, TAG);
    kes_gnxp_wlan_t *wlan = handle;
    /* exit is set and signalled under the lock, so a sleep_cycle between its exit check and its
       wait cannot miss the signal. */
    pthread_mutex_lock(&wlan->lock);
    atomic_store(&wlan->exit, 1);
    pthread_cond_signal(&wlan->wake);
    pthread_mutex_unlock(&wlan->lock);
    /* On its own thread the controller detaches instead of joining. The loop ends once the event
       returns, and this path frees nothing. */
    if (tls_wlan == wlan) {
        /* From an event on the controller thread: nothing may be freed under it. */
        pthread_detach(pthread_self());
        return 0;
    }
    pthread_join(wlan->thread, NULL);
    /* The thread has been joined, so nothing else uses handle while it is disconnected and
       destroyed. */
    kes_gnxp_wlan_client_disconnect(wlan->handle);
    kes_gnxp_wlan_client_destory(wlan->handle);
    pthread_cond_destroy(&wlan->wake);
    pthread_mutex_destroy(&wlan->lock);
    free(wlan);
    return 0;
}

int kes_gnxp_wlan_restart(kes_gnxp_wlan_t *handle, const char *ip)
{
    KES_FAIL_IF(handle == NULL, TAG);
    KES_FAIL_IF(ip == NULL || ip[0] == '\0', TAG);
    KES_FAIL_IF(strlen(ip) >= IP_LEN, TAG);
    kes_gnxp_wlan_t *wlan = handle;
    pthread_mutex_lock(&wlan->lock);
    /* The same address raises no flag, so no reconnect follows. */
    if (strcmp(wlan->ip, ip) != 0) {
        snprintf(wlan->ip, sizeof wlan->ip, "%s", ip);
        atomic_store(&wlan->ip_changed, 1);
    }
    pthread_mutex_unlock(&wlan->lock);
    return 0;
}

int kes_gnxp_wlan_wifi_apply(kes_gnxp_wlan_t *handle, const char *hostname, const char *p_hostname)
{
    KES_FAIL_IF(handle == NULL, TAG);
    return kes_gnxp_wlan_client_wifi_apply(handle->handle, hostname, p_hostname);
}
