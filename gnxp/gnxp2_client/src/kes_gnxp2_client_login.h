#ifndef KES_GNXP2_CLIENT_LOGIN_H
#define KES_GNXP2_CLIENT_LOGIN_H
/* Connection steps shared by the login and the stream sub-handles. */
#include "kes_gnxp2_client_internal.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Nonce, digest, authentication. 0, -1, or the device's result code. */
int client_auth(kes_gnxp2_client_common_t *client, const char *user, const char *psw);
/* TCP connect and authentication; on a failed authentication the transport is stopped. */
int client_connect(kes_gnxp2_client_common_t *client, const char *ip, int port,
                   const char *user, const char *psw);
/* Stops the transport; always 0. */
int client_disconnect(kes_gnxp2_client_common_t *client);

#ifdef __cplusplus
}
#endif
#endif
