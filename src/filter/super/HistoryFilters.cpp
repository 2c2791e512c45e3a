#include "HistoryFilters.h"

#include <cmath>

#include "SameK.h"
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

// The pattern of digits d[0..n-1], each 0..9, as bits: position p's parity or
// size in bit p; the falls of the neighbouring pairs, then their rises; or the
// digits present.
uint32_t patternMask(K kind, const uint8_t* d, int n)
{
    uint32_t m = 0;
    switch (kind) {
    case K::OddEven:
        for (int p = 0; p < n; ++p)
            m |= uint32_t(d[p] & 1u) << p;
        break;
    case K::BigSmall:
        for (int p = 0; p < n; ++p)
            m |= uint32_t(d[p] > 4) << p;
        break;
    case K::RiseFall:
        for (int p = 0; p + 1 < n; ++p) {
            m |= uint32_t(d[p] > d[p + 1]) << p;
            m |= uint32_t(d[p] < d[p + 1]) << (n - 1 + p);
        }
        break;
    default:
        for (int p = 0; p < n; ++p)
            m |= 1u << d[p];
        break;
    }
    return m;
}

// A comparison reads "-1" when true and "0" when false, as the keys have always
// been written; the odd-even key holds the remainders "1" and "0".
QString maskText(K kind, uint32_t m, int n)
{
    QString s;
    auto truth = [&s](bool v) { s += v ? QStringLiteral("-1") : QStringLiteral("0"); };
    switch (kind) {
    case K::OddEven:
        for (int p = 0; p < n; ++p)
            s += (m >> p) & 1u ? QLatin1Char('1') : QLatin1Char('0');
        break;
    case K::BigSmall:
        for (int p = 0; p < n; ++p)
            truth((m >> p) & 1u);
        break;
    case K::RiseFall:
        for (int b = 0; b < 2 * (n - 1); ++b)
            truth((m >> b) & 1u);
        break;
    default:
        for (int d = 0; d <= 9; ++d)
            if ((m >> d) & 1u)
                s += QChar(u'0' + d);
        break;
    }
    return s;
}

bool wholeDigits(const uint8_t* d, int n)
{
    for (int p = 0; p < n; ++p)
        if (d[p] > 9)
            return false;
    return true;
}

QString whyNot(const CandidateTable& table, int n, const QString& count, bool countIsNumber, bool anyDraw)
{
    if (n < 3 || n > 7)
        return QStringLiteral("号码位数设置有误（应为3到7位），无法进行此过滤。");
    for (int p = 1; p <= n; ++p)
        if (!table.hasDigitColumn(p))
            return QStringLiteral("该组号表没有第%1位号码，无法进行此过滤。").arg(p);
    if (!countIsNumber)
        return QStringLiteral("检索期数“%1”不是数字，无法进行此过滤。").arg(count);
    if (!anyDraw)
        return QStringLiteral("还没有历史号码，无法进行历史过滤。");
    return {};
}

// The pattern and digit-set filters: every row gets its key (removed rows too),
// and the kept rows whose pattern is that of a searched draw are removed.
size_t runPattern(CandidateTable& table, K kind, int n, const HeldDraws& draws, const SearchedDraws& searched,
                  uint32_t reasonId)
{
    const int bits = patternBits(kind, n);
    std::vector<uint64_t> drawPatterns((size_t(1) << bits) / 64 + 1, 0);
    for (const int row : searched.rows) {
        const DrawDigits& h = draws[size_t(row - 1)];
        std::array<uint8_t, 7> d{};
        bool whole = true;
        for (int p = 0; p < n; ++p) {
            whole &= h[size_t(p + 1)] >= 0 && h[size_t(p + 1)] <= 9;
            d[size_t(p)] = uint8_t(h[size_t(p + 1)]);
        }
        if (whole) {
            const uint32_t m = patternMask(kind, d.data(), n);
            drawPatterns[m >> 6] |= uint64_t(1) << (m & 63);
        }
    }

    StringDict& dict = table.dict();
    std::vector<uint32_t> keyIds(size_t(1) << bits, UINT32_MAX);
    std::array<const uint8_t*, 7> cols{};
    for (int p = 0; p < n; ++p)
        cols[size_t(p)] = table.digitColumn(p + 1);
    const bool distinctKey = kind == K::DigitSet;
    size_t removed = 0;
    const size_t rows = table.rowCount();
    for (size_t r = 0; r < rows; ++r) {
        std::array<uint8_t, 7> d{};
        for (int p = 0; p < n; ++p)
            d[size_t(p)] = cols[size_t(p)][r];
        uint32_t id = StringDict::kEmpty;
        bool match = false;
        if (wholeDigits(d.data(), n)) {
            const uint32_t m = patternMask(kind, d.data(), n);
            uint32_t& known = keyIds[m];
            if (known == UINT32_MAX)
                known = dict.intern(maskText(kind, m, n));
            id = known;
            match = (drawPatterns[m >> 6] >> (m & 63)) & 1u;
        } else {
            const QString key = patternKey(kind, table.rowDigits(r), n);
            if (!key.isNull())
                id = dict.intern(key);
        }
        if (distinctKey)
            table.setNumstringArr(r, id);
        else
            table.setNumstring(r, id);
        if (match && table.kept(r)) {
            table.setUnslt(r, true);
            table.setFliter(r, reasonId);
            ++removed;
        }
    }
    return removed;
}

// The same-k filters: rows agreeing with a searched draw in k positions. For 2 to
// 6 every such row is marked again with this reason, removed or not; the whole
// number removes kept rows only.
size_t runSameK(CandidateTable& table, const HistoryFilterInfo& info, int n, bool consecutive,
                const HeldDraws& draws, const SearchedDraws& searched, uint32_t reasonId)
{
    std::vector<SameK::DrawTuple> tuples;
    tuples.reserve(searched.rows.size());
    for (const int row : searched.rows) {
        const DrawDigits& h = draws[size_t(row - 1)];
        SameK::DrawTuple t{};
        for (int p = 0; p < 7; ++p)
            t[size_t(p)] = h[size_t(p + 1)] >= 0 && h[size_t(p + 1)] <= 9 ? uint8_t(h[size_t(p + 1)]) : uint8_t(0xFF);
        tuples.push_back(t);
    }
    const bool wholeNumber = info.sameK == 7;
    const int k = wholeNumber ? n : info.sameK;
    const SameK::Mode mode = consecutive && !wholeNumber ? SameK::Mode::Neighbouring : SameK::Mode::AnyPositions;
    const BitVector hits = SameK::matchingRows(table, n, k, mode, tuples);

    if (wholeNumber) {
        // The whole-number key would be one text per candidate; it is not kept, so
        // no other filter's key stays behind either.
        for (size_t r = 0; r < table.rowCount(); ++r)
            table.setNumstring(r, StringDict::kEmpty);
    }
    size_t removed = 0;
    const uint64_t* words = hits.words();
    for (size_t w = 0; w < hits.wordCount(); ++w) {
        uint64_t bitsLeft = words[w];
        while (bitsLeft) {
            const size_t r = w * 64 + size_t(std::countr_zero(bitsLeft));
            bitsLeft &= bitsLeft - 1;
            const bool kept = table.kept(r);
            if (!kept && wholeNumber)
                continue;
            if (kept) {
                table.setUnslt(r, true);
                ++removed;
            }
            table.setFliter(r, reasonId);
        }
    }
    return removed;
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

QString patternKey(HistoryFilterKind kind, const RowDigits& digits, int positions)
{
    const int n = positions;
    if (wholeDigits(digits.d.data(), n))
        return maskText(kind, patternMask(kind, digits.d.data(), n), n);
    // An empty digit adds nothing to a pattern; a key of nothing but empty pieces
    // is empty itself.
    QString s;
    bool anyPiece = false;
    auto truth = [&](bool v) {
        s += v ? QStringLiteral("-1") : QStringLiteral("0");
        anyPiece = true;
    };
    switch (kind) {
    case K::OddEven:
        for (int p = 1; p <= n; ++p)
            if (digits.has(p)) {
                s += QChar(u'0' + digits.d[size_t(p - 1)] % 2);
                anyPiece = true;
            }
        break;
    case K::BigSmall:
        for (int p = 1; p <= n; ++p)
            if (digits.has(p))
                truth(digits.d[size_t(p - 1)] > 4);
        break;
    case K::RiseFall:
        for (int half = 0; half < 2; ++half)
            for (int p = 1; p < n; ++p)
                if (digits.has(p) && digits.has(p + 1)) {
                    const uint8_t a = digits.d[size_t(p - 1)], b = digits.d[size_t(p)];
                    truth(half == 0 ? a > b : a < b);
                }
        break;
    default: // the digits of a row with an empty one cannot be sorted into a key
        break;
    }
    return anyPiece ? s : QString();
}

QString distinctSortedDigits(const RowDigits& digits, int positions)
{
    return patternKey(K::DigitSet, digits, positions);
}

HistoryFilterOutcome apply(CandidateTable& table, HistoryFilterKind kind, const HeldDraws& draws,
                           const HistoryFilterArgs& args)
{
    HistoryFilterOutcome out;
    const HistoryFilterInfo& f = info(kind);
    const int n = args.positionCount;
    const std::optional<double> count = countValue(args.count);
    out.why = whyNot(table, n, args.count, count.has_value(), !draws.empty());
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
        out.removed = runPattern(table, kind, n, draws, searched, reasonId);
        out.distinctKeysWritten = kind == K::DigitSet;
    }
    return out;
}

} // namespace HistoryFilters
