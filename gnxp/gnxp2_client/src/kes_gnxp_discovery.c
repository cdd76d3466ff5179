/* The protocol client's LAN discovery: a collector over the discovery library. */
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include "kes_gnxp_dis.h"
#include "kes_gnxp_discovery.h"
#include "kes_log.h"

#define TAG "NO_TAG"

/* The one kind of device this client keeps. */
enum { KES_DISCOVERY_FACTORY = 3 };

/* The entry's size and two of its offsets are pinned, so any change that moves them stops the
   build. */
_Static_assert(sizeof(kes_gnxp_discovery_dev_t) == 420, "discovery entry is an interface");
_Static_assert(offsetof(kes_gnxp_discovery_dev_t, model) == 28, "layout");
_Static_assert(offsetof(kes_gnxp_discovery_dev_t, port) == 412, "layout");

/* Passed to the library as user data for one discovery call. device holds max slots; from, when
   given, runs parallel to it; count is the next free slot. */
typedef struct discovery_ctx {
    kes_gnxp_discovery_dev_t *device;
    kes_gnxp_discovery_from_t *from; /* may be null */
    int max;
    int count;
} discovery_ctx_t;

/* The first two characters and an ellipsis (only the ellipsis for one or two). */
static const char *mask_text(const char *text, size_t size, char out[8])
{
    /* strnlen keeps the scan inside size even without a terminator. "abcdef" gives "ab…": two
       bytes, a three-byte UTF-8 ellipsis and the terminator, within 8. "ab" gives "…" alone, and
       "" stays empty. */
    size_t len = strnlen(text, size);
    if (len == 0)
        out[0] = '\0';
    else if (len <= 2)
        strcpy(out, "\u2026");
    else
        snprintf(out, 8, "%c%c\u2026", text[0], text[1]);
    return out;
}

/* Every answer is logged at level 5, whether collect kept it or not. The precisions bound fields
   that may lack a terminator. */
static void log_answer(const kes_gnxp_dis_dev_info_t *info)
{
    char token[8];
    /* The binding token is a credential: only its first characters reach the log. */
    const char *masked = mask_text(info->token, sizeof info->token, token);
    KES_LOG(5, TAG, "protocl:%d\t", info->protocl);
    KES_LOG(5, TAG, "bind:%d\t", info->bind);
    KES_LOG(5, TAG, "ip:%.24s\t", info->ip);
    KES_LOG(5, TAG, "port:%d\t", info->port);
    KES_LOG(5, TAG, "factory:%d\t", info->factory);
    KES_LOG(5, TAG, "tp:%.128s\t", info->tp);
    KES_LOG(5, TAG, "model:%.128s\t", info->model);
    KES_LOG(5, TAG, "custom_model:%.128s\t", info->custom_model);
    KES_LOG(5, TAG, "serial_no:%.128s\t", info->sn);
    KES_LOG(5, TAG, "software_version:%.128s\t", info->version);
    KES_LOG(5, TAG, "token:%s\t", masked);
}

static int collect(discovery_ctx_t *ctx, const kes_gnxp_dis_dev_info_t *info, const char *from_ip)
{
    /* Answers from other factories, and any beyond max, are dropped but still logged. Duplicates
       are not merged: a device that answers twice takes two slots. */
    if (info->factory == KES_DISCOVERY_FACTORY && ctx->count < ctx->max) {
        /* The source address goes into from at the same index as the device entry filled next. */
        if (ctx->from)
            snprintf(ctx->from[ctx->count].ip, sizeof ctx->from[ctx->count].ip, "%.23s",
                     from_ip ? from_ip : "");
        kes_gnxp_discovery_dev_t *dev = &ctx->device[ctx->count++];
        dev->gnxp = info->gnxp;
        snprintf(dev->ip, sizeof dev->ip, "%.23s", info->ip);
        /* A non-empty custom model name is stored in place of the model name. */
        snprintf(dev->model, sizeof dev->model, "%.127s",
                 info->custom_model[0] ? info->custom_model : info->model);
        snprintf(dev->sn, sizeof dev->sn, "%.127s", info->sn);
        snprintf(dev->version, sizeof dev->version, "%.127s", info->version);
        dev->port = info->port;
        dev->comm_mode = info->comm_mode;
    }
    log_answer(info);
    return 0;
}

/* The library hands over the answer by value; collect reads it through a pointer to this copy. */
static int kes_dis_callback(void *user_data, kes_gnxp_dis_dev_info_t info)
{
    KES_FAIL_IF(user_data == NULL, TAG);
    return collect(user_data, &info, NULL);
}

static int kes_dis_from_callback(void *user_data, kes_gnxp_dis_dev_info_t info,
                                 const char *from_ip)
{
    KES_FAIL_IF(user_data == NULL, TAG);
    return collect(user_data, &info, from_ip);
}

/* Logs the kind of each message by name when it lies in the hello-to-bind range, and ignores other
   types. */
static int kes_dis_recv_callback(int msgtype, void *user_data, kes_gnxp_dis_dev_info_t info)
{
    (void)user_data;
    (void)info;
    static const char *const names[] = {"hello msg", "bye msg", "discovery msg", "bind msg"};
    if (msgtype >= KES_GNXP_DIS_MSG_HELLO && msgtype <= KES_GNXP_DIS_MSG_BIND)
        KES_LOG(3, TAG, "%s", names[msgtype]);
    return 0;
}

/* Returns the number of devices kept, from 0 to max, or the failure value when the search fails.
   With max 0, nothing is cleared and nothing is kept. */
int kes_gnxp_device_discovery_from_by_ifr(kes_gnxp_discovery_dev_t *device,
                                          kes_gnxp_discovery_from_t *from, const char *ifr,
                                          int max, int wait_ms)
{
    KES_FAIL_IF(device == NULL, TAG);
    KES_FAIL_IF(max < 0, TAG);
    /* The callbacks are registered again on every call, before the search starts. */
    kes_gnxp_dis_callback_t cb = {kes_dis_recv_callback, NULL, kes_dis_callback, NULL};
    kes_gnxp_dis_callback_register(cb);
    /* Both arrays are cleared first, so slots the search leaves unfilled read as zero afterwards. */
    memset(device, 0, (size_t)max * sizeof *device);
    if (from)
        memset(from, 0, (size_t)max * sizeof *from);
    /* ctx lives on this call's stack and reaches the callbacks as the library's user data. */
    discovery_ctx_t ctx = {device, from, max, 0};
    /* The source addresses need a collector of this call's own, beside the registered one. */
    int ret = from ? kes_gnxp_dis_dev_discovery_from_by_ifr(&ctx, ifr, wait_ms,
                                                            kes_dis_from_callback)
                   : kes_gnxp_dis_dev_discovery_by_ifr(&ctx, ifr, wait_ms);
    /* On failure, entries collected so far stay in device, but their count is not returned. */
    KES_FAIL_IF(ret < 0, TAG);
    return ctx.count;
}

/* Same search, but without source addresses. */
int kes_gnxp_device_discovery_by_ifr(kes_gnxp_discovery_dev_t *device, const char *ifr, int max,
                                     int wait_ms)
{
    return kes_gnxp_device_discovery_from_by_ifr(device, NULL, ifr, max, wait_ms);
}

/* Passes a null interface name on to the library unchanged. */
int kes_gnxp_device_discovery(kes_gnxp_discovery_dev_t *device, int max, int wait_ms)
{
    return kes_gnxp_device_discovery_by_ifr(device, NULL, max, wait_ms);
}
