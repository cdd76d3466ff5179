#ifndef KES_GNXP2_CLIENT_CMD_INTERNAL_H
#define KES_GNXP2_CLIENT_CMD_INTERNAL_H
/* Shared by the command functions: one exchange with the standard result rule. */
#include "kes_gnxp2_client_cmd.h"
#include "kes_gnxp2_client_internal.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Exchanges req (cmd) against an answer record of rsp_len bytes at rsp, whose first int is
 * `result`; copies it to out (when given) on success. Failures are logged under func. */
int cmd_exchange(const char *func, void *handle, uint32_t cmd, const void *req, uint32_t req_len,
                 void *rsp, uint32_t rsp_len, void *out, bool async, int timeout_ms);

/* The Set exchange (100700) of every setter; the answer to *rsp when given. */
int kes_gnxp2_client_set(void *handle, const NV_RequestSet *req, bool async);
int kes_gnxp2_client_get(void *handle, const NV_RequestSet *req, NV_ResponseSet *rsp,
                         bool async);

/* A zeroed Set request with its action. */
void set_request(NV_RequestSet *req, int action);

#define CMD_HANDLE_CHECK(handle) GC_FAIL_IF(handle == NULL)

#ifdef __cplusplus
}
#endif
#endif
