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
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class CGameItem;

// The readers are forced inline only in optimised builds without
// AddressSanitizer. There the varint readers are inlined into the field lists
// that use them (out of line they would take the cursor by address, see
// CBTCursor), and so are the field-list readers (one per field, record and
// pair): the whole list reads with the cursor in registers. Sanitizer builds
// leave the choice to the compiler, which reads the same bytes and compiles
// every message unit far faster.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZR_BT_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(ZR_BT_SANITIZED)
#define ZR_BT_SANITIZED 1
#endif
#if (defined(__GNUC__) || defined(__clang__)) && defined(__OPTIMIZE__) && !defined(ZR_BT_SANITIZED)
#define ZR_BT_INLINE [[gnu::always_inline]] inline
#define ZR_BT_FIELD_INLINE [[gnu::always_inline]] inline
inline constexpr bool kBTFieldsInline = true;
#else
#define ZR_BT_INLINE inline
#define ZR_BT_FIELD_INLINE inline
inline constexpr bool kBTFieldsInline = false;
#endif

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

    // Readers. The integer readers are inline (they carry every message field)
    // and run over a CBTCursor (below); each checks the bytes left: a
    // fixed-width value that does not fit reads as 0 without moving, a varint
    // running past the data throws with the position at its first byte.
    inline uint8_t ReadUInt8();
    inline int16_t ReadInt16();
    inline uint16_t ReadUInt16();
    inline int32_t ReadInt32();
    inline uint32_t ReadUInt32();
    inline int64_t ReadInt64();
    inline uint64_t ReadUInt64();
    inline float ReadFloat();
    inline uint16_t ReadCount();  // byte by byte: a lone last byte is the low half
    inline uint64_t ReadVarUInt64();
    // Strings: an integer length, then the bytes. A length over kMaxStringSize
    // throws with the position at the end; a length past the data reads empty
    // without taking the bytes.
    inline void ReadString(std::string& out);
    std::string ReadStringValue();
    inline void ReadCharArray(char* dst, int32_t capacity);
    // Raw block: copied only when all n bytes remain; otherwise dst is left as
    // it was and the position does not move. Returns whether it was read.
    inline bool ReadRaw(void* dst, int32_t n);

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
    uint32_t BoundCount(uint32_t count, int32_t minElemBytes = 1) const {
        return BoundCountTo(count, minElemBytes, Remaining());
    }
    // The same over a given number of bytes left. A count that fits (the
    // usual case) is checked by a multiplication; only a count that does not
    // fit pays for the division.
    static uint32_t BoundCountTo(uint32_t count, int32_t minElemBytes, int32_t left) {
        if (minElemBytes < 1) minElemBytes = 1;
        if (left <= 0) return 0;
        if (uint64_t{count} * static_cast<uint64_t>(minElemBytes) <= static_cast<uint64_t>(left)) return count;
        return static_cast<uint32_t>(left / minElemBytes);
    }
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
    friend class CBTCursor;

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

// A one-byte varint (0..127) read as a signed value: zigzag undone by lookup.
inline constexpr std::array<int8_t, 128> kUnZigZag7 = [] {
    std::array<int8_t, 128> t{};
    for (int b = 0; b < 128; ++b) t[b] = static_cast<int8_t>((b >> 1) ^ -(b & 1));
    return t;
}();

// A read position held in locals: the stream's data, length, position and mode
// copied once, so that a field list reading into a message keeps them in
// registers (a store into a field cannot alias a local whose address never
// leaves the inline readers). Every bound check is the stream's own. Sync()
// hands the position back; it runs before anything else sees the stream: a
// hand-written reader, a throw, the end of the list. Nothing out of line may
// take the cursor by address, or it stops being a register value.
class CBTCursor {
public:
    explicit CBTCursor(CBTArray& s) : m_pStream(&s), m_bVarint(s.IsVarint()) {
        m_pBegin = s.GetData();
        m_pEnd = m_pBegin + s.GetLength();
        m_pCur = m_pBegin + (s.m_nReadPos < s.GetLength() ? s.m_nReadPos : s.GetLength());
        // Below m_pFastEnd a varint of up to ten bytes is known to fit.
        m_pFastEnd = m_pEnd - m_pBegin >= kVarintMaxBytes ? m_pEnd - (kVarintMaxBytes - 1) : m_pBegin;
    }

    void Sync() const { m_pStream->m_nReadPos = Pos(); }
    // After a hand-written reader has moved the stream (or changed its mode).
    void Reload() {
        m_pCur = m_pBegin + m_pStream->m_nReadPos;
        m_bVarint = m_pStream->IsVarint();
    }
    CBTArray& Stream() const { return *m_pStream; }
    // The stream's mode changes with the cursor's (see zrfields::Varint).
    bool IsVarint() const { return m_bVarint; }
    void SetVarint(bool on) { m_bVarint = on; }
    int32_t Remaining() const { return static_cast<int32_t>(m_pEnd - m_pCur); }
    int32_t MinIntBytes(int32_t fixedWidth) const { return m_bVarint ? 1 : fixedWidth; }
    uint32_t BoundCount(uint32_t count, int32_t minElemBytes = 1) const {
        return CBTArray::BoundCountTo(count, minElemBytes, Remaining());
    }

    const uint8_t* TakeBytes(int32_t n) {
        if (n < 0 || m_pEnd - m_pCur < n) return nullptr;
        const uint8_t* p = m_pCur;
        m_pCur += n;
        return p;
    }
    uint8_t ReadUInt8() { return m_pCur < m_pEnd ? *m_pCur++ : 0; }
    ZR_BT_INLINE int16_t ReadInt16() { return m_bVarint ? ReadVarint<int16_t>() : static_cast<int16_t>(ReadFixed<uint16_t>()); }
    ZR_BT_INLINE uint16_t ReadUInt16() { return m_bVarint ? ReadVarint<uint16_t>() : ReadFixed<uint16_t>(); }
    ZR_BT_INLINE int32_t ReadInt32() { return m_bVarint ? ReadVarint<int32_t>() : static_cast<int32_t>(ReadFixed<uint32_t>()); }
    ZR_BT_INLINE uint32_t ReadUInt32() { return m_bVarint ? ReadVarint<uint32_t>() : ReadFixed<uint32_t>(); }
    ZR_BT_INLINE int64_t ReadInt64() { return m_bVarint ? ReadVarint<int64_t>() : static_cast<int64_t>(ReadFixed<uint64_t>()); }
    ZR_BT_INLINE uint64_t ReadUInt64() { return m_bVarint ? ReadVarint<uint64_t>() : ReadFixed<uint64_t>(); }
    float ReadFloat() {
        const uint32_t u = ReadFixed<uint32_t>();
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    }
    uint16_t ReadCount() {
        const uint8_t lo = ReadUInt8();
        const uint8_t hi = ReadUInt8();
        return static_cast<uint16_t>(lo | (hi << 8));
    }
    ZR_BT_INLINE uint64_t ReadVarUInt64() { return ReadVarint<uint64_t>(); }
    // A varint as an integer field of type E (zigzag for signed types). Most
    // values are one byte: one compare against the fast bound, one load, one
    // test. Longer values with ten bytes left are read without a bound check
    // per byte; values near the end (and overlong ones) take the checked loop.
    template <class E>
    ZR_BT_INLINE E ReadVarint() {
        const uint8_t* p = m_pCur;
        if (p < m_pFastEnd) [[likely]] {
            const uint32_t b0 = p[0];
            if (b0 < 0x80) [[likely]] {
                m_pCur = p + 1;
                return FromOneByte<E>(b0);
            }
            return FromVarint<E>(ReadLongVarint(p, b0));
        }
        return FromVarint<E>(TakeVarint(DecodeVarintChecked(p, m_pEnd, m_pStream, m_pBegin)));
    }
    // Two to ten bytes, all known to be there; b0 is the first one (long).
    // Two to four bytes are taken byte by byte on top of b0, with a branch on
    // each continuation bit (each site learns its usual length, so the
    // position never waits on the data): whole bytes are added at their
    // places and the continuation bits taken off in one constant, as
    // DecodeVarintLong does. That is fewer instructions than picking the
    // groups out of a word. Longer values come from one 8-byte word.
    ZR_BT_INLINE uint64_t ReadLongVarint(const uint8_t* p, uint32_t b0) {
        const uint32_t b1 = p[1];
        if (b1 < 0x80) [[likely]] {
            m_pCur = p + 2;
            return b0 + (b1 << 7) - 0x80u;
        }
        const uint32_t b2 = p[2];
        if (b2 < 0x80) [[likely]] {
            m_pCur = p + 3;
            return b0 + (b1 << 7) + (b2 << 14) - 0x4080u;
        }
        const uint32_t b3 = p[3];
        if (b3 < 0x80) [[likely]] {
            m_pCur = p + 4;
            return b0 + (b1 << 7) + (b2 << 14) + (b3 << 21) - 0x204080u;
        }
        if constexpr (std::endian::native == std::endian::little) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            if ((w & 0x8000000000) == 0) {
                m_pCur = p + 5;
                return (w & 0x7F) | ((w >> 1) & 0x3F80) | ((w >> 2) & 0x1FC000) | ((w >> 3) & 0xFE00000) |
                       ((w >> 4) & 0x7F0000000);
            }
            const uint64_t stops = ~w & 0x8080808080808080ull;
            // Six to eight bytes end within the word; nine and ten take the
            // next bytes on top of the word's 56 bits.
            const int last = stops != 0 ? __builtin_ctzll(stops) : 63;  // 47, 55 or 63
            uint64_t x = w & ((uint64_t{2} << last) - 1);
            x = (x & 0x007F007F007F007Full) | ((x & 0x7F007F007F007F00ull) >> 1);
            x = (x & 0x00003FFF00003FFFull) | ((x & 0x3FFF00003FFF0000ull) >> 2);
            x = (x & 0x000000000FFFFFFFull) | ((x & 0x0FFFFFFF00000000ull) >> 4);
            if (stops != 0) {
                m_pCur = p + (last >> 3) + 1;
                return x;
            }
            const uint64_t b8 = p[8];
            if (b8 < 0x80) {
                m_pCur = p + 9;
                return x | (b8 << 56);
            }
            const uint64_t b9 = p[9];
            if (b9 < 0x80) {
                m_pCur = p + 10;
                return x | ((b8 & 0x7F) << 56) | (b9 << 63);
            }
            // Runs on past ten bytes.
            return TakeVarint(DecodeVarintChecked(p, m_pEnd, m_pStream, m_pBegin));
        }
        return TakeVarint(DecodeVarintLong(p, m_pEnd, m_pStream, m_pBegin));
    }
    // The long and the last values: a value with the position after it.
    struct VarintAt {
        uint64_t value;
        const uint8_t* next;
    };
    ZR_BT_INLINE uint64_t TakeVarint(VarintAt v) {
        m_pCur = v.next;
        return v.value;
    }
    // Byte by byte on a big-endian machine, all ten bytes known to be there;
    // a value running on past ten bytes goes on in the checked loop.
    // Whole bytes are added and the continuation bits taken off once at the
    // end: the 7-bit groups do not overlap, so the sum (mod 2^64) is the value
    // the checked loop assembles.
    ZR_BT_INLINE static VarintAt DecodeVarintLong(const uint8_t* p, const uint8_t* end, CBTArray* s,
                                                  const uint8_t* begin) {
        uint64_t result = p[0];
        uint64_t marks = 0x80;
        for (int k = 1; k < kVarintMaxBytes; ++k) {
            const uint64_t b = p[k];
            result += b << (7 * k);
            if (b < 0x80) return {result - marks, p + k + 1};
            marks += uint64_t{0x80} << (7 * k);
        }
        return DecodeVarintChecked(p, end, s, begin);  // runs on past ten bytes
    }
    // Byte by byte from p, each byte checked against the end; a value may run
    // on past ten bytes as long as the data does (bits past 63 are dropped).
    // Throws when the data ends first, with the stream's position at p.
    ZR_BT_INLINE static VarintAt DecodeVarintChecked(const uint8_t* p, const uint8_t* end, CBTArray* s,
                                                     const uint8_t* begin) {
        const uint8_t* q = p;
        uint64_t result = 0;
        int shift = 0;
        for (;;) {
            if (q >= end) ThrowVarintOverrun(s, static_cast<int32_t>(p - begin));
            const uint8_t b = *q++;
            if (shift < 64) result |= static_cast<uint64_t>(b & 0x7F) << shift;
            shift += 7;
            if ((b & 0x80) == 0) break;
        }
        return {result, q};
    }
    template <class E>
    static E FromOneByte(uint32_t b) {
        if constexpr (std::is_signed_v<E>) return static_cast<E>(kUnZigZag7[b]);
        else return static_cast<E>(b);
    }
    // A varint read as an integer field of type E (zigzag for signed types),
    // exactly as the single readers above read it.
    template <class E>
    static E FromVarint(uint64_t u) {
        if constexpr (std::is_same_v<E, int64_t>) return CBTArray::UnZigZag64(u);
        else if constexpr (std::is_signed_v<E>) return static_cast<E>(CBTArray::UnZigZag32(static_cast<uint32_t>(u)));
        else return static_cast<E>(u);
    }
    // n varints into out: eight at a time while the next eight bytes are all
    // one-byte values, one by one otherwise.
    template <class E>
    ZR_BT_INLINE void ReadVarintRun(E* out, uint32_t n) {
        E* const last = out + n;
#if defined(__SSE2__)
        // Sixteen bytes at a time: all one-byte values are widened at once;
        // otherwise the one-byte values before the first long one are taken
        // singly, then the long one.
        if constexpr (sizeof(E) == 2 || sizeof(E) == 4) {
            if (n >= 16 && m_pEnd - m_pCur >= 16) {
                const uint8_t* const blockEnd = m_pEnd - 15;
                E* const outEnd16 = last - 15;
                while (out < outEnd16 && m_pCur < blockEnd) {
                    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_pCur));
                    const unsigned long_bytes = static_cast<unsigned>(_mm_movemask_epi8(v));
                    if (long_bytes == 0) {
                        WidenSmallVarints16(out, v);
                        out += 16;
                        m_pCur += 16;
                        continue;
                    }
                    // Runs of mid-sized values: eight two-byte values fill
                    // the block, or five three-byte values its first fifteen
                    // bytes.
                    if (long_bytes == 0x5555) {
                        WidenTwoByteVarints8(out, v);
                        out += 8;
                        m_pCur += 16;
                        continue;
                    }
                    if ((long_bytes & 0x7FFF) == 0x36DB) {
                        ThreeByteVarints5(out, m_pCur);
                        out += 5;
                        m_pCur += 15;
                        continue;
                    }
                    // A block with long values is read value by value to
                    // its end: the position then follows predicted branches
                    // instead of waiting on this block's load.
                    const uint8_t* const blockStop = m_pCur + 16;
                    do {
                        *out++ = ReadVarint<E>();
                    } while (out != last && m_pCur < blockStop);
                }
            }
        }
#endif
        // Bounds as pointers fixed before the loop: a word is read while the
        // position is below wordEnd, eight elements while out is below outEnd.
        const uint8_t* const wordEnd = m_pEnd - m_pCur >= 8 ? m_pEnd - 7 : m_pCur;
        E* const outEnd = n >= 8 ? last - 7 : out;
        while (out < outEnd && m_pCur < wordEnd) {
            uint64_t w;
            std::memcpy(&w, m_pCur, 8);
            if (w & 0x8080808080808080ull) {
                *out++ = ReadVarint<E>();
                continue;
            }
            WidenSmallVarints(out, m_pCur);
            out += 8;
            m_pCur += 8;
        }
        while (out != last) *out++ = ReadVarint<E>();
    }
    // Eight one-byte varints (every byte below 0x80, first byte lowest) as
    // FromVarint would read them one by one. 16- and 32-bit elements are
    // widened a word at a time: each byte moves into its own lane, and zigzag
    // (value >> 1, inverted when odd) is done on all lanes at once.
    template <class E>
    static void WidenSmallVarints(E* out, const uint8_t* b) {
        if constexpr ((sizeof(E) == 2 || sizeof(E) == 4) && std::endian::native == std::endian::little) {
            uint64_t w;
            std::memcpy(&w, b, 8);
            constexpr int kLanes = 8 / static_cast<int>(sizeof(E));
            constexpr uint64_t kLaneLow = sizeof(E) == 2 ? 0x0001000100010001ull : 0x0000000100000001ull;
            constexpr uint64_t kLaneMax = sizeof(E) == 2 ? 0xFFFFull : 0xFFFFFFFFull;
            for (int part = 0; part < 8 / kLanes; ++part) {
                uint64_t x = (w >> (8 * kLanes * part));
                if constexpr (sizeof(E) == 2) {
                    x &= 0xFFFFFFFFull;
                    x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
                    x = (x | (x << 8)) & 0x00FF00FF00FF00FFull;
                } else {
                    x &= 0xFFFFull;
                    x = (x | (x << 24)) & 0x000000FF000000FFull;
                }
                if constexpr (std::is_signed_v<E>) x = ((x >> 1) & (kLaneLow * 0x7F)) ^ ((x & kLaneLow) * kLaneMax);
                std::memcpy(out + part * kLanes, &x, 8);
            }
        } else {
            for (int k = 0; k < 8; ++k) out[k] = FromVarint<E>(b[k]);
        }
    }
#if defined(__SSE2__)
    // Sixteen one-byte varints (every byte below 0x80) as FromVarint would
    // read them, for 16- and 32-bit elements. Signed values are unzigzagged
    // in the byte lanes ((b >> 1) ^ -(b & 1) fits a signed byte), then
    // sign-extended while widening.
    template <class E>
    static void WidenSmallVarints16(E* out, __m128i v) {
        const __m128i zero = _mm_setzero_si128();
        __m128i ext = zero;  // the bits each byte lane widens with
        if constexpr (std::is_signed_v<E>) {
            const __m128i half = _mm_and_si128(_mm_srli_epi16(v, 1), _mm_set1_epi8(0x7F));
            const __m128i odd = _mm_sub_epi8(zero, _mm_and_si128(v, _mm_set1_epi8(1)));
            v = _mm_xor_si128(half, odd);
            ext = _mm_cmpgt_epi8(zero, v);
        }
        const __m128i lo = _mm_unpacklo_epi8(v, ext);
        const __m128i hi = _mm_unpackhi_epi8(v, ext);
        if constexpr (sizeof(E) == 2) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), lo);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), hi);
        } else {
            const __m128i extLo = _mm_unpacklo_epi8(ext, ext);
            const __m128i extHi = _mm_unpackhi_epi8(ext, ext);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(lo, extLo));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_unpackhi_epi16(lo, extLo));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpacklo_epi16(hi, extHi));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 12), _mm_unpackhi_epi16(hi, extHi));
        }
    }
#endif
#if defined(__SSE2__)
    // Eight two-byte varints (every even byte of the block with its top bit
    // set, every odd byte without) as FromVarint would read them, for 16- and
    // 32-bit elements. Each 16-bit lane holds one value's two bytes.
    template <class E>
    static void WidenTwoByteVarints8(E* out, __m128i v) {
        const __m128i low = _mm_and_si128(v, _mm_set1_epi16(0x7F));
        const __m128i high = _mm_and_si128(_mm_srli_epi16(v, 1), _mm_set1_epi16(0x3F80));
        __m128i x = _mm_or_si128(low, high);  // fourteen bits per lane
        const __m128i zero = _mm_setzero_si128();
        __m128i ext = zero;
        if constexpr (std::is_signed_v<E>) {
            x = _mm_xor_si128(_mm_srli_epi16(x, 1), _mm_sub_epi16(zero, _mm_and_si128(x, _mm_set1_epi16(1))));
            ext = _mm_srai_epi16(x, 15);
        }
        if constexpr (sizeof(E) == 2) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), x);
        } else {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(x, ext));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_unpackhi_epi16(x, ext));
        }
    }
    // Five three-byte varints in the first fifteen of the sixteen bytes at b
    // (their continuation bits known, from the same block scan), as
    // FromVarint would read them: three word loads hold the values' bytes at
    // offsets 0, 3 | 6, 9 | 12.
    template <class E>
    static void ThreeByteVarints5(E* out, const uint8_t* b) {
        uint64_t w0, w1, w2;
        std::memcpy(&w0, b, 8);
        std::memcpy(&w1, b + 6, 8);
        std::memcpy(&w2, b + 8, 8);
        if constexpr (std::endian::native != std::endian::little) {
            w0 = __builtin_bswap64(w0);
            w1 = __builtin_bswap64(w1);
            w2 = __builtin_bswap64(w2);
        }
        const uint64_t words[5] = {w0, w0 >> 24, w1, w1 >> 24, w2 >> 32};
        for (int k = 0; k < 5; ++k) {
            const uint64_t x = words[k];
            const uint64_t u = (x & 0x7F) | ((x >> 1) & 0x3F80) | ((x >> 2) & 0x1FC000);
            out[k] = FromVarint<E>(u);
        }
    }
#endif
    // The bytes of a string (null and 0 when it is empty or runs past the data).
    ZR_BT_FIELD_INLINE const char* TakeString(int32_t& size) {
        size = 0;
        int32_t n;
        const uint8_t* const at = m_pCur;
        if (m_bVarint && at < m_pEnd && *at < 0x80) [[likely]] {
            // A one-byte length (texts under 64 bytes), as ReadInt32 reads
            // it: even bytes are the length doubled, odd ones negative. The
            // position after the text waits on this length, so it is
            // undone by a shift rather than by the table lookup.
            const uint32_t b = *at;
            m_pCur = at + 1;
            if ((b & 1u) != 0 || b == 0) return nullptr;
            n = static_cast<int32_t>(b >> 1);
        } else {
            n = ReadInt32();
            if (n <= 0) return nullptr;
        }
        if (n > CBTArray::kMaxStringSize) ThrowStringTooBig(m_pStream, static_cast<int32_t>(m_pEnd - m_pBegin));
        const uint8_t* p = TakeBytes(n);
        if (!p) return nullptr;
        size = n;
        return reinterpret_cast<const char*>(p);
    }
    ZR_BT_FIELD_INLINE void ReadString(std::string& out) {
        int32_t n;
        const char* p;
        try {
            p = TakeString(n);
        } catch (...) {
            out.clear();  // a failed read leaves the text empty
            throw;
        }
        if (p && out.size() == static_cast<size_t>(n) && static_cast<size_t>(n) <= 16) {
            // A short text read over one of the same length (a reused
            // message): the bytes are copied in place, length and
            // terminator stay.
            CopyBytes(out.data(), p, static_cast<size_t>(n));
        } else {
            // Out of line: a call here would make the caller keep its
            // cursor on the stack across the common case above.
            AssignText(out, p, static_cast<size_t>(n));
        }
    }
    // The text of ReadString when it is not a short in-place copy (an empty
    // or missing text when p is null).
    [[gnu::noinline]] static void AssignText(std::string& out, const char* p, size_t n) {
        if (!p) {
            out.clear();
        } else if (out.size() == n) {
            CopyBytes(out.data(), p, n);
        } else if (n < kSmallText && out.capacity() < kSmallText) {
            // A short text into a string that holds no allocation (a new
            // one): built in its small buffer and moved in, which is
            // cheaper than the general replace.
            out = std::string(p, n);
        } else {
            out.assign(p, n);
        }
    }
    // memcpy for the short texts most fields carry, without a call.
    ZR_BT_FIELD_INLINE static void CopyBytes(char* dst, const char* src, size_t n) {
        if (n >= 8 && n <= 16) {
            uint64_t a, b;
            std::memcpy(&a, src, 8);
            std::memcpy(&b, src + n - 8, 8);
            std::memcpy(dst, &a, 8);
            std::memcpy(dst + n - 8, &b, 8);
        } else if (n >= 4 && n < 8) {
            uint32_t a, b;
            std::memcpy(&a, src, 4);
            std::memcpy(&b, src + n - 4, 4);
            std::memcpy(dst, &a, 4);
            std::memcpy(dst + n - 4, &b, 4);
        } else if (n < 4) {
            for (size_t i = 0; i < n; ++i) dst[i] = src[i];
        } else {
            std::memcpy(dst, src, n);
        }
    }
    ZR_BT_FIELD_INLINE void ReadCharArray(char* dst, int32_t capacity) {
        int32_t n;
        const char* p = TakeString(n);
        if (dst == nullptr || capacity <= 0) return;
        const int32_t k = n < capacity - 1 ? n : capacity - 1;
        // The rest is cleared too: no bytes of an earlier, longer text stay
        // behind the terminator. The whole array is cleared first (of a
        // size known where the field is read), then the text copied over.
        std::memset(dst, 0, static_cast<size_t>(capacity));
        if (k > 0) CopyBytes(dst, p, static_cast<size_t>(k));
    }
    bool ReadRaw(void* dst, int32_t n) {
        const uint8_t* p = TakeBytes(n);
        if (!p) return false;
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
// g++ 12 loses, through std::vector::resize, that a raw block inside a
// vector's element is a whole object, and reports this copy (of N bytes
// TakeBytes has just checked) as touching a zero-size region: a known false
// positive of its -Warray-bounds and -Wstringop-overread.
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"
#endif
        if (n > 0) std::memcpy(dst, p, static_cast<size_t>(n));
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
        return true;
    }

private:
    static constexpr int kVarintMaxBytes = 10;
    // Texts shorter than this fit a string's own small buffer in the
    // standard library we build with (elsewhere the test only picks a path).
    static constexpr size_t kSmallText = 16;
    int32_t Pos() const { return static_cast<int32_t>(m_pCur - m_pBegin); }
    // Little-endian, sizeof(U) bytes; 0 without moving when fewer remain.
    template <class U>
    U ReadFixed() {
        const uint8_t* p = TakeBytes(static_cast<int32_t>(sizeof(U)));
        if (!p) return 0;
        U v = 0;
        for (size_t i = 0; i < sizeof(U); ++i) v = static_cast<U>(v | (static_cast<U>(p[i]) << (8 * i)));
        return v;
    }
    // Cold paths; they take values, never the cursor, and leave the stream at
    // the given position before throwing.
    [[noreturn]] static void ThrowVarintOverrun(CBTArray* s, int32_t pos);
    [[noreturn]] static void ThrowStringTooBig(CBTArray* s, int32_t pos);

    CBTArray* m_pStream;
    const uint8_t* m_pBegin;
    const uint8_t* m_pCur;
    const uint8_t* m_pEnd;
    const uint8_t* m_pFastEnd;
    bool m_bVarint;
};

// The stream's own readers, one at a time over a cursor.
#define ZR_BT_READ_VIA_CURSOR(RET, NAME)  \
    RET CBTArray::NAME() {                \
        CBTCursor c(*this);               \
        const RET v = c.NAME();           \
        c.Sync();                         \
        return v;                         \
    }
ZR_BT_READ_VIA_CURSOR(uint8_t, ReadUInt8)
ZR_BT_READ_VIA_CURSOR(int16_t, ReadInt16)
ZR_BT_READ_VIA_CURSOR(uint16_t, ReadUInt16)
ZR_BT_READ_VIA_CURSOR(int32_t, ReadInt32)
ZR_BT_READ_VIA_CURSOR(uint32_t, ReadUInt32)
ZR_BT_READ_VIA_CURSOR(int64_t, ReadInt64)
ZR_BT_READ_VIA_CURSOR(uint64_t, ReadUInt64)
ZR_BT_READ_VIA_CURSOR(float, ReadFloat)
ZR_BT_READ_VIA_CURSOR(uint16_t, ReadCount)
ZR_BT_READ_VIA_CURSOR(uint64_t, ReadVarUInt64)
#undef ZR_BT_READ_VIA_CURSOR

inline void CBTArray::ReadString(std::string& out) {
    CBTCursor c(*this);
    c.ReadString(out);
    c.Sync();
}
inline void CBTArray::ReadCharArray(char* dst, int32_t capacity) {
    CBTCursor c(*this);
    c.ReadCharArray(dst, capacity);
    c.Sync();
}
inline bool CBTArray::ReadRaw(void* dst, int32_t n) {
    CBTCursor c(*this);
    const bool ok = c.ReadRaw(dst, n);
    c.Sync();
    return ok;
}
