// A list's walk back over its records' extents, from a shown item to an
// earlier position (used by GList's item search; here on its own so that
// its fast form can be checked against the plain one).
#pragma once

#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fairygui {

namespace list_walk {

// A jump far back (to the top of a long list) walks every record between,
// one float step after another: `pos2 -= extent(i) + gap`, then the test
// `pos >= pos2`. While every value that walk computes is a whole number
// within +-2^24, each step is exact, so a block of steps ends where the
// integer sum says; while the steps are not negative the values fall, so no
// value in the block reaches `pos` unless the block's end does. Such blocks
// are passed with one test each, their extents checked side by side (the
// step-by-step walk waits on each subtraction in turn). Returns the record
// the walk goes on from, `pos2` its value there: the first block failing a
// test is left to the step-by-step walk.
#if defined(__SSE2__)
template <class Extent>
[[gnu::always_inline]] inline int SkipWholeSteps(int i, int per, int gap, float pos, float& pos2,
                                                 const Extent& extent) {
    constexpr int kBlock = 16;
    constexpr float kLimit = 16777216.0f;  // 2^24: floats hold every whole number up to it
    // Extents and the gap below 2^22: each step (their sum) is exact, and a
    // block's extents add up in 32 bits.
    constexpr int32_t kStepLimit = 1 << 22;
    if (gap < 0 || gap >= kStepLimit || i < per * (kBlock - 1)) return i;
    // A start of -0 stays -0 over steps of 0, which an integer sum would not keep.
    if (!(pos2 >= -kLimit && pos2 <= kLimit) || (pos2 == 0.0f && std::signbit(pos2))) return i;
    const int32_t start = _mm_cvttss_si32(_mm_set_ss(pos2));
    if (static_cast<float>(start) != pos2) return i;
    int64_t value = start;
    // Set in a whole extent's integer when it is not below 2^22 or is negative.
    const __m128i outOfRange = _mm_set1_epi32(-kStepLimit);
    auto four = [&](int j, __m128i& sum, __m128& whole, __m128i& bits) {
        const __m128 e = _mm_setr_ps(extent(j), extent(j - per), extent(j - 2 * per), extent(j - 3 * per));
        // NaN and values out of the int range convert to INT_MIN, which the
        // range test rejects; -0 converts to 0, a step the walk takes as 0.
        const __m128i n = _mm_cvttps_epi32(e);
        whole = _mm_and_ps(whole, _mm_cmpeq_ps(_mm_cvtepi32_ps(n), e));
        bits = _mm_or_si128(bits, n);
        sum = _mm_add_epi32(sum, n);
    };
    while (i >= per * (kBlock - 1)) {
        __m128i sum = _mm_setzero_si128();
        __m128i bits = _mm_setzero_si128();
        __m128 whole = _mm_castsi128_ps(_mm_set1_epi32(-1));
        four(i, sum, whole, bits);
        four(i - 4 * per, sum, whole, bits);
        four(i - 8 * per, sum, whole, bits);
        four(i - 12 * per, sum, whole, bits);
        const __m128i inRange = _mm_cmpeq_epi32(_mm_and_si128(bits, outOfRange), _mm_setzero_si128());
        if ((_mm_movemask_ps(whole) & _mm_movemask_ps(_mm_castsi128_ps(inRange))) != 0xF) return i;
        sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
        sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
        const int64_t end = value - (static_cast<int64_t>(_mm_cvtsi128_si32(sum)) + int64_t{kBlock} * gap);
        // The block's end in range and above pos (so is every value before it).
        if (end < -static_cast<int64_t>(kLimit) || pos >= static_cast<float>(end)) return i;
        value = end;
        pos2 = static_cast<float>(end);
        i -= per * kBlock;
    }
    return i;
}
#else
template <class Extent>
inline int SkipWholeSteps(int i, int, int, float, float&, const Extent&) {
    return i;
}
#endif

}  // namespace list_walk

// From record i down, `per` apart: pos2 -= extent(record) + gap until
// pos >= pos2. Returns that record (pos2 its start), or -1 when none before
// record 0 reaches pos.
template <class Extent>
[[gnu::always_inline]] inline int WalkBack(int i, int per, int gap, float pos, float& pos2, const Extent& extent) {
    i = list_walk::SkipWholeSteps(i, per, gap, pos, pos2, extent);
    const float fgap = static_cast<float>(gap);
    for (; i >= 0; i -= per) {
        pos2 -= extent(i) + fgap;
        if (pos >= pos2) return i;
    }
    return -1;
}

}  // namespace fairygui
