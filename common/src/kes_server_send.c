/* Sends into a connection: through its send ring, or straight to its socket. */
#define _GNU_SOURCE
#include <stdio.h>
#include <unistd.h>

#include "kes_log.h"
#include "kes_server_priv.h"

/* Each item gets its own 500 ms, so a call with n items can block for up to n times that. */
enum { DIRECT_SEND_BUDGET_MS = 500 };

/* Starts every public entry point. It declares client from handle and stops on a null handle or a
   wrong tag before any lock is taken. */
#define CLIENT_CHECKS(handle)                                                                     \
    kes_server_client_t *client = (handle);                                                       \
    KES_FAIL_IF(client == NULL, TAG);                                                             \
    KES_FAIL_IF(handle->magic != KES_SERVER_CLIENT_MAGIC, TAG)

/* Adds one to the eventfd counter so that the pump's poll returns and the pump sees the new ring
   bytes. The write result is not checked. */
static void wake(kes_server_client_t *client)
{
    uint64_t one = 1;
    ssize_t ignored = write(client->wake_fd, &one, sizeof one);
    (void)ignored;
}

/* All items or none into the send ring, or each straight out until one does not go whole.
 * Under the send mutex, so another thread's message never lands in between. */
static int send_items(kes_server_client_t *client, const kes_server_data_t *items, int count)
{
    /* Lengths are summed in 64 bits so that many large items cannot wrap an int. A negative
       length, or a non-empty item with no data, rejects the whole call before anything is sent. */
    int64_t total = 0;
    for (int i = 0; i < count; i++) {
        if (items[i].len < 0 || (items[i].len > 0 && items[i].data == NULL))
            return -1;
        total += items[i].len;
    }
    if (total > INT32_MAX)
        return -1;
    pthread_mutex_lock(&client->mutex);
    int ret = 0;
    if (client->scbuf) {
        /* Either every item goes into the ring or none does. With items of 100 and 50 bytes and
           120 free, nothing is written and 0 is returned. A call with only empty items also
           returns 0 and does not wake the pump. */
        if (total > 0 && cbuf_space(client->scbuf) >= total) {
            for (int i = 0; i < count; i++)
                if (items[i].len > 0)
                    cbuf_write(client->scbuf, items[i].data, items[i].len);
            ret = (int)total;
            wake(client);
        }
    } else {
        for (int i = 0; i < count; i++) {
            if (items[i].len == 0)
                continue;
            int sent = socket_send_all_within(client->socket, items[i].data, items[i].len, 0,
                                              DIRECT_SEND_BUDGET_MS);
            if (sent <= 0) {
                /* If earlier items already went out, the byte count is still returned. Only a
                   failure on the first non-empty item returns the error. */
                ret = ret > 0 ? ret : sent;
                break;
            }
            ret += sent;
            /* A short item means the budget ran out partway through it, so no later item is
               started. */
            if (sent < items[i].len)
                break;
        }
    }
    pthread_mutex_unlock(&client->mutex);
    return ret;
}

int kes_server_client_send_data(kes_server_client_t *handle, const void *data, int len)
{
    CLIENT_CHECKS(handle);
    kes_server_data_t item = {data, len};
    return send_items(client, &item, 1);
}

int kes_server_client_send_mult_data(kes_server_client_t *handle, const void *data1, int len1,
                                     const void *data2, int len2)
{
    CLIENT_CHECKS(handle);
    kes_server_data_t items[2] = {{data1, len1}, {data2, len2}};
    return send_items(client, items, 2);
}

int kes_server_client_send_mult_data2(kes_server_client_t *handle, const kes_server_data_t *items,
                                      int count)
{
    CLIENT_CHECKS(handle);
    KES_FAIL_IF(items == NULL || count <= 0, TAG);
    return send_items(client, items, count);
}

int kes_server_client_sbuf_resize(kes_server_client_t *handle, int size)
{
    CLIENT_CHECKS(handle);
    /* A size no ring can have would be retried by the pump for ever. */
    KES_FAIL_IF(size <= 0 || size % 4 != 0, TAG);
    pthread_mutex_lock(&client->mutex);
    int ret = -1;
    /* This only records the size, and a connection without a send ring gets -1. */
    if (client->scbuf) {
        client->sbuf_size = size;
        ret = 0;
    }
    pthread_mutex_unlock(&client->mutex);
    return ret;
}

int kes_server_get_peer_addr(kes_server_client_t *handle, char *buf, int size, int *port)
{
    CLIENT_CHECKS(handle);
    /* The address text is cut to fit size. A null buffer still lets the port be read. */
    if (buf && size > 0)
        snprintf(buf, (size_t)size, "%s", client->ip);
    if (port)
        *port = client->port;
    return 0;
}
