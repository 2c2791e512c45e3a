// Conditions comparing a candidate with the latest draw, position by position.
#include "ConditionFamilies.h"
#include "PositionTerms.h"

namespace {

// Ticked positions whose digit has the parity of the latest draw's digit there.
std::optional<BlockValues> parityAsLatest(const ConditionContext& ctx, const CandidateTable& table, QString* why)
{
    if (!gamePositionsAvailable(ctx, table, why) || !latestDrawHeld(ctx, why))
        return std::nullopt;
    const std::array<int, 8> latest = *ctx.latest;
    return PositionTerms::ticked(ctx, [latest](int p, int d) { return d % 2 == latest[size_t(p)] % 2 ? 1 : 0; })
        .values();
}

} // namespace

std::vector<ConditionRule> latestDrawConditionRules()
{
    return {
        {ConditionId::ParityAsLatest, &parityAsLatest},
    };
}
