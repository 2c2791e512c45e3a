#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "CpuDispatch.h"

// A two-byte value for each stored digit byte: one for each digit 0..9 and one
// for any other byte (a cell without a digit). The AVX2 build looks the bytes up
// sixteen at a time with byte shuffles on the low and high bytes of the values.
class DigitLookup {
public:
    enum class Combine { Add, Max, Min };

    DigitLookup() = default;
    template <class F> DigitLookup(F valueOfDigit, int16_t none)
    {
        m_byByte.fill(none);
        for (int d = 0; d <= 9; ++d)
            m_byByte[size_t(d)] = int16_t(valueOfDigit(d));
        for (size_t b = 0; b < 16; ++b) {
            const uint16_t v = uint16_t(b <= 9 ? m_byByte[b] : none);
            m_low[b] = uint8_t(v & 0xFF);
            m_high[b] = uint8_t(v >> 8);
        }
    }

    int16_t operator[](uint8_t byte) const { return m_byByte[byte]; }

    // lanes[j] := lanes[j] combined with the value of digits[j], for n rows, in
    // the build that `wide` names.
    template <Combine C, class Wide>
    ORVANE_LOOP_BODY void combineInto(int16_t* __restrict lanes, const uint8_t* __restrict digits, size_t n, Wide) const
    {
        size_t done = 0;
#ifdef ORVANE_AVX2_BUILD
        if constexpr (Wide::value)
            done = combineAvx2<C>(lanes, digits, n);
#endif
        for (size_t j = done; j < n; ++j)
            lanes[j] = combined<C>(lanes[j], m_byByte[digits[j]]);
    }

private:
    template <Combine C> static int16_t combined(int16_t a, int16_t b)
    {
        if constexpr (C == Combine::Add)
            return int16_t(a + b);
        else if constexpr (C == Combine::Max)
            return std::max(a, b);
        else
            return std::min(a, b);
    }

#ifdef ORVANE_AVX2_BUILD
    template <Combine C>
    ORVANE_AVX2_TARGET size_t combineAvx2(int16_t* __restrict lanes, const uint8_t* __restrict digits, size_t n) const
    {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_low.data()));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_high.data()));
        const __m128i ten = _mm_set1_epi8(10);
        const size_t whole = n & ~size_t(15);
        for (size_t j = 0; j < whole; j += 16) {
            const __m128i d = _mm_min_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(digits + j)), ten);
            const __m128i lo = _mm_shuffle_epi8(low, d), hi = _mm_shuffle_epi8(high, d);
            const __m256i v = _mm256_set_m128i(_mm_unpackhi_epi8(lo, hi), _mm_unpacklo_epi8(lo, hi));
            __m256i* at = reinterpret_cast<__m256i*>(lanes + j);
            const __m256i a = _mm256_loadu_si256(at);
            if constexpr (C == Combine::Add)
                _mm256_storeu_si256(at, _mm256_add_epi16(a, v));
            else if constexpr (C == Combine::Max)
                _mm256_storeu_si256(at, _mm256_max_epi16(a, v));
            else
                _mm256_storeu_si256(at, _mm256_min_epi16(a, v));
        }
        return whole;
    }
#endif

    std::array<int16_t, 256> m_byByte{};
    alignas(16) std::array<uint8_t, 16> m_low{}, m_high{};
};
