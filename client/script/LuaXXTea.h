#pragma once
// Block cipher of signed script chunks (decryption only). Data are
// little-endian 32-bit words, zero-padded to a whole word; the key is padded
// with zeros or cut to 16 bytes. After decryption the last word holds the
// plain length, which must lie in [4n-7, 4n-4] for n words.
#include <cstddef>
#include <cstdint>
#include <vector>

// True with the plain bytes (out holds length + 1 bytes, the last one zero;
// plainLength excludes it). False when the data fail the length check.
bool XXTeaDecrypt(const uint8_t* data, size_t length, const uint8_t* key, size_t keyLength, std::vector<uint8_t>& out,
                  size_t& plainLength);

// The word transform itself (n >= 2 words, 4 key words), exposed for tests.
void XXTeaDecryptWords(uint32_t* v, size_t n, const uint32_t k[4]);
