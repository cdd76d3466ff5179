/* Command functions: record getters, the Set exchange, the setters that place texts, the
 * month queries, whole-record setters and the firmware upload. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kes_gnxp2_cmd_internal.h"

/* Every exchange in this file waits this long for an answer, except the firmware upload, which
   uses GNXP2_OTA_TIMEOUT_MS. */
#define TIMEOUT GNXP2_EXCHANGE_TIMEOUT_MS

/* Sends one request and, when not async, reads the first int of the answer as its result code. It
   returns 0, and copies all rsp_len bytes into out when out is given, only if the exchange
   returned a positive length and that code is RESULT_COMMON_OK. Otherwise it returns the
   exchange's own value when that is zero or below, else the device's code: a send failure gives
   -1, and an answer whose result is 5 gives 5. */
int cmd_exchange(const char *func, void *handle, uint32_t cmd, const void *req, uint32_t req_len,
                 void *rsp, uint32_t rsp_len, void *out, bool async, int timeout_ms)
{
    int ret = kes_gnxp2_client_send_recv_message(handle, cmd, req, req_len, rsp, rsp_len, async,
                                                 timeout_ms);
    /* An async request returns at once, because rsp has not been filled and its result cannot be
       read yet. */
    if (async)
        return ret;
    int result;
    /* memcpy reads the leading int from an untyped buffer without assuming any alignment. */
    memcpy(&result, rsp, sizeof result);
    if (ret > 0 && result == RESULT_COMMON_OK) {
        if (out)
            memcpy(out, rsp, rsp_len);
        return 0;
    }
    log_output(1, GC_TAG, __FILE__, func, __LINE__, "ret[%d] rsp_ns.result[%d]", ret, result);
    return ret <= 0 ? ret : result;
}

/* The answer record on the heap: the largest is 42644 bytes, too big for callers' stacks. */
static int get_record(const char *func, void *handle, uint32_t cmd, const void *req,
                      uint32_t req_len, uint32_t rsp_len, void *out, bool async)
{
    /* The buffer is zeroed, so any bytes the answer does not fill read as zero before they are
       copied to out. */
    void *rsp = calloc(1, rsp_len);
    GC_FAIL_IF(rsp == NULL);
    int ret = cmd_exchange(func, handle, cmd, req, req_len, rsp, rsp_len, out, async, TIMEOUT);
    free(rsp);
    return ret;
}

/* Each expansion defines an exported getter that sends only the body version and asks for an
   answer of exactly sizeof(type) bytes. For example, GETTER(get_netcard_info, 101021,
   NV_ResponseNetCard) defines kes_gnxp2_client_get_netcard_info, which sends command 101021. */
#define GETTER(name, cmd, type)                                                                   \
    int kes_gnxp2_client_##name(void *handle, type *out, bool async)                              \
    {                                                                                             \
        CMD_HANDLE_CHECK(handle);                                                                 \
        NV_RequestVersion req = {NV_BODY_VERSION};                                                \
        return get_record(__func__, handle, cmd, &req, sizeof req, sizeof(type), out, async);     \
    }

GETTER(get_normal_set_info, 100800, NV_ResponseNormalset)
GETTER(get_storage_set_info, 101015, NV_ResponseStorageSet)
GETTER(get_netcard_info, 101021, NV_ResponseNetCard)
GETTER(get_ipclist_info, 101017, NV_ResponseIPCList)
GETTER(get_online_ipc_info, 101019, NV_ResponseOnlineIPC)
GETTER(get_Gb28181_param, 103002, NV_ResponseGb28181Get)

int kes_gnxp2_client_get_user_info(void *handle, NV_ResponseUserinfo *out, bool async)
{
    CMD_HANDLE_CHECK(handle);
    /* Zeroing first makes every field after the version go out as zero. */
    NV_RequestUserinfo req;
    memset(&req, 0, sizeof req);
    req.version = NV_BODY_VERSION;
    return get_record(__func__, handle, 101027, &req, sizeof req, sizeof *out, out, async);
}

/* These two leave the handle check to the exchange. */
int kes_gnxp2_client_get_cpas_and_status(void *handle, NV_ResponseMotionDect *out, bool async)
{
    NV_RequestVersion req = {NV_BODY_VERSION};
    return get_record(__func__, handle, 101025, &req, sizeof req, sizeof *out, out, async);
}

int kes_gnxp2_client_get_state(void *handle, int chan, NV_ResponseState *out, bool async)
{
    /* The channel follows the version in the request. */
    NV_RequestState req = {NV_BODY_VERSION, chan};
    return get_record(__func__, handle, 102002, &req, sizeof req, sizeof *out, out, async);
}

/* The whole request is zeroed, so unused ints go out as 0 and every text field starts empty and
   terminated. Only the action chooses what the device does with it. */
void set_request(NV_RequestSet *req, int action)
{
    memset(req, 0, sizeof *req);
    req->action = action;
}

/* The answer is not copied out, so the return code is the only sign of success. A null handle is
   refused inside the exchange. */
int kes_gnxp2_client_set(void *handle, const NV_RequestSet *req, bool async)
{
    NV_ResponseSet rsp = {0};
    return cmd_exchange(__func__, handle, 100700, req, sizeof *req, &rsp, sizeof rsp, NULL,
                        async, TIMEOUT);
}

/* Uses the same command as the setter. The only difference is that a successful answer is copied
   into out. */
int kes_gnxp2_client_get(void *handle, const NV_RequestSet *req, NV_ResponseSet *out,
                         bool async)
{
    NV_ResponseSet rsp = {0};
    return cmd_exchange(__func__, handle, 100700, req, sizeof *req, &rsp, sizeof rsp, out, async,
                        TIMEOUT);
}

/* A text into a 64-byte field: refused when it would not fit with its terminator. */
#define PUT_TEXT(field, text)                                                                     \
    do {                                                                                          \
        GC_FAIL_IF(text == NULL || strlen(text) >= sizeof(field));                                \
        memcpy(field, text, strlen(text) + 1);                                                    \
    } while (0)

int kes_gnxp2_client_set_nvr_name(void *handle, const char *name, bool async)
{
    CMD_HANDLE_CHECK(handle);
    NV_RequestSet req;
    set_request(&req, 3);
    /* If the name is too long, it is refused before anything is sent. */
    PUT_TEXT(req.string_value1, name);
    return kes_gnxp2_client_set(handle, &req, async);
}

int kes_gnxp2_client_set_ipc_devname(void *handle, int chan, const char *name, bool async)
{
    CMD_HANDLE_CHECK(handle);
    NV_RequestSet req;
    set_request(&req, 12);
    req.int_value1 = chan;
    PUT_TEXT(req.string_value1, name);
    return kes_gnxp2_client_set(handle, &req, async);
}

int kes_gnxp2_client_set_net_dhcp(void *handle, int card, int dhcp, bool async)
{
    CMD_HANDLE_CHECK(handle);
    NV_RequestSet req;
    set_request(&req, 27);
    req.int_value2 = dhcp; /* int_value1 stays 0: the device takes no card here */
    return kes_gnxp2_client_set(handle, &req, async);
}

/* Each of the three texts is checked in turn, and a failure on any of them returns before sending.
   The card argument is not placed in the request. */
int kes_gnpx2_client_set_net_ipv4(void *handle, int card, const char *ip, const char *mask,
                                  const char *gateway, bool async)
{
    CMD_HANDLE_CHECK(handle);
    NV_RequestSet req;
    set_request(&req, 28);
    PUT_TEXT(req.string_value1, ip);
    PUT_TEXT(req.string_value2, mask);
    PUT_TEXT(req.string_value3, gateway);
    return kes_gnxp2_client_set(handle, &req, async);
}

int kes_gnxp2_client_set_net_dns(void *handle, const char *dns1, const char *dns2, bool async)
{
    CMD_HANDLE_CHECK(handle);
    NV_RequestSet req;
    set_request(&req, 29);
    PUT_TEXT(req.string_value1, dns1);
    PUT_TEXT(req.string_value2, dns2);
    return kes_gnxp2_client_set(handle, &req, async);
}

/* Packs 144 grid cells, 48 per text field: cell 50 becomes string_value2[2], and any nonzero cell
   becomes '1'. The zero left by set_request after the 48th character ends each text. grid must
   hold at least 144 ints. */
int kes_gnxp2_client_set_md_region(void *handle, int chan, const int *grid, bool async)
{
    CMD_HANDLE_CHECK(handle);
    GC_FAIL_IF(grid == NULL);
    NV_RequestSet req;
    set_request(&req, 39);
    req.int_value1 = chan;
    char *texts[3] = {req.string_value1, req.string_value2, req.string_value3};
    for (int cell = 0; cell < 144; cell++)
        texts[cell / 48][cell % 48] = grid[cell] ? '1' : '0';
    return kes_gnxp2_client_set(handle, &req, async);
}

/* The text is optional: with null, string_value1 stays empty. */
int kes_gnxp2_client_set_factory(void *handle, const char *text, bool async)
{
    CMD_HANDLE_CHECK(handle);
    NV_RequestSet req;
    set_request(&req, 20000);
    if (text)
        PUT_TEXT(req.string_value1, text);
    return kes_gnxp2_client_set(handle, &req, async);
}

/* Writes the day value only for a successful synchronous get. For async or failed calls it writes
   0, since no answer is read here. days may be null. */
static int query_month(void *handle, NV_RequestSet *req, int *days, bool async)
{
    NV_ResponseSet rsp = {0};
    int ret = kes_gnxp2_client_get(handle, req, &rsp, async);
    if (days)
        *days = ret == 0 && !async ? rsp.int_value1 : 0;
    return ret;
}

int kes_gnxp2_client_query_recmonth_by_winidx(void *handle, int value1, int value2, int value3,
                                              int *days, bool async)
{
    CMD_HANDLE_CHECK(handle);
    NV_RequestSet req;
    /* Action 5000 sends three values. The 4-value variant below uses action 5002. */
    set_request(&req, 5000);
    req.int_value1 = value1;
    req.int_value2 = value2;
    req.int_value3 = value3;
    return query_month(handle, &req, days, async);
}

int kes_gnxp2_client_query_recmonth(void *handle, int value1, int value2, int value3, int value4,
                                    int *days, bool async)
{
    CMD_HANDLE_CHECK(handle);
    NV_RequestSet req;
    set_request(&req, 5002);
    req.int_value1 = value1;
    req.int_value2 = value2;
    req.int_value3 = value3;
    req.int_value4 = value4;
    return query_month(handle, &req, days, async);
}

int kes_gnxp2_client_set_adm_chan(void *handle, const NV_RequestAdmIPC *req, bool async)
{
    CMD_HANDLE_CHECK(handle);
    GC_FAIL_IF(req == NULL);
    /* The caller's record is sent from a local copy. */
    NV_RequestAdmIPC copy = *req;
    NV_ResponseAdmIPC rsp = {0};
    return cmd_exchange(__func__, handle, 100805, &copy, sizeof copy, &rsp, sizeof rsp, NULL,
                        async, TIMEOUT);
}

int kes_gnxp2_client_set_Gb28181_param(void *handle, const NV_RequestGb28181Set *req, bool async)
{
    CMD_HANDLE_CHECK(handle);
    GC_FAIL_IF(req == NULL);
    NV_ResponseGb28181Set rsp = {0};
    return cmd_exchange(__func__, handle, 103000, req, sizeof *req, &rsp, sizeof rsp, NULL, async,
                        TIMEOUT);
}

/* There is no handle check here; a null handle is refused by
   kes_gnxp2_client_send_recv_message_dat. A zero total length, a null chunk or an empty chunk is
   refused. The offset is not checked. */
int kes_gnxp2_client_send_ota_package(void *handle, int chan, int total_len, int offset,
                                      const char *dat, int len, bool async)
{
    GC_FAIL_IF(total_len == 0 || dat == NULL || len == 0);
    /* It could never fit the send ring: refused instead of failing on every attempt. */
    GC_FAIL_IF(len < 0 || len > GNXP2_OTA_CHUNK_MAX);
    NV_RequestOTA req = {NV_BODY_VERSION, chan, total_len, offset, len, 0};
    /* The checksum is the plain byte sum of the chunk, wrapping at 2^32: the bytes 0xFF and 0x01
       give 256. */
    uint32_t sum = 0;
    for (int i = 0; i < len; i++)
        sum += (unsigned char)dat[i];
    req.check_sum = (int)sum;
    NV_ResponseOTA rsp = {0};
    /* The header and the chunk are handed over separately, and the exchange waits for the longer
       OTA timeout. */
    int ret = kes_gnxp2_client_send_recv_message_dat(handle, 102000, &req, sizeof req, dat, len,
                                                     &rsp, sizeof rsp, async,
                                                     GNXP2_OTA_TIMEOUT_MS);
    if (async)
        return ret;
    if (ret > 0 && rsp.result == RESULT_COMMON_OK)
        return 0;
    /* Same rule as cmd_exchange: the exchange's value when it is zero or below, else the device's
       result. */
    return ret <= 0 ? ret : rsp.result;
}
