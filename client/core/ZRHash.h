#pragma once
// 32-bit FNV-1a, the hash of the client's name- and id-keyed maps.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

inline uint32_t Fnv1a32(const uint8_t* bytes, size_t count) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < count; ++i) {
        h ^= bytes[i];
        h *= 16777619u;
    }
    return h;
}

// Numbers are hashed over their bytes, least significant first.
struct Fnv1aHash {
    size_t operator()(uint32_t key) const {
        const uint8_t bytes[4] = {static_cast<uint8_t>(key), static_cast<uint8_t>(key >> 8),
                                  static_cast<uint8_t>(key >> 16), static_cast<uint8_t>(key >> 24)};
        return Fnv1a32(bytes, 4);
    }
    size_t operator()(const std::string& key) const {
        return Fnv1a32(reinterpret_cast<const uint8_t*>(key.data()), key.size());
    }
};

template <typename K, typename V>
using FnvMap = std::unordered_map<K, V, Fnv1aHash>;
