// Conditions counting the ticked positions whose digit belongs to a class: big,
// odd, or leaving a given remainder by 3.
#include "ConditionFamilies.h"
#include "PositionTerms.h"
#include "history/DrawStatistics.h"

namespace {

// Big by the same size rule as the history's big-digit count.
std::optional<BlockValues> bigCount(const ConditionContext& ctx, const CandidateTable& table, QString* why)
{
    const GameRules rules = ctx.rules;
    return tickedTermValues(ctx, table, why, [rules](int p, int d) { return isSmallForSize(d, p, rules) ? 0 : 1; });
}

std::optional<BlockValues> oddCount(const ConditionContext& ctx, const CandidateTable& table, QString* why)
{
    return tickedTermValues(ctx, table, why, [](int, int d) { return d % 2; });
}

template <int Remainder>
std::optional<BlockValues> remainderCount(const ConditionContext& ctx, const CandidateTable& table, QString* why)
{
    return tickedTermValues(ctx, table, why, [](int, int d) { return d % 3 == Remainder ? 1 : 0; });
}

} // namespace

std::vector<ConditionRule> digitClassConditionRules()
{
    return {
        {ConditionId::BigCount, &bigCount},
        {ConditionId::OddCount, &oddCount},
        {ConditionId::Remainder0Count, &remainderCount<0>},
        {ConditionId::Remainder1Count, &remainderCount<1>},
        {ConditionId::Remainder2Count, &remainderCount<2>},
    };
}
