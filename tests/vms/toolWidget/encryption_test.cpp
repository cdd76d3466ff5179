/*
 * Checks the client's XXTEA routines against a btea written here. It covers several word counts,
 * the no-op for zero or one word, a known vector, and the file convention: whole little-endian
 * words are enciphered and the trailing 0–3 bytes are kept plain. It also covers how the file key
 * is found, from rc/security.json, from a file beside the executable or from environment
 * variables, and how its hex text is parsed.
 */
#include "toolWidget/encryption.h"
#include "config/filekey.h"
#include "home_test.h"

#include <QDir>
#include <gtest/gtest.h>

#include <QByteArray>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// Textbook btea, written independently of the client's routines: n > 0 enciphers n words,
// n < 0 deciphers -n words.
#define REF_MX (((z >> 5 ^ y << 2) + (y >> 3 ^ z << 4)) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z)))
// When n is between -1 and 1, neither branch runs and v is left unchanged.
void btea(uint32_t *v, int n, const uint32_t key[4])
{
    const uint32_t DELTA = 0x9e3779b9;
    uint32_t y, z, sum;
    unsigned p, rounds, e;
    if (n > 1) {
        // The round count shrinks with the length: n=2 gives 32 rounds, n=52 gives 7, and n=53 or
        // more gives 6.
        rounds = 6 + 52 / n;
        sum = 0;
        z = v[n - 1];
        do {
            sum += DELTA;
            // Two bits of sum, combined with p&3 inside REF_MX, choose which key word mixes into
            // each step.
            e = (sum >> 2) & 3;
            for (p = 0; p < unsigned(n - 1); p++) {
                y = v[p + 1];
                // z always carries the word just updated into the next step, so each word depends
                // on its left neighbour's new value.
                z = v[p] += REF_MX;
            }
            y = v[0];
            // The last word takes the first word as y, which closes the ring.
            z = v[n - 1] += REF_MX;
        } while (--rounds);
    } else if (n < -1) {
        n = -n;
        rounds = 6 + 52 / n;
        // Deciphering starts from the final sum of enciphering. Unsigned arithmetic wraps modulo
        // 2^32 exactly as the additions did.
        sum = rounds * DELTA;
        y = v[0];
        do {
            e = (sum >> 2) & 3;
            // Words are walked from the end back to 1, undoing each step in reverse order.
            for (p = n - 1; p > 0; p--) {
                z = v[p - 1];
                y = v[p] -= REF_MX;
            }
            z = v[n - 1];
            y = v[0] -= REF_MX;
            // Decremented after the round, mirroring the increment at the start of each
            // enciphering round.
            sum -= DELTA;
        } while (--rounds);
    }
}
#undef REF_MX

// The fixed key shared by the size and file-convention tests.
const encryption::Key kKey = {0x01234567u, 0x89abcdefu, 0xfedcba98u, 0x76543210u};

std::vector<uint32_t> randomWords(size_t n, uint32_t seed)
{
    // Seeded with n, so each size gets the same input on every run.
    std::mt19937 rng(seed);
    std::vector<uint32_t> v(n);
    for (auto &w : v)
        w = rng();
    return v;
}

class XxteaSizes : public ::testing::TestWithParam<uint32_t>
{
};

TEST_P(XxteaSizes, MatchesReferenceBteaBothWays)
{
    const uint32_t n = GetParam();
    const std::vector<uint32_t> plain = randomWords(n, n);

    std::vector<uint32_t> ours = plain, ref = plain;
    encryption::xxtea_encrypt(ours.data(), n, kKey);
    btea(ref.data(), int(n), kKey.data());
    EXPECT_EQ(ours, ref);
    // The output must also differ from the input, which guards against a routine that does
    // nothing.
    EXPECT_NE(ours, plain);

    encryption::xxtea_decrypt(ours.data(), n, kKey);
    btea(ref.data(), -int(n), kKey.data());
    EXPECT_EQ(ref, plain);
    EXPECT_EQ(ours, plain);
}

// 52 and 53 sit on either side of the point where 52/n falls to 0. 4096 and 5003 exercise long
// buffers.
INSTANTIATE_TEST_SUITE_P(Words, XxteaSizes, ::testing::Values(2u, 3u, 4u, 13u, 52u, 53u, 4096u, 5003u));

TEST(Xxtea, ZeroAndOneWordAreLeftAlone)
{
    uint32_t one[2] = {0xdeadbeefu, 0x12345678u};
    for (uint32_t n : {0u, 1u}) {
        // For n of 0 and 1, both the keyed and the two-argument forms must leave the words intact.
        // one[1] also shows nothing past n is touched.
        encryption::xxtea_encrypt(one, n, kKey);
        encryption::xxtea_decrypt(one, n, kKey);
        encryption::xxtea_encrypt(one, n);
        encryption::xxtea_decrypt(one, n);
    }
    EXPECT_EQ(one[0], 0xdeadbeefu);
    EXPECT_EQ(one[1], 0x12345678u);
    // With n of 0, even a null pointer must not be read.
    encryption::xxtea_encrypt(nullptr, 0, kKey); // no word is touched
}

TEST(Xxtea, KnownVectorFixesKeyAndWordOrder)
{
    // btea over {0, 0} under the all-zero key: a published value of the algorithm.
    uint32_t v[2] = {0, 0};
    encryption::xxtea_encrypt(v, 2, encryption::Key{0, 0, 0, 0});
    EXPECT_EQ(v[0], 0x053704abu);
    EXPECT_EQ(v[1], 0x575d8c80u);
}

struct FileCase
{
    int length;
    // The number of trailing bytes expected unchanged, which is length % 4.
    int plainTail;
};

class FileConvention : public ::testing::TestWithParam<FileCase>
{
};

TEST_P(FileConvention, WholeWordsEncipheredTailPlain)
{
    const FileCase c = GetParam();
    QByteArray text;
    for (int i = 0; i < c.length; ++i)
        text.append(char('a' + i % 26));

    const QByteArray stored = encryption::encipherFileBytes(text, kKey);
    ASSERT_EQ(stored.size(), text.size());
    // For example, 211 bytes gives 52 enciphered words and 3 plain bytes.
    const int words = c.length / 4;
    EXPECT_EQ(stored.right(c.plainTail), text.right(c.plainTail));
    if (words >= 2) {
        // The head equals btea over little-endian words.
        std::vector<uint32_t> w(static_cast<size_t>(words));
        // The words are assembled little-endian, so byte 4i is the low byte of word i.
        for (int i = 0; i < words; ++i)
            w[size_t(i)] = uint32_t(uchar(text[4 * i])) | uint32_t(uchar(text[4 * i + 1])) << 8
                           | uint32_t(uchar(text[4 * i + 2])) << 16 | uint32_t(uchar(text[4 * i + 3])) << 24;
        btea(w.data(), words, kKey.data());
        // Each stored byte must equal the matching little-endian byte of the btea result.
        for (int i = 0; i < words * 4; ++i)
            ASSERT_EQ(uchar(stored[i]), uchar(w[size_t(i / 4)] >> (8 * (i % 4)))) << "byte " << i;
    } else {
        // Covers lengths 0, 3, 4 and 7, which all hold fewer than two words.
        EXPECT_EQ(stored, text); // one word or less is never enciphered
    }
    // The round trip must restore the text exactly, including the plain tail.
    EXPECT_EQ(encryption::decipherFileBytes(stored, kKey), text);
}

INSTANTIATE_TEST_SUITE_P(Lengths, FileConvention,
                         ::testing::Values(FileCase{0, 0}, FileCase{3, 3}, FileCase{4, 0}, FileCase{7, 3},
                                           FileCase{8, 0}, FileCase{10, 2}, FileCase{13, 1}, FileCase{211, 3}));

using velkor::test::HomeTest;

TEST_F(HomeTest, FileKeyComesFromSecurityFileOrEnvironment)
{
    // Cleared so that only the files decide the key.
    qunsetenv("VELKOR_FILE_KEY");
    velkor::FileKey key{};
    // The fresh home's rc folder holds no key, so both lookups fail.
    EXPECT_FALSE(velkor::fileKey(key));
    EXPECT_FALSE(encryption::hasFileKey());
    // A home without an rc/ folder of its own reads the file shipped beside the executable.
    ASSERT_TRUE(QDir(home()).rmdir("rc"));
    EXPECT_TRUE(velkor::fileKey(key));
    ASSERT_TRUE(QDir(home()).mkdir("rc"));
    // With an empty rc folder present again, the lookup stops there and does not reach the file
    // beside the executable.
    EXPECT_FALSE(velkor::fileKey(key));

    writeFile("rc/security.json", R"({"file_key": "00000001000000020000000300000004", "iot_authcode": "QUJD"})");
    // With its environment variable unset, securitySetting reads the named JSON field from
    // rc/security.json under the given folder.
    EXPECT_EQ(velkor::securitySetting("VELKOR_FILE_KEY", "file_key", home()), "00000001000000020000000300000004");
    EXPECT_EQ(velkor::securitySetting("VELKOR_IOT_AUTHCODE", "iot_authcode", home()), "QUJD");

    // The environment overrides the file. Mixed-case hex is accepted, and each group of eight
    // digits becomes one word, so "A0000001" gives 0xa0000001.
    qputenv("VELKOR_FILE_KEY", "A0000001b0000002C0000003d0000004");
    qputenv("VELKOR_IOT_AUTHCODE", "ZW52");
    ASSERT_TRUE(velkor::fileKey(key));
    EXPECT_EQ(key, (velkor::FileKey{0xa0000001u, 0xb0000002u, 0xc0000003u, 0xd0000004u}));
    EXPECT_EQ(velkor::iotAuthcode(), "ZW52");

    // The 2-argument routines use the file key.
    uint32_t a[3] = {1, 2, 3}, b[3] = {1, 2, 3};
    encryption::xxtea_encrypt(a, 3);
    encryption::xxtea_encrypt(b, 3, key);
    // The two-argument form must give the same result as passing the file key explicitly.
    EXPECT_EQ(std::vector<uint32_t>(a, a + 3), std::vector<uint32_t>(b, b + 3));
    encryption::xxtea_decrypt(a, 3);
    EXPECT_EQ(a[2], 3u);

    // Unset so the values do not reach later tests.
    qunsetenv("VELKOR_FILE_KEY");
    qunsetenv("VELKOR_IOT_AUTHCODE");
}

TEST(FileKey, MalformedTextsAreRefused)
{
    velkor::FileKey key{};
    // Rejected: empty text, too few digits, a non-hex digit, 33 digits, and a leading sign.
    for (const char *bad : {"", "0123", "0123456789abcdef0123456789abcdeg", "0123456789abcdef0123456789abcdef0",
                            "-123456789abcdef0123456789abcdef"})
        EXPECT_FALSE(velkor::parseFileKey(QString::fromLatin1(bad), key)) << bad;
    // Surrounding whitespace is trimmed and uppercase is accepted. key[3] comes from the last
    // eight digits.
    EXPECT_TRUE(velkor::parseFileKey(" 0123456789abcdef0123456789ABCDEF\n", key));
    EXPECT_EQ(key[3], 0x89abcdefu);
}

TEST(FileKey, ShippedDevelopmentSettingsAreWellFormed)
{
    // The vms folder of the source tree, so the settings file checked is the one kept there.
    const QString src = QStringLiteral(VELKOR_SOURCE_DIR "/vms");
    qunsetenv("VELKOR_FILE_KEY");
    qunsetenv("VELKOR_IOT_AUTHCODE");
    velkor::FileKey key{};
    EXPECT_TRUE(velkor::parseFileKey(velkor::securitySetting("VELKOR_FILE_KEY", "file_key", src), key));
    const QString authcode = velkor::securitySetting("VELKOR_IOT_AUTHCODE", "iot_authcode", src);
    // 160 bytes take 54 groups of 3, which gives 54 × 4 = 216 base64 characters.
    // AbortOnBase64DecodingErrors turns any bad character into an empty result, so the size check
    // also proves the text is well formed.
    EXPECT_EQ(authcode.size(), 216);
    EXPECT_EQ(QByteArray::fromBase64(authcode.toLatin1(), QByteArray::AbortOnBase64DecodingErrors).size(), 160);
}

} // namespace
