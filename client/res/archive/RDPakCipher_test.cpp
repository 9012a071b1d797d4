/*
 * Checks the package cipher from the bottom up. The DES and SHA-1 helpers are first held against
 * known vectors, and then serve as building blocks to compose the expected key material and
 * ciphertext that RDPakKey must reproduce. Further tests check that deciphering restores the input
 * and that each run starts afresh. A failure in the vector tests therefore makes the later results
 * meaningless, since those rest on the same helpers.
 */
#include "res/archive/RDPakCipher.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Takes two digits at a time; an odd last digit is dropped.
std::vector<uint8_t> Hex(const std::string& hex) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Writes lower case, so expected digests must be given in lower case as well.
std::string ToHex(const uint8_t* p, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s.push_back(digits[p[i] >> 4]);
        s.push_back(digits[p[i] & 15]);
    }
    return s;
}

TEST(RDPakCipher, DesMatchesPublishedVectors) {
    struct Case {
        const char* key;
        const char* plain;
        const char* cipher;
    } cases[] = {
        {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
        {"0E329232EA6D0D73", "8787878787878787", "0000000000000000"},
        {"0101010101010101", "95F8A5E5DD31D900", "8000000000000000"},
    };
    // Each vector is checked in both directions; the decryption starts from the computed output,
    // not from the listed cipher text.
    for (const auto& c : cases) {
        const auto key = Hex(c.key), plain = Hex(c.plain), cipher = Hex(c.cipher);
        uint8_t out[8], back[8];
        RDDesBlock(key.data(), plain.data(), out, true);
        EXPECT_EQ(std::vector<uint8_t>(out, out + 8), cipher) << c.key;
        RDDesBlock(key.data(), out, back, false);
        EXPECT_EQ(std::vector<uint8_t>(back, back + 8), plain) << c.key;
    }
}

TEST(RDPakCipher, Sha1MatchesPublishedVectors) {
    struct Case {
        std::string text;
        const char* digest;
    } cases[] = {
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    };
    for (const auto& c : cases) {
        uint8_t d[20];
        RDSha1(reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size(), d);
        EXPECT_EQ(ToHex(d, 20), c.digest) << c.text;
    }
}

// Key material and one 20-byte block plus a 5-byte remainder, composed step by
// step from the DES and SHA-1 primitives.
TEST(RDPakCipher, BlockAndRemainderWorkedByHand) {
    const std::string password = "tulpawesk";
    uint8_t digest[20];
    RDSha1(reinterpret_cast<const uint8_t*>(password.data()), password.size(), digest);
    uint8_t fill[8], v[20];
    std::memset(fill, RDPakFormat::kChainFill, 8);
    // RDDesBlock reads only 8 bytes of the digest, the same part that RDPakKey::Set uses as its
    // key.
    RDDesBlock(digest, fill, v, true);
    std::memset(v + 8, RDPakFormat::kChainFill, 12);

    const RDPakKey key(password);
    EXPECT_EQ(ToHex(key.StartValue(), 20), ToHex(v, 20));

    uint8_t plain[25];
    // Values run from 1 to 169 without repeating, so a swapped or shifted byte shows up.
    for (int i = 0; i < 25; ++i) plain[i] = static_cast<uint8_t>(i * 7 + 1);
    // Whole block: DES of (P xor V) for the first 8 bytes, P xor V for the rest.
    uint8_t expect[25], mixed[8];
    for (int i = 0; i < 8; ++i) mixed[i] = plain[i] ^ v[i];
    // DES fills only the first 8 bytes of expect; the loop below adds the other 12.
    RDDesBlock(digest, mixed, expect, true);
    for (int i = 8; i < 20; ++i) expect[i] = plain[i] ^ v[i];
    // Remainder: XOR with DES(prev[0..8]) + prev[8..20], prev being the ciphertext block.
    uint8_t stream[20];
    RDDesBlock(digest, expect, stream, true);
    // Stream bytes 8 to 19 are not reached by a 5-byte tail; they complete the block as the cipher
    // builds it.
    std::memcpy(stream + 8, expect + 8, 12);
    for (int i = 0; i < 5; ++i) expect[20 + i] = plain[20 + i] ^ stream[i];

    uint8_t bytes[25];
    std::memcpy(bytes, plain, 25);
    key.Encipher(bytes, 25);
    EXPECT_EQ(ToHex(bytes, 25), ToHex(expect, 25));
    key.Decipher(bytes, 25);
    EXPECT_EQ(ToHex(bytes, 25), ToHex(plain, 25));

    // A run shorter than a block is the key stream of V alone.
    uint8_t shortRun[5];
    std::memcpy(shortRun, plain, 5);
    // Deciphering plain bytes works as a check here, because a short run is a bare XOR and gives
    // the same result in either direction.
    key.Decipher(shortRun, 5);
    uint8_t vStream[8];
    RDDesBlock(digest, v, vStream, true);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(shortRun[i], plain[i] ^ vStream[i]);
}

TEST(RDPakCipher, EveryRunRestartsAndLongKeysUseStandardDigest) {
    const RDPakKey key("secret");
    // 256 bytes make 12 whole blocks and a 16-byte tail, so both paths of the cipher run.
    std::vector<uint8_t> a(256), b;
    for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<uint8_t>(i);
    b = a;
    key.Encipher(a.data(), a.size());
    // The same key object is used twice; if the first run left chaining state behind, the second
    // output would differ.
    key.Encipher(b.data(), b.size());
    EXPECT_EQ(a, b);
    key.Decipher(a.data(), a.size());
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], static_cast<uint8_t>(i));

    // A 60-byte key string: its key material follows standard SHA-1 too.
    const std::string longKey(60, 'k');
    uint8_t digest[20], v[8], fill[8];
    RDSha1(reinterpret_cast<const uint8_t*>(longKey.data()), longKey.size(), digest);
    EXPECT_EQ(ToHex(digest, 20), "b367621fabe6db5cff0bdce71914e388c68f1084");  // computed with an independent SHA-1
    std::memset(fill, RDPakFormat::kChainFill, 8);
    RDDesBlock(digest, fill, v, true);
    // Comparing 8 bytes is enough, since the other 12 are constant fill and do not depend on the
    // key string.
    EXPECT_EQ(ToHex(RDPakKey(longKey).StartValue(), 8), ToHex(v, 8));
}

}  // namespace
