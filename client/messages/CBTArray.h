#pragma once
// Byte stream under every network message: writers append at the end, readers
// take values from a read position. Owns its bytes, or is attached read-only
// to bytes of the caller. Integer mode per stream: fixed (little-endian) or
// varint (LEB128, zigzag for signed values).
//
// Failures are thrown as C strings (const char*), as the peers' code expects:
//   "错误调用"                              write into an attached stream
//   "GetString Error nStringSize to big!"   string length over 8 MiB
//   "Variable-length int over 10 bytes."    varint running past the data
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CGameItem;

// Thrown texts, shared so callers can compare pointers or text.
extern const char* const kBTErrWrongCall;       // "错误调用"
extern const char* const kBTErrStringTooBig;    // "GetString Error nStringSize to big!"
extern const char* const kBTErrVarintOverrun;   // "Variable-length int over 10 bytes."

class CBTArray {
public:
    static constexpr uint8_t kModeFixed = 0;
    static constexpr uint8_t kModeVarint = 1;
    static constexpr int32_t kShrinkThreshold = 128;
    static constexpr int32_t kMaxStringSize = 8 * 1024 * 1024;

    CBTArray();
    CBTArray(const CBTArray&) = delete;
    CBTArray& operator=(const CBTArray&) = delete;
    virtual ~CBTArray();

    // Slots 1 to 3.
    virtual void Reset(bool release = false);
    virtual void Assign(const void* bytes, int32_t length);
    virtual void Attach(const void* bytes, int32_t length);

    // State.
    uint8_t GetMode() const { return m_nMode; }
    void SetMode(uint8_t mode) { m_nMode = mode ? kModeVarint : kModeFixed; }
    bool IsVarint() const { return m_nMode == kModeVarint; }
    bool IsAttached() const { return m_bAttached != 0; }
    int32_t GetLength() const { return m_bAttached ? m_nAttachedLength : static_cast<int32_t>(m_vecData.size()); }
    const uint8_t* GetData() const { return m_bAttached ? m_pAttached : m_vecData.data(); }
    int32_t GetReadPos() const { return m_nReadPos; }
    void SetReadPos(int32_t pos);
    int32_t GetHeaderLength() const { return m_nHeaderLength; }
    int32_t Remaining() const {
        const int32_t left = GetLength() - m_nReadPos;
        return left > 0 ? left : 0;
    }
    size_t Capacity() const { return m_vecData.capacity(); }
    // The next n bytes, or null (position unmoved) when fewer remain.
    const uint8_t* TakeBytes(int32_t n) {
        if (n < 0 || Remaining() < n) return nullptr;
        const uint8_t* p = GetData() + m_nReadPos;
        m_nReadPos += n;
        return p;
    }
    void SeekToBody();

    // Writers (throw "错误调用" when attached).
    void WriteUInt8(uint8_t v);
    void WriteInt16(int16_t v);
    void WriteUInt16(uint16_t v);
    void WriteInt32(int32_t v);
    void WriteUInt32(uint32_t v);
    void WriteInt64(int64_t v);
    void WriteUInt64(uint64_t v);
    void WriteFloat(float v);
    void WriteCount(uint16_t n);
    void WriteBytes(const void* bytes, int32_t length);
    void WriteString(const std::string& s);
    void WriteString(const char* bytes, int32_t length);
    void WriteCString(const char* text);
    void WriteVarUInt32(uint32_t v);
    void WriteVarUInt64(uint64_t v);

    // Readers. The integer readers are inline (they carry every message field);
    // each checks the bytes left: a fixed-width value that does not fit reads as
    // 0 without moving, a varint running past the data throws.
    uint8_t ReadUInt8() { return m_nReadPos < GetLength() ? GetData()[m_nReadPos++] : 0; }
    int16_t ReadInt16() {
        if (IsVarint()) return static_cast<int16_t>(UnZigZag32(static_cast<uint32_t>(ReadVarUInt64())));
        return static_cast<int16_t>(ReadFixed<uint16_t>());
    }
    uint16_t ReadUInt16() { return IsVarint() ? static_cast<uint16_t>(ReadVarUInt64()) : ReadFixed<uint16_t>(); }
    int32_t ReadInt32() {
        if (IsVarint()) return UnZigZag32(static_cast<uint32_t>(ReadVarUInt64()));
        return static_cast<int32_t>(ReadFixed<uint32_t>());
    }
    uint32_t ReadUInt32() { return IsVarint() ? static_cast<uint32_t>(ReadVarUInt64()) : ReadFixed<uint32_t>(); }
    int64_t ReadInt64() { return IsVarint() ? UnZigZag64(ReadVarUInt64()) : static_cast<int64_t>(ReadFixed<uint64_t>()); }
    uint64_t ReadUInt64() { return IsVarint() ? ReadVarUInt64() : ReadFixed<uint64_t>(); }
    float ReadFloat();
    uint16_t ReadCount() {  // byte by byte: a lone last byte is the low half
        const uint8_t lo = ReadUInt8();
        const uint8_t hi = ReadUInt8();
        return static_cast<uint16_t>(lo | (hi << 8));
    }
    uint64_t ReadVarUInt64() {
        // Over local copies of the data, length and position: one store at the end.
        const uint8_t* d = GetData();
        const int32_t len = GetLength();
        int32_t pos = m_nReadPos;
        uint64_t result = 0;
        int shift = 0;
        for (;;) {
            if (pos >= len) ThrowVarintOverrun();
            const uint8_t b = d[pos++];
            if (shift < 64) result |= static_cast<uint64_t>(b & 0x7F) << shift;
            shift += 7;
            if ((b & 0x80) == 0) break;
        }
        m_nReadPos = pos;
        return result;
    }
    void ReadString(std::string& out);
    std::string ReadStringValue();
    void ReadCharArray(char* dst, int32_t capacity);
    // Raw block: copied only when all n bytes remain; otherwise dst is left as
    // it was and the position does not move. Returns whether it was read.
    bool ReadRaw(void* dst, int32_t n);

    // Lists: a 16-bit raw count, then the elements.
    void WriteStringVector(const std::vector<std::string>& v);
    void ReadStringVector(std::vector<std::string>& v);
    void WriteItemVector(const std::vector<CGameItem>& v);
    void ReadItemVector(std::vector<CGameItem>& v);
    void WriteUInt64Vector(const std::vector<uint64_t>& v);
    void WriteInt64Vector(const std::vector<int64_t>& v);
    void WriteInt32Vector(const std::vector<int32_t>& v);
    void ReadUInt64Vector(std::vector<uint64_t>& v);
    void ReadInt64Vector(std::vector<int64_t>& v);
    void ReadInt32Vector(std::vector<int32_t>& v);
    void WriteInt64Array16(const std::array<int64_t, 16>& a);
    void ReadInt64Array16(std::array<int64_t, 16>& a);
    void WriteInt32Array16(const std::array<int32_t, 16>& a);
    void ReadInt32Array16(std::array<int32_t, 16>& a);
    void ReadStringArray(std::string* array, int32_t capacity);

    // A count read from the wire, bounded so that a hostile count cannot make a
    // reader allocate or loop beyond the bytes that are left: every element takes
    // at least minElemBytes bytes. Counts above the bound are cut to it.
    uint32_t BoundCount(uint32_t count, int32_t minElemBytes = 1) const;
    // Smallest number of bytes an integer of the given width takes in this mode.
    int32_t MinIntBytes(int32_t fixedWidth) const { return IsVarint() ? 1 : fixedWidth; }

    static int32_t UnZigZag32(uint32_t u) { return static_cast<int32_t>((u >> 1) ^ (0u - (u & 1u))); }
    static int64_t UnZigZag64(uint64_t u) { return static_cast<int64_t>((u >> 1) ^ (0ull - (u & 1ull))); }

protected:
    void CheckWritable() const;
    void AppendRaw(const void* p, size_t n);
    void SetHeaderLength(int32_t n) { m_nHeaderLength = n; }
    // Overwrites bytes of the owned storage (message header patching).
    void PatchBytes(int32_t offset, const void* p, int32_t n);

private:
    // Little-endian, sizeof(U) bytes; 0 without moving when fewer remain.
    template <class U>
    U ReadFixed() {
        const uint8_t* p = TakeBytes(static_cast<int32_t>(sizeof(U)));
        if (!p) return 0;
        U v = 0;
        for (size_t i = 0; i < sizeof(U); ++i) v = static_cast<U>(v | (static_cast<U>(p[i]) << (8 * i)));
        return v;
    }
    [[noreturn]] static void ThrowVarintOverrun();

    // Field order follows the stream's documented layout.
    uint8_t m_nMode = kModeFixed;
    int32_t m_nShrink = kShrinkThreshold;
    int32_t m_nHeaderLength = 0;
    std::vector<uint8_t> m_vecData;
    int32_t m_nReadPos = 0;
    uint8_t m_bAttached = 0;
    const uint8_t* m_pAttached = nullptr;
    int32_t m_nAttachedLength = 0;
};

// Sets a stream to varint mode for the extent of a body; Release (or the end of
// the scope, also by an exception) sets it back to fixed, not to what it was.
class VarintModeGuard {
public:
    explicit VarintModeGuard(CBTArray& s) : m_pStream(&s) { s.SetMode(CBTArray::kModeVarint); }
    ~VarintModeGuard() { Release(); }
    VarintModeGuard(const VarintModeGuard&) = delete;
    VarintModeGuard& operator=(const VarintModeGuard&) = delete;
    void Release() {
        if (m_pStream) {
            m_pStream->SetMode(CBTArray::kModeFixed);
            m_pStream = nullptr;
        }
    }

private:
    CBTArray* m_pStream;
};
