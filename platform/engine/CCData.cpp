/*
 * Keeps one malloc'd buffer per object: copies duplicate the bytes, moves and takeBuffer hand over
 * the pointer, and the emptied side is left with null and 0 so that nothing is freed twice.
 */
#include "engine/CCData.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace cocos2d {

const Data Data::Null;

Data::Data() = default;

Data::Data(const Data& other) { copy(other._bytes, other._size); }

Data::Data(Data&& other) noexcept : _bytes(other._bytes), _size(other._size) {
    other._bytes = nullptr;
    other._size = 0;
}

Data::~Data() { clear(); }

Data& Data::operator=(const Data& other) {
    if (this != &other) copy(other._bytes, other._size);
    return *this;
}

Data& Data::operator=(Data&& other) noexcept {
    if (this != &other) {
        clear();
        _bytes = other._bytes;
        _size = other._size;
        other._bytes = nullptr;
        other._size = 0;
    }
    return *this;
}

void Data::copy(const unsigned char* bytes, ssize_t size) {
    if (bytes == nullptr || size <= 0) {
        clear();
        return;
    }
    // The new buffer is filled before the old one goes, so bytes may point into this object's own
    // buffer and a failed allocation leaves the old contents.
    auto* buffer = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(size)));
    if (buffer == nullptr) throw std::bad_alloc();
    std::memcpy(buffer, bytes, static_cast<size_t>(size));
    clear();
    _bytes = buffer;
    _size = size;
}

void Data::fastSet(unsigned char* bytes, ssize_t size) {
    // Being handed its own buffer again changes only the size; clearing first would free the bytes
    // it is to keep.
    if (bytes == _bytes) {
        _size = bytes != nullptr && size > 0 ? size : 0;
        return;
    }
    clear();
    _bytes = bytes;
    _size = bytes != nullptr && size > 0 ? size : 0;
}

void Data::clear() {
    std::free(_bytes);
    _bytes = nullptr;
    _size = 0;
}

unsigned char* Data::takeBuffer(ssize_t* size) {
    unsigned char* buffer = _bytes;
    if (size != nullptr) *size = _size;
    _bytes = nullptr;
    _size = 0;
    return buffer;
}

}  // namespace cocos2d
