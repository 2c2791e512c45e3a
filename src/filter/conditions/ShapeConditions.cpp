#include "ShapeConditions.h"

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <vector>

#include "candidates/CandidateTable.h"

namespace ShapeConditions {

namespace {

// The ticked positions among 1..game size, ascending; empty with the reason when
// the game size is not one the conditions know.
std::optional<std::vector<int>> tickedPositions(const ConditionContext& ctx, QString* why)
{
    const int n = ctx.rules.positionCount;
    if (n < 3 || n > 7) {
        if (why)
            *why = QStringLiteral("号码位数设置有误（应为3到7位），无法计算此条件。");
        return std::nullopt;
    }
    std::vector<int> positions;
    for (int p = 1; p <= n; ++p)
        if (ctx.ticked[size_t(p)])
            positions.push_back(p);
    return positions;
}

// A lookup over stored digit bytes: `digit(d)` for 0..9, `none` for a cell
// without a digit.
template <class T, class F> std::array<T, 256> byDigit(F digit, T none)
{
    std::array<T, 256> t;
    t.fill(none);
    for (int d = 0; d <= 9; ++d)
        t[size_t(d)] = digit(d);
    return t;
}

// The bit of each digit in a ten-bit set, none for a cell without a digit.
const std::array<uint16_t, 256>& digitBits()
{
    static const std::array<uint16_t, 256> bits = byDigit<uint16_t>([](int d) { return uint16_t(1u << d); }, 0);
    return bits;
}

// A value rule that folds a per-row state of type S over the ticked columns:
// step(state[], column, rows) per position, then finish(state[], out, rows).
template <class S, class Step, class Finish>
BlockValues foldColumns(std::vector<int> positions, S start, Step step, Finish finish, int low, int high)
{
    BlockValues v;
    v.low = low;
    v.high = high;
    v.compute = [positions = std::move(positions), start, step, finish](const DigitBlock& block, int16_t* out) {
        S state[kValueBlockRows];
        std::fill(state, state + block.count, start);
        for (int p : positions)
            step(state, p, block.fig[size_t(p - 1)], block.count);
        finish(state, out, block.count);
    };
    return v;
}

} // namespace

std::optional<BlockValues> acValues(const ConditionContext& ctx, const CandidateTable&, QString* why)
{
    const auto positions = tickedPositions(ctx, why);
    if (!positions)
        return std::nullopt;
    // Per row: the earlier digits as a mirrored set (bit 9 - e for digit e) and the
    // differences seen (bit diff + 9). A later digit d adds d - e for every earlier
    // e, which is the mirrored set shifted left by d.
    struct State {
        uint32_t diffs;
        uint32_t earlier;
    };
    static const std::array<uint8_t, 256> shift = byDigit<uint8_t>([](int d) { return uint8_t(d); }, 0);
    static const std::array<uint32_t, 256> keep = byDigit<uint32_t>([](int) { return ~0u; }, 0u);
    static const std::array<uint32_t, 256> mirrored =
        byDigit<uint32_t>([](int d) { return uint32_t(1u << (9 - d)); }, 0u);
    auto step = [](State* s, int, const uint8_t* col, size_t n) {
        if (!col) {
            // A column the table lacks counts as the digit 0.
            for (size_t j = 0; j < n; ++j) {
                s[j].diffs |= s[j].earlier;
                s[j].earlier |= 1u << 9;
            }
            return;
        }
        for (size_t j = 0; j < n; ++j) {
            const uint8_t c = col[j];
            s[j].diffs |= (s[j].earlier << shift[c]) & keep[c];
            s[j].earlier |= mirrored[c];
        }
    };
    auto finish = [](const State* s, int16_t* out, size_t n) {
        for (size_t j = 0; j < n; ++j)
            out[j] = int16_t(std::popcount(s[j].diffs));
    };
    // Differences run from -9 to 9.
    return foldColumns(*positions, State{0, 0}, step, finish, 0, 19);
}

std::optional<BlockValues> omissionSpreadValues(const ConditionContext& ctx, const OmissionTable& omission,
                                                const CandidateTable&, QString* why)
{
    const auto positions = tickedPositions(ctx, why);
    if (!positions)
        return std::nullopt;
    // Per position, the count of each digit for the largest (a cell without a digit
    // gives 0, which never raises it) and for the smallest (99, which never lowers it).
    struct Counts {
        std::array<int16_t, 256> forLargest;
        std::array<int16_t, 256> forSmallest;
    };
    auto counts = std::make_shared<std::array<Counts, 8>>();
    int high = 0;
    for (int p : *positions) {
        auto count = [&](int d) { return int16_t(std::clamp(omission[size_t(d)][size_t(p)], 0, 32767)); };
        (*counts)[size_t(p)].forLargest = byDigit<int16_t>(count, 0);
        (*counts)[size_t(p)].forSmallest = byDigit<int16_t>(count, 99);
        for (int d = 0; d <= 9; ++d)
            high = std::max<int>(high, count(d));
    }
    struct State {
        int16_t largest;
        int16_t smallest;
    };
    auto step = [counts](State* s, int p, const uint8_t* col, size_t n) {
        if (!col)
            return;
        const Counts& c = (*counts)[size_t(p)];
        for (size_t j = 0; j < n; ++j) {
            s[j].largest = std::max(s[j].largest, c.forLargest[col[j]]);
            s[j].smallest = std::min(s[j].smallest, c.forSmallest[col[j]]);
        }
    };
    auto finish = [](const State* s, int16_t* out, size_t n) {
        for (size_t j = 0; j < n; ++j)
            out[j] = int16_t(s[j].largest - s[j].smallest);
    };
    return foldColumns(*positions, State{0, 99}, step, finish, -99, high);
}

std::optional<BlockValues> spreadValues(const ConditionContext& ctx, const CandidateTable&, QString* why)
{
    const auto positions = tickedPositions(ctx, why);
    if (!positions)
        return std::nullopt;
    // A cell without a digit reads as 0 for the largest and 9 for the smallest,
    // which changes neither.
    static const std::array<int8_t, 256> forLargest = byDigit<int8_t>([](int d) { return int8_t(d); }, 0);
    static const std::array<int8_t, 256> forSmallest = byDigit<int8_t>([](int d) { return int8_t(d); }, 9);
    struct State {
        int8_t largest;
        int8_t smallest;
    };
    auto step = [](State* s, int, const uint8_t* col, size_t n) {
        if (!col)
            return;
        for (size_t j = 0; j < n; ++j) {
            s[j].largest = std::max(s[j].largest, forLargest[col[j]]);
            s[j].smallest = std::min(s[j].smallest, forSmallest[col[j]]);
        }
    };
    auto finish = [](const State* s, int16_t* out, size_t n) {
        for (size_t j = 0; j < n; ++j)
            out[j] = int16_t(s[j].largest - s[j].smallest);
    };
    return foldColumns(*positions, State{0, 9}, step, finish, -9, 9);
}

std::optional<BlockValues> distinctValues(const ConditionContext& ctx, const CandidateTable&, QString* why)
{
    const auto positions = tickedPositions(ctx, why);
    if (!positions)
        return std::nullopt;
    auto step = [](uint16_t* seen, int, const uint8_t* col, size_t n) {
        if (!col)
            return;
        const std::array<uint16_t, 256>& bit = digitBits();
        for (size_t j = 0; j < n; ++j)
            seen[j] |= bit[col[j]];
    };
    auto finish = [](const uint16_t* seen, int16_t* out, size_t n) {
        for (size_t j = 0; j < n; ++j)
            out[j] = int16_t(std::popcount(seen[j]));
    };
    return foldColumns(*positions, uint16_t(0), step, finish, 0, 7);
}

std::optional<BlockValues> repeatedValues(const ConditionContext& ctx, const CandidateTable&, QString* why)
{
    const auto positions = tickedPositions(ctx, why);
    if (!positions)
        return std::nullopt;
    // The digits seen so far and those seen again, as ten-bit sets.
    struct State {
        uint16_t seen;
        uint16_t again;
    };
    auto step = [](State* s, int, const uint8_t* col, size_t n) {
        if (!col)
            return;
        const std::array<uint16_t, 256>& bit = digitBits();
        for (size_t j = 0; j < n; ++j) {
            const uint16_t b = bit[col[j]];
            s[j].again |= s[j].seen & b;
            s[j].seen |= b;
        }
    };
    auto finish = [](const State* s, int16_t* out, size_t n) {
        for (size_t j = 0; j < n; ++j)
            out[j] = int16_t(std::popcount(s[j].again));
    };
    return foldColumns(*positions, State{0, 0}, step, finish, 0, 3);
}

} // namespace ShapeConditions
