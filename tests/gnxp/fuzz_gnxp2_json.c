/* A code and an arbitrary body: the first byte picks one of the answer codes, the rest is the
 * body, read into an exact-size structure. Odd first bytes also push the bytes through a
 * request serialiser as the request record (texts without terminators included). */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "kes_gnxp2_protocol.h"
#include "fuzz_quiet.h"
#include "nv_codec.h"

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_quiet_once();
    if (size < 1)
        return 0;
    const nv_answer *answer = &nv_answers[data[0] % nv_answer_count];
    size_t body_len = size - 1;
    char *body = malloc(body_len ? body_len : 1);
    void *out = malloc(answer->layout->size);
    if (body == NULL || out == NULL)
        abort();
    memcpy(body, data + 1, body_len);
    memset(out, 0xA5, answer->layout->size);
    int out_len = (int)answer->layout->size;
    if (kes_gnxp2_package2struct(answer->cmd, body, (int)body_len, out, &out_len) == 0 &&
        out_len != (int)answer->layout->size)
        abort();
    free(out);

    if (data[0] & 1) {
        const nv_request *req = &nv_requests[(data[0] >> 1) % nv_request_count];
        void *rec = calloc(1, req->layout->size);
        if (rec == NULL)
            abort();
        memcpy(rec, body, body_len < req->layout->size ? body_len : req->layout->size);
        char *text = NULL;
        int text_len = 0;
        if (kes_gnxp2_struct2package(req->cmd, rec, &text, &text_len) == 0) {
            if (text == NULL || (size_t)text_len != strlen(text))
                abort();
            free(text);
        }
        free(rec);
    }
    free(body);
    return 0;
}
