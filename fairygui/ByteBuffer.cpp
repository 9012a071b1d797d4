/*
 * Decodes package bytes through one cursor that stays within 0 to the length. The fixed-size reads
 * ask take() for their bytes before touching them, and string references are a 16-bit index looked
 * up in the shared table. Failures do not throw: they set a sticky flag, so a caller can read a
 * run of fields and check failed() afterwards. seek() works apart from this, leaving the flag
 * alone and reporting an absent block by its result.
 */
#include "fairygui/ByteBuffer.h"

#include <cstring>

namespace fairygui {

namespace {
// Static, so the references and pointers to it that the string readers return stay valid.
const std::string kEmpty;
}

ByteBuffer::ByteBuffer(char* data, int length, bool ownsData)
    : _data(data), _length(length < 0 ? 0 : length), _ownsData(ownsData) {
    // With the length at 0, reads stop in take() before a null pointer is used.
    if (_data == nullptr) _length = 0;
}

ByteBuffer::~ByteBuffer() {
    if (_ownsData) delete[] _data;
}

bool ByteBuffer::take(int n) {
    // Comparing with the bytes left, rather than adding n to the position, cannot overflow for a
    // huge n.
    if (n < 0 || n > _length - _position) {
        _failed = true;
        _position = _length;
        return false;
    }
    return true;
}

void ByteBuffer::setReadPos(int value) {
    if (value < 0 || value > _length) {
        _failed = true;
        _position = value < 0 ? 0 : _length;
        return;
    }
    _position = value;
}

void ByteBuffer::skip(int count) {
    if (take(count)) _position += count;
}

int8_t ByteBuffer::readInt8() { return static_cast<int8_t>(readUint8()); }

uint8_t ByteBuffer::readUint8() {
    if (!take(1)) return 0;
    return *at(_position++);
}

bool ByteBuffer::readFlag() { return readUint8() == 1; }

// The bytes FF FE read as 65534 and become -2.
int16_t ByteBuffer::readInt16() { return static_cast<int16_t>(readUint16()); }

uint16_t ByteBuffer::readUint16() {
    if (!take(2)) return 0;
    const uint8_t* p = at(_position);
    _position += 2;
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

int32_t ByteBuffer::readInt32() { return static_cast<int32_t>(readUint32()); }

uint32_t ByteBuffer::readUint32() {
    if (!take(4)) return 0;
    const uint8_t* p = at(_position);
    _position += 4;
    // The casts come before the shifts because a top byte of 0x80 or more would not fit a signed
    // int.
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

float ByteBuffer::readFloat32() {
    const uint32_t bits = readUint32();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string ByteBuffer::readUtf8() {
    const int len = readUint16();
    if (!take(len)) return std::string();
    const char* p = reinterpret_cast<const char*>(at(_position));
    // Moves by the full stored length, even if a NUL cuts the text short, so the next field starts
    // in the right place.
    _position += len;
    const void* nul = std::memchr(p, 0, static_cast<size_t>(len));
    const size_t n = nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - p) : static_cast<size_t>(len);
    return std::string(p, n);
}

const std::string& ByteBuffer::readStrRef() {
    const uint16_t index = readUint16();
    if (index == STRING_EMPTY || index == STRING_NONE) return kEmpty;
    if (stringTable == nullptr || index >= stringTable->size()) {
        _failed = true;
        return kEmpty;
    }
    return (*stringTable)[index];
}

bool ByteBuffer::readStrRefInto(std::string& result) {
    const uint16_t index = readUint16();
    if (index == STRING_NONE) return false;
    if (index == STRING_EMPTY) {
        result.clear();
        return true;
    }
    if (stringTable == nullptr || index >= stringTable->size()) {
        // An index the table lacks still counts as a value: the result is emptied and true
        // returned, so only failed() tells it from a real empty string.
        _failed = true;
        result.clear();
        return true;
    }
    result = (*stringTable)[index];
    return true;
}

const std::string* ByteBuffer::readStrRefPtr() {
    const uint16_t index = readUint16();
    if (index == STRING_NONE) return nullptr;
    if (index == STRING_EMPTY) return &kEmpty;
    if (stringTable == nullptr || index >= stringTable->size()) {
        _failed = true;
        return &kEmpty;
    }
    // Points into the table itself, so it holds only while that vector is not resized or
    // destroyed.
    return &(*stringTable)[index];
}

void ByteBuffer::readStrRefList(std::vector<std::string>& result, int count) {
    if (count <= 0) return;
    // Each string takes two bytes: no more than are left.
    if (count > getBytesAvailable() / 2) {
        _failed = true;
        // With 5 bytes left and a count of 10, two strings are read and one byte remains.
        count = getBytesAvailable() / 2;
    }
    for (int i = 0; i < count; ++i) result.push_back(readStrRef());
}

cocos2d::Color4B ByteBuffer::readRgba() {
    if (!take(4)) return cocos2d::Color4B(0, 0, 0, 0);
    const uint8_t* p = at(_position);
    _position += 4;
    return cocos2d::Color4B(p[0], p[1], p[2], p[3]);
}

std::unique_ptr<ByteBuffer> ByteBuffer::readSubBuffer() {
    const int count = readInt32();
    if (count < 0 || count > getBytesAvailable()) {
        _failed = true;
        _position = _length;
        return nullptr;
    }
    char* copy = new char[count > 0 ? static_cast<size_t>(count) : 1];
    if (count > 0) std::memcpy(copy, at(_position), static_cast<size_t>(count));
    _position += count;
    // The new reader frees the copy, so it may outlive this one, but the string table is shared
    // and must outlive both.
    auto sub = std::make_unique<ByteBuffer>(copy, count, true);
    sub->stringTable = stringTable;
    sub->version = version;
    return sub;
}

bool ByteBuffer::seek(int indexTablePos, int blockIndex) {
    if (indexTablePos < 0 || blockIndex < 0 || indexTablePos > _length - 2) return false;
    // The count is a signed byte, so 128 and above turn negative and no block is found.
    const int count = static_cast<int8_t>(*at(indexTablePos));
    if (blockIndex >= count) return false;
    const bool shortOffsets = *at(indexTablePos + 1) == 1;
    const int width = shortOffsets ? 2 : 4;
    // Entries follow the count and width bytes: for a table at 10 with short offsets, block 2 has
    // its entry at 10 + 2 + 2 * 2 = 16.
    const int entry = indexTablePos + 2 + width * blockIndex;
    if (entry > _length - width) return false;
    const uint8_t* p = at(entry);
    int offset;
    if (shortOffsets) {
        offset = static_cast<int16_t>(static_cast<uint16_t>((p[0] << 8) | p[1]));
    } else {
        offset = static_cast<int32_t>((static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
                                      (static_cast<uint32_t>(p[2]) << 8) | p[3]);
    }
    if (offset <= 0) return false;
    // A target outside the bytes is as good as absent.
    if (offset > _length - indexTablePos) return false;
    // Offsets count from the table's start, so an offset of 32 in a table at 10 leads to position
    // 42.
    _position = indexTablePos + offset;
    return true;
}

}  // namespace fairygui
