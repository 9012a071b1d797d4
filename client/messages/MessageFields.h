#pragma once
// ============================================================================
// How message classes are written in this folder
// ============================================================================
//
// There are some 390 body classes. Each keeps its own name (misspellings
// included) and its own Write / Read, but the common case is declarative: the
// class holds its members and ONE field list, in wire order, from which the
// templates below produce Write and Read. A class then reads like its table:
//
//   class CMSG_CLIENT_MOVE : public TMsg<CMSG_CLIENT_MOVE, CMSG_CLIENT_BASE> {
//   public:
//       uint8_t m_byDir = 0;
//       int16_t m_nX = 0;
//       int16_t m_nY = 0;
//       using T = CMSG_CLIENT_MOVE;
//       static auto Fields() { return Plain<F<&T::m_byDir>, F<&T::m_nX>, F<&T::m_nY>>{}; }
//   };
//
// Building blocks (all in namespace zrfields, pulled in by TMsg / TRecord):
//   Plain<D...>            the descriptors in order, in the stream's mode
//   Varint<D...>           the whole body in varint mode; a guard sets the stream
//                          back to fixed mode at the end, also when a read throws
//   F<&T::m>               one member; the wire kind follows the member's type:
//                            uint8_t u8 (raw) | int16_t i16 | uint16_t u16 |
//                            int32_t i32 | uint32_t u32 | int64_t i64 |
//                            uint64_t u64 | float (4 raw bytes) |
//                            std::string (string) | char[N] (WriteCString /
//                            ReadCharArray with N) | RawBlock<N> (raw N, read
//                            only when all N bytes remain) | CGameItem (item wire
//                            form) | any class with Write/Read (a record) |
//                            std::vector<E>, std::map<K,V> (count + elements;
//                            a map element is K then V) | std::pair<A,B> (A, B) |
//                            std::array<E,N> (count N + N elements; the reader
//                            keeps the first N and reads and drops the rest)
//   F<&T::m, Count::I32>   a container whose count is an i32 (also U32, I16, U16,
//                          U8); the default is the 2-byte raw count
//   Mask<uint16_t, F...>   presence mask (uint8_t, uint16_t or uint32_t): the
//                          mask, then the fields whose bit is set; bit i is the
//                          i-th F of the list; a clear bit takes the value of the
//                          class's per-thread default instance (its constructor's
//                          values, so give defaults as member initialisers)
//
// Swapped wire orders need nothing special: the list is in wire order, the
// members are in whatever order the class keeps them.
//
// Irregular layouts (conditional fields, counts that are not containers,
// cross-field rules) derive straight from CMSG_CLIENT_BASE / CMSG_MS_BASE and
// write Write / Read by hand with the CBTArray primitives; they may still use
// zrfields::Codec<T> for their members.
//
// Declarative classes also get sample values for free (zrfields::Sample, used by
// the registry round-trip test, the fuzz target and the benchmarks); a custom
// descriptor struct with static Write/Read may sit inside a field list for one
// odd field (see CMSG_MS_SERVERCONFIG3).
//
// Records (Records.h) use TRecord<Self> the same way and get non-virtual
// Write / Read, so they can be fields of messages.
//
// Counts from the wire never size anything beyond the bytes left (see
// CBTArray::BoundCount): a hostile count ends in bounded time and memory.
//
// Reads run over a CBTCursor (CBTArray.h): each list level works on a local
// copy of the read position, so field stores cannot alias it and it stays in
// registers; a codec reads with Take(cursor, value, count). Hand-written
// readers (CGameItem, records with their own Read, custom descriptors) get the
// stream, synced before and reloaded after (HandOver).
//
// Registry (MessageRegistry.h): every class is registered under each id that
// its table lists. Each file group has one function
//     void RegisterXxxMessages(MessageRegistry& r);
// with lines  r.Add<CMSG_MS_MOVE>(1702010, "CMSG_MS_MOVE");
// declared in MessageRegistry.h and called from the one central list
// kRegisterGroups in MessageRegistry.cpp (explicit calls, so static-library
// linking cannot drop a group). A new file group adds its declaration and one
// line to that list. The registry is what the round-trip test, the fuzz target
// and the test peers use to build a body class by id; the network dispatcher does
// not use it (it hands the raw message to the handler of its group or id).
// ============================================================================
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "messages/CBTArray.h"
#include "messages/CBaseMessage.h"
#include "messages/CGameItem.h"

// A fixed raw block: n bytes copied as they are in both modes.
template <size_t N>
struct RawBlock {
    std::array<uint8_t, N> bytes{};
    bool operator==(const RawBlock&) const = default;
};

template <class Self>
class TRecord;

namespace zrfields {

enum class Count { Raw16, I32, U32, I16, U16, U8 };

inline void WriteCountAs(CBTArray& s, Count k, size_t n) {
    switch (k) {
        case Count::Raw16: s.WriteCount(static_cast<uint16_t>(std::min<size_t>(n, 0xFFFF))); break;
        case Count::I32: s.WriteInt32(static_cast<int32_t>(std::min<size_t>(n, 0x7FFFFFFF))); break;
        case Count::U32: s.WriteUInt32(static_cast<uint32_t>(std::min<size_t>(n, 0xFFFFFFFF))); break;
        case Count::I16: s.WriteInt16(static_cast<int16_t>(std::min<size_t>(n, 0x7FFF))); break;
        case Count::U16: s.WriteUInt16(static_cast<uint16_t>(std::min<size_t>(n, 0xFFFF))); break;
        case Count::U8: s.WriteUInt8(static_cast<uint8_t>(std::min<size_t>(n, 0xFF))); break;
    }
}

inline size_t WrittenCount(Count k, size_t n) {
    switch (k) {
        case Count::Raw16: case Count::U16: return std::min<size_t>(n, 0xFFFF);
        case Count::I32: return std::min<size_t>(n, 0x7FFFFFFF);
        case Count::U32: return std::min<size_t>(n, 0xFFFFFFFF);
        case Count::I16: return std::min<size_t>(n, 0x7FFF);
        case Count::U8: return std::min<size_t>(n, 0xFF);
    }
    return n;
}

// Reads a count; negative counts are empty lists.
ZR_BT_FIELD_INLINE uint32_t ReadCountAs(CBTCursor& c, Count k) {
    switch (k) {
        case Count::Raw16: return c.ReadCount();
        case Count::I32: { const int32_t n = c.ReadInt32(); return n > 0 ? static_cast<uint32_t>(n) : 0; }
        case Count::U32: return c.ReadUInt32();
        case Count::I16: { const int16_t n = c.ReadInt16(); return n > 0 ? static_cast<uint32_t>(n) : 0; }
        case Count::U16: return c.ReadUInt16();
        case Count::U8: return c.ReadUInt8();
    }
    return 0;
}

template <class T>
struct Codec;

template <class T>
concept HasFieldList = requires { T::Fields(); };

template <class T>
concept IsRecord = requires(T& t, const T& ct, CBTArray& s) {
    ct.Write(s);
    t.Read(s);
};

// A record whose Read is the one its field list makes: read in place over the
// caller's cursor instead of handing the stream over.
template <class T>
concept ReadsByFieldList = HasFieldList<T> && std::is_base_of_v<TRecord<T>, T> &&
                           requires { requires std::is_same_v<decltype(&T::Read), void (TRecord<T>::*)(CBTArray&)>; };

// Whether a successful read assigns every part of a value, so that reading
// over an old value leaves what reading into a fresh one does. Raw blocks
// (kept when short), fixed arrays (only the counted elements) and
// hand-written readers do not qualify; char arrays do (the bytes past the
// text are cleared).
template <class T>
struct ReadOverwrites : std::bool_constant<std::is_arithmetic_v<T>> {};
template <class T>
inline constexpr bool kReadOverwrites = ReadOverwrites<T>::value;
template <>
struct ReadOverwrites<std::string> : std::true_type {};
template <size_t N>
struct ReadOverwrites<char[N]> : std::true_type {};
template <class A, class B>
struct ReadOverwrites<std::pair<A, B>> : std::bool_constant<kReadOverwrites<A> && kReadOverwrites<B>> {};
template <class E>
struct ReadOverwrites<std::vector<E>> : std::true_type {};
template <class K, class V>
struct ReadOverwrites<std::map<K, V>> : std::true_type {};
// A field list overwrites when each of its descriptors does (see below).
template <class L>
struct ListOverwrites : std::false_type {};
template <class T>
    requires ReadsByFieldList<T>
struct ReadOverwrites<T> : ListOverwrites<decltype(T::Fields())> {};

// Every codec reads with Take over a cursor; Read over a stream is the same
// reader started at the stream's position.
template <class C>
struct StreamRead {
    template <class V>
    static void Read(CBTArray& s, V& v, Count k = Count::Raw16) {
        CBTCursor c(s);
        C::Take(c, v, k);
        c.Sync();
    }
};

// A reader written by hand over the stream, in the middle of a cursor's run.
template <class Fn>
inline void HandOver(CBTCursor& c, Fn&& read) {
    c.Sync();
    read(c.Stream());
    c.Reload();
}

// Scalars.
#define ZR_SCALAR_CODEC(TYPE, WR, RD, WIDTH)                                                    \
    template <>                                                                                 \
    struct Codec<TYPE> : StreamRead<Codec<TYPE>> {                                              \
        static void Write(CBTArray& s, const TYPE& v, Count = Count::Raw16) { s.WR(v); }        \
        ZR_BT_FIELD_INLINE static void Take(CBTCursor& c, TYPE& v, Count = Count::Raw16) { v = c.RD(); } \
        static int32_t MinBytes(const CBTCursor& c) { return c.MinIntBytes(WIDTH); }            \
    };
ZR_SCALAR_CODEC(uint8_t, WriteUInt8, ReadUInt8, 1)
ZR_SCALAR_CODEC(int16_t, WriteInt16, ReadInt16, 2)
ZR_SCALAR_CODEC(uint16_t, WriteUInt16, ReadUInt16, 2)
ZR_SCALAR_CODEC(int32_t, WriteInt32, ReadInt32, 4)
ZR_SCALAR_CODEC(uint32_t, WriteUInt32, ReadUInt32, 4)
ZR_SCALAR_CODEC(int64_t, WriteInt64, ReadInt64, 8)
ZR_SCALAR_CODEC(uint64_t, WriteUInt64, ReadUInt64, 8)
#undef ZR_SCALAR_CODEC

template <>
struct Codec<float> : StreamRead<Codec<float>> {
    static void Write(CBTArray& s, const float& v, Count = Count::Raw16) { s.WriteFloat(v); }
    ZR_BT_FIELD_INLINE static void Take(CBTCursor& c, float& v, Count = Count::Raw16) { v = c.ReadFloat(); }
    static int32_t MinBytes(const CBTCursor&) { return 4; }
};

template <>
struct Codec<std::string> : StreamRead<Codec<std::string>> {
    static void Write(CBTArray& s, const std::string& v, Count = Count::Raw16) { s.WriteString(v); }
    ZR_BT_FIELD_INLINE static void Take(CBTCursor& c, std::string& v, Count = Count::Raw16) { c.ReadString(v); }
    static int32_t MinBytes(const CBTCursor& c) { return c.MinIntBytes(4); }
};

template <size_t N>
struct Codec<char[N]> : StreamRead<Codec<char[N]>> {
    static void Write(CBTArray& s, const char (&v)[N], Count = Count::Raw16) {
        s.WriteString(v, static_cast<int32_t>(strnlen(v, N)));
    }
    ZR_BT_FIELD_INLINE static void Take(CBTCursor& c, char (&v)[N], Count = Count::Raw16) {
        c.ReadCharArray(v, static_cast<int32_t>(N));
    }
    static int32_t MinBytes(const CBTCursor& c) { return c.MinIntBytes(4); }
};

template <size_t N>
struct Codec<RawBlock<N>> : StreamRead<Codec<RawBlock<N>>> {
    static void Write(CBTArray& s, const RawBlock<N>& v, Count = Count::Raw16) {
        s.WriteBytes(v.bytes.data(), static_cast<int32_t>(N));
    }
    ZR_BT_FIELD_INLINE static void Take(CBTCursor& c, RawBlock<N>& v, Count = Count::Raw16) {
        c.ReadRaw(v.bytes.data(), static_cast<int32_t>(N));
    }
    static int32_t MinBytes(const CBTCursor&) { return 1; }
};

template <>
struct Codec<CGameItem> : StreamRead<Codec<CGameItem>> {
    static void Write(CBTArray& s, const CGameItem& v, Count = Count::Raw16) { v.Write(s); }
    static void Take(CBTCursor& c, CGameItem& v, Count = Count::Raw16) {
        HandOver(c, [&v](CBTArray& s) { v.ReadWire(s); });
    }
    static int32_t MinBytes(const CBTCursor& c) { return MinItemWireBytes(c.IsVarint()); }
};

template <class A, class B>
struct Codec<std::pair<A, B>> : StreamRead<Codec<std::pair<A, B>>> {
    static void Write(CBTArray& s, const std::pair<A, B>& v, Count = Count::Raw16) {
        Codec<A>::Write(s, v.first);
        Codec<B>::Write(s, v.second);
    }
    ZR_BT_FIELD_INLINE static void Take(CBTCursor& c, std::pair<A, B>& v, Count = Count::Raw16) {
        Codec<A>::Take(c, v.first);
        Codec<B>::Take(c, v.second);
    }
    static int32_t MinBytes(const CBTCursor& c) { return Codec<A>::MinBytes(c) + Codec<B>::MinBytes(c); }
};

template <class E>
struct Codec<std::vector<E>> : StreamRead<Codec<std::vector<E>>> {
    static void Write(CBTArray& s, const std::vector<E>& v, Count k = Count::Raw16) {
        const size_t n = WrittenCount(k, v.size());
        WriteCountAs(s, k, n);
        for (size_t i = 0; i < n; ++i) Codec<E>::Write(s, v[i]);
    }
    // Elements that a read overwrites completely (numbers and their pairs,
    // records, strings) are kept and read over: strings keep their buffers,
    // numbers are not zeroed first only to be overwritten; others are built
    // anew. After a failed read the elements from the failing one on are
    // unspecified, like the scalar fields after the failing value.
    static constexpr bool kReuse = kReadOverwrites<E>;
    ZR_BT_INLINE static void Take(CBTCursor& c, std::vector<E>& v, Count k = Count::Raw16) {
        if constexpr (!kReuse) v.clear();
        CBTCursor l = c;
        const uint32_t n = l.BoundCount(ReadCountAs(l, k), Codec<E>::MinBytes(l));
        v.resize(n);
        E* e = v.data();
        if constexpr (std::is_integral_v<E> && sizeof(E) >= 2) {
            if (l.IsVarint()) {
                l.ReadVarintRun(e, n);
                c = l;
                return;
            }
        }
        if constexpr (kBTFieldsInline) {
            // One loop per mode, so that the elements' fields do not test
            // the mode one by one.
            if (l.IsVarint()) {
                for (uint32_t i = 0; i < n; ++i) Codec<E>::Take(l, e[i]);
                c = l;
                return;
            }
        }
        for (uint32_t i = 0; i < n; ++i) Codec<E>::Take(l, e[i]);
        c = l;
    }
    static int32_t MinBytes(const CBTCursor&) { return 1; }
};

template <class K, class V>
struct Codec<std::map<K, V>> : StreamRead<Codec<std::map<K, V>>> {
    static void Write(CBTArray& s, const std::map<K, V>& v, Count k = Count::Raw16) {
        const size_t n = WrittenCount(k, v.size());
        WriteCountAs(s, k, n);
        size_t i = 0;
        for (const auto& [key, val] : v) {
            if (i++ == n) break;
            Codec<K>::Write(s, key);
            Codec<V>::Write(s, val);
        }
    }
    static void Take(CBTCursor& c, std::map<K, V>& v, Count k = Count::Raw16) {
        v.clear();
        const uint32_t n = c.BoundCount(ReadCountAs(c, k), Codec<K>::MinBytes(c) + Codec<V>::MinBytes(c));
        for (uint32_t i = 0; i < n; ++i) {
            K key{};
            V val{};
            Codec<K>::Take(c, key);
            Codec<V>::Take(c, val);
            v[std::move(key)] = std::move(val);
        }
    }
    static int32_t MinBytes(const CBTCursor&) { return 1; }
};

template <class E, size_t N>
struct Codec<std::array<E, N>> : StreamRead<Codec<std::array<E, N>>> {
    static void Write(CBTArray& s, const std::array<E, N>& v, Count k = Count::Raw16) {
        WriteCountAs(s, k, N);
        for (const E& e : v) Codec<E>::Write(s, e);
    }
    static void Take(CBTCursor& c, std::array<E, N>& v, Count k = Count::Raw16) {
        const uint32_t n = c.BoundCount(ReadCountAs(c, k), Codec<E>::MinBytes(c));
        for (uint32_t i = 0; i < n; ++i) {
            if (i < N) {
                Codec<E>::Take(c, v[i]);
            } else {
                E drop{};
                Codec<E>::Take(c, drop);
            }
        }
    }
    static int32_t MinBytes(const CBTCursor&) { return 1; }
};

// Records: any class with Write(CBTArray&) const and Read(CBTArray&).
template <class T>
    requires IsRecord<T>
struct Codec<T> : StreamRead<Codec<T>> {
    static void Write(CBTArray& s, const T& v, Count = Count::Raw16) { v.Write(s); }
    ZR_BT_FIELD_INLINE static void Take(CBTCursor& c, T& v, Count = Count::Raw16) {
        if constexpr (ReadsByFieldList<T>) {
            using L = decltype(T::Fields());
            L::Read(v, c);
        } else {
            HandOver(c, [&v](CBTArray& s) { v.Read(s); });
        }
    }
    static int32_t MinBytes(const CBTCursor&) { return 1; }
};

// ---- sample values (tests, fuzzing, benchmarks) -------------------------------
// Fills a value with non-default data derived from a seed, so a round trip can
// show a field that a reader skips or a writer forgets.
template <class T>
struct Sample {
    static void Fill(T& v, uint32_t seed) {
        if constexpr (std::is_integral_v<T>) {
            v = static_cast<T>(seed * 2654435761u + 0x9E37u);
        } else if constexpr (std::is_floating_point_v<T>) {
            v = static_cast<T>(seed) * 0.5f + 1.0f;
        } else if constexpr (HasFieldList<T>) {
            using L = decltype(T::Fields());
            L::Fill(v, seed);
        }
    }
};
template <>
struct Sample<std::string> {
    // Appended in place: g++ 12 at -O3 takes the prefix sum's copy for one of
    // unbounded size and warns falsely (-Wstringop-overflow).
    static void Fill(std::string& v, uint32_t seed) {
        v.assign(1, 's');
        v += std::to_string(seed);
    }
};
template <size_t N>
struct Sample<char[N]> {
    static void Fill(char (&v)[N], uint32_t seed) {
        std::string s(1, 'c');  // appended in place, as above
        s += std::to_string(seed);
        const size_t n = std::min(s.size(), N - 1);
        std::memcpy(v, s.data(), n);
        v[n] = '\0';
    }
};
template <size_t N>
struct Sample<RawBlock<N>> {
    static void Fill(RawBlock<N>& v, uint32_t seed) {
        for (size_t i = 0; i < N; ++i) v.bytes[i] = static_cast<uint8_t>(seed + i * 7);
    }
};
template <>
struct Sample<CGameItem> {
    static void Fill(CGameItem& v, uint32_t seed) {
        v.m_nPriceType = static_cast<int32_t>(seed % 2);
        v.m_nPrice = static_cast<int32_t>(seed * 3);
        v.m_bySlot = static_cast<uint8_t>(seed);
        v.m_data.m_nGuid = seed + 1;
        v.m_data.m_nTemplateId = static_cast<int32_t>(seed % 100 + 1);
        v.m_nTemplateIndex = v.m_data.m_nTemplateId;
        v.m_data.m_strName = "item";  // appended in place, as above
        v.m_data.m_strName += std::to_string(seed);
        v.m_data.m_nCount = 2;
        v.m_data.m_vecAttr.push_back({static_cast<uint16_t>(seed), 5, -6});
    }
};
template <class A, class B>
struct Sample<std::pair<A, B>> {
    static void Fill(std::pair<A, B>& v, uint32_t seed) {
        Sample<A>::Fill(v.first, seed);
        Sample<B>::Fill(v.second, seed + 1);
    }
};
template <class E>
struct Sample<std::vector<E>> {
    static void Fill(std::vector<E>& v, uint32_t seed) {
        v.clear();
        v.resize(2);
        for (size_t i = 0; i < v.size(); ++i) Sample<E>::Fill(v[i], seed + static_cast<uint32_t>(i) * 11);
    }
};
template <class K, class V>
struct Sample<std::map<K, V>> {
    static void Fill(std::map<K, V>& v, uint32_t seed) {
        v.clear();
        for (uint32_t i = 0; i < 2; ++i) {
            K key{};
            V val{};
            Sample<K>::Fill(key, seed + i * 13);
            Sample<V>::Fill(val, seed + i * 17);
            v[key] = val;
        }
    }
};
template <class E, size_t N>
struct Sample<std::array<E, N>> {
    static void Fill(std::array<E, N>& v, uint32_t seed) {
        for (size_t i = 0; i < N; ++i) Sample<E>::Fill(v[i], seed + static_cast<uint32_t>(i));
    }
};

// ---- descriptors -------------------------------------------------------------

template <auto P>
struct MemberOf;
template <class C, class M, M C::*P>
struct MemberOf<P> {
    using Class = C;
    using Type = M;
};

template <class T>
const T& ThreadDefault() {
    thread_local const T instance{};
    return instance;
}

template <auto P, Count K = Count::Raw16>
struct F {
    using Class = typename MemberOf<P>::Class;
    using Type = typename MemberOf<P>::Type;
    template <class O>
    static void Write(const O& o, CBTArray& s) { Codec<Type>::Write(s, o.*P, K); }
    template <class O>
    ZR_BT_FIELD_INLINE static void Read(O& o, CBTCursor& c) { Codec<Type>::Take(c, o.*P, K); }
    template <class O>
    static bool Differs(const O& o, const O& d) {
        if constexpr (std::is_array_v<Type>) {
            return std::strncmp(o.*P, d.*P, std::extent_v<Type>) != 0;
        } else {
            return !(o.*P == d.*P);
        }
    }
    template <class O>
    static void Fill(O& o, uint32_t seed) { Sample<Type>::Fill(o.*P, seed); }
    template <class O>
    static void TakeDefault(O& o, const O& d) {
        if constexpr (std::is_array_v<Type>) {
            std::memcpy(o.*P, d.*P, sizeof(Type));
        } else {
            o.*P = d.*P;
        }
    }
};

template <class MaskT>
inline void WriteMaskAs(CBTArray& s, MaskT m) {
    if constexpr (sizeof(MaskT) == 1) s.WriteUInt8(m);
    else if constexpr (sizeof(MaskT) == 2) s.WriteUInt16(m);
    else s.WriteUInt32(m);
}
template <class MaskT>
ZR_BT_FIELD_INLINE MaskT ReadMaskAs(CBTCursor& c) {
    if constexpr (sizeof(MaskT) == 1) return c.ReadUInt8();
    else if constexpr (sizeof(MaskT) == 2) return c.ReadUInt16();
    else return c.ReadUInt32();
}

// One descriptor of a list: a field reads over the cursor; a custom descriptor
// with a hand-written Read(O&, CBTArray&) gets the stream.
template <class D, class O>
ZR_BT_FIELD_INLINE void ReadOne(O& o, CBTCursor& c) {
    if constexpr (requires { D::Read(o, c); }) {
        D::Read(o, c);
    } else {
        HandOver(c, [&o](CBTArray& s) { D::Read(o, s); });
    }
}

template <class MaskT, class... Fs>
struct Mask {
    static_assert(std::is_unsigned_v<MaskT> && sizeof(MaskT) <= 4);
    static_assert(sizeof...(Fs) <= sizeof(MaskT) * 8, "more fields than mask bits");

    template <class O>
    static MaskT Compute(const O& o) {
        const O& d = ThreadDefault<O>();
        MaskT m = 0;
        unsigned i = 0;
        ((m = static_cast<MaskT>(m | (Fs::Differs(o, d) ? (MaskT(1) << i) : 0)), ++i), ...);
        return m;
    }
    template <class O>
    static void Write(const O& o, CBTArray& s) {
        const MaskT m = Compute(o);
        WriteMaskAs<MaskT>(s, m);
        unsigned i = 0;
        ((((m >> i) & 1) ? Fs::Write(o, s) : void(), ++i), ...);
    }
    template <class O>
    ZR_BT_FIELD_INLINE static void Read(O& o, CBTCursor& c) {
        CBTCursor l = c;
        const MaskT m = ReadMaskAs<MaskT>(l);
        const O& d = ThreadDefault<O>();
        unsigned i = 0;
        ((((m >> i) & 1) ? ReadOne<Fs>(o, l) : Fs::TakeDefault(o, d), ++i), ...);
        c = l;
    }
    template <class O>
    static void Fill(O& o, uint32_t seed) {
        uint32_t i = 0;
        (Fs::Fill(o, seed + 31 * ++i), ...);
    }
};

template <class D, class O>
void FillOne(O& o, uint32_t seed) {
    if constexpr (requires { D::Fill(o, seed); }) D::Fill(o, seed);
}

template <class... Ds>
struct Plain {
    template <class O>
    static void Write(const O& o, CBTArray& s) { (Ds::Write(o, s), ...); }
    template <class O>
    ZR_BT_FIELD_INLINE static void Read(O& o, CBTCursor& c) {
        CBTCursor l = c;
        (ReadOne<Ds>(o, l), ...);
        c = l;
    }
    template <class O>
    static void Fill(O& o, uint32_t seed) {
        uint32_t i = 0;
        (FillOne<Ds>(o, seed + 101 * ++i), ...);
    }
};

template <class... Ds>
struct Varint {
    template <class O>
    static void Write(const O& o, CBTArray& s) {
        VarintModeGuard g(s);
        (Ds::Write(o, s), ...);
    }
    // The stream's mode follows the cursor's, for hand-written readers inside
    // and for the way out by an exception.
    template <class O>
    static void Read(O& o, CBTCursor& c) {
        VarintModeGuard g(c.Stream());
        CBTCursor l = c;
        l.SetVarint(true);
        (ReadOne<Ds>(o, l), ...);
        g.Release();
        l.SetVarint(false);
        c = l;
    }
    template <class O>
    static void Fill(O& o, uint32_t seed) {
        uint32_t i = 0;
        (FillOne<Ds>(o, seed + 101 * ++i), ...);
    }
};

template <auto P, Count K>
struct ListOverwrites<F<P, K>> : ReadOverwrites<typename F<P, K>::Type> {};
// A clear mask bit assigns the default value.
template <class MaskT, class... Fs>
struct ListOverwrites<Mask<MaskT, Fs...>> : std::bool_constant<(ListOverwrites<Fs>::value && ...)> {};
template <class... Ds>
struct ListOverwrites<Plain<Ds...>> : std::bool_constant<(ListOverwrites<Ds>::value && ...)> {};
template <class... Ds>
struct ListOverwrites<Varint<Ds...>> : std::bool_constant<(ListOverwrites<Ds>::value && ...)> {};

}  // namespace zrfields

// Message body with a declarative field list (see the comment at the top).
template <class Self, class Base>
class TMsg : public Base {
public:
    void Write(CBTArray& s) const override {
        using L = decltype(Self::Fields());
        L::Write(static_cast<const Self&>(*this), s);
    }
    void Read(CBTArray& s) override {
        using L = decltype(Self::Fields());
        CBTCursor c(s);
        L::Read(static_cast<Self&>(*this), c);
        c.Sync();
    }

protected:
    template <class... Ds> using Plain = zrfields::Plain<Ds...>;
    template <class... Ds> using Varint = zrfields::Varint<Ds...>;
    template <class M, class... Fs> using Mask = zrfields::Mask<M, Fs...>;
    template <auto P, zrfields::Count K = zrfields::Count::Raw16> using F = zrfields::F<P, K>;
    using Count = zrfields::Count;
};

// Record with a declarative field list; Write / Read are not virtual.
template <class Self>
class TRecord {
public:
    bool operator==(const TRecord&) const { return true; }
    void Write(CBTArray& s) const {
        using L = decltype(Self::Fields());
        L::Write(static_cast<const Self&>(*this), s);
    }
    void Read(CBTArray& s) {
        using L = decltype(Self::Fields());
        CBTCursor c(s);
        L::Read(static_cast<Self&>(*this), c);
        c.Sync();
    }

protected:
    template <class... Ds> using Plain = zrfields::Plain<Ds...>;
    template <class... Ds> using Varint = zrfields::Varint<Ds...>;
    template <class M, class... Fs> using Mask = zrfields::Mask<M, Fs...>;
    template <auto P, zrfields::Count K = zrfields::Count::Raw16> using F = zrfields::F<P, K>;
    using Count = zrfields::Count;
};
