/*
 * Tests the AES routines, which encrypt and decrypt a buffer in place under a 16-byte key. They
 * check a known vector and in-place round trips that must not touch the byte after the length.
 * They also check that equal blocks encrypt alike, and that lengths which are not whole blocks,
 * negative lengths and null arguments are refused while a zero length succeeds.
 */
#include "nv_aes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Reads two hex digits at a time and stops when fewer than two remain, so an odd trailing digit is
// dropped.
std::vector<unsigned char> fromHex(const char *hex)
{
    std::vector<unsigned char> out;
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2) {
        unsigned v = 0;
        sscanf(hex + i, "%2x", &v);
        out.push_back((unsigned char)v);
    }
    return out;
}

TEST(NvAes, Fips197Aes128Vector)
{
    std::vector<unsigned char> key = fromHex("000102030405060708090a0b0c0d0e0f");
    std::vector<unsigned char> buf = fromHex("00112233445566778899aabbccddeeff");
    ASSERT_EQ(nv_aes_encrypt(key.data(), buf.data(), 16), 0);
    EXPECT_EQ(buf, fromHex("69c4e0d86a7b0430d8cdb78070b4c55a"));
    ASSERT_EQ(nv_aes_decrypt(key.data(), buf.data(), 16), 0);
    EXPECT_EQ(buf, fromHex("00112233445566778899aabbccddeeff"));
}

TEST(NvAes, RoundTripsInPlaceKeepingTheLength)
{
    const unsigned char key[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};
    for (int len : {16, 32, 64}) {
        // buf has one guard byte past len, set to 0xA5, which both calls must leave alone.
        std::vector<unsigned char> clear(len), buf(len + 1, 0xA5);
        for (int i = 0; i < len; i++)
            clear[i] = buf[i] = (unsigned char)(i * 7 + len);
        ASSERT_EQ(nv_aes_encrypt(key, buf.data(), len), 0) << len;
        EXPECT_NE(0, memcmp(buf.data(), clear.data(), len)) << len;
        EXPECT_EQ(buf[len], 0xA5) << "wrote past the length " << len;
        ASSERT_EQ(nv_aes_decrypt(key, buf.data(), len), 0) << len;
        EXPECT_EQ(0, memcmp(buf.data(), clear.data(), len)) << len;
        EXPECT_EQ(buf[len], 0xA5) << len;
    }
}

TEST(NvAes, EcbEncryptsEqualBlocksAlike)
{
    // An all-zero buffer holds two identical 16-byte blocks, and encryption must turn them into
    // identical ciphertext blocks.
    const unsigned char key[16] = {1};
    unsigned char buf[32] = {0};
    ASSERT_EQ(nv_aes_encrypt(key, buf, 32), 0);
    EXPECT_EQ(0, memcmp(buf, buf + 16, 16));
}

TEST(NvAes, RefusesPartialBlocksAndNullArguments)
{
    const unsigned char key[16] = {0};
    unsigned char buf[48] = {0};
    for (int len : {1, 15, 17, 47, -16}) {
        EXPECT_EQ(nv_aes_encrypt(key, buf, len), -1) << len;
        EXPECT_EQ(nv_aes_decrypt(key, buf, len), -1) << len;
    }
    EXPECT_EQ(nv_aes_encrypt(nullptr, buf, 16), -1);
    EXPECT_EQ(nv_aes_decrypt(key, nullptr, 16), -1);
    EXPECT_EQ(nv_aes_encrypt(key, buf, 0), 0);
}

} // namespace
