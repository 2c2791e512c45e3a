/*
 * Turns a set of ticked positions into a per-row count of neighbouring pairs whose digits stand in
 * a chosen relation. One function links each ticked position to the next; the other drops pairs
 * the table cannot serve and returns a compute function. For each block that function makes one
 * pass per pair, adding to a hit array and an empty mark shared by the pairs, then merges both
 * into the output. With digits 3, 4, 4 and RiseByOne, only the first pair hits, so the row gets 1.
 */
#include "PairCounts.h"

#include <algorithm>

#include "candidates/CpuDispatch.h"

std::vector<PositionPair> tickedPairs(const ConditionContext& ctx, PairRelation relation)
{
    std::vector<int> ticked;
    for (int p = 1; p <= std::min(ctx.rules.positionCount, 7); ++p)
        if (ctx.ticked[size_t(p)])
            ticked.push_back(p);
    std::vector<PositionPair> pairs;
    // Starting at 1 leaves the list empty when fewer than two positions are ticked.
    for (size_t i = 1; i < ticked.size(); ++i)
        pairs.push_back(PositionPair{ticked[i - 1], ticked[i], relation});
    return pairs;
}

namespace {

// Adds 1 where the digits x (earlier) and y (later) stand in the relation and
// marks the rows where either is empty. Byte compares only, so that each loop
// runs many rows a step.
template <PairRelation R>
ORVANE_LOOP_BODY inline void countPair(const uint8_t* __restrict x, const uint8_t* __restrict y, size_t n,
                                       uint8_t* __restrict hits, uint8_t* __restrict empty)
{
    for (size_t j = 0; j < n; ++j) {
        // An empty cell can produce a false hit: 0xFF plus one wraps to 0 and matches a digit 0.
        // That does no harm, because the same row is marked empty and its count is discarded. A 9
        // followed by 0 is no rise, since 9 plus one is 10.
        const uint8_t a = x[j], b = y[j];
        bool hit;
        if constexpr (R == PairRelation::RiseByOne)
            hit = b == uint8_t(a + 1);
        else if constexpr (R == PairRelation::Equal)
            hit = a == b;
        else if constexpr (R == PairRelation::FallByOne)
            hit = a == uint8_t(b + 1);
        else if constexpr (R == PairRelation::Rises)
            hit = a < b;
        else
            hit = a > b;
        hits[j] = uint8_t(hits[j] + (hit ? 1 : 0));
        empty[j] = uint8_t(empty[j] | (a > 9) | (b > 9));
    }
}

// Each row's count, or no value where a digit was empty; a select by mask, as
// the compiler does not vectorise the conditional form.
ORVANE_LOOP_BODY inline void emptyOrCounts(const uint8_t* __restrict hits, const uint8_t* __restrict empty,
                                           int16_t* __restrict out, size_t n)
{
    for (size_t j = 0; j < n; ++j) {
        // All bits set for an empty row and zero otherwise, so exactly one side of the select
        // below survives.
        const int16_t isEmpty = int16_t(-int16_t(empty[j] != 0));
        out[j] = int16_t((int16_t(hits[j]) & ~isEmpty) | (kEmptyValue & isEmpty));
    }
}

} // namespace

BlockValues pairCountValues(std::vector<PositionPair> pairs, const CandidateTable& table)
{
    // This must come before the upper bound is taken and the pairs are captured: the loops read
    // both columns of every remaining pair unchecked.
    std::erase_if(pairs, [&table](const PositionPair& p) {
        return !table.hasDigitColumn(p.a) || !table.hasDigitColumn(p.b);
    });
    BlockValues v;
    v.low = 0;
    v.high = int(pairs.size());
    v.compute = [pairs](const DigitBlock& block, int16_t* out) {
        alignas(32) uint8_t hits[kValueBlockRows];
        alignas(32) uint8_t empty[kValueBlockRows];
        CpuDispatch::run([&](auto) ORVANE_LOOP_BODY {
            const size_t n = block.count;
            std::fill(hits, hits + n, uint8_t(0));
            std::fill(empty, empty + n, uint8_t(0));
            for (const PositionPair& p : pairs) {
                const uint8_t* x = block.fig[size_t(p.a - 1)];
                const uint8_t* y = block.fig[size_t(p.b - 1)];
                // The relation is chosen once per pair, outside the row loop.
                switch (p.relation) {
                case PairRelation::RiseByOne: countPair<PairRelation::RiseByOne>(x, y, n, hits, empty); break;
                case PairRelation::Equal: countPair<PairRelation::Equal>(x, y, n, hits, empty); break;
                case PairRelation::FallByOne: countPair<PairRelation::FallByOne>(x, y, n, hits, empty); break;
                case PairRelation::Rises: countPair<PairRelation::Rises>(x, y, n, hits, empty); break;
                case PairRelation::Falls: countPair<PairRelation::Falls>(x, y, n, hits, empty); break;
                }
            }
            emptyOrCounts(hits, empty, out, n);
        });
    };
    return v;
}
