/* Record to datagram text, keys in the order peers expect. */
#include <cjson/cJSON.h>
#include <stdlib.h>
#include <string.h>

#include "kes_gnxp_dis_priv.h"

/* Record texts may fill their array without a terminator. */
static void add_text(cJSON *root, const char *key, const char *field, size_t size)
{
    /* The copy stops at 128 characters or at the array size, whichever is smaller, so an
       unterminated array is never read past its end. For example, a 24-byte field filled with 24
       characters copies all 24 and puts the zero at text[24]. */
    char text[129];
    size_t n = strnlen(field, size < sizeof text ? size : sizeof text - 1);
    memcpy(text, field, n);
    text[n] = '\0';
    cJSON_AddStringToObject(root, key, text);
}

/* The member name becomes the JSON key, so renaming a member changes the wire text. sizeof gives
   the array length only when the member is an array; a pointer member would give the pointer size. */
#define ADD_TEXT(root, rec, field) add_text((root), #field, (rec)->field, sizeof((rec)->field))
#define ADD_INT(root, rec, field) cJSON_AddNumberToObject((root), #field, (rec)->field)

/* Keys go out in the order of these calls. */
static void pack_dev(cJSON *root, int msg_type, const kes_gnxp_dis_dev_info_t *dev)
{
    ADD_TEXT(root, dev, model);
    ADD_TEXT(root, dev, tp);
    ADD_TEXT(root, dev, ip);
    ADD_INT(root, dev, dhcp);
    ADD_TEXT(root, dev, mask);
    ADD_TEXT(root, dev, gate);
    ADD_INT(root, dev, port);
    ADD_INT(root, dev, factory);
    ADD_TEXT(root, dev, version);
    ADD_TEXT(root, dev, sn);
    /* custom_model is sent only when it is non-empty. */
    if (dev->custom_model[0] != '\0')
        ADD_TEXT(root, dev, custom_model);
    /* Only the value 1 gives "server"; 0, 2 or any other value gives "client". The unpacker turns
       this back into 1 when the text contains "server". */
    cJSON_AddStringToObject(root, "gnxp", dev->gnxp == 1 ? "server" : "client");
    if (dev->gnxp == 1) {
        ADD_INT(root, dev, bind);
        ADD_INT(root, dev, protocl);
        /* The token goes out only in a bind message from a server device, never in hello, bye or
           discovery. */
        if (msg_type == KES_GNXP_DIS_MSG_BIND)
            ADD_TEXT(root, dev, token);
    }
    ADD_INT(root, dev, comm_mode);
    ADD_INT(root, dev, cap_dhcp_ip);
    ADD_INT(root, dev, cap_pw);
    ADD_INT(root, dev, video_in);
}

/* The protected form of a clear password field under the request's UUID and serial number. */
static int add_pass(cJSON *root, const char *key, const char *uuid, const char *sn,
                    const char *pass, size_t size)
{
    /* The length is bounded by the array size, so a password array without a terminator is
       measured safely. */
    size_t pass_len = strnlen(pass, size);
    /* Longer ones would need 128 characters, which the receiving side refuses. */
    KES_FAIL_IF(pass_len > KES_GNXP_DIS_PASS_MAX, TAG);
    /* hex starts zeroed because the encryptor writes digits but no terminator. With at most 128
       digits allowed, hex[128] stays zero. */
    char sn_text[65], hex[129] = {0};
    size_t sn_len = strnlen(sn, sizeof sn_text - 1);
    memcpy(sn_text, sn, sn_len);
    sn_text[sn_len] = '\0';
    /* If encryption fails, the key is still added, with an empty value, and the pack goes on. */
    if (kes_gnxp_dis_pass_aes_encrypt(uuid, sn_text, pass, (int)pass_len, hex, 128) != 0)
        hex[0] = '\0';
    cJSON_AddStringToObject(root, key, hex);
    return 0;
}

static int pack_set_ip(cJSON *root, kes_gnxp_dis_set_ip_t *rec)
{
    /* The new UUID is written into the caller's record before it is sent and before the password
       is encrypted. The key is derived from it and from serial_no, so the caller keeps the UUID
       that was sent. */
    kes_gnxp_dis_rand_uuid(rec->uuid, (int)sizeof rec->uuid);
    ADD_TEXT(root, rec, uuid);
    ADD_TEXT(root, rec, serial_no);
    ADD_TEXT(root, rec, user);
    /* Only a password that is too long fails here. The keys added so far are dropped when the
       caller deletes root. */
    if (add_pass(root, "pass", rec->uuid, rec->serial_no, rec->pass, sizeof rec->pass) != 0)
        return -1;
    ADD_INT(root, rec, dhcp);
    ADD_TEXT(root, rec, ip);
    ADD_TEXT(root, rec, mask);
    ADD_TEXT(root, rec, gate);
    return 0;
}

static int pack_set_pass(cJSON *root, kes_gnxp_dis_set_pass_t *rec)
{
    kes_gnxp_dis_rand_uuid(rec->uuid, (int)sizeof rec->uuid);
    ADD_TEXT(root, rec, uuid);
    ADD_TEXT(root, rec, serial_no);
    ADD_INT(root, rec, comm_mode);
    ADD_TEXT(root, rec, user);
    /* Both passwords are encrypted under the same UUID and serial number. Because of the
       short-circuit, new_pass is not tried once pass fails. */
    if (add_pass(root, "pass", rec->uuid, rec->serial_no, rec->pass, sizeof rec->pass) != 0 ||
        add_pass(root, "new_pass", rec->uuid, rec->serial_no, rec->new_pass,
                 sizeof rec->new_pass) != 0)
        return -1;
    return 0;
}

static int pack_record(cJSON *root, int msg_type, void *record)
{
    /* The end marker packs as an empty object, "{}", and record may be NULL for it. */
    if (msg_type == KES_GNXP_DIS_MSG_BUTT)
        return 0;
    /* msgtype is added first, so it leads the text. */
    cJSON_AddStringToObject(root, "msgtype", kes_gnxp_dis_type_name(msg_type));
    switch (msg_type) {
    case KES_GNXP_DIS_MSG_SET_IP:
        return pack_set_ip(root, record);
    case KES_GNXP_DIS_MSG_SET_PASS:
        return pack_set_pass(root, record);
    case KES_GNXP_DIS_MSG_CMN_RESP: {
        const kes_gnxp_dis_cmn_resp_t *rec = record;
        ADD_TEXT(root, rec, uuid);
        ADD_INT(root, rec, result);
        return 0;
    }
    default:
        /* Every other type that passed the range check (hello, bye, discovery, bind) is sent as a
           device record. */
        pack_dev(root, msg_type, record);
        return 0;
    }
}

/* Returns the text length without the terminator, or -1. buf must hold the length plus one: "{}"
   needs size 3 or more. */
int kes_gnxp_dis_data_pack(int msg_type, void *record, char *buf, int size)
{
    KES_FAIL_IF(buf == NULL || size == 0, TAG);
    KES_FAIL_IF(size < 0, TAG);
    KES_FAIL_IF(msg_type < KES_GNXP_DIS_MSG_HELLO || msg_type > KES_GNXP_DIS_MSG_BUTT, TAG);
    /* Only the end marker may come without a record. */
    KES_FAIL_IF(record == NULL && msg_type != KES_GNXP_DIS_MSG_BUTT, TAG);
    cJSON *root = cJSON_CreateObject();
    KES_FAIL_IF(root == NULL, TAG);
    char *text = NULL;
    if (pack_record(root, msg_type, record) == 0)
        text = cJSON_PrintUnformatted(root);
    /* The printed text does not depend on the tree, so the tree can be freed before the copy. */
    cJSON_Delete(root);
    if (text == NULL)
        return -1;
    size_t len = strlen(text);
    int ret = -1;
    /* Requiring len < size leaves room for the copied terminator. */
    if (len < (size_t)size) {
        memcpy(buf, text, len + 1);
        ret = (int)len;
    } else {
        KES_LOG(1, TAG, "check [%s] len[%zu] size[%d]", "len >= size", len, size);
    }
    free(text);
    return ret;
}
