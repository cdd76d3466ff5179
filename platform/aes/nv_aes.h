#ifndef NV_AES_H
#define NV_AES_H
/* Block cipher of the device libraries: AES-128 in ECB mode without padding, over OpenSSL.
 * Works in place on len bytes (a multiple of 16); encrypt and decrypt are inverse under the
 * same 16-byte key and keep the length. 0, or -1 for a null argument, a length that is not a
 * whole number of blocks, or a cipher failure (the buffer is then unspecified). */
#ifdef __cplusplus
extern "C" {
#endif

#define NV_AES_KEY_LEN 16
#define NV_AES_BLOCK_LEN 16

int nv_aes_encrypt(const unsigned char key[NV_AES_KEY_LEN], unsigned char *buf, int len);
int nv_aes_decrypt(const unsigned char key[NV_AES_KEY_LEN], unsigned char *buf, int len);

#ifdef __cplusplus
}
#endif
#endif
