// The block cipher is only reachable through OpenSSL's low-level DES calls,
// which OpenSSL 3 marks deprecated; this file alone uses them.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "res/archive/RDPakCipher.h"

#include <cstring>

#include <openssl/des.h>
#include <openssl/evp.h>

// RDPakKey keeps its round keys as plain bytes so that its header needs no OpenSSL type; the casts
// below rely on this size check.
static_assert(sizeof(DES_key_schedule) <= 128, "round-key storage too small");

// If a digest step fails, out is filled with zeros, so it is written on every path.
void RDSha1(const uint8_t* data, size_t count, uint8_t out[20]) {
    unsigned int len = 0;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    if (!ctx || EVP_DigestInit_ex(ctx, EVP_sha1(), nullptr) != 1 || EVP_DigestUpdate(ctx, data, count) != 1 ||
        EVP_DigestFinal_ex(ctx, out, &len) != 1)
        std::memset(out, 0, 20);
    EVP_MD_CTX_free(ctx);
}

void RDDesBlock(const uint8_t key[8], const uint8_t in[8], uint8_t out[8], bool encrypt) {
    DES_cblock k, i, o;
    DES_key_schedule schedule;
    std::memcpy(k, key, 8);
    std::memcpy(i, in, 8);
    // The unchecked call accepts keys with wrong parity, which matters because digest bytes carry
    // no parity.
    DES_set_key_unchecked(&k, &schedule);
    DES_ecb_encrypt(&i, &o, &schedule, encrypt ? DES_ENCRYPT : DES_DECRYPT);
    std::memcpy(out, o, 8);
}

RDPakKey::RDPakKey() {
    std::memset(m_schedule, 0, sizeof(m_schedule));
    std::memset(m_start, 0, sizeof(m_start));
}

// Only the first 8 of the 20 digest bytes become the DES key. The schedule must be in place before
// m_start is made, since DesEncryptBlock reads it.
void RDPakKey::Set(const std::string& keyString) {
    uint8_t digest[20];
    RDSha1(reinterpret_cast<const uint8_t*>(keyString.data()), keyString.size(), digest);
    DES_cblock key;
    std::memcpy(key, digest, 8);
    DES_set_key_unchecked(&key, reinterpret_cast<DES_key_schedule*>(m_schedule));
    uint8_t fill[8];
    std::memset(fill, RDPakFormat::kChainFill, sizeof(fill));
    DesEncryptBlock(fill, m_start);
    // The starting value is thus 8 enciphered fill bytes followed by 12 plain ones.
    std::memset(m_start + 8, RDPakFormat::kChainFill, 12);
    std::memset(digest, 0, sizeof(digest));
    std::memset(key, 0, sizeof(key));
}

// Working on local copies lets in and out be the same buffer. The cast is needed because OpenSSL
// takes the schedule as non-const, although it only reads it.
void RDPakKey::DesEncryptBlock(const uint8_t in[8], uint8_t out[8]) const {
    DES_cblock i, o;
    std::memcpy(i, in, 8);
    DES_ecb_encrypt(&i, &o, const_cast<DES_key_schedule*>(reinterpret_cast<const DES_key_schedule*>(m_schedule)),
                    DES_ENCRYPT);
    std::memcpy(out, o, 8);
}

void RDPakKey::DesDecryptBlock(const uint8_t in[8], uint8_t out[8]) const {
    DES_cblock i, o;
    std::memcpy(i, in, 8);
    DES_ecb_encrypt(&i, &o, const_cast<DES_key_schedule*>(reinterpret_cast<const DES_key_schedule*>(m_schedule)),
                    DES_DECRYPT);
    std::memcpy(out, o, 8);
}

namespace {
constexpr size_t kBlock = RDPakFormat::kBlock;
}

// Undoes Encipher in place. In each 20-byte block only the first 8 bytes pass through DES, while
// all 20 are XORed with the previous cipher block, or with m_start for the first.
void RDPakKey::Decipher(uint8_t* bytes, size_t count) const {
    uint8_t prev[kBlock];
    std::memcpy(prev, m_start, kBlock);
    size_t pos = 0;
    for (; pos + kBlock <= count; pos += kBlock) {
        uint8_t* b = bytes + pos;
        uint8_t cipher[kBlock];
        // The cipher block is saved before it is overwritten, as the next block chains on it.
        std::memcpy(cipher, b, kBlock);
        DesDecryptBlock(cipher, b);
        for (size_t i = 0; i < kBlock; ++i) b[i] ^= prev[i];
        std::memcpy(prev, cipher, kBlock);
    }
    // A tail of 1 to 19 bytes is XORed with a stream made from the last cipher block: 25 bytes
    // give one block and a tail of 5. The stream uses DES encryption in both directions, because
    // the same XOR undoes itself.
    if (pos < count) {
        uint8_t stream[kBlock];
        DesEncryptBlock(prev, stream);
        std::memcpy(stream + 8, prev + 8, kBlock - 8);
        for (size_t i = 0; pos + i < count; ++i) bytes[pos + i] ^= stream[i];
    }
}

// The order is the reverse of Decipher: XOR with the chain first, then DES over the first 8 bytes.
void RDPakKey::Encipher(uint8_t* bytes, size_t count) const {
    uint8_t prev[kBlock];
    std::memcpy(prev, m_start, kBlock);
    size_t pos = 0;
    for (; pos + kBlock <= count; pos += kBlock) {
        uint8_t* b = bytes + pos;
        for (size_t i = 0; i < kBlock; ++i) b[i] ^= prev[i];
        uint8_t head[8];
        std::memcpy(head, b, 8);
        DesEncryptBlock(head, b);
        // Taken after DES, so the chain carries ciphertext, just as Decipher sees it.
        std::memcpy(prev, b, kBlock);
    }
    if (pos < count) {
        uint8_t stream[kBlock];
        DesEncryptBlock(prev, stream);
        std::memcpy(stream + 8, prev + 8, kBlock - 8);
        for (size_t i = 0; pos + i < count; ++i) bytes[pos + i] ^= stream[i];
    }
}
