// Conditions on the shape of a candidate's digits at the ticked positions: the AC
// value, the spread of the omission counts, the spread of the digits, the number
// of distinct digits and the number of digit values that occur more than once.
// Each gives every row a value (none of them leaves a row without one).
//
// Positions are taken in ascending order among 1..game size. A cell without a
// digit takes no part. A table that lacks the column of a ticked position (a
// spreadsheet import with fewer digits per ticket) gives no value at all.
#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <vector>

#include "ConditionFamilies.h"
#include "PositionTerms.h"
#include "candidates/CandidateTable.h"
#include "candidates/CpuDispatch.h"
#include "candidates/DigitLookup.h"

namespace {

// The ticked positions among 1..game size, ascending; empty with the reason when
// the game size is not one the conditions know or the table lacks a ticked column.
std::optional<std::vector<int>> tickedPositions(const ConditionContext& ctx, const CandidateTable& table, QString* why)
{
    if (!tickedColumnsAvailable(ctx, table, why))
        return std::nullopt;
    std::vector<int> positions;
    for (int p = 1; p <= ctx.rules.positionCount; ++p)
        if (ctx.ticked[size_t(p)])
            positions.push_back(p);
    return positions;
}

// Bits set in a set of at most 20 bits, with shifts by constants only, so that
// both builds count many rows a step (the baseline has no bit count instruction).
inline uint32_t bitsSet(uint32_t x)
{
    x = x - ((x >> 1) & 0x55555555u);
    x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0Fu;
    x = x + (x >> 8);
    return (x + (x >> 16)) & 0x3Fu;
}

constexpr std::array<uint32_t, 256> kDigitBits = [] {
    std::array<uint32_t, 256> b{};
    for (size_t d = 0; d <= 9; ++d)
        b[d] = uint32_t(1) << d;
    return b;
}();

// The bit of a stored digit byte in a ten-bit set, 0 for a cell without a digit:
// the AVX2 build works it out with a shift, eight rows at once; the baseline,
// which shifts row by row, looks it up. (A shift amount masked to 0..15 would let
// the compiler narrow the shift to 16 bits, which AVX2 cannot shift by lane.)
template <class Wide> ORVANE_LOOP_BODY inline uint32_t digitBit(uint8_t c, Wide)
{
    if constexpr (Wide::value)
        return (uint32_t(1) << (c & 31u)) & (0u - uint32_t(c <= 9));
    else
        return kDigitBits[c];
}

// One ticked column of the AC value: each row's word holds the differences seen
// (bit diff + 9, bits 0..18) and the earlier digits as a mirrored set (bit 20 +
// 9 - e for digit e). A later digit d adds d - e for every earlier e, which is
// the mirrored set shifted left by d.
ORVANE_LOOP_BODY inline void addLaterDigits(uint32_t* __restrict words, const uint8_t* __restrict col, size_t n)
{
    for (size_t j = 0; j < n; ++j) {
        const uint32_t c = col[j];
        const uint32_t isDigit = 0u - uint32_t(c <= 9);
        const uint32_t d = c & 15; // any shift for a cell without a digit; masked off
        words[j] |= (((words[j] >> 20) << d) | ((0x200u >> d) << 20)) & isDigit;
    }
}

// A value rule that folds per-row lanes (K arrays of T, one value a row each,
// starting at `start`) over the ticked columns: step(lanes, position, column,
// rows, wide) for each ticked position in ascending order (column nullptr when
// the table lacks it), then finish(lanes, out, rows, wide). Both are loop bodies
// (ORVANE_LOOP_BODY), built for the processor as CpuDispatch::run() picks.
template <class T, size_t K> using Lanes = T[K][kValueBlockRows];

template <class T, size_t K, class Step, class Finish>
BlockValues foldColumns(std::vector<int> positions, std::array<T, K> start, Step step, Finish finish, int low,
                        int high)
{
    BlockValues v;
    v.low = low;
    v.high = high;
    v.compute = [positions = std::move(positions), start, step, finish](const DigitBlock& block, int16_t* out) {
        alignas(32) Lanes<T, K> lanes;
        CpuDispatch::run([&](auto wide) ORVANE_LOOP_BODY {
            for (size_t k = 0; k < K; ++k)
                std::fill(lanes[k], lanes[k] + block.count, start[k]);
            for (int p : positions)
                step(lanes, p, block.fig[size_t(p - 1)], block.count, wide);
            finish(lanes, out, block.count, wide);
        });
    };
    return v;
}

// The number of distinct signed differences, later digit minus earlier digit:
// 0 with fewer than two digits, 1 with two.
std::optional<BlockValues> acValue(const ConditionContext& ctx, const CandidateTable& table, QString* why)
{
    const auto positions = tickedPositions(ctx, table, why);
    if (!positions)
        return std::nullopt;
    // Per row one word, as addLaterDigits keeps it.
    auto step = [](Lanes<uint32_t, 1>& s, int, const uint8_t* col, size_t n, auto) ORVANE_LOOP_BODY {
        if (col)
            addLaterDigits(s[0], col, n);
    };
    auto finish = [](const Lanes<uint32_t, 1>& s, int16_t* __restrict out, size_t n, auto) ORVANE_LOOP_BODY {
        for (size_t j = 0; j < n; ++j)
            out[j] = int16_t(bitsSet(s[0][j] & 0xFFFFFu));
    };
    // Differences run from -9 to 9.
    return foldColumns<uint32_t, 1>(*positions, {0}, step, finish, 0, 19);
}

// The largest omission count of the digits minus the smallest, the largest
// starting from 0 and the smallest from 100, as the history's statistic counts
// it: -100 when no digit takes part, and a smallest count of 100 or more counts as 100.
std::optional<BlockValues> omissionAmplitude(const ConditionContext& ctx, const CandidateTable& table, QString* why)
{
    const auto positions = tickedPositions(ctx, table, why);
    if (!positions)
        return std::nullopt;
    // Per position, the count of each digit for the largest (a cell without a digit
    // gives 0, which never raises it) and for the smallest (100, which never lowers it).
    struct Counts {
        DigitLookup forLargest;
        DigitLookup forSmallest;
    };
    auto counts = std::make_shared<std::array<Counts, 8>>();
    int high = 0;
    for (int p : *positions) {
        auto count = [&](int d) { return int16_t(std::clamp(ctx.omission[size_t(d)][size_t(p)], 0, 32767)); };
        (*counts)[size_t(p)].forLargest = DigitLookup(count, 0);
        (*counts)[size_t(p)].forSmallest = DigitLookup(count, 100);
        for (int d = 0; d <= 9; ++d)
            high = std::max<int>(high, count(d));
    }
    // Lanes: the largest count, the smallest count.
    using Combine = DigitLookup::Combine;
    auto step = [counts](Lanes<int16_t, 2>& s, int p, const uint8_t* col, size_t n, auto wide) ORVANE_LOOP_BODY {
        if (!col)
            return;
        const Counts& c = (*counts)[size_t(p)];
        if constexpr (decltype(wide)::value) {
            c.forLargest.combineInto<Combine::Max>(s[0], col, n, wide);
            c.forSmallest.combineInto<Combine::Min>(s[1], col, n, wide);
        } else {
            // Row by row, both lanes in one pass.
            for (size_t j = 0; j < n; ++j) {
                s[0][j] = std::max(s[0][j], c.forLargest[col[j]]);
                s[1][j] = std::min(s[1][j], c.forSmallest[col[j]]);
            }
        }
    };
    auto finish = [](const Lanes<int16_t, 2>& s, int16_t* __restrict out, size_t n, auto) ORVANE_LOOP_BODY {
        for (size_t j = 0; j < n; ++j)
            out[j] = int16_t(s[0][j] - s[1][j]);
    };
    return foldColumns<int16_t, 2>(*positions, {0, 100}, step, finish, -100, high);
}

// One ticked column of the digit spread, branch-free byte maxima and minima.
ORVANE_LOOP_BODY inline void spreadStep(uint8_t* __restrict largestPlusOne, uint8_t* __restrict smallest,
                                        const uint8_t* __restrict col, size_t n)
{
    for (size_t j = 0; j < n; ++j) {
        largestPlusOne[j] = std::max(largestPlusOne[j], uint8_t(col[j] + 1));
        smallest[j] = std::min(smallest[j], col[j]);
    }
}

// The largest digit minus the smallest, starting from 0 and 9: -9 when no digit
// takes part.
std::optional<BlockValues> amplitude(const ConditionContext& ctx, const CandidateTable& table, QString* why)
{
    const auto positions = tickedPositions(ctx, table, why);
    if (!positions)
        return std::nullopt;
    // Lanes: the largest digit plus one, the smallest digit. A cell without a
    // digit (0xFF) wraps to 0 in the first and is above every digit in the
    // second, so it changes neither.
    auto step = [](Lanes<uint8_t, 2>& s, int, const uint8_t* col, size_t n, auto) ORVANE_LOOP_BODY {
        if (col)
            spreadStep(s[0], s[1], col, n);
    };
    auto finish = [](const Lanes<uint8_t, 2>& s, int16_t* __restrict out, size_t n, auto) ORVANE_LOOP_BODY {
        for (size_t j = 0; j < n; ++j)
            out[j] = int16_t(int(s[0][j]) - 1 - int(s[1][j]));
    };
    return foldColumns<uint8_t, 2>(*positions, {1, 9}, step, finish, -9, 9);
}

// One ticked column of the digit sets: seen gets each row's digit, and seenAgain
// (when given) the digits already seen.
template <class Wide>
ORVANE_LOOP_BODY inline void addDigitBits(uint32_t* __restrict seen, const uint8_t* __restrict col, size_t n, Wide wide)
{
    for (size_t j = 0; j < n; ++j)
        seen[j] |= digitBit(col[j], wide);
}
template <class Wide>
ORVANE_LOOP_BODY inline void addDigitBits(uint32_t* __restrict seen, uint32_t* __restrict seenAgain,
                                          const uint8_t* __restrict col, size_t n, Wide wide)
{
    for (size_t j = 0; j < n; ++j) {
        const uint32_t b = digitBit(col[j], wide);
        seenAgain[j] |= seen[j] & b;
        seen[j] |= b;
    }
}

// How many different digits stand at the ticked positions.
std::optional<BlockValues> distinctDigits(const ConditionContext& ctx, const CandidateTable& table, QString* why)
{
    const auto positions = tickedPositions(ctx, table, why);
    if (!positions)
        return std::nullopt;
    auto step = [](Lanes<uint32_t, 1>& s, int, const uint8_t* col, size_t n, auto wide) ORVANE_LOOP_BODY {
        if (col)
            addDigitBits(s[0], col, n, wide);
    };
    auto finish = [](const Lanes<uint32_t, 1>& s, int16_t* __restrict out, size_t n, auto) ORVANE_LOOP_BODY {
        for (size_t j = 0; j < n; ++j)
            out[j] = int16_t(bitsSet(s[0][j]));
    };
    return foldColumns<uint32_t, 1>(*positions, {0}, step, finish, 0, 7);
}

// How many digit values stand at two or more ticked positions.
std::optional<BlockValues> sameDigitCount(const ConditionContext& ctx, const CandidateTable& table, QString* why)
{
    const auto positions = tickedPositions(ctx, table, why);
    if (!positions)
        return std::nullopt;
    // Lanes: the digits seen so far and those seen again, as ten-bit sets.
    auto step = [](Lanes<uint32_t, 2>& s, int, const uint8_t* col, size_t n, auto wide) ORVANE_LOOP_BODY {
        if (col)
            addDigitBits(s[0], s[1], col, n, wide);
    };
    auto finish = [](const Lanes<uint32_t, 2>& s, int16_t* __restrict out, size_t n, auto) ORVANE_LOOP_BODY {
        for (size_t j = 0; j < n; ++j)
            out[j] = int16_t(bitsSet(s[1][j]));
    };
    return foldColumns<uint32_t, 2>(*positions, {0, 0}, step, finish, 0, 3);
}

} // namespace

std::vector<ConditionRule> shapeConditionRules()
{
    return {
        {ConditionId::DistinctDigits, &distinctDigits},
        {ConditionId::AcValue, &acValue},
        {ConditionId::SameDigitCount, &sameDigitCount},
        {ConditionId::Amplitude, &amplitude},
        {ConditionId::OmissionAmplitude, &omissionAmplitude},
    };
}
