/* Bytes from a provisioning server, in random chunks, through the client's whole receive
 * path: frame search, checksum, payload to record, and the request handlers (whose answers
 * are refused, the link being down). Each chunk lands in an exact-size heap buffer, so any
 * read past the received bytes trips the address sanitizer. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "fuzz_quiet.h"
#include "kes_gnxp_wlan_priv.h"

static int app_callback(int event, void *data)
{
    if (event == KES_GNXP_WLAN_EV_DEV_INFO)
        memset(data, 'd', 64); /* text0 without a terminator */
    else if (event == KES_GNXP_WLAN_EV_IS_FIRST)
        *(int *)data = 1;
    return 0;
}

static int on_disconnected(kes_gnxp_wlan_client_t *client, void *user_data)
{
    (void)client;
    (void)user_data;
    return 0;
}

static void on_frame(void *ctx, int type, const char *payload, int len)
{
    kes_gnxp_wlan_client_message(ctx, type, payload, len);
}

static kes_gnxp_wlan_client_t *client_once(void)
{
    static kes_gnxp_wlan_client_t *client;
    if (client == NULL) {
        kes_gnxp_wlan_callback_t cb = app_callback;
        kes_gnxp_wlan_callback_register(&cb);
        client = kes_gnxp_wlan_client_create(on_disconnected, NULL);
        if (client == NULL)
            abort();
        atomic_store(&client->registered, 1);
    }
    return client;
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_quiet_once();
    kes_gnxp_wlan_client_t *client = client_once();
    if (size < 2)
        return 0;
    uint32_t rng = data[0] | (uint32_t)data[1] << 8 | 1u;
    data += 2;
    size -= 2;
    char *pending = NULL;
    size_t pending_len = 0, pos = 0;
    while (pos < size) {
        rng = rng * 1103515245u + 12345u;
        size_t chunk = 1 + (rng >> 16) % 300;
        if (chunk > size - pos)
            chunk = size - pos;
        size_t len = pending_len + chunk;
        char *buf = malloc(len);
        if (buf == NULL)
            abort();
        if (pending_len)
            memcpy(buf, pending, pending_len);
        memcpy(buf + pending_len, data + pos, chunk);
        free(pending);
        pending = NULL;
        pos += chunk;
        int used = kes_gnxp_wlan_stream_parse(buf, (int)len, on_frame, client);
        if (used < 0 || (size_t)used > len)
            abort();
        pending_len = len - (size_t)used;
        /* Like the transport's full ring: never keep more than a ring's worth. */
        size_t keep = pending_len > 10240 ? 10240 : pending_len;
        if (keep) {
            pending = malloc(keep);
            if (pending == NULL)
                abort();
            memcpy(pending, buf + len - keep, keep);
        }
        pending_len = keep;
        free(buf);
    }
    free(pending);
    return 0;
}
