#pragma once
// Encoded form of the values kept in the engine's key-value store: the marker
// "龍" and one alphabet symbol per enciphered byte. Decoding passes any text that
// is not in that form through unchanged, so plain old values keep working.
#include <cstddef>
#include <cstdint>
#include <string>

std::string EncodeStoredValue(const std::string& value);
std::string DecodeStoredValue(const std::string& text);
std::u16string MapBytesToAlphabet(const uint8_t* bytes, size_t count);

void EncipherValueBytes(const uint32_t* table, uint8_t* bytes, size_t count);
void DecipherValueBytes(const uint32_t* table, uint8_t* bytes, size_t count);

// The key of the stored values is a setting: an empty text keeps the built-in
// table (the base service's copy); any other text derives a 256-word table from
// it. The key itself is never logged.
void SetStoredValueKey(const std::string& keyText);
// The table in use.
const uint32_t* GetStoredValueCipherTable();
