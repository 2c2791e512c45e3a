/*
 * Checks whether a rule can compute on a table, and turns per-digit terms into block values. The
 * checks return false at the first obstacle and write a reason only when given a string for it.
 * The game size is tested before any position is visited, which keeps the position loops within 1
 * to 7.
 */
#include "PositionTerms.h"

#include <algorithm>

#include "candidates/TermSum.h"

bool gameSizeKnown(const ConditionContext& ctx, QString* why)
{
    const int n = ctx.rules.positionCount;
    if (n >= 3 && n <= 7)
        return true;
    if (why)
        *why = QStringLiteral("号码位数设置有误（应为3到7位），无法计算此条件。");
    return false;
}

bool gamePositionsAvailable(const ConditionContext& ctx, const CandidateTable& table, QString* why)
{
    if (!gameSizeKnown(ctx, why))
        return false;
    const int n = ctx.rules.positionCount;
    for (int p = 1; p <= n; ++p) {
        if (!table.hasDigitColumn(p)) {
            if (why)
                *why = QStringLiteral("该组号表没有第%1位号码，无法计算此条件。").arg(p);
            return false;
        }
    }
    return true;
}

bool tickedColumnsAvailable(const ConditionContext& ctx, const CandidateTable& table, QString* why)
{
    if (!gameSizeKnown(ctx, why))
        return false;
    for (int p = 1; p <= ctx.rules.positionCount; ++p) {
        if (ctx.ticked[size_t(p)] && !table.hasDigitColumn(p)) {
            if (why)
                *why = QStringLiteral("该组号表没有第%1位号码，无法计算此条件。").arg(p);
            return false;
        }
    }
    return true;
}

bool latestDrawHeld(const ConditionContext& ctx, QString* why)
{
    // Rules dereference the latest draw only after this has returned true.
    if (ctx.latest)
        return true;
    if (why)
        *why = QStringLiteral("还没有历史号码，无法与上期比较。");
    return false;
}

BlockValues PositionTerms::values() const
{
    BlockValues v = termSumValues(positions, term, modulo);
    if (std::find(leftOut.begin(), leftOut.end(), true) == leftOut.end())
        return v;
    // A left-out position reads as digit 0 with no term (it is never ticked), so
    // it neither adds to the sum nor empties the row.
    static const std::array<uint8_t, kValueBlockRows> zeros{};
    // A local copy, so the compute function does not depend on this object staying alive.
    const std::array<bool, 7> skipped = leftOut;
    v.compute = [inner = std::move(v.compute), skipped](const DigitBlock& block, int16_t* out) {
        // Only the copied block's missing columns are redirected. With position 2 left out, its
        // rows all look up digit 0, whose term is 0, so the sum of positions 1 and 3 is unchanged.
        DigitBlock read = block;
        for (size_t p = 0; p < 7; ++p)
            if (skipped[p] && !read.fig[p])
                read.fig[p] = zeros.data();
        inner(read, out);
    };
    return v;
}
