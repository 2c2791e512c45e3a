/*
 * Adds up one term per digit position for each row of a block, with an optional modulo, and marks
 * rows that have a missing digit as empty. termSumValues turns the terms into lookup tables once
 * and returns the bounds of the result together with a function that holds the tables. For a
 * block, that function runs the widest shuffle loop the processor supports over whole groups of
 * rows and leaves the remainder to sumRows, which can also do the entire block alone.
 */
#include "TermSum.h"

#include <algorithm>
#include <memory>

#include "CpuDispatch.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ORVANE_SHUFFLE_LOOKUPS 1
#endif

namespace {

// The terms in two forms: split into bytes for the shuffles, and whole for sumRows. Filled by
// termSumValues and only read afterwards.
struct TermLookup {
    int positions = 0;
    int modulo = 0;
    int low = 0, high = 0; // bounds of the sum before the modulo
    // The low and high byte of each term by digit, 16 entries so that a byte
    // shuffle can look them up (entries 10..15 are never a digit).
    std::array<std::array<uint8_t, 16>, 7> lowByte{}, highByte{};
    // True while all terms lie in 0..255, which saves the second shuffle; a negative term has a
    // high byte of 0xFF and clears it.
    bool highBytesZero = true;
    std::array<std::array<int16_t, 256>, 7> byByte{}; // by the stored byte, 0 beyond 9
};

// A row at a time.
void sumRows(const TermLookup& l, const DigitBlock& block, size_t from, int16_t* out)
{
    // Starts at `from`, the number of rows a shuffle loop has already written.
    for (size_t j = from; j < block.count; ++j) {
        int16_t sum = 0;
        bool empty = false;
        for (int p = 0; p < l.positions; ++p) {
            const uint8_t d = block.fig[size_t(p)][j];
            // Beyond 9 the table gives 0, so the index stays valid; the row is overwritten as
            // empty anyway.
            sum = int16_t(sum + l.byByte[size_t(p)][d]);
            empty |= d > 9;
        }
        // The remainder takes the sign of the sum: -7 modulo 5 gives -2.
        if (l.modulo)
            sum = int16_t(sum % l.modulo);
        out[j] = empty ? kEmptyValue : sum;
    }
}

#ifdef ORVANE_SHUFFLE_LOOKUPS
// 16 rows at a time: each position's digits select their terms' bytes with one
// shuffle; a byte above 9 (the empty marker) is caught by a saturating add that
// sets its top bit. A sum that is small and not negative is reduced modulo m by
// a multiplication with the rounded-up inverse (exact while sum * m < 65536).
__attribute__((target("ssse3"))) size_t sumRowsShuffled(const TermLookup& l, const DigitBlock& block, int16_t* out)
{
    // Rounded down to whole groups: of 100 rows 96 are done here, and the return value tells the
    // caller where to go on.
    const size_t n = block.count & ~size_t(15);
    const __m128i zero = _mm_setzero_si128();
    // The added value is 118: digit 9 gives 127 with the top bit clear, 10 gives 128 with it set.
    // Saturation matters for large bytes, as 255 would otherwise wrap to 117 and pass for a digit.
    const __m128i topIfAbove9 = _mm_set1_epi8(char(0x80 - 10));
    const __m128i emptyValue = _mm_set1_epi16(kEmptyValue);
    // The multiplication treats sums as unsigned, so a possible negative sum rules it out. The
    // product is taken in 64 bits so that the test itself can't overflow.
    const bool fastModulo = l.modulo > 0 && l.low >= 0 && int64_t(l.high) * l.modulo < 65536;
    // For modulo 10 the inverse is 6554: a sum of 57 gives 57 * 6554 >> 16 = 5, and 57 - 5 * 10 =
    // 7. The cast just keeps the bits, which mulhi_epu16 reads as unsigned.
    const __m128i inverse = _mm_set1_epi16(int16_t(fastModulo ? (65536 + l.modulo - 1) / l.modulo : 0));
    const __m128i divisor = _mm_set1_epi16(int16_t(l.modulo));
    __m128i lowLut[7], highLut[7];
    for (int p = 0; p < l.positions; ++p) {
        lowLut[p] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(l.lowByte[size_t(p)].data()));
        highLut[p] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(l.highByte[size_t(p)].data()));
    }
    for (size_t j = 0; j < n; j += 16) {
        __m128i sumLow = zero, sumHigh = zero, marks = zero;
        for (int p = 0; p < l.positions; ++p) {
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block.fig[size_t(p)] + j));
            marks = _mm_or_si128(marks, _mm_adds_epu8(d, topIfAbove9));
            // The shuffle uses the low four bits of a byte, or gives 0 if its top bit is set. What
            // it gives for a byte above 9 doesn't matter, since marks replaces that row's sum
            // later.
            const __m128i lo = _mm_shuffle_epi8(lowLut[p], d);
            const __m128i hi = l.highBytesZero ? zero : _mm_shuffle_epi8(highLut[p], d);
            // Interleaving puts the low byte before the high byte, which forms 16-bit terms: 0x2C
            // and 0x01 become 300. Rows 0-7 land in sumLow and 8-15 in sumHigh.
            sumLow = _mm_add_epi16(sumLow, _mm_unpacklo_epi8(lo, hi));
            sumHigh = _mm_add_epi16(sumHigh, _mm_unpackhi_epi8(lo, hi));
        }
        if (fastModulo) {
            sumLow = _mm_sub_epi16(sumLow, _mm_mullo_epi16(_mm_mulhi_epu16(sumLow, inverse), divisor));
            sumHigh = _mm_sub_epi16(sumHigh, _mm_mullo_epi16(_mm_mulhi_epu16(sumHigh, inverse), divisor));
        } else if (l.modulo) {
            // Sums that may be negative or too large for the multiplication go through the
            // ordinary remainder, one by one.
            alignas(16) int16_t v[16];
            _mm_store_si128(reinterpret_cast<__m128i*>(v), sumLow);
            _mm_store_si128(reinterpret_cast<__m128i*>(v + 8), sumHigh);
            for (int16_t& x : v)
                x = int16_t(x % l.modulo);
            sumLow = _mm_load_si128(reinterpret_cast<const __m128i*>(v));
            sumHigh = _mm_load_si128(reinterpret_cast<const __m128i*>(v + 8));
        }
        // As signed bytes, those with the top bit set are below zero. Unpacking the mask with
        // itself then widens each byte to the 16 bits of a sum.
        const __m128i empty = _mm_cmplt_epi8(marks, zero);
        const __m128i emptyLow = _mm_unpacklo_epi8(empty, empty), emptyHigh = _mm_unpackhi_epi8(empty, empty);
        sumLow = _mm_or_si128(_mm_andnot_si128(emptyLow, sumLow), _mm_and_si128(emptyLow, emptyValue));
        sumHigh = _mm_or_si128(_mm_andnot_si128(emptyHigh, sumHigh), _mm_and_si128(emptyHigh, emptyValue));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), sumLow);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j + 8), sumHigh);
    }
    return n;
}

#ifdef ORVANE_AVX2_BUILD
// The same 32 rows at a time. The byte unpacks work within each 16-byte half, so
// the sums are held as rows 0-7 and 16-23, and 8-15 and 24-31, and put in row
// order when stored.
ORVANE_AVX2_TARGET size_t sumRowsShuffledAvx2(const TermLookup& l, const DigitBlock& block, int16_t* out)
{
    const size_t n = block.count & ~size_t(31);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i topIfAbove9 = _mm256_set1_epi8(char(0x80 - 10));
    const __m256i emptyValue = _mm256_set1_epi16(kEmptyValue);
    const bool fastModulo = l.modulo > 0 && l.low >= 0 && int64_t(l.high) * l.modulo < 65536;
    const __m256i inverse = _mm256_set1_epi16(int16_t(fastModulo ? (65536 + l.modulo - 1) / l.modulo : 0));
    const __m256i divisor = _mm256_set1_epi16(int16_t(l.modulo));
    __m256i lowLut[7], highLut[7];
    for (int p = 0; p < l.positions; ++p) {
        // The 256-bit shuffle looks up within each 16-byte half, so both halves need a copy of the
        // table.
        lowLut[p] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(l.lowByte[size_t(p)].data())));
        highLut[p] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(l.highByte[size_t(p)].data())));
    }
    for (size_t j = 0; j < n; j += 32) {
        __m256i sumLow = zero, sumHigh = zero, marks = zero;
        for (int p = 0; p < l.positions; ++p) {
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block.fig[size_t(p)] + j));
            marks = _mm256_or_si256(marks, _mm256_adds_epu8(d, topIfAbove9));
            const __m256i lo = _mm256_shuffle_epi8(lowLut[p], d);
            const __m256i hi = l.highBytesZero ? zero : _mm256_shuffle_epi8(highLut[p], d);
            sumLow = _mm256_add_epi16(sumLow, _mm256_unpacklo_epi8(lo, hi));
            sumHigh = _mm256_add_epi16(sumHigh, _mm256_unpackhi_epi8(lo, hi));
        }
        if (fastModulo) {
            sumLow = _mm256_sub_epi16(sumLow, _mm256_mullo_epi16(_mm256_mulhi_epu16(sumLow, inverse), divisor));
            sumHigh = _mm256_sub_epi16(sumHigh, _mm256_mullo_epi16(_mm256_mulhi_epu16(sumHigh, inverse), divisor));
        } else if (l.modulo) {
            alignas(32) int16_t v[32];
            _mm256_store_si256(reinterpret_cast<__m256i*>(v), sumLow);
            _mm256_store_si256(reinterpret_cast<__m256i*>(v + 16), sumHigh);
            for (int16_t& x : v)
                x = int16_t(x % l.modulo);
            sumLow = _mm256_load_si256(reinterpret_cast<const __m256i*>(v));
            sumHigh = _mm256_load_si256(reinterpret_cast<const __m256i*>(v + 16));
        }
        const __m256i empty = _mm256_cmpgt_epi8(zero, marks);
        sumLow = _mm256_blendv_epi8(sumLow, emptyValue, _mm256_unpacklo_epi8(empty, empty));
        sumHigh = _mm256_blendv_epi8(sumHigh, emptyValue, _mm256_unpackhi_epi8(empty, empty));
        // 0x20 joins the lower halves, rows 0-7 and 8-15; 0x31 below joins the upper ones, rows
        // 16-23 and 24-31.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), _mm256_permute2x128_si256(sumLow, sumHigh, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j + 16), _mm256_permute2x128_si256(sumLow, sumHigh, 0x31));
    }
    return n;
}
#endif

bool canShuffle()
{
    // The processor is asked once, at the first call.
    static const bool can = __builtin_cpu_supports("ssse3");
    return can;
}
#endif

} // namespace

// Positions are clamped to 7, the size of the tables. The bounds in the result cover the sums, not
// the empty marker.
BlockValues termSumValues(int positions, const DigitTerms& term, int modulo)
{
    auto l = std::make_shared<TermLookup>();
    l->positions = std::clamp(positions, 0, 7);
    l->modulo = modulo;
    for (int p = 0; p < l->positions; ++p) {
        const auto& t = term[size_t(p)];
        for (size_t d = 0; d < 10; ++d) {
            // Going through unsigned keeps the two's complement bytes: -3 is 0xFFFD, split into
            // 0xFD and 0xFF, and the shuffle loops put it together again.
            const uint16_t bits = uint16_t(t[d]);
            l->lowByte[size_t(p)][d] = uint8_t(bits & 0xFF);
            l->highByte[size_t(p)][d] = uint8_t(bits >> 8);
            l->highBytesZero = l->highBytesZero && (bits >> 8) == 0;
            l->byByte[size_t(p)][d] = t[d];
        }
        // Adding up the smallest and largest term of each position bounds any sum, as the digits
        // are free of each other.
        const auto [lo, hi] = std::minmax_element(t.begin(), t.end());
        l->low += *lo;
        l->high += *hi;
    }
    BlockValues v;
    v.low = l->low;
    v.high = l->high;
    if (modulo) {
        // A remainder can be negative only if a sum can: modulo 10 gives 0..9, or -9..9 when low
        // is below 0.
        v.low = l->low >= 0 ? 0 : -(modulo - 1);
        v.high = modulo - 1;
    }
    // The function shares ownership of the tables, so they live as long as any copy of it.
    v.compute = [l](const DigitBlock& block, int16_t* out) {
        for (int p = 0; p < l->positions; ++p) {
            // A position without a column makes the whole block empty. This has to come first,
            // because the loops read through these pointers unchecked.
            if (!block.fig[size_t(p)]) {
                std::fill(out, out + block.count, kEmptyValue);
                return;
            }
        }
        size_t done = 0;
#ifdef ORVANE_AVX2_BUILD
        if (CpuDispatch::avx2())
            done = sumRowsShuffledAvx2(*l, block, out);
        else
#endif
#ifdef ORVANE_SHUFFLE_LOOKUPS
        if (canShuffle())
            done = sumRowsShuffled(*l, block, out);
#endif
        // Takes the rows left over, or the full block when no shuffle loop ran and done is still
        // 0.
        sumRows(*l, block, done, out);
    };
    return v;
}
