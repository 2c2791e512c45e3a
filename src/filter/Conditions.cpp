#include "Conditions.h"

#include "history/DrawStatistics.h"

namespace {

// Adds up term(p, digit) over the positions 1..n, weighted by the ticks. Like the
// database it stood for, an empty digit at any of the positions makes the value
// empty, ticked or not.
template <class Term>
ConditionValueFn weightedSum(const ConditionContext& ctx, Term term)
{
    const int n = ctx.rules.positionCount;
    std::array<int, 8> w{};
    for (int p = 1; p <= 7; ++p)
        w[size_t(p)] = ctx.ticked[size_t(p)] ? 1 : 0;
    return [n, w, term](const RowDigits& r) -> NullableInt {
        int sum = 0;
        for (int p = 1; p <= n; ++p) {
            const uint8_t d = r.d[size_t(p - 1)];
            if (d == RowDigits::kEmpty)
                return NullableInt();
            sum += w[size_t(p)] * term(p, int(d));
        }
        return NullableInt(sum);
    };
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

std::optional<ConditionValueFn> make(int index, const ConditionContext& ctx, const CandidateTable& table, QString* why)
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
    case 30: { // units digit of the digit sum
        ConditionValueFn sum = weightedSum(ctx, [](int, int d) { return d; });
        return ConditionValueFn([sum](const RowDigits& r) {
            const NullableInt s = sum(r);
            return s.isEmpty() ? s : NullableInt(s.value() % 10);
        });
    }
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

} // namespace Conditions
