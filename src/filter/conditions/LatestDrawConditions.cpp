// Conditions comparing a candidate with the latest draw, position by position.
#include "ConditionFamilies.h"
#include "PositionTerms.h"
#include "history/DrawStatistics.h"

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

// Ticked positions whose digit equals the latest draw's digit there.
std::optional<BlockValues> repeatsOfLatest(const ConditionContext& ctx, const CandidateTable& table, QString* why)
{
    if (!gamePositionsAvailable(ctx, table, why) || !latestDrawHeld(ctx, why))
        return std::nullopt;
    const std::array<int, 8> latest = *ctx.latest;
    return PositionTerms::ticked(ctx, [latest](int p, int d) { return d == latest[size_t(p)] ? 1 : 0; }).values();
}

// Ticked positions whose digit is in the latest draw's size class there, as the
// history's own count CnumDx has it, on both sides.
std::optional<BlockValues> sizeAsLatest(const ConditionContext& ctx, const CandidateTable& table, QString* why)
{
    if (!gamePositionsAvailable(ctx, table, why) || !latestDrawHeld(ctx, why))
        return std::nullopt;
    const std::array<int, 8> latest = *ctx.latest;
    const GameRules rules = ctx.rules;
    const auto sameClass = [latest, rules](int p, int d) {
        return isSmallDigit(d, p, rules) == isSmallDigit(latest[size_t(p)], p, rules) ? 1 : 0;
    };
    return PositionTerms::ticked(ctx, sameClass).values();
}

} // namespace

std::vector<ConditionRule> latestDrawConditionRules()
{
    return {
        {ConditionId::RepeatsOfLatest, &repeatsOfLatest},
        {ConditionId::ParityAsLatest, &parityAsLatest},
        {ConditionId::SizeAsLatest, &sizeAsLatest},
    };
}
