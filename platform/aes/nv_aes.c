/*
 * These functions encrypt and decrypt with AES-128 in ECB mode, in place, through OpenSSL's EVP
 * interface. Every call creates its own cipher context and frees it before returning. Padding is
 * off, so the output length always equals the input length.
 */
#include "nv_aes.h"

#include <openssl/evp.h>

#define NV_AES_API __attribute__((visibility("default")))

/* ECB lets OpenSSL write over its input, so the update runs in place. */
static int nv_aes_run(const unsigned char *key, unsigned char *buf, int len, int enc)
{
    if (key == NULL || buf == NULL || len < 0 || len % NV_AES_BLOCK_LEN != 0)
        return -1;
    /* A zero length succeeds without creating a cipher context. */
    if (len == 0)
        return 0;
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    if (ctx == NULL)
        return -1;
    int out = 0;
    /* The checks run in order and stop at the first failure. out == len requires the single update
       to process every byte, which holds because padding is off and the length is whole blocks. */
    int ok = EVP_CipherInit_ex(ctx, EVP_aes_128_ecb(), NULL, key, NULL, enc) == 1 &&
             EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
             EVP_CipherUpdate(ctx, buf, &out, buf, len) == 1 && out == len;
    EVP_CIPHER_CTX_free(ctx);
    return ok ? 0 : -1;
}

NV_AES_API int nv_aes_encrypt(const unsigned char key[NV_AES_KEY_LEN], unsigned char *buf, int len)
{
    return nv_aes_run(key, buf, len, 1);
}

NV_AES_API int nv_aes_decrypt(const unsigned char key[NV_AES_KEY_LEN], unsigned char *buf, int len)
{
    return nv_aes_run(key, buf, len, 0);
}
