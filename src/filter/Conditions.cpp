#include "Conditions.h"

#include "history/DrawStatistics.h"

namespace {

// One term per position 1..n from term(p, digit), weighted by the position's tick.
template <class Term>
LinearValue weightedSum(const ConditionContext& ctx, Term term, int modulo = 0)
{
    LinearValue v;
    v.positions = ctx.rules.positionCount;
    v.modulo = modulo;
    for (int p = 1; p <= v.positions; ++p)
        for (int d = 0; d <= 9; ++d)
            v.term[size_t(p - 1)][size_t(d)] = int16_t(ctx.ticked[size_t(p)] ? term(p, d) : 0);
    return v;
}

} // namespace

namespace Conditions {

bool available(int index)
{
    switch (index) {
    case 0: case 1: case 2: case 18: case 19: case 20: case 26: case 30:
        return true;
    default:
        return false;
    }
}

std::optional<LinearValue> makeLinear(int index, const ConditionContext& ctx, const CandidateTable& table, QString* why)
{
    const int n = ctx.rules.positionCount;
    if (n < 3 || n > 7) {
        if (why)
            *why = QStringLiteral("号码位数设置有误（应为3到7位），无法计算此条件。");
        return std::nullopt;
    }
    for (int p = 1; p <= n; ++p) {
        if (!table.hasDigitColumn(p)) {
            if (why)
                *why = QStringLiteral("该组号表没有第%1位号码，无法计算此条件。").arg(p);
            return std::nullopt;
        }
    }
    const GameRules rules = ctx.rules;
    switch (index) {
    case 0: // digit sum
        return weightedSum(ctx, [](int, int d) { return d; });
    case 30: // units digit of the digit sum
        return weightedSum(ctx, [](int, int d) { return d; }, 10);
    case 18: case 19: case 20: { // digits leaving remainder r by 3
        const int rem = index - 18;
        return weightedSum(ctx, [rem](int, int d) { return d % 3 == rem ? 1 : 0; });
    }
    case 1: // big digits, by the same size rule as the history's count
        return weightedSum(ctx, [rules](int p, int d) { return isSmallForSize(d, p, rules) ? 0 : 1; });
    case 2: // odd digits
        return weightedSum(ctx, [](int, int d) { return d % 2; });
    case 26: { // positions whose parity equals the latest draw's
        if (!ctx.latest) {
            if (why)
                *why = QStringLiteral("还没有历史号码，无法与上期比较。");
            return std::nullopt;
        }
        const std::array<int, 8> h = *ctx.latest;
        return weightedSum(ctx, [h](int p, int d) { return d % 2 == h[size_t(p)] % 2 ? 1 : 0; });
    }
    default:
        if (why)
            *why = QStringLiteral("此条件尚不可用。");
        return std::nullopt;
    }
}

std::optional<ConditionValueFn> make(int index, const ConditionContext& ctx, const CandidateTable& table, QString* why)
{
    if (const auto linear = makeLinear(index, ctx, table, why))
        return ConditionValueFn(*linear);
    return std::nullopt;
}

} // namespace Conditions
