/*
 * Gives the stream its storage handling, its writers and its list routines; the single-value
 * readers live inline in the header and run over a cursor. Writers refuse an attached stream,
 * encode a value into a small local buffer and append it to the owned vector. Integers follow the
 * stream's current mode, while bytes, floats and list counts have the same form in both modes, so
 * a reader must use the mode the writer had. List readers take a raw count, bound it by the bytes
 * left, then read element by element. Writing never moves the read position.
 */
#include "messages/CBTArray.h"

#include <algorithm>
#include <cstring>

#include "os/ByteOrder.h"

const char* const kBTErrWrongCall = "错误调用";
const char* const kBTErrStringTooBig = "GetString Error nStringSize to big!";
const char* const kBTErrVarintOverrun = "Variable-length int over 10 bytes.";

namespace {

// Puts the sign in the lowest bit so that small negative values stay short as varints: 0, -1, 1,
// -2 become 0, 1, 2, 3. The right shift spreads the sign, giving all ones for a negative n, and
// the left shift is done unsigned so it cannot overflow.
inline uint32_t ZigZag32(int32_t n) {
    return (static_cast<uint32_t>(n) << 1) ^ static_cast<uint32_t>(n >> 31);
}
inline uint64_t ZigZag64(int64_t n) {
    return (static_cast<uint64_t>(n) << 1) ^ static_cast<uint64_t>(n >> 63);
}

}  // namespace

CBTArray::CBTArray() {
    m_nReadPos = m_nHeaderLength;
    m_vecData.reserve(kShrinkThreshold);
}

CBTArray::~CBTArray() {
    m_bAttached = 0;
    m_pAttached = nullptr;
    m_nAttachedLength = 0;
}

void CBTArray::SetReadPos(int32_t pos) {
    m_nReadPos = std::clamp(pos, 0, GetLength());
}

// A stream shorter than its header is left at its end, not past it.
void CBTArray::SeekToBody() {
    m_nReadPos = std::min(m_nHeaderLength, GetLength());
}

// Mode and header length survive a reset, and the position goes to 0, not to the body.
void CBTArray::Reset(bool release) {
    m_nReadPos = 0;
    m_bAttached = 0;
    m_pAttached = nullptr;
    m_nAttachedLength = 0;
    // The test is on the bytes held, not on capacity: with the default m_nShrink, 128 bytes are
    // merely cleared, while 129 are given back if release is set.
    if (release && static_cast<int32_t>(m_vecData.size()) > m_nShrink) {
        // clear() would keep the allocation; swapping with an empty temporary frees it.
        std::vector<uint8_t>().swap(m_vecData);
        m_vecData.reserve(kShrinkThreshold);
    } else {
        m_vecData.clear();
    }
}

void CBTArray::Assign(const void* bytes, int32_t length) {
    if (length < 0 || bytes == nullptr) length = 0;
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    // The source may be our own storage (a message copied onto itself).
    std::vector<uint8_t> copy(p, p + length);
    m_bAttached = 0;
    m_pAttached = nullptr;
    m_nAttachedLength = 0;
    m_vecData.swap(copy);
    // The swap also brought in the copy's capacity, which may be tiny, so the minimum reserve is
    // restored.
    if (m_vecData.capacity() < static_cast<size_t>(kShrinkThreshold)) m_vecData.reserve(kShrinkThreshold);
    m_nReadPos = 0;
}

// Borrows the caller's bytes without copying, so they must outlive the attachment. They must not
// lie in this stream's own vector, which is freed first. A null source still counts as attached,
// with length 0, so writes throw until Reset or Assign.
void CBTArray::Attach(const void* bytes, int32_t length) {
    std::vector<uint8_t>().swap(m_vecData);
    if (length < 0 || bytes == nullptr) length = 0;
    m_pAttached = static_cast<const uint8_t*>(bytes);
    m_nAttachedLength = length;
    m_bAttached = 1;
    m_nReadPos = 0;
}

void CBTArray::CheckWritable() const {
    if (m_bAttached) throw kBTErrWrongCall;
}

// Does not check for attachment itself; callers run CheckWritable first. The source must not point
// into m_vecData, since the insert may reallocate it.
void CBTArray::AppendRaw(const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    m_vecData.insert(m_vecData.end(), b, b + n);
}

void CBTArray::PatchBytes(int32_t offset, const void* p, int32_t n) {
    CheckWritable();
    // Patching never grows the stream: a range that does not fit entirely is ignored. The sum is
    // taken in size_t so that it cannot overflow int32_t.
    if (offset < 0 || n < 0 || static_cast<size_t>(offset) + static_cast<size_t>(n) > m_vecData.size()) return;
    std::memcpy(m_vecData.data() + offset, p, static_cast<size_t>(n));
}

// ---- writers ---------------------------------------------------------------

void CBTArray::WriteVarUInt32(uint32_t v) {
    CheckWritable();
    uint8_t buf[5];
    size_t n = 0;
    // Emits seven bits per byte, lowest group first, with the top bit meaning that more follows:
    // 300 becomes AC 02. Five bytes cover 32 bits.
    while (v >= 0x80) {
        buf[n++] = static_cast<uint8_t>((v & 0x7F) | 0x80);
        v >>= 7;
    }
    buf[n++] = static_cast<uint8_t>(v);
    AppendRaw(buf, n);
}

void CBTArray::WriteVarUInt64(uint64_t v) {
    CheckWritable();
    // Nine groups hold 63 bits, so the tenth byte carries only the last one.
    uint8_t buf[10];
    size_t n = 0;
    while (v >= 0x80) {
        buf[n++] = static_cast<uint8_t>((v & 0x7F) | 0x80);
        v >>= 7;
    }
    buf[n++] = static_cast<uint8_t>(v);
    AppendRaw(buf, n);
}

void CBTArray::WriteUInt8(uint8_t v) {
    CheckWritable();
    m_vecData.push_back(v);
}

void CBTArray::WriteInt16(int16_t v) {
    CheckWritable();
    if (IsVarint()) {
        // Widened before zigzag, so -1 takes one byte, but -32768 becomes 65535 and takes three.
        WriteVarUInt32(ZigZag32(static_cast<int32_t>(v)));
        return;
    }
    const uint16_t u = static_cast<uint16_t>(v);
    const uint8_t b[2] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8)};
    AppendRaw(b, 2);
}

void CBTArray::WriteUInt16(uint16_t v) {
    CheckWritable();
    if (IsVarint()) {
        WriteVarUInt32(v);
        return;
    }
    const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    AppendRaw(b, 2);
}

void CBTArray::WriteInt32(int32_t v) {
    CheckWritable();
    if (IsVarint()) {
        WriteVarUInt32(ZigZag32(v));
        return;
    }
    WriteUInt32(static_cast<uint32_t>(v));
}

void CBTArray::WriteUInt32(uint32_t v) {
    CheckWritable();
    if (IsVarint()) {
        WriteVarUInt32(v);
        return;
    }
    uint8_t b[4];
    byteorder::StoreLe32(b, v);
    AppendRaw(b, 4);
}

void CBTArray::WriteInt64(int64_t v) {
    CheckWritable();
    if (IsVarint()) {
        WriteVarUInt64(ZigZag64(v));
        return;
    }
    WriteUInt64(static_cast<uint64_t>(v));
}

void CBTArray::WriteUInt64(uint64_t v) {
    CheckWritable();
    if (IsVarint()) {
        WriteVarUInt64(v);
        return;
    }
    uint8_t b[8];
    byteorder::StoreLe64(b, v);
    AppendRaw(b, 8);
}

void CBTArray::WriteFloat(float v) {
    CheckWritable();
    uint32_t u;
    // Copies the bit pattern; floats stay four little-endian bytes in varint mode too, as
    // ReadFloat expects.
    std::memcpy(&u, &v, 4);
    uint8_t b[4];
    byteorder::StoreLe32(b, u);
    AppendRaw(b, 4);
}

// Ignores the mode: ReadCount takes two raw bytes, low one first, even in a varint stream.
void CBTArray::WriteCount(uint16_t n) {
    CheckWritable();
    const uint8_t b[2] = {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8)};
    AppendRaw(b, 2);
}

void CBTArray::WriteBytes(const void* bytes, int32_t length) {
    CheckWritable();
    if (length <= 0 || bytes == nullptr) return;
    AppendRaw(bytes, static_cast<size_t>(length));
}

void CBTArray::WriteString(const char* bytes, int32_t length) {
    CheckWritable();
    if (bytes == nullptr || length < 0) length = 0;
    // A longer string could never be read back; refuse it before anything is
    // appended so the stream stays in step with its lengths.
    if (length > kMaxStringSize) throw kBTErrStringTooBig;
    // The length is a signed integer, so varint mode zigzags it: a 5-byte text starts with byte
    // 10, which TakeString halves again.
    WriteInt32(length);
    WriteBytes(bytes, length);
}

void CBTArray::WriteString(const std::string& s) {
    // Compared as size_t before the narrowing cast, which could otherwise turn a huge size into a
    // small or negative length.
    if (s.size() > static_cast<size_t>(kMaxStringSize)) {
        // Lets an attached stream report the wrong call rather than the size.
        CheckWritable();
        throw kBTErrStringTooBig;
    }
    WriteString(s.data(), static_cast<int32_t>(s.size()));
}

void CBTArray::WriteCString(const char* text) {
    CheckWritable();
    if (text == nullptr) {
        WriteInt32(0);
        return;
    }
    const size_t n = std::strlen(text);
    if (n > static_cast<size_t>(kMaxStringSize)) throw kBTErrStringTooBig;
    WriteString(text, static_cast<int32_t>(n));
}

// ---- readers ---------------------------------------------------------------

void CBTCursor::ThrowVarintOverrun(CBTArray* s, int32_t pos) {
    // The cursor keeps its position in locals and is not synced on a throw, so the position is
    // stored in the stream here.
    s->m_nReadPos = pos;
    throw kBTErrVarintOverrun;
}

void CBTCursor::ThrowStringTooBig(CBTArray* s, int32_t pos) {
    s->m_nReadPos = pos;
    throw kBTErrStringTooBig;
}

std::string CBTArray::ReadStringValue() {
    std::string s;
    ReadString(s);
    return s;
}

// ---- lists -----------------------------------------------------------------

namespace {
// Largest value the 16-bit count can hold. Longer lists are cut to it; without the cut, 65536
// elements would be written with a count of 0.
constexpr size_t kMaxListCount = 0xFFFF;
}

void CBTArray::WriteStringVector(const std::vector<std::string>& v) {
    CheckWritable();
    const size_t n = std::min(v.size(), kMaxListCount);
    // All lengths are checked before the count goes out, so a refused string leaves no partial
    // list behind.
    for (size_t i = 0; i < n; ++i)
        if (v[i].size() > static_cast<size_t>(kMaxStringSize)) throw kBTErrStringTooBig;
    WriteCount(static_cast<uint16_t>(n));
    for (size_t i = 0; i < n; ++i) WriteString(v[i]);
}

void CBTArray::ReadStringVector(std::vector<std::string>& v) {
    v.clear();
    // Each string needs at least its length field: in fixed mode a count of 65535 with 40 bytes
    // left is cut to 10, in varint mode to 40.
    const uint32_t n = BoundCount(ReadCount(), MinIntBytes(4));
    v.resize(n);
    for (uint32_t i = 0; i < n; ++i) ReadString(v[i]);
}

void CBTArray::WriteUInt64Vector(const std::vector<uint64_t>& v) {
    CheckWritable();
    const size_t n = std::min(v.size(), kMaxListCount);
    WriteCount(static_cast<uint16_t>(n));
    for (size_t i = 0; i < n; ++i) WriteUInt64(v[i]);
}

void CBTArray::WriteInt64Vector(const std::vector<int64_t>& v) {
    CheckWritable();
    const size_t n = std::min(v.size(), kMaxListCount);
    WriteCount(static_cast<uint16_t>(n));
    for (size_t i = 0; i < n; ++i) WriteInt64(v[i]);
}

void CBTArray::WriteInt32Vector(const std::vector<int32_t>& v) {
    CheckWritable();
    const size_t n = std::min(v.size(), kMaxListCount);
    WriteCount(static_cast<uint16_t>(n));
    for (size_t i = 0; i < n; ++i) WriteInt32(v[i]);
}

void CBTArray::ReadUInt64Vector(std::vector<uint64_t>& v) {
    v.clear();
    const uint32_t n = BoundCount(ReadCount(), MinIntBytes(8));
    v.resize(n);
    for (uint32_t i = 0; i < n; ++i) v[i] = ReadUInt64();
}

void CBTArray::ReadInt64Vector(std::vector<int64_t>& v) {
    v.clear();
    const uint32_t n = BoundCount(ReadCount(), MinIntBytes(8));
    v.resize(n);
    for (uint32_t i = 0; i < n; ++i) v[i] = ReadInt64();
}

void CBTArray::ReadInt32Vector(std::vector<int32_t>& v) {
    v.clear();
    const uint32_t n = BoundCount(ReadCount(), MinIntBytes(4));
    v.resize(n);
    for (uint32_t i = 0; i < n; ++i) v[i] = ReadInt32();
}

void CBTArray::WriteInt64Array16(const std::array<int64_t, 16>& a) {
    CheckWritable();
    WriteCount(16);
    for (int64_t x : a) WriteInt64(x);
}

void CBTArray::ReadInt64Array16(std::array<int64_t, 16>& a) {
    const uint32_t n = BoundCount(ReadCount(), MinIntBytes(8));
    for (uint32_t i = 0; i < n; ++i) {
        const int64_t x = ReadInt64();
        // Elements past the sixteenth are read and dropped to keep the position in step with the
        // data. With fewer than sixteen, the remaining slots keep their old values.
        if (i < 16) a[i] = x;
    }
}

void CBTArray::WriteInt32Array16(const std::array<int32_t, 16>& a) {
    CheckWritable();
    WriteCount(16);
    for (int32_t x : a) WriteInt32(x);
}

void CBTArray::ReadInt32Array16(std::array<int32_t, 16>& a) {
    const uint32_t n = BoundCount(ReadCount(), MinIntBytes(4));
    for (uint32_t i = 0; i < n; ++i) {
        const int32_t x = ReadInt32();
        if (i < 16) a[i] = x;
    }
}

// Reads every string even when array is null or full, so the fields after the list still line up;
// slots beyond the count are left untouched.
void CBTArray::ReadStringArray(std::string* array, int32_t capacity) {
    const uint32_t n = BoundCount(ReadCount(), MinIntBytes(4));
    std::string s;
    for (uint32_t i = 0; i < n; ++i) {
        ReadString(s);
        if (array && static_cast<int32_t>(i) < capacity) array[i] = s;
    }
}
