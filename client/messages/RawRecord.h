#pragma once
// Records the peers copy as packed, one-byte-aligned memory images: every field
// little-endian at a fixed offset, whatever the stream's mode. A record lists its
// fields once, in image order, and that one list both writes and reads it:
//
//   static auto RawFields() { return rawrec::Layout<rawrec::At<&T::m_a>, rawrec::Gap<12>,
//                                                    rawrec::Text<&T::m_szName>>{}; }
//
// At<&T::m>    an integer (its own width), an array of integers, a byte array
//              (copied as it is) or another record with RawFields
// Text<&T::m>  a char array: copied as it is, its last byte zeroed when read
// Gap<N>       N bytes the record does not keep: zero when written, skipped when read
#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "messages/CBTArray.h"
#include "os/ByteOrder.h"

namespace rawrec {

template <auto M>
struct At;
template <auto M>
struct Text;
template <int N>
struct Gap {
    static constexpr int kSize = N;
    template <class T>
    static void Put(const T&, uint8_t* out) { std::memset(out, 0, N); }
    template <class T>
    static void Get(T&, const uint8_t*) {}
};

template <class... Fs>
struct Layout {
    static constexpr int kSize = (0 + ... + Fs::kSize);
    template <class T>
    static void Put(const T& obj, uint8_t* out) {
        int at = 0;
        ((Fs::Put(obj, out + at), at += Fs::kSize), ...);
    }
    template <class T>
    static void Get(T& obj, const uint8_t* in) {
        int at = 0;
        ((Fs::Get(obj, in + at), at += Fs::kSize), ...);
    }
};

// The packed size of a record type.
template <class R>
constexpr int SizeOf() { return decltype(R::RawFields())::kSize; }

template <class R>
constexpr bool SizeMatches() {
    if constexpr (requires { R::kSize; }) return SizeOf<R>() == R::kSize;
    return true;
}

template <class R>
void Encode(const R& rec, uint8_t* out) {
    static_assert(SizeMatches<R>(), "the field list covers the record's kSize bytes");
    decltype(R::RawFields())::Put(rec, out);
}
template <class R>
void Decode(R& rec, const uint8_t* in) {
    static_assert(SizeMatches<R>(), "the field list covers the record's kSize bytes");
    decltype(R::RawFields())::Get(rec, in);
}

// The record's image appended to a stream.
template <class R>
void Write(CBTArray& s, const R& rec) {
    uint8_t image[SizeOf<R>()];
    Encode(rec, image);
    s.WriteBytes(image, SizeOf<R>());
}
// Read only when the whole image remains; otherwise the record and the position
// stay as they were. Returns whether it was read.
template <class R>
bool Read(CBTArray& s, R& rec) {
    const uint8_t* p = s.TakeBytes(SizeOf<R>());
    if (!p) return false;
    Decode(rec, p);
    return true;
}

namespace detail {

template <class V>
struct Value;  // how one value of type V is packed

template <class V>
    requires std::is_integral_v<V>
struct Value<V> {
    using U = std::make_unsigned_t<V>;
    static constexpr int kSize = sizeof(V);
    static void Put(const V& v, uint8_t* out) { byteorder::StoreLe(out, static_cast<U>(v), kSize); }
    static void Get(V& v, const uint8_t* in) { v = static_cast<V>(static_cast<U>(byteorder::LoadLe(in, kSize))); }
};

template <class E, size_t N>
struct Value<std::array<E, N>> {
    static constexpr int kSize = static_cast<int>(N) * Value<E>::kSize;
    static void Put(const std::array<E, N>& a, uint8_t* out) {
        if constexpr (sizeof(E) == 1 && std::is_integral_v<E>)
            std::memcpy(out, a.data(), N);
        else
            for (size_t i = 0; i < N; ++i) Value<E>::Put(a[i], out + i * Value<E>::kSize);
    }
    static void Get(std::array<E, N>& a, const uint8_t* in) {
        if constexpr (sizeof(E) == 1 && std::is_integral_v<E>)
            std::memcpy(a.data(), in, N);
        else
            for (size_t i = 0; i < N; ++i) Value<E>::Get(a[i], in + i * Value<E>::kSize);
    }
};

template <class R>
    requires requires { R::RawFields(); }
struct Value<R> {
    static constexpr int kSize = SizeOf<R>();
    static void Put(const R& r, uint8_t* out) { Encode(r, out); }
    static void Get(R& r, const uint8_t* in) { Decode(r, in); }
};

template <class P>
struct MemberOf;
template <class T, class V>
struct MemberOf<V T::*> {
    using type = V;
};
template <auto M>
using MemberType = typename MemberOf<decltype(M)>::type;

}  // namespace detail

template <auto M>
struct At {
    using V = detail::MemberType<M>;
    static constexpr int kSize = detail::Value<V>::kSize;
    template <class T>
    static void Put(const T& obj, uint8_t* out) { detail::Value<V>::Put(obj.*M, out); }
    template <class T>
    static void Get(T& obj, const uint8_t* in) { detail::Value<V>::Get(obj.*M, in); }
};

template <auto M>
struct Text {
    using V = detail::MemberType<M>;
    static_assert(std::is_array_v<V> && sizeof(std::remove_extent_t<V>) == 1, "Text names a char array");
    static constexpr int kSize = sizeof(V);
    template <class T>
    static void Put(const T& obj, uint8_t* out) { std::memcpy(out, obj.*M, kSize); }
    template <class T>
    static void Get(T& obj, const uint8_t* in) {
        std::memcpy(obj.*M, in, kSize);
        (obj.*M)[kSize - 1] = '\0';
    }
};

}  // namespace rawrec
