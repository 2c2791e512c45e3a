// Conditions counting the consecutive ticked positions whose digits rise by one,
// are equal or fall by one.
#include "ConditionFamilies.h"
#include "PairCounts.h"
#include "PositionTerms.h"

namespace {

template <PairRelation R>
std::optional<BlockValues> pairsOf(const ConditionContext& ctx, const CandidateTable& table, QString* why)
{
    if (!tickedColumnsAvailable(ctx, table, why))
        return std::nullopt;
    return pairCountValues(tickedPairs(ctx, R), table);
}

} // namespace

std::vector<ConditionRule> adjacentPairConditionRules()
{
    return {
        {ConditionId::RepeatPairs, &pairsOf<PairRelation::Equal>},
        {ConditionId::AscendingRuns, &pairsOf<PairRelation::RiseByOne>},
        {ConditionId::DescendingRuns, &pairsOf<PairRelation::FallByOne>},
    };
}
