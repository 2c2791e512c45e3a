#include "PositionTerms.h"

#include <algorithm>
#include <memory>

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

bool latestDrawHeld(const ConditionContext& ctx, QString* why)
{
    if (ctx.latest)
        return true;
    if (why)
        *why = QStringLiteral("还没有历史号码，无法与上期比较。");
    return false;
}

namespace {
// Terms by the digit byte as stored: 0..9 a digit, anything else empty (term 0,
// flagged separately).
struct TermLookup {
    int positions = 0;
    int modulo = 0;
    std::array<std::array<int16_t, 256>, 7> term{};
};
}

BlockValues PositionTerms::values() const
{
    auto lookup = std::make_shared<TermLookup>();
    lookup->positions = positions;
    lookup->modulo = modulo;
    BlockValues v;
    for (int p = 0; p < positions; ++p) {
        std::copy(term[size_t(p)].begin(), term[size_t(p)].end(), lookup->term[size_t(p)].begin());
        const auto [lo, hi] = std::minmax_element(term[size_t(p)].begin(), term[size_t(p)].end());
        v.low += *lo;
        v.high += *hi;
    }
    if (modulo) {
        v.low = 0;
        v.high = modulo - 1;
    }
    v.compute = [lookup](const DigitBlock& block, int16_t* out) {
        const size_t n = block.count;
        uint8_t empty[kValueBlockRows];
        std::fill(out, out + n, int16_t(0));
        std::fill(empty, empty + n, uint8_t(0));
        for (int p = 0; p < lookup->positions; ++p) {
            const uint8_t* fig = block.fig[size_t(p)];
            const int16_t* t = lookup->term[size_t(p)].data();
            for (size_t j = 0; j < n; ++j) {
                out[j] = int16_t(out[j] + t[fig[j]]);
                empty[j] |= uint8_t(fig[j] > 9);
            }
        }
        const int m = lookup->modulo;
        for (size_t j = 0; j < n; ++j) {
            const int16_t value = m ? int16_t(out[j] % m) : out[j];
            out[j] = empty[j] ? kEmptyValue : value;
        }
    };
    return v;
}
