// Conditions adding up the odd, even, big or small digits at the ticked positions,
// or the omission counts of the ticked digits.
#include <algorithm>
#include <memory>

#include "ConditionFamilies.h"
#include "PositionTerms.h"
#include "candidates/CpuDispatch.h"
#include "candidates/DigitLookup.h"
#include "history/DrawStatistics.h"

namespace {

std::optional<BlockValues> oddSum(const ConditionContext& ctx, const CandidateTable& table, QString* why)
{
    return tickedTermValues(ctx, table, why, [](int, int d) { return d % 2 == 1 ? d : 0; });
}

std::optional<BlockValues> evenSum(const ConditionContext& ctx, const CandidateTable& table, QString* why)
{
    return tickedTermValues(ctx, table, why, [](int, int d) { return d % 2 == 0 ? d : 0; });
}

// Big and small by the size rule of the history's own sums; the special position
// counts only while ticked, like every other.
std::optional<BlockValues> bigSum(const ConditionContext& ctx, const CandidateTable& table, QString* why)
{
    const GameRules rules = ctx.rules;
    return tickedTermValues(ctx, table, why, [rules](int p, int d) { return isSmallForSize(d, p, rules) ? 0 : d; });
}

std::optional<BlockValues> smallSum(const ConditionContext& ctx, const CandidateTable& table, QString* why)
{
    const GameRules rules = ctx.rules;
    return tickedTermValues(ctx, table, why, [rules](int p, int d) { return isSmallForSize(d, p, rules) ? d : 0; });
}

// The omission counts of the ticked digits, added up in 16 bits: a position whose
// digit is empty adds nothing, and so does an addition that would leave the
// 16-bit range. Every row gets a value.
std::optional<BlockValues> omissionSum(const ConditionContext& ctx, const CandidateTable& table, QString* why)
{
    if (!tickedColumnsAvailable(ctx, table, why))
        return std::nullopt;
    // Kept within -32767..32767, so that a sum never reads as an empty value.
    constexpr int32_t kMax = INT16_MAX;
    struct Lookup {
        std::array<std::array<int32_t, 256>, 7> count{}; // by the digit byte; 0 for empty
        std::array<bool, 7> used{};
    };
    auto lookup = std::make_shared<Lookup>();
    int32_t lowest = 0, highest = 0;
    for (int p = 1; p <= ctx.rules.positionCount; ++p) {
        if (!ctx.ticked[size_t(p)] || !table.hasDigitColumn(p))
            continue;
        lookup->used[size_t(p - 1)] = true;
        int32_t lo = 0, hi = 0;
        for (int d = 0; d <= 9; ++d) {
            const int c = ctx.omission[size_t(d)][size_t(p)];
            // A count beyond 16 bits is an addition that would leave the range.
            const int32_t term = c >= -kMax && c <= kMax ? c : 0;
            lookup->count[size_t(p - 1)][size_t(d)] = term;
            lo = std::min(lo, term);
            hi = std::max(hi, term);
        }
        lowest += lo;
        highest += hi;
    }
    BlockValues v;
    v.low = std::max(lowest, -kMax);
    v.high = std::min(highest, kMax);
    if (lowest >= -kMax && highest <= kMax) {
        // No sum of these counts leaves the range (with the counts of at most 4096
        // draws it never does): a plain sum of two-byte lookups.
        struct Narrow {
            std::array<DigitLookup, 7> count{};
            std::array<bool, 7> used{};
        };
        auto narrow = std::make_shared<Narrow>();
        for (size_t p = 0; p < 7; ++p) {
            narrow->used[p] = lookup->used[p];
            narrow->count[p] = DigitLookup([&](int d) { return lookup->count[p][size_t(d)]; }, 0);
        }
        v.compute = [narrow](const DigitBlock& block, int16_t* out) {
            CpuDispatch::run([&](auto wide) ORVANE_LOOP_BODY {
                const size_t n = block.count;
                std::fill(out, out + n, int16_t(0));
                for (size_t p = 0; p < 7; ++p)
                    if (narrow->used[p])
                        narrow->count[p].combineInto<DigitLookup::Combine::Add>(out, block.fig[p], n, wide);
            });
        };
        return v;
    }
    v.compute = [lookup](const DigitBlock& block, int16_t* out) {
        int32_t sum[kValueBlockRows];
        const size_t n = block.count;
        std::fill(sum, sum + n, 0);
        for (size_t p = 0; p < 7; ++p) {
            if (!lookup->used[p])
                continue;
            const uint8_t* fig = block.fig[p];
            const int32_t* count = lookup->count[p].data();
            for (size_t j = 0; j < n; ++j) {
                const int32_t next = sum[j] + count[fig[j]];
                sum[j] = next > kMax || next < -kMax ? sum[j] : next;
            }
        }
        for (size_t j = 0; j < n; ++j)
            out[j] = int16_t(sum[j]);
    };
    return v;
}

} // namespace

std::vector<ConditionRule> classSumConditionRules()
{
    return {
        {ConditionId::OddSum, &oddSum},
        {ConditionId::EvenSum, &evenSum},
        {ConditionId::BigSum, &bigSum},
        {ConditionId::SmallSum, &smallSum},
        {ConditionId::OmissionSum, &omissionSum},
    };
}
