/* Discovery datagrams from anyone on the LAN: the reader (password recovery included), the
 * recovery on its own, and the writer over whatever the reader produced. Inputs arrive in
 * exact-size heap buffers without a terminator, so any read past them trips the sanitizer. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "fuzz_quiet.h"
#include "kes_gnxp_dis.h"

static void recover(const uint8_t *data, size_t size)
{
    /* uuid, serial and protected text split at the first two zero bytes. */
    char parts[3][160];
    size_t part = 0, at = 0;
    memset(parts, 0, sizeof parts);
    for (size_t i = 0; i < size && part < 3; i++) {
        if (data[i] == 0 || at == sizeof parts[0] - 1) {
            part++;
            at = 0;
            continue;
        }
        parts[part][at++] = (char)data[i];
    }
    char out[80];
    kes_gnxp_dis_pass_aes_decrypt(parts[0], parts[1], parts[2], (int)strlen(parts[2]), out,
                                  (int)sizeof out);
    char hex[300];
    kes_gnxp_dis_pass_aes_encrypt(parts[0], parts[1], parts[2], (int)strlen(parts[2]), hex,
                                  (int)sizeof hex);
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_quiet_once();
    if (size < 1)
        return 0;
    if (data[0] == 'R') {
        recover(data + 1, size - 1);
        return 0;
    }
    union {
        kes_gnxp_dis_dev_info_t dev;
        unsigned char bytes[880];
    } rec;
    memset(&rec, 0, sizeof rec);
    int type = -1, len = 0;
    if (kes_gnxp_dis_data_unpack((const char *)data, (int)size, &type, &rec, &len) != 0)
        return 0;
    if (type < 0 || type > KES_GNXP_DIS_MSG_CMN_RESP || len <= 0 || len > 880)
        abort();
    char text[KES_GNXP_DIS_BUF_LEN];
    int n = kes_gnxp_dis_data_pack(type, &rec, text, sizeof text);
    if (n >= (int)sizeof text || (n >= 0 && text[n] != '\0'))
        abort();
    if (n > 0) {
        memset(&rec, 0, sizeof rec);
        if (kes_gnxp_dis_data_unpack(text, n, &type, &rec, &len) != 0)
            abort(); /* what we write we must read */
    }
    return 0;
}
