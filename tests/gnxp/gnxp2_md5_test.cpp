// MD5 of the login digest: the RFC 1321 suite, and equality with OpenSSL on random inputs.
#include "nv_md5.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Hashes the string with our_md5data into a 40-byte buffer prefilled with 'x'. It checks that the
// call returns the buffer itself, puts the terminator at index 32 and leaves index 33 alone. The
// 32 hex digits then become the returned string up to that terminator.
std::string ours(const std::string &data)
{
    // Larger than the 33 bytes expected, so a write past the terminator lands on a known 'x' and
    // shows up.
    char out[40];
    memset(out, 'x', sizeof out);
    EXPECT_EQ(our_md5data(reinterpret_cast<const unsigned char *>(data.data()),
                          uint32_t(data.size()), out),
              out);
    EXPECT_EQ(out[32], '\0');
    EXPECT_EQ(out[33], 'x'); // 33 bytes written, not more
    return out;
}

// Reference digest: EVP_Digest with EVP_md5 sets n to the digest size (16 for MD5), and each byte
// becomes two lowercase hex digits, so the result compares as text with ours().
std::string openssl(const std::string &data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(data.data(), data.size(), digest, &n, EVP_md5(), nullptr);
    std::string hex;
    // Two digits plus the terminator that snprintf always writes.
    char two[3];
    for (unsigned i = 0; i < n; i++) {
        snprintf(two, sizeof two, "%02x", digest[i]);
        hex += two;
    }
    return hex;
}

TEST(Md5, Rfc1321Suite)
{
    // The seven RFC 1321 test strings, from empty input up to 80 digits, which is longer than one
    // 64-byte block.
    const struct { const char *in, *digest; } suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // The input is printed on failure, since the digests alone do not say which row failed.
    for (const auto &row : suite)
        EXPECT_EQ(ours(row.in), row.digest) << '"' << row.in << '"';
}

TEST(Md5, LoginDigestOfThirteenBytes)
{
    // A 13-byte input, well under one 56-byte padding limit, hashed in a single block.
    EXPECT_EQ(ours("admin:abcd:12"), "b771b51779d733cb0ef0776840a929bb");
}

TEST(Md5, NullOutputGivesNull)
{
    EXPECT_EQ(our_md5data(reinterpret_cast<const unsigned char *>("abc"), 3, nullptr), nullptr);
}

// Random lengths around every block and padding boundary, and split updates.
TEST(Md5, EqualsOpenSslOnRandomInputs)
{
    // A fixed seed makes every run use the same lengths and bytes, so a failure can be repeated.
    std::mt19937 rng(1321);
    for (int round = 0; round < 400; round++) {
        // Rounds 0..199 take lengths 0..199, which hits every remainder mod 64, including 55 and
        // 56 where padding starts needing a second block. Later rounds draw lengths up to 4999.
        size_t len = round < 200 ? size_t(round) : rng() % 5000;
        std::string data(len, '\0');
        for (char &c : data)
            c = char(rng());
        ASSERT_EQ(ours(data), openssl(data)) << "length " << len;

        // Same data through Init/Update/Final in uneven pieces, to check that buffering across
        // 64-byte block edges matches the one-shot result.
        NV_MD5_CTX ctx;
        NV_MD5Init(&ctx);
        size_t off = 0;
        while (off < len) {
            // A piece may be 0 bytes, which must leave the state unchanged. The loop still ends,
            // because some later draw is non-zero.
            size_t part = std::min(len - off, size_t(rng() % 130));
            NV_MD5Update(&ctx, reinterpret_cast<const unsigned char *>(data.data() + off),
                         uint32_t(part));
            off += part;
        }
        unsigned char digest[16];
        NV_MD5Final(&ctx, digest);
        // 32 digits plus the terminator written by the last snprintf.
        char hex[33];
        for (int i = 0; i < 16; i++)
            snprintf(hex + 2 * i, 3, "%02x", digest[i]);
        ASSERT_EQ(std::string(hex), openssl(data)) << "split, length " << len;
    }
}

TEST(Md5, EncodeDecodeAreLittleEndian)
{
    // Each word is stored least significant byte first: 0x04030201 becomes 01 02 03 04.
    const uint32_t words[2] = {0x04030201u, 0xddccbbaau};
    unsigned char bytes[8];
    NV_MD5Encode(bytes, words, 8);
    const unsigned char want[8] = {1, 2, 3, 4, 0xaa, 0xbb, 0xcc, 0xdd};
    EXPECT_EQ(memcmp(bytes, want, 8), 0);
    uint32_t back[2];
    NV_MD5Decode(back, bytes, 8);
    EXPECT_EQ(back[0], words[0]);
    EXPECT_EQ(back[1], words[1]);
}

} // namespace
