/* Datagram text to record: one table of keys per record kind. */
#include <cjson/cJSON.h>
#include <string.h>

#include "kes_gnxp_dis_priv.h"

enum { KEY_INT, KEY_TEXT, KEY_PASS };

/* One row maps a JSON key to a place in the record's bytes. */
typedef struct dis_key {
    const char *name;
    int kind;
    size_t offset;
    size_t size; /* text fields: the array size */
} dis_key_t;

#define INT_KEY(type, field) {#field, KEY_INT, offsetof(type, field), 0}
/* sizeof on the null-pointer member is not evaluated; it only yields the array size. The keys are
   stringized member names, as in the packer. */
#define TEXT_KEY(type, field) {#field, KEY_TEXT, offsetof(type, field), sizeof(((type *)0)->field)}
#define PASS_KEY(type, field) {#field, KEY_PASS, offsetof(type, field), sizeof(((type *)0)->field)}

#define DEV kes_gnxp_dis_dev_info_t
/* "dev_type" before "protocl", so "protocl" wins when both arrive; "gnxp" is read apart. */
static const dis_key_t dev_keys[] = {
    {"dev_type", KEY_INT, offsetof(DEV, protocl), 0},
    INT_KEY(DEV, protocl), INT_KEY(DEV, factory), INT_KEY(DEV, bind), TEXT_KEY(DEV, ip),
    TEXT_KEY(DEV, mask), TEXT_KEY(DEV, gate), INT_KEY(DEV, port), TEXT_KEY(DEV, tp),
    TEXT_KEY(DEV, model), TEXT_KEY(DEV, custom_model), TEXT_KEY(DEV, sn), TEXT_KEY(DEV, version),
    TEXT_KEY(DEV, token), INT_KEY(DEV, comm_mode), INT_KEY(DEV, dhcp), INT_KEY(DEV, cap_dhcp_ip),
    INT_KEY(DEV, cap_pw), INT_KEY(DEV, video_in), {NULL, 0, 0, 0}};
#undef DEV

#define SIP kes_gnxp_dis_set_ip_t
/* uuid and serial_no first: the password fields need them. */
static const dis_key_t set_ip_keys[] = {
    TEXT_KEY(SIP, uuid), TEXT_KEY(SIP, serial_no), TEXT_KEY(SIP, user), PASS_KEY(SIP, pass),
    INT_KEY(SIP, dhcp), TEXT_KEY(SIP, ip), TEXT_KEY(SIP, mask), TEXT_KEY(SIP, gate),
    {NULL, 0, 0, 0}};
#undef SIP

#define SPW kes_gnxp_dis_set_pass_t
/* The same order rule as set-ip holds here: new_pass is decrypted with the same UUID and serial
   number as pass. */
static const dis_key_t set_pass_keys[] = {
    TEXT_KEY(SPW, uuid), TEXT_KEY(SPW, serial_no), TEXT_KEY(SPW, user), PASS_KEY(SPW, pass),
    PASS_KEY(SPW, new_pass), INT_KEY(SPW, comm_mode), {NULL, 0, 0, 0}};
#undef SPW

static const dis_key_t cmn_resp_keys[] = {TEXT_KEY(kes_gnxp_dis_cmn_resp_t, uuid),
                                          INT_KEY(kes_gnxp_dis_cmn_resp_t, result),
                                          {NULL, 0, 0, 0}};

static void copy_text(char *field, size_t size, const char *text)
{
    /* size must be at least 1. At most size-1 characters are kept: a 20-character text in a
       16-byte field keeps 15 plus the zero. */
    size_t n = strnlen(text, size - 1);
    memcpy(field, text, n);
    field[n] = '\0';
}

/* A password that cannot be recovered leaves the field empty. uuid and serial_no of set-ip and
 * set-password sit at the same offsets, read before. */
static void read_pass(unsigned char *rec, const dis_key_t *key, const char *text)
{
    const kes_gnxp_dis_set_ip_t *ids = (const kes_gnxp_dis_set_ip_t *)rec;
    char clear[65] = {0};
    /* The output limit of 64 leaves clear[64] zero, so the recovered text stays terminated. */
    if (kes_gnxp_dis_pass_aes_decrypt(ids->uuid, ids->serial_no, text, (int)strlen(text), clear,
                                      (int)sizeof clear - 1) != 0)
        clear[0] = '\0';
    copy_text((char *)rec + key->offset, key->size, clear);
    /* The clear password is wiped from the stack once it has been copied. */
    memset(clear, 0, sizeof clear);
}

/* Present keys of the right JSON type are copied; others leave the field as it was. */
static void read_keys(const cJSON *root, const dis_key_t *keys, unsigned char *rec)
{
    /* Rows run in table order until the NULL-name row. A later row for the same offset overwrites
       an earlier one. */
    for (const dis_key_t *key = keys; key->name; key++) {
        const cJSON *item = cJSON_GetObjectItemCaseSensitive(root, key->name);
        if (key->kind == KEY_INT && cJSON_IsNumber(item))
            memcpy(rec + key->offset, &item->valueint, sizeof(int));
        else if (key->kind == KEY_TEXT && cJSON_IsString(item))
            copy_text((char *)rec + key->offset, key->size, item->valuestring);
        else if (key->kind == KEY_PASS && cJSON_IsString(item))
            read_pass(rec, key, item->valuestring);
    }
}

static void read_dev(const cJSON *root, kes_gnxp_dis_dev_info_t *dev)
{
    const cJSON *gnxp = cJSON_GetObjectItemCaseSensitive(root, "gnxp");
    if (gnxp)
        dev->gnxp = cJSON_IsString(gnxp) && strstr(gnxp->valuestring, "server") != NULL;
    read_keys(root, dev_keys, (unsigned char *)dev);
    /* Both an absent value and an explicit 0 become the default: factory 0 becomes 1, and port 0
       becomes 11224. */
    if (dev->factory == 0)
        dev->factory = 1;
    if (dev->port == 0)
        dev->port = 11224;
    /* Unlike port, an explicit 0 for dhcp or video_in is kept. Only an absent or non-number key
       gives 1. */
    if (!cJSON_IsNumber(cJSON_GetObjectItemCaseSensitive(root, "dhcp")))
        dev->dhcp = 1;
    if (!cJSON_IsNumber(cJSON_GetObjectItemCaseSensitive(root, "video_in")))
        dev->video_in = 1;
}

/* out_buf must hold the record length of the parsed type. Fields the datagram lacks keep out_buf's
   previous bytes, so callers clear it first if they need zeros. */
int kes_gnxp_dis_data_unpack(const char *buf, int len, int *msg_type, void *out_buf,
                             int *out_buf_len)
{
    KES_FAIL_IF(buf == NULL || len == 0, TAG);
    KES_FAIL_IF(len < 0, TAG);
    KES_FAIL_IF(msg_type == NULL, TAG);
    KES_FAIL_IF(out_buf_len == NULL || out_buf == NULL, TAG);
    /* Bounded by len: a datagram is not trusted to carry its terminator. */
    cJSON *p_json = cJSON_ParseWithLength(buf, (size_t)len);
    KES_FAIL_IF(p_json == NULL, TAG);
    const cJSON *node = cJSON_GetObjectItemCaseSensitive(p_json, "msgtype");
    /* The tree is freed before the failure return. */
    if (node == NULL) {
        cJSON_Delete(p_json);
        KES_FAIL_IF(node == NULL, TAG);
    }
    /* A non-string or unknown msgtype gives -1, and the tree is freed. */
    int type = kes_gnxp_dis_type_from_name(cJSON_GetStringValue(node));
    if (type < 0) {
        cJSON_Delete(p_json);
        return -1;
    }
    *msg_type = type;
    *out_buf_len = kes_gnxp_dis_record_len(type);
    /* Only set_ip, set_pass and cmn_resp have their own tables; hello, bye, discovery and bind all
       read as device records. */
    if (type == KES_GNXP_DIS_MSG_SET_IP)
        read_keys(p_json, set_ip_keys, out_buf);
    else if (type == KES_GNXP_DIS_MSG_SET_PASS)
        read_keys(p_json, set_pass_keys, out_buf);
    else if (type == KES_GNXP_DIS_MSG_CMN_RESP)
        read_keys(p_json, cmn_resp_keys, out_buf);
    else
        read_dev(p_json, out_buf);
    /* Every value has been copied out by now; string pointers into the tree would die with it. */
    cJSON_Delete(p_json);
    return 0;
}
