// Conditions on the sum of the digits at the ticked positions.
#include "ConditionFamilies.h"
#include "PositionTerms.h"

namespace {

// The term function ignores its first argument and returns the digit, so each digit is summed
// unweighted.
std::optional<BlockValues> digitSum(const ConditionContext& ctx, const CandidateTable& table, QString* why)
{
    return tickedTermValues(ctx, table, why, [](int, int d) { return d; });
}

std::optional<BlockValues> sumUnitsDigit(const ConditionContext& ctx, const CandidateTable& table, QString* why)
{
    // Same term as digitSum; only the extra 10 sets this rule apart from the plain sum.
    return tickedTermValues(ctx, table, why, [](int, int d) { return d; }, 10);
}

} // namespace

std::vector<ConditionRule> sumConditionRules()
{
    return {
        {ConditionId::DigitSum, &digitSum},
        {ConditionId::SumUnitsDigit, &sumUnitsDigit},
    };
}
