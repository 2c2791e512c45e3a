#include "HistoryFilters.h"

#include <bit>
#include <cmath>

#include "DigitKeys.h"
#include "candidates/CpuDispatch.h"
#include "candidates/RowBlocks.h"
#include "SameK.h"
#include "SuperFilters.h"
#include "platform/Numbers.h"

namespace HistoryFilters {

namespace {

using K = HistoryFilterKind;

const std::array<HistoryFilterInfo, 10> kFilters = {{
    {K::OddEven, "Option2", "历史奇偶检索滤", 3, 0, false},
    {K::BigSmall, "Option8", "历史大小检索滤", 15, 0, false},
    {K::RiseFall, "Option10", "历史升降检索滤", 17, 0, false},
    {K::DigitSet, "Option9", "历史同数检索滤", 16, 0, false},
    {K::Same2, "Option7", "历史同 2号过滤", 9, 2, true},
    {K::Same3, "Option6", "历史同 3号过滤", 8, 3, true},
    {K::Same4, "Option5", "历史同 4号过滤", 7, 4, true},
    {K::Same5, "Option26", "历史同 5号过滤", 6, 5, true},
    {K::Same6, "Option28", "历史同 6号过滤", 5, 6, true},
    {K::Same7, "Option27", "历史同 7号过滤", 4, 7, true},
}};

// Bits of a pattern of n positions.
int patternBits(K kind, int n)
{
    switch (kind) {
    case K::OddEven:
    case K::BigSmall: return n;
    case K::RiseFall: return 2 * (n - 1);
    default: return 10;
    }
}

// The largest small digit of positions 1..7 (index 0..6), by the game's rule.
using SmallLimits = std::array<int, 7>;

// The pattern of digits d[0..n-1], each 0..9, as bits: position p's parity or
// size (above smallUpTo[p]) in bit p; the falls of the neighbouring pairs, then
// their rises; or the digits present.
uint32_t patternMask(K kind, const uint8_t* d, int n, const SmallLimits& smallUpTo)
{
    uint32_t m = 0;
    switch (kind) {
    case K::OddEven:
        for (int p = 0; p < n; ++p)
            m |= uint32_t(d[p] & 1u) << p;
        break;
    case K::BigSmall:
        for (int p = 0; p < n; ++p)
            m |= uint32_t(d[p] > smallUpTo[size_t(p)]) << p;
        break;
    case K::RiseFall:
        for (int p = 0; p + 1 < n; ++p) {
            m |= uint32_t(d[p] > d[p + 1]) << p;
            m |= uint32_t(d[p] < d[p + 1]) << (n - 1 + p);
        }
        break;
    default:
        m = DigitKeys::digitMask(d, n);
        break;
    }
    return m;
}

// The same patterns for 64 rows at once, a column at a time: patterns[j] for row
// j, and `whole` with bit j set when the row's n digits are all 0 to 9. Bits of
// a pattern beyond `bits` are cleared (a row that is not whole can have some).
ORVANE_LOOP_BODY inline uint64_t patternsOf64(K kind, const std::array<const uint8_t*, 7>& cols, size_t base, int n,
                                              int bits, const SmallLimits& smallUpTo, uint32_t* __restrict patterns)
{
    uint8_t notDigit[64] = {};
    uint32_t m[64] = {};
    for (int p = 0; p < n; ++p) {
        const uint8_t* __restrict d = cols[size_t(p)] + base;
        for (size_t j = 0; j < 64; ++j)
            notDigit[j] |= uint8_t(d[j] > 9);
        switch (kind) {
        case K::OddEven:
            for (size_t j = 0; j < 64; ++j)
                m[j] |= uint32_t(d[j] & 1u) << p;
            break;
        case K::BigSmall: {
            const int limit = smallUpTo[size_t(p)];
            for (size_t j = 0; j < 64; ++j)
                m[j] |= uint32_t(int(d[j]) > limit) << p;
            break;
        }
        case K::RiseFall:
            if (p + 1 < n) {
                const uint8_t* __restrict e = cols[size_t(p + 1)] + base;
                for (size_t j = 0; j < 64; ++j)
                    m[j] |= (uint32_t(d[j] > e[j]) << p) | (uint32_t(d[j] < e[j]) << (n - 1 + p));
            }
            break;
        default:
            // Masked to 0..31, not 0..15, so that the shift stays 32 bits wide,
            // which AVX2 shifts by lane; bits above the pattern's are cleared below.
            for (size_t j = 0; j < 64; ++j)
                m[j] |= uint32_t(1) << (d[j] & 31u);
            break;
        }
    }
    const uint32_t valid = (uint32_t(1) << bits) - 1;
    uint64_t whole = 0;
    for (size_t j = 0; j < 64; ++j) {
        patterns[j] = m[j] & valid;
        whole |= uint64_t(notDigit[j] ^ 1u) << j;
    }
    return whole;
}

// A held draw's digits of positions 1..7 as the candidate columns hold them (a
// value outside 0..9 as the empty marker, which nothing equals).
SameK::DrawTuple digitsOf(const DrawDigits& h)
{
    SameK::DrawTuple t{};
    for (int p = 0; p < 7; ++p)
        t[size_t(p)] = h[size_t(p + 1)] >= 0 && h[size_t(p + 1)] <= 9 ? uint8_t(h[size_t(p + 1)]) : RowDigits::kEmpty;
    return t;
}

QString whyNot(const CandidateTable& table, HistoryFilterKind kind, int n, const QString& count, bool countIsNumber,
               bool anyDraw)
{
    const QString tableProblem = SuperFilters::cannotFilter(table, n);
    if (!tableProblem.isEmpty())
        return tableProblem;
    if (!countIsNumber)
        return QStringLiteral("检索期数“%1”不是数字，无法使用此过滤。").arg(count);
    if (!anyDraw)
        return noHistoryMessage();
    if (!usable(kind, n))
        return QStringLiteral("当前选号规则只有%1位号码，无法使用此过滤。").arg(n);
    return {};
}

// Removes the rows set in `hits` with the reason; rows removed before are left
// alone, or get this reason too (`remarkRemoved`). Returns the rows removed now.
size_t markRows(CandidateTable& table, BitVector& hits, uint32_t reasonId, bool remarkRemoved)
{
    const uint64_t* removedBefore = table.unsltBits().words();
    uint64_t* words = hits.words();
    size_t removed = 0;
    for (size_t w = 0; w < hits.wordCount(); ++w) {
        removed += size_t(std::popcount(words[w] & ~removedBefore[w]));
        if (!remarkRemoved)
            words[w] &= ~removedBefore[w];
    }
    table.setRows(hits, true, reasonId);
    return removed;
}

// The pattern and digit-set filters: the kept rows whose pattern is that of a
// searched draw are removed. A row with an empty digit has no whole pattern and
// matches no draw.
size_t runPattern(CandidateTable& table, K kind, int n, const SmallLimits& smallUpTo, const HeldDraws& draws,
                  const SearchedDraws& searched, uint32_t reasonId)
{
    const int bits = patternBits(kind, n);
    std::vector<uint64_t> drawPatterns((size_t(1) << bits) / 64 + 1, 0);
    for (const int row : searched.rows) {
        const SameK::DrawTuple d = digitsOf(draws[size_t(row - 1)]);
        if (DigitKeys::plain(d.data(), n)) {
            const uint32_t m = patternMask(kind, d.data(), n, smallUpTo);
            drawPatterns[m >> 6] |= uint64_t(1) << (m & 63);
        }
    }

    const std::array<const DigitColumn*, 7> columns = table.digitColumns();
    const size_t rows = table.rowCount();
    BitVector hits(rows);
    uint64_t* hitWords = hits.words();
    const uint64_t* removed = table.unsltBits().words();
    const uint64_t* searchedPatterns = drawPatterns.data();
    const size_t fullWords = rows / 64;
    RowBlocks::run(fullWords, 64, [&](size_t firstWord, size_t endWord) {
        DigitReader digits(columns, n);
        CpuDispatch::run([&](auto) ORVANE_LOOP_BODY {
            alignas(64) uint32_t patterns[64];
            std::array<const uint8_t*, 7> from{};
            for (size_t wi = firstWord; wi < endWord; ++wi) {
                const uint64_t kept = ~removed[wi];
                if (!kept)
                    continue;
                digits.seek(wi * 64);
                for (int p = 0; p < n; ++p)
                    from[size_t(p)] = digits.column(p) + (wi * 64 - digits.first());
                const uint64_t whole = patternsOf64(kind, from, 0, n, bits, smallUpTo, patterns);
                uint64_t searchedOnes = 0;
                for (size_t j = 0; j < 64; ++j)
                    searchedOnes |= ((searchedPatterns[patterns[j] >> 6] >> (patterns[j] & 63)) & 1u) << j;
                hitWords[wi] = whole & searchedOnes & kept;
            }
        });
    });
    // The rows of the last, partial word.
    for (size_t r = fullWords * 64; r < rows; ++r) {
        if (!table.kept(r))
            continue;
        std::array<uint8_t, 7> d{};
        for (int p = 0; p < n; ++p)
            d[size_t(p)] = columns[size_t(p)] ? columns[size_t(p)]->at(r) : DigitColumn::kEmpty;
        if (!DigitKeys::plain(d.data(), n))
            continue;
        const uint32_t m = patternMask(kind, d.data(), n, smallUpTo);
        if ((drawPatterns[m >> 6] >> (m & 63)) & 1u)
            hits.set(r, true);
    }
    return markRows(table, hits, reasonId, false);
}

// The same-k filters: rows agreeing with a searched draw in k positions. For 2 to
// 6 every such row is marked again with this reason, removed or not; the whole
// number removes kept rows only.
size_t runSameK(CandidateTable& table, const HistoryFilterInfo& info, int n, bool consecutive,
                const HeldDraws& draws, const SearchedDraws& searched, uint32_t reasonId)
{
    std::vector<SameK::DrawTuple> tuples;
    tuples.reserve(searched.rows.size());
    for (const int row : searched.rows)
        tuples.push_back(digitsOf(draws[size_t(row - 1)]));
    const bool wholeNumber = info.sameK == 7;
    const int k = wholeNumber ? n : info.sameK;
    const SameK::Mode mode = consecutive && !wholeNumber ? SameK::Mode::Neighbouring : SameK::Mode::AnyPositions;
    BitVector hits = SameK::matchingRows(table, n, k, mode, tuples);

    return markRows(table, hits, reasonId, !wholeNumber);
}

} // namespace

const std::array<HistoryFilterInfo, 10>& all()
{
    return kFilters;
}

const HistoryFilterInfo& info(HistoryFilterKind kind)
{
    return kFilters[size_t(kind)];
}

std::optional<HistoryFilterKind> ofStepCode(int stepCode)
{
    for (const HistoryFilterInfo& f : kFilters)
        if (f.stepCode == stepCode)
            return f.kind;
    return std::nullopt;
}

bool usable(HistoryFilterKind kind, int positions)
{
    const int k = info(kind).sameK;
    return k < 2 || k >= 7 || k <= positions;
}

QString noHistoryMessage()
{
    return QStringLiteral("还没有历史号码，无法进行历史过滤。");
}

std::optional<double> countValue(const QString& count)
{
    if (count.isEmpty())
        return 0.0;
    if (!Numbers::isNumber(count))
        return std::nullopt;
    return count.trimmed().toDouble();
}

SearchedDraws latestDraws(double count, int drawCount)
{
    SearchedDraws s;
    int latest = drawCount;
    if (count != 0 && count < drawCount) {
        const double whole = std::floor(count);
        latest = whole < 1 ? 0 : int(whole);
    }
    for (int i = 0; i < latest; ++i)
        s.rows.push_back(drawCount - i);
    return s;
}

SearchedDraws periodWindow(double count, const HeldDraws& draws)
{
    SearchedDraws s;
    const int drawCount = int(draws.size());
    if (count == 0) {
        for (int row = drawCount; row >= 1; --row)
            s.rows.push_back(row);
        return s;
    }
    double start = double(drawCount) - std::floor(count) + 1;
    if (start < 1)
        start = 1;
    if (start > drawCount)
        return s;
    s.startRow = int(start);
    s.startPeriod = draws[size_t(s.startRow - 1)][0];
    // The bound is a period: a draw whose period was edited below an older one's
    // falls out of the window even when it stands later.
    for (int row = drawCount; row >= 1; --row)
        if (draws[size_t(row - 1)][0] >= s.startPeriod)
            s.rows.push_back(row);
    return s;
}

QString reason(HistoryFilterKind kind, const QString& count)
{
    return QString::fromUtf8(info(kind).caption) + QStringLiteral(" 检索 ") + count + QStringLiteral(" 期");
}

HistoryFilterOutcome apply(CandidateTable& table, HistoryFilterKind kind, const HeldDraws& draws,
                           const HistoryFilterArgs& args)
{
    HistoryFilterOutcome out;
    const HistoryFilterInfo& f = info(kind);
    const int n = args.positionCount;
    const std::optional<double> count = countValue(args.count);
    out.why = whyNot(table, kind, n, args.count, count.has_value(), !draws.empty());
    if (!out.why.isEmpty())
        return out;

    const bool periodBound = f.sameK >= 2 && f.sameK <= 6;
    const SearchedDraws searched = periodBound ? periodWindow(*count, draws) : latestDraws(*count, int(draws.size()));
    out.applied = true;
    out.searchedDraws = int(searched.rows.size());
    out.startRow = searched.startRow;
    out.startPeriod = searched.startPeriod;

    table.takeUndoCopy();
    const uint32_t reasonId = table.dict().intern(reason(kind, args.count));
    if (f.sameK) {
        out.removed = runSameK(table, f, n, args.consecutive, draws, searched, reasonId);
    } else {
        GameRules game = args.rules;
        game.positionCount = n;
        SmallLimits smallUpTo{};
        for (int p = 1; p <= 7; ++p)
            smallUpTo[size_t(p - 1)] = largestSmallDigit(p, game);
        out.removed = runPattern(table, kind, n, smallUpTo, draws, searched, reasonId);
        out.sortedKeysReplaced = kind == K::DigitSet;
    }
    return out;
}

} // namespace HistoryFilters
