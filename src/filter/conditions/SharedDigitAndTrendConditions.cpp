// Conditions comparing a candidate's digits as a whole with the latest draw: the
// latest draw's digits it shares, and the rises and falls it repeats.
#include <algorithm>
#include <bit>
#include <memory>

#include "ConditionFamilies.h"
#include "PairCounts.h"
#include "PositionTerms.h"

namespace {

// How many of the latest draw's distinct digits occur anywhere in the candidate,
// over every position of the game whatever is ticked. Numstring becomes the
// candidate's digits, which later filters read.
std::optional<BlockValues> digitsOfLatest(const ConditionContext& ctx, const CandidateTable& table, QString* why)
{
    if (!gamePositionsAvailable(ctx, table, why) || !latestDrawHeld(ctx, why))
        return std::nullopt;
    // Each row's digits as a set of ten bits, then the shared ones counted by lookup.
    struct Lookup {
        std::array<uint16_t, 256> bit{}; // by the digit byte; 0 for empty
        std::array<uint8_t, 1024> sharedCount{};
        int positions = 0;
    };
    auto lookup = std::make_shared<Lookup>();
    lookup->positions = ctx.rules.positionCount;
    for (int d = 0; d <= 9; ++d)
        lookup->bit[size_t(d)] = uint16_t(1u << d);
    unsigned latest = 0;
    for (int p = 1; p <= lookup->positions; ++p) {
        const int d = (*ctx.latest)[size_t(p)];
        if (d >= 0 && d <= 9)
            latest |= 1u << d;
    }
    for (unsigned m = 0; m < 1024; ++m)
        lookup->sharedCount[m] = uint8_t(std::popcount(m & latest));
    BlockValues v;
    v.low = 0;
    v.high = std::popcount(latest);
    v.compute = [lookup](const DigitBlock& block, int16_t* out) {
        uint16_t digits[kValueBlockRows];
        const size_t n = block.count;
        std::fill(digits, digits + n, uint16_t(0));
        for (int p = 0; p < lookup->positions; ++p) {
            const uint8_t* fig = block.fig[size_t(p)];
            for (size_t j = 0; j < n; ++j)
                digits[j] = uint16_t(digits[j] | lookup->bit[fig[j]]);
        }
        for (size_t j = 0; j < n; ++j)
            out[j] = lookup->sharedCount[digits[j]];
    };
    v.alsoWrite = [n = lookup->positions](CandidateTable& t) { t.setNumstringToDigits(n); };
    return v;
}

// The pairs of consecutive ticked positions whose digits rise, stay or fall as the
// latest draw's do at the same two positions.
std::optional<BlockValues> trendAsLatest(const ConditionContext& ctx, const CandidateTable& table, QString* why)
{
    if (!gameSizeKnown(ctx, why) || !latestDrawHeld(ctx, why))
        return std::nullopt;
    std::vector<PositionPair> pairs = tickedPairs(ctx, PairRelation::Equal);
    for (PositionPair& pair : pairs) {
        const int a = (*ctx.latest)[size_t(pair.a)];
        const int b = (*ctx.latest)[size_t(pair.b)];
        pair.relation = a < b ? PairRelation::Rises : a > b ? PairRelation::Falls : PairRelation::Equal;
    }
    return pairCountValues(std::move(pairs), table);
}

} // namespace

std::vector<ConditionRule> sharedDigitAndTrendConditionRules()
{
    return {
        {ConditionId::TrendAsLatest, &trendAsLatest},
        {ConditionId::DigitsOfLatest, &digitsOfLatest},
    };
}
