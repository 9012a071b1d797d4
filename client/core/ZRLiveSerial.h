#pragma once
// Serial numbers of the live objects of one kind (main thread). A callback an
// object installs somewhere that may outlive it keeps (object, serial) and asks
// Find before it runs: null once the object is gone, also when a new object
// took the old one's address.
#include <cstdint>
#include <unordered_map>

template <class T>
class ZRLiveSerial {
public:
    struct Handle {
        T* object = nullptr;
        uint64_t serial = 0;
    };
    static void Add(T* object) { Table()[object] = ++Counter(); }
    static void Remove(T* object) { Table().erase(object); }
    static Handle Of(T* object) {
        const auto it = Table().find(object);
        return {object, it != Table().end() ? it->second : 0};
    }
    static T* Find(const Handle& handle) {
        const auto it = Table().find(handle.object);
        return it != Table().end() && it->second == handle.serial ? handle.object : nullptr;
    }

private:
    static std::unordered_map<T*, uint64_t>& Table() {
        static std::unordered_map<T*, uint64_t> table;
        return table;
    }
    static uint64_t& Counter() {
        static uint64_t counter = 0;
        return counter;
    }
};
