// Conditions comparing a candidate's digits as a whole with the latest draw: the
// latest draw's digits it shares, and the rises and falls it repeats.
#include <algorithm>
#include <memory>

#include "ConditionFamilies.h"
#include "PairCounts.h"
#include "PositionTerms.h"
#include "candidates/CpuDispatch.h"
#include "candidates/DigitLookup.h"

namespace {

// How many positions of the game, whatever is ticked, hold a digit that occurs
// anywhere in the latest draw (a digit twice in the candidate counts twice), as
// the history counts it for each draw against the one before. A cell without a
// digit counts nothing. Numstring becomes the candidate's digits, which later
// filters read.
std::optional<BlockValues> digitsOfLatest(const ConditionContext& ctx, const CandidateTable& table, QString* why)
{
    if (!gamePositionsAvailable(ctx, table, why) || !latestDrawHeld(ctx, why))
        return std::nullopt;
    struct Lookup {
        DigitLookup inLatest; // 1 for a digit of the latest draw, 0 for others and empty
        int positions = 0;
    };
    auto lookup = std::make_shared<Lookup>();
    lookup->positions = ctx.rules.positionCount;
    std::array<bool, 10> inLatest{};
    for (int p = 1; p <= lookup->positions; ++p) {
        const int d = (*ctx.latest)[size_t(p)];
        if (d >= 0 && d <= 9)
            inLatest[size_t(d)] = true;
    }
    lookup->inLatest = DigitLookup([&](int d) { return inLatest[size_t(d)] ? 1 : 0; }, 0);
    BlockValues v;
    v.low = 0;
    v.high = lookup->positions;
    v.compute = [lookup](const DigitBlock& block, int16_t* out) {
        CpuDispatch::run([&](auto wide) ORVANE_LOOP_BODY {
            const size_t n = block.count;
            std::fill(out, out + n, int16_t(0));
            for (int p = 0; p < lookup->positions; ++p)
                lookup->inLatest.combineInto<DigitLookup::Combine::Add>(out, block.fig[size_t(p)], n, wide);
        });
    };
    v.alsoWrite = [n = lookup->positions](CandidateTable& t) { t.setNumstringToDigits(n); };
    return v;
}

// The pairs of consecutive ticked positions whose digits rise, stay or fall as the
// latest draw's do at the same two positions.
std::optional<BlockValues> trendAsLatest(const ConditionContext& ctx, const CandidateTable& table, QString* why)
{
    if (!tickedColumnsAvailable(ctx, table, why) || !latestDrawHeld(ctx, why))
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
