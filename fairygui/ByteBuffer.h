// Reader of package data: big-endian numbers, UTF-8 strings, string indexes
// into the package's string table and block tables. Every read is checked
// against the end of the bytes: a read past it sets the failure flag, gives
// zero or empty values and leaves the position at the end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/CCTypes.h"

namespace fairygui {

class ByteBuffer {
public:
    // Reserved string indexes.
    static constexpr uint16_t STRING_EMPTY = 65533;
    static constexpr uint16_t STRING_NONE = 65534;

    // Over `length` bytes at `data`; with `ownsData` the reader frees them
    // (they must come from new[]).
    ByteBuffer(char* data, int length, bool ownsData);
    ~ByteBuffer();
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

    int getLength() const { return _length; }
    int getBytesAvailable() const { return _length - _position; }
    int getReadPos() const { return _position; }
    // Outside 0..length: the failure flag, and the position at the nearer end.
    void setReadPos(int value);
    // Advances; past the end sets the failure flag and stops at the end.
    void skip(int count);
    // True once any read went past the end or named a string the table lacks.
    bool failed() const { return _failed; }

    int8_t readInt8();
    uint8_t readUint8();
    // True only for the byte 1.
    bool readFlag();
    int16_t readInt16();
    uint16_t readUint16();
    int32_t readInt32();
    uint32_t readUint32();
    float readFloat32();
    // 16-bit length n, then n bytes; the text ends at the first NUL among them,
    // all n are consumed.
    std::string readUtf8();
    // String index through the table: "" for 65533, 65534 and indexes the
    // table lacks (those set the failure flag).
    const std::string& readStrRef();
    // 65534: false and `target` unchanged; 65533: cleared, true; else the table string.
    bool readStrRefInto(std::string& target);
    // 65534 gives null, 65533 the empty string.
    const std::string* readStrRefPtr();
    // Appends `count` strings (never more than the bytes left can hold).
    void readStrRefList(std::vector<std::string>& list, int count);
    // Bytes red, green, blue, alpha.
    cocos2d::Color4B readRgba();
    // 32-bit length n, then a reader over a private copy of the next n bytes
    // (same string table and version). Null when n is negative or runs past the end.
    std::unique_ptr<ByteBuffer> readSubBuffer();
    // Moves to block `index` of the block table at `tablePos`; false (position
    // unchanged) when the block is absent or the table or target lies outside.
    bool seek(int tablePos, int index);

    // Format version of the package; copied into sub-readers.
    int version = 0;
    // The owning package's strings (not owned); shared by its sub-readers.
    std::vector<std::string>* stringTable = nullptr;

private:
    // True when n more bytes are there; otherwise marks the failure and moves to the end.
    bool take(int n);
    const uint8_t* at(int pos) const { return reinterpret_cast<const uint8_t*>(_data + pos); }

    char* _data;
    int _length;
    bool _ownsData;
    int _position = 0;
    bool _failed = false;
};

}  // namespace fairygui
