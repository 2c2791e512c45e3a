#include "SameK.h"

#include <algorithm>

#include "candidates/CpuDispatch.h"
#include "candidates/RowBlocks.h"

namespace SameK {

namespace {

// Projections are numbered in base 11 for runs of neighbouring positions: the
// digits 0..9, and 10 for an empty digit, whose entries are never set, so a run
// through an empty digit never matches. Counting agreements skips rows with an
// empty digit altogether, so base 10 does and keeps its tables smaller.
constexpr uint8_t kEmptyDigit = 10;
uint32_t baseOf(Mode mode)
{
    return mode == Mode::Neighbouring ? 11 : 10;
}
constexpr size_t kBlock = 2048; // rows worked on together (a multiple of 64)

using Positions = std::array<int, 7>; // 0-based positions of one projection

std::vector<Positions> projectionsOf(int n, int k, Mode mode)
{
    std::vector<Positions> out;
    if (k < 1 || k > n)
        return out;
    if (mode == Mode::Neighbouring) {
        for (int s = 0; s + k <= n; ++s) {
            Positions p{};
            for (int j = 0; j < k; ++j)
                p[size_t(j)] = s + j;
            out.push_back(p);
        }
        return out;
    }
    // Every k-subset of 0..n-1, in lexicographic order.
    Positions p{};
    for (int j = 0; j < k; ++j)
        p[size_t(j)] = j;
    for (;;) {
        out.push_back(p);
        int j = k - 1;
        while (j >= 0 && p[size_t(j)] == n - k + j)
            --j;
        if (j < 0)
            break;
        ++p[size_t(j)];
        for (int i = j + 1; i < k; ++i)
            p[size_t(i)] = p[size_t(i - 1)] + 1;
    }
    return out;
}

// One bit table per projection, set at the projection of every searched draw.
struct Tables {
    std::vector<Positions> projections;
    int k = 0;
    uint32_t base = 10;
    size_t wordsEach = 0;
    std::vector<uint64_t> bits;

    const uint64_t* table(size_t t) const { return bits.data() + t * wordsEach; }
};

Tables buildTables(int n, int k, Mode mode, const std::vector<DrawTuple>& draws)
{
    Tables t;
    t.k = k;
    t.base = baseOf(mode);
    t.projections = projectionsOf(n, k, mode);
    size_t entries = 1;
    for (int j = 0; j < k; ++j)
        entries *= t.base;
    t.wordsEach = (entries + 63) / 64;
    t.bits.assign(t.projections.size() * t.wordsEach, 0);
    for (size_t i = 0; i < t.projections.size(); ++i) {
        uint64_t* bits = t.bits.data() + i * t.wordsEach;
        const Positions& pos = t.projections[i];
        for (const DrawTuple& h : draws) {
            uint32_t index = 0;
            bool agreeable = true;
            for (int j = k - 1; j >= 0; --j) {
                const uint8_t d = h[size_t(pos[size_t(j)])];
                if (d > 9) { // no candidate digit equals it
                    agreeable = false;
                    break;
                }
                index = index * t.base + d;
            }
            if (agreeable)
                bits[index >> 6] |= uint64_t(1) << (index & 63);
        }
    }
    return t;
}

// Tests the pending rows of a block against one projection; the rows found are
// marked in `hits` and dropped from `pending`. Returns the rows still pending.
template <int K, uint32_t Base>
size_t testProjection(const std::array<const uint8_t*, 7>& cols, const uint64_t* bits, uint16_t* pending,
                      size_t pendingCount, uint64_t* hits, size_t blockStart)
{
    size_t kept = 0;
    for (size_t i = 0; i < pendingCount; ++i) {
        const uint16_t r = pending[i];
        uint32_t index = 0;
        for (int j = K - 1; j >= 0; --j)
            index = index * Base + cols[size_t(j)][r];
        if ((bits[index >> 6] >> (index & 63)) & 1u) {
            const size_t row = blockStart + r;
            hits[row >> 6] |= uint64_t(1) << (row & 63);
        } else {
            pending[kept++] = r;
        }
    }
    return kept;
}

using TestFn = size_t (*)(const std::array<const uint8_t*, 7>&, const uint64_t*, uint16_t*, size_t, uint64_t*,
                          size_t);

template <uint32_t Base> TestFn testFor(int k)
{
    switch (k) {
    case 1: return &testProjection<1, Base>;
    case 2: return &testProjection<2, Base>;
    case 3: return &testProjection<3, Base>;
    case 4: return &testProjection<4, Base>;
    case 5: return &testProjection<5, Base>;
    case 6: return &testProjection<6, Base>;
    default: return &testProjection<7, Base>;
    }
}

// Few draws: each row compared with each draw directly, a byte a row, so that
// many rows are compared a step. found[r] becomes 1 where row r agrees with some
// draw in k of its N positions, or in k neighbouring ones. A draw's digit above 9
// becomes a value that no (bounded) digit of a row equals.
template <int N>
ORVANE_LOOP_BODY inline void agreeDirectly(const std::array<std::array<uint8_t, kBlock>, 7>& digits,
                                           const std::vector<DrawTuple>& draws, Mode mode, int k, size_t count,
                                           uint8_t* __restrict found)
{
    std::fill(found, found + count, uint8_t(0));
    const uint8_t least = uint8_t(k);
    for (const DrawTuple& draw : draws) {
        uint8_t v[N];
        for (int p = 0; p < N; ++p)
            v[p] = draw[size_t(p)] <= 9 ? draw[size_t(p)] : uint8_t(kEmptyDigit + 1);
        if (mode == Mode::AnyPositions) {
            for (size_t r = 0; r < count; ++r) {
                uint8_t agree = 0;
                for (int p = 0; p < N; ++p)
                    agree = uint8_t(agree + (digits[size_t(p)][r] == v[p]));
                found[r] |= uint8_t(agree >= least);
            }
        } else {
            for (size_t r = 0; r < count; ++r) {
                uint8_t run = 0, longest = 0;
                for (int p = 0; p < N; ++p) {
                    run = uint8_t((run + 1) & (0 - uint8_t(digits[size_t(p)][r] == v[p])));
                    longest = std::max(longest, run);
                }
                found[r] |= uint8_t(longest >= least);
            }
        }
    }
}

void matchRange(const CandidateTable& table, int n, Mode mode, const Tables& tables,
                const std::vector<DrawTuple>* fewDraws, size_t begin, size_t end, uint64_t* hits)
{
    std::array<std::array<uint8_t, kBlock>, 7> digits{};
    std::array<uint16_t, kBlock> pending{};
    const std::array<const DigitColumn*, 7> columns = table.digitColumns();
    std::array<uint8_t, kBlock> scratch;
    const TestFn test = tables.base == 10 ? testFor<10>(tables.k) : testFor<11>(tables.k);

    for (size_t start = begin; start < end; start += kBlock) {
        const size_t count = std::min(kBlock, end - start);
        for (int p = 0; p < n; ++p) {
            const uint8_t* col = columns[size_t(p)]->rows(start, count, scratch.data());
            uint8_t* out = digits[size_t(p)].data();
            for (size_t r = 0; r < count; ++r)
                out[r] = std::min<uint8_t>(col[r], kEmptyDigit);
        }
        if (fewDraws) {
            alignas(32) uint8_t found[kBlock];
            CpuDispatch::run([&](auto) ORVANE_LOOP_BODY {
                switch (n) {
                case 3: agreeDirectly<3>(digits, *fewDraws, mode, tables.k, count, found); break;
                case 4: agreeDirectly<4>(digits, *fewDraws, mode, tables.k, count, found); break;
                case 5: agreeDirectly<5>(digits, *fewDraws, mode, tables.k, count, found); break;
                case 6: agreeDirectly<6>(digits, *fewDraws, mode, tables.k, count, found); break;
                default: agreeDirectly<7>(digits, *fewDraws, mode, tables.k, count, found); break;
                }
            });
            for (size_t r = 0; r < count; ++r) {
                bool whole = true; // a row with an empty digit agrees in no count of positions
                for (int p = 0; p < n && mode == Mode::AnyPositions; ++p)
                    whole &= digits[size_t(p)][r] != kEmptyDigit;
                const size_t row = start + r;
                hits[row >> 6] |= uint64_t(found[r] & uint8_t(whole)) << (row & 63);
            }
            continue;
        }
        size_t pendingCount = 0;
        if (mode == Mode::AnyPositions) {
            // A row with an empty digit agrees in no count of positions.
            for (size_t r = 0; r < count; ++r) {
                bool whole = true;
                for (int p = 0; p < n; ++p)
                    whole &= digits[size_t(p)][r] != kEmptyDigit;
                if (whole)
                    pending[pendingCount++] = uint16_t(r);
            }
        } else {
            for (size_t r = 0; r < count; ++r)
                pending[pendingCount++] = uint16_t(r);
        }
        for (size_t t = 0; t < tables.projections.size() && pendingCount; ++t) {
            std::array<const uint8_t*, 7> cols{};
            for (int j = 0; j < tables.k; ++j)
                cols[size_t(j)] = digits[size_t(tables.projections[t][size_t(j)])].data();
            pendingCount = test(cols, tables.table(t), pending.data(), pendingCount, hits, start);
        }
    }
}

} // namespace

BitVector matchingRows(const CandidateTable& table, int positions, int k, Mode mode,
                       const std::vector<DrawTuple>& draws)
{
    const size_t rows = table.rowCount();
    BitVector hits(rows);
    if (rows == 0 || draws.empty() || k < 1 || k > positions || positions > 7)
        return hits;
    for (int p = 1; p <= positions; ++p)
        if (!table.hasDigitColumn(p))
            return hits;
    const Tables tables = buildTables(positions, k, mode, draws);
    if (tables.projections.empty())
        return hits;

    // Against few draws, comparing a row with each of them costs less than
    // looking up each of its projections.
    const std::vector<DrawTuple>* fewDraws = draws.size() <= 2 * tables.projections.size() ? &draws : nullptr;
    // Rows are independent: ranges of whole blocks run on every core, each
    // writing only the words of its own rows.
    uint64_t* words = hits.words();
    RowBlocks::run(rows, kBlock, [&](size_t begin, size_t end) {
        matchRange(table, positions, mode, tables, fewDraws, begin, end, words);
    });
    return hits;
}

} // namespace SameK
