#ifndef NV_CODEC_H
#define NV_CODEC_H
/* Field tables that drive every JSON writer and reader of the catalogue: one table per
 * structure, the fields in structure order (which is also the JSON member order). */
#include <stddef.h>
#include <stdint.h>

#include "cjson/cJSON.h"
#include "kes_log.h"
#include "netmsgdef.h"

#ifdef __cplusplus
extern "C" {
#endif

#define NV_TAG "nvr"

/* Logs "check [<failure condition>]" at level 1 and returns -1 when the condition holds. */
#define NV_FAIL_IF(cond) KES_CHECK_LINE_((cond), #cond, NV_TAG, -1)

typedef enum nv_kind {
    NV_K_INT,   /* int32 */
    NV_K_TEXT,  /* char[width], zero-terminated */
    NV_K_INTS,  /* int32[count]: a list, always written in full */
    NV_K_TEXTS, /* char[count][width]: a list, always written in full */
    NV_K_OBJS,  /* elem[count]: an array of objects, entries past the JSON array untouched */
} nv_kind;

struct nv_layout;

typedef struct nv_field {
    const char *key;
    uint32_t offset;
    nv_kind kind;
    uint32_t width;          /* bytes of one entry */
    uint32_t count;          /* entries (1 for scalars) */
    int32_t def;             /* default of an integer or integer list */
    const char *def_text;    /* default of a text or text list */
    const struct nv_layout *elem; /* NV_K_OBJS */
} nv_field;

typedef struct nv_layout {
    const char *name;
    uint32_t size;
    const nv_field *fields;
    uint32_t nfields;
} nv_layout;

typedef int (*nv_reader_fn)(const char *json, int json_len, void *out, unsigned long out_len);

typedef struct nv_answer {
    uint32_t cmd;
    const nv_layout *layout;
    nv_reader_fn reader;
} nv_answer;

typedef struct nv_request {
    uint32_t cmd;
    const nv_layout *layout;
} nv_request;

/* Tables sorted by code; exported for the tests that walk them. */
extern const nv_answer nv_answers[];
extern const size_t nv_answer_count;
extern const nv_request nv_requests[];
extern const size_t nv_request_count;

const nv_answer *nv_find_answer(uint32_t cmd);
const nv_layout *nv_find_request(uint32_t cmd);

/* The JSON object of a request structure, members in table order; NULL when a text field has
 * no terminator inside its width (it would be read past the field). */
cJSON *nv_struct_to_json(const nv_layout *layout, const void *msg);

/* Prints item (formatted when fmt) starting from a buffer of *len bytes and gives the printed
 * length (without the terminating zero) in *len. The text is for free(). NULL on failure. */
char *kes_cjson_print_buffered_len(const cJSON *item, int *len, cJSON_bool fmt);

#ifdef __cplusplus
}
#endif
#endif
