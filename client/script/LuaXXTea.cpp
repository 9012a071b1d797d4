/*
 * Decrypts a byte buffer by packing it into words, running the word transform over them in place,
 * and unpacking as many bytes as the last word says. That length is the only check on the result.
 */
#include "script/LuaXXTea.h"

namespace {

constexpr uint32_t kDelta = 0x9E3779B9u;

uint32_t mix(uint32_t sum, uint32_t y, uint32_t z, size_t p, uint32_t e, const uint32_t k[4]) {
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

}  // namespace

void XXTeaDecryptWords(uint32_t* v, size_t n, const uint32_t k[4]) {
    if (n < 2) return;
    // Short data get more rounds: 2 words give 32, 52 words give 7, and more than 52 give 6.
    const uint32_t rounds = 6 + static_cast<uint32_t>(52 / n);
    uint32_t sum = rounds * kDelta;
    uint32_t y = v[0];
    for (uint32_t r = 0; r < rounds; ++r) {
        const uint32_t e = (sum >> 2) & 3;
        // Runs from the last word down because y must be the already updated right neighbour while
        // z is still the old left one; word 0 then wraps round to the last word.
        for (size_t p = n - 1; p > 0; --p) {
            const uint32_t z = v[p - 1];
            y = v[p] -= mix(sum, y, z, p, e, k);
        }
        const uint32_t z = v[n - 1];
        y = v[0] -= mix(sum, y, z, 0, e, k);
        sum -= kDelta;
    }
}

bool XXTeaDecrypt(const uint8_t* data, size_t length, const uint8_t* key, size_t keyLength, std::vector<uint8_t>& out,
                  size_t& plainLength) {
    out.clear();
    plainLength = 0;
    const size_t n = (length + 3) / 4;
    // A padded copy: the input is never read past its end or written.
    std::vector<uint32_t> words(n, 0);
    for (size_t i = 0; i < length; ++i) words[i / 4] |= static_cast<uint32_t>(data[i]) << (8 * (i % 4));
    uint32_t k[4] = {0, 0, 0, 0};
    const size_t usedKey = keyLength < 16 ? keyLength : 16;
    for (size_t i = 0; i < usedKey; ++i) k[i / 4] |= static_cast<uint32_t>(key[i]) << (8 * (i % 4));
    XXTeaDecryptWords(words.data(), n, k);

    if (n == 0) return false;
    const int64_t m = words[n - 1];
    // With n = 3 the length must be 5 to 8. Signed arithmetic matters for n = 1, where the lower
    // bound is -3.
    const int64_t maxLen = static_cast<int64_t>(n) * 4 - 4;
    if (m < maxLen - 3 || m > maxLen) return false;
    plainLength = static_cast<size_t>(m);
    out.resize(plainLength + 1, 0);
    for (size_t i = 0; i < plainLength; ++i) out[i] = static_cast<uint8_t>(words[i / 4] >> (8 * (i % 4)));
    out[plainLength] = 0;
    for (uint32_t& w : words) w = 0;
    return true;
}
