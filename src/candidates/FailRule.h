#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <unordered_map>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "CpuDispatch.h"
#include "ValueTest.h"

// Which values of a value column fail a ValueTest, worked out once per test so
// that the rows can be tested 64 at a time. T is the column's width (int8_t,
// int16_t or int32_t); its smallest number is the empty value.
template <class T> class FailRule {
public:
    static constexpr T kEmpty = std::numeric_limits<T>::min();

    explicit FailRule(const ValueTest& test)
        : m_test(test)
        , m_emptyFails(test.fails(NullableInt()))
    {
        if (test.kind() == ValueTest::Kind::Range) {
            // A range is an interval of whole values: inside fails when excluding,
            // outside fails when keeping; an empty value is neither.
            m_interval = true;
            m_flip = test.keep() ? 0xFF : 0;
            const double lo = std::ceil(test.low()), hi = std::floor(test.high());
            constexpr double first = double(kEmpty) + 1, last = double(std::numeric_limits<T>::max());
            if (std::isnan(lo) || std::isnan(hi) || lo > hi || lo > last || hi < first) {
                m_lo = std::numeric_limits<T>::max(); // no value is inside
                m_hi = T(kEmpty + 1);
            } else {
                m_lo = T(std::max(lo, first));
                m_hi = T(std::min(hi, last));
            }
            return;
        }
        if constexpr (sizeof(T) <= 2) {
            // A list: every value of the width looked up in a table.
            m_table.assign(size_t(1) << (8 * sizeof(T)), test.keep() ? 1 : 0);
            for (int v : test.listedValues())
                if (v > int(kEmpty) && v <= int(std::numeric_limits<T>::max()))
                    m_table[slot(T(v))] = test.keep() ? 0 : 1;
            m_table[slot(kEmpty)] = m_emptyFails ? 1 : 0;
        }
    }

    bool fails(T v) const
    {
        if (m_interval)
            return v != kEmpty && (((v >= m_lo) & (v <= m_hi)) != (m_flip != 0));
        if constexpr (sizeof(T) <= 2)
            return m_table[slot(v)] != 0;
        else
            return v == kEmpty ? m_emptyFails : m_test.fails(NullableInt(v));
    }

    // Bit j set when row j of the n (at most 64) rows at v fails.
    ORVANE_LOOP_BODY uint64_t mask(const T* v, size_t n) const
    {
        if (m_interval && n == 64) {
            alignas(32) uint8_t m[64];
            intervalBytes(v, m);
            return packBytes(m);
        }
        return maskRowByRow(v, n);
    }
#ifdef ORVANE_AVX2_BUILD
    // The same in the AVX2 build.
    ORVANE_AVX2_TARGET uint64_t maskAvx2(const T* v, size_t n) const
    {
        if (m_interval && n == 64) {
            alignas(32) uint8_t m[64];
            intervalBytes(v, m);
            const __m256i* halves = reinterpret_cast<const __m256i*>(m);
            return uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_load_si256(halves))))
                   | (uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_load_si256(halves + 1)))) << 32);
        }
        return maskRowByRow(v, n);
    }
#endif

private:
    static size_t slot(T v) { return size_t(std::make_unsigned_t<T>(v)); }

    uint64_t maskRowByRow(const T* v, size_t n) const
    {
        uint64_t m = 0;
        for (size_t j = 0; j < n; ++j)
            m |= uint64_t(fails(v[j])) << j;
        return m;
    }

    // 0xFF for each of 64 values that fails the interval, 0 for the others.
    ORVANE_LOOP_BODY void intervalBytes(const T* __restrict v, uint8_t* __restrict m) const
    {
        const T lo = m_lo, hi = m_hi;
        const uint8_t flip = m_flip;
        for (size_t j = 0; j < 64; ++j) {
            const uint8_t inside = uint8_t(-uint8_t((v[j] >= lo) & (v[j] <= hi)));
            const uint8_t empty = uint8_t(-uint8_t(v[j] == kEmpty));
            m[j] = uint8_t((inside ^ flip) & ~empty);
        }
    }

    // 64 bytes of 0 or 0xFF to 64 bits.
    static uint64_t packBytes(const uint8_t* m)
    {
#if defined(__SSE2__)
        uint64_t r = 0;
        for (int k = 0; k < 4; ++k)
            r |= uint64_t(uint16_t(_mm_movemask_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(m + 16 * k)))))
                 << (16 * k);
        return r;
#else
        uint64_t r = 0;
        for (size_t j = 0; j < 64; ++j)
            r |= uint64_t(m[j] & 1) << j;
        return r;
#endif
    }

    const ValueTest& m_test;
    bool m_emptyFails = false;
    bool m_interval = false;
    uint8_t m_flip = 0;
    T m_lo = 0, m_hi = 0;
    std::vector<uint8_t> m_table;
};

// The failure bits of the n (at most 64) rows at v under `rule`, in the build
// that `wide` names.
template <class Rule, class T, class Wide> ORVANE_LOOP_BODY inline uint64_t failMask(const Rule& rule, const T* v, size_t n, Wide)
{
#ifdef ORVANE_AVX2_BUILD
    if constexpr (Wide::value)
        return rule.maskAvx2(v, n);
#endif
    return rule.mask(v, n);
}

// The dictionary id of the reason of each value of type T, made on first use.
template <class T> class ReasonIds {
public:
    ReasonIds()
    {
        if constexpr (sizeof(T) <= 2)
            m_ids.assign(size_t(1) << (8 * sizeof(T)), 0);
    }
    // 0 until set.
    uint32_t& operator[](T v)
    {
        if constexpr (sizeof(T) <= 2)
            return m_ids[size_t(std::make_unsigned_t<T>(v))];
        else
            return m_sparse[v];
    }

private:
    std::vector<uint32_t> m_ids;
    std::unordered_map<T, uint32_t> m_sparse;
};
