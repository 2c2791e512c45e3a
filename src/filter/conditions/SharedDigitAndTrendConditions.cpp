// Conditions comparing a candidate's digits as a whole with the latest draw: the
// latest draw's digits it shares, and the rises and falls it repeats.
#include <algorithm>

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
    const int n = ctx.rules.positionCount;
    std::vector<uint8_t> shared;
    for (int p = 1; p <= n; ++p) {
        const int d = (*ctx.latest)[size_t(p)];
        if (d >= 0 && d <= 9 && std::find(shared.begin(), shared.end(), uint8_t(d)) == shared.end())
            shared.push_back(uint8_t(d));
    }
    BlockValues v;
    v.low = 0;
    v.high = int(shared.size());
    v.compute = [shared, n](const DigitBlock& block, int16_t* out) {
        uint8_t count[kValueBlockRows];
        uint8_t present[kValueBlockRows];
        const size_t rows = block.count;
        std::fill(count, count + rows, uint8_t(0));
        for (const uint8_t digit : shared) {
            std::fill(present, present + rows, uint8_t(0));
            for (int p = 0; p < n; ++p) {
                const uint8_t* fig = block.fig[size_t(p)];
                for (size_t j = 0; j < rows; ++j)
                    present[j] = uint8_t(present[j] | (fig[j] == digit));
            }
            for (size_t j = 0; j < rows; ++j)
                count[j] = uint8_t(count[j] + present[j]);
        }
        for (size_t j = 0; j < rows; ++j)
            out[j] = int16_t(count[j]);
    };
    v.alsoWrite = [n](CandidateTable& t) { t.setNumstringToDigits(n); };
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
