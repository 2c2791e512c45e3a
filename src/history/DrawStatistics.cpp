/*
 * Turns one draw into its row of statistics: counts, sums, flags and deviations, plus figures
 * taken against the previous draw and the omission table. computeDrawStatistics builds the whole
 * row, while followRules rewrites just the columns that depend on the game's size and deviation
 * rules; both go through sizeColumns, smallFlag and putDeviations, so the two paths agree. For a
 * run of draws, computeDrawStatistics has to see the omission table before advanceOmission counts
 * the same draw into it. Positions count from 1, and the position count is clamped to 1 to 7
 * before it bounds a loop.
 */
#include "DrawStatistics.h"

#include <algorithm>
#include <functional>

#include <QHash>

#include "platform/Templates.h"

namespace Stat {

// The lookup ignores case and gives -1 for an unknown name. The index is built on the first call
// and kept from then on.
int columnOf(const QString& name)
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        const QStringList& cols = Templates::figStatColumns();
        for (int i = 0; i < cols.size(); ++i)
            h.insert(cols[i].toLower(), i);
        return h;
    }();
    return index.value(name.toLower(), -1);
}

// Inverse of columnOf; a column outside the list gives an empty string, so columnOf's -1 can be
// passed in.
QString nameOf(int column)
{
    const QStringList& cols = Templates::figStatColumns();
    return column >= 0 && column < cols.size() ? cols[column] : QString();
}

} // namespace Stat

int specialNumberPosition(const GameRules& rules)
{
    return rules.specialPosition();
}

int largestSmallDigit(int position, const GameRules& rules)
{
    // The special range is split by its own maximum: with specialMax 12 the result is (12 - 1) / 2
    // = 5, with 9 it is 4. A maximum below 1 gives -1, which lies under every digit.
    if (position == specialNumberPosition(rules))
        return rules.specialMax >= 1 ? (rules.specialMax - 1) / 2 : -1;
    return 4;
}

bool isSmallForSize(int digit, int position, const GameRules& rules)
{
    // In a five-position game whose first position ends at 6, that position splits 0-3 against
    // 4-6. This feeds the big and small counts and sums; the Bitsml flags and CnumDx ask
    // isSmallDigit directly.
    if (rules.positionCount == 5 && rules.firstPositionMax == 6 && position == 1)
        return digit <= 3;
    return isSmallDigit(digit, position, rules);
}

namespace {

struct SizeColumns {
    int big = 0, small = 0, bigSum = 0, smallSum = 0;
};

SizeColumns sizeColumns(const DrawDigits& draw, const GameRules& rules)
{
    SizeColumns c;
    const int n = std::clamp(rules.positionCount, 1, 7);
    for (int j = 1; j <= n; ++j) {
        const int v = draw[size_t(j)];
        if (isSmallForSize(v, j, rules)) {
            c.small += 1;
            c.smallSum += v;
        } else {
            c.big += 1;
            c.bigSum += v;
        }
    }
    return c;
}

// Bitsml flag value of a digit at a position: -1 when small.
double smallFlag(int digit, int position, const GameRules& rules)
{
    return isSmallDigit(digit, position, rules) ? -1 : 0;
}

// CnumDx: positions whose digit is in the previous draw's class there.
int sameSizeAsPrevious(const DrawDigits& draw, const DrawDigits& previous, const GameRules& rules)
{
    const int n = std::clamp(rules.positionCount, 1, 7);
    int same = 0;
    for (int j = 1; j <= n; ++j)
        if (isSmallDigit(draw[size_t(j)], j, rules) == isSmallDigit(previous[size_t(j)], j, rules))
            ++same;
    return same;
}

} // namespace

double ordinaryDeviation(int digit, const GameRules& rules)
{
    // Distance from the middle of digitBase to 9: digit 4 gives -0.5 with base 0 and -1 with base
    // 1.
    return digit - 4.5 - rules.digitBase / 2.0;
}

namespace {

// Lcz1..n, then Lcz7: the last position's deviation from the middle of the
// special range in a game of fewer positions, or when the seventh holds the
// special number; an ordinary seventh position keeps its own, as the
// parameter list and the deviation trend show it.
void putDeviations(const DrawDigits& draw, const GameRules& rules, const std::function<void(int, double)>& put)
{
    const int n = std::clamp(rules.positionCount, 1, 7);
    for (int j = 1; j <= n; ++j)
        put(Stat::Lcz1 + j - 1, ordinaryDeviation(draw[size_t(j)], rules));
    // Runs after the loop because, with a special seventh position, it replaces the ordinary value
    // just put into Lcz7. In a five-position game it reads the fifth digit and Lcz6 is not put.
    if (n < 7 || rules.specialPosition() == 7)
        put(Stat::Lcz7, draw[size_t(n)] - rules.specialMax / 2.0);
}

} // namespace

bool followRules(StatRow& stats, const DrawDigits& draw, const GameRules& rules, const DrawDigits* previous)
{
    using namespace Stat;
    const int n = std::clamp(rules.positionCount, 1, 7);
    // A row whose big and small counts do not add up to the position count was not filled for this
    // game, so it is left untouched.
    if (stats[Bignum] + stats[Smlnum] != n)
        return false;
    bool changed = false;
    const auto put = [&](int column, double value) {
        if (stats[column] != value) {
            stats[column] = value;
            changed = true;
        }
    };
    const SizeColumns now = sizeColumns(draw, rules);
    put(Bignum, now.big);
    put(Smlnum, now.small);
    put(ZnumD, now.bigSum);
    put(ZnumX, now.smallSum);
    for (int j = 1; j <= n; ++j)
        put(Bitsml1 + j - 1, smallFlag(draw[size_t(j)], j, rules));
    // Without a previous draw CnumDx keeps its stored value.
    if (previous)
        put(CnumDx, sameSizeAsPrevious(draw, *previous, rules));
    putDeviations(draw, rules, put);
    return changed;
}

// Without a previous draw, the columns that compare with it stay 0. `carried` supplies the
// per-position values above the game's positions, and `diffs` may be null.
StatRow computeDrawStatistics(const DrawDigits& draw, const DrawDigits* previous,
                              const OmissionTable& before, const GameRules& rules,
                              const StatRow& carried, DigitDiffRow* diffs)
{
    using namespace Stat;
    const int n = std::clamp(rules.positionCount, 1, 7);
    const int* d = draw.data();
    const int* p = previous ? previous->data() : nullptr;

    // Counting columns start at 0; per-position values beyond n keep what the row held.
    StatRow s{};
    // Must precede putDeviations, which overwrites the carried Lcz7 in a game of fewer than seven
    // positions.
    for (int j = n + 1; j <= 7; ++j) {
        s[Lcz1 + j - 1] = carried[Lcz1 + j - 1];
        s[Bitsml1 + j - 1] = carried[Bitsml1 + j - 1];
        s[Bitj1 + j - 1] = carried[Bitj1 + j - 1];
    }

    // Omission values of the drawn digits, read before the counts advance.
    int znumY = 0, oMax = 0, oMin = 100;
    for (int j = 1; j <= n; ++j) {
        // The clamp keeps a number above 9 inside the table by reading row 9, the same row
        // advanceOmission resets for it.
        const int o = before[std::clamp(d[j], 0, 9)][j];
        znumY += o;
        oMax = std::max(oMax, o);
        oMin = std::min(oMin, o);
    }
    s[ZnumY] = znumY;
    s[YlZfnum] = oMax - oMin;

    // AC value: distinct signed differences, a ascending, b ascending within a.
    int diffBuf[22] = {};
    // Slots start at 1, and seven positions fill at most 21. Repeated differences are stored too
    // but counted once: 1, 3, 5 stores 2, 4, 2 and counts 2. The sign matters, so 2 and -2 are
    // distinct.
    int k = 0;
    int distinct = 0;
    for (int a = 2; a <= n; ++a) {
        for (int b = 1; b < a; ++b) {
            const int v = d[a] - d[b];
            bool seen = false;
            for (int i = 1; i <= k; ++i)
                if (diffBuf[i] == v) {
                    seen = true;
                    break;
                }
            diffBuf[++k] = v;
            if (!seen)
                ++distinct;
        }
    }
    s[Cpxnum] = distinct;
    if (diffs) {
        // Clears the slots beyond this game's pairs.
        diffs->fill(0);
        for (int i = 1; i <= k; ++i)
            (*diffs)[i] = diffBuf[i];
    }

    // Digit values found at two or more positions, and distinct digits.
    int occurrences[10] = {};
    for (int j = 1; j <= n; ++j)
        ++occurrences[std::clamp(d[j], 0, 9)];
    int ths = 0;
    for (int v = 0; v < 10; ++v)
        if (occurrences[v] >= 2)
            ++ths;
    s[Thsnum] = ths;
    // A position counts as a repeat when an earlier one holds the same digit, so 3, 3, 5, 5, 5 has
    // 3 repeats and Casenum 2, while Thsnum is also 2.
    int repeats = 0;
    for (int a = 2; a <= n; ++a)
        for (int b = 1; b < a; ++b)
            if (d[a] == d[b]) {
                ++repeats;
                break;
            }
    s[Casenum] = n - repeats;

    // Digits of this draw found anywhere in the previous one, counted per position.
    if (p) {
        int tsq = 0;
        for (int j = 1; j <= n; ++j)
            for (int i = 1; i <= n; ++i)
                if (d[j] == p[i]) {
                    ++tsq;
                    // Stops at the first match, so a position counts at most once: 5, 5, 1 after
                    // 5, 2, 3 gives 2.
                    break;
                }
        s[TsqNum] = tsq;
    }

    // One pass over the positions.
    int sum = 0, run = 0, hiEqu = 0, equ = 0, maxD = 0, minD = 9;
    for (int j = 1; j <= n; ++j) {
        const int v = d[j];
        sum += v;
        if (v % 2 == 0) {
            s[Onum] += 1;
            s[ZnumO] += v;
        } else {
            s[Jnum] += 1;
            s[ZnumJ] += v;
        }
        if (p) {
            // `equ` counts all positions that repeat the previous draw's digit in place; `run`
            // restarts at a mismatch, leaving the longest unbroken stretch in `hiEqu`.
            if (v == p[j]) {
                ++run;
                hiEqu = std::max(hiEqu, run);
                ++equ;
            } else {
                run = 0;
            }
        }
        // The remainder in C++ takes the dividend's sign; adding the divisor and reducing again
        // keeps the column offset from going negative.
        s[Div30 + ((v % 3) + 3) % 3] += 1;
        s[Div50 + ((v % 5) + 5) % 5] += 1;
        maxD = std::max(maxD, v);
        minD = std::min(minD, v);

        s[Bitsml1 + j - 1] = smallFlag(v, j, rules);
        s[Bitj1 + j - 1] = (v % 2 != 0) ? -1 : 0;
    }
    const SizeColumns size = sizeColumns(draw, rules);
    s[Bignum] = size.big;
    s[Smlnum] = size.small;
    s[ZnumD] = size.bigSum;
    s[ZnumX] = size.smallSum;
    s[Sumnum] = sum;
    s[Equlnum] = equ;
    s[HiEqulnum] = hiEqu;
    s[intZfnum] = maxD - minD;
    putDeviations(draw, rules, [&s](int column, double value) { s[column] = value; });
    s[Sumjonum] = (sum % 2 == 0) ? -1 : 0;
    s[Sumgwnum] = sum % 10;

    if (p) {
        int sj = 0, jo = 0;
        for (int j = 1; j < n; ++j) {
            const int a = d[j + 1] - d[j];
            const int b = p[j + 1] - p[j];
            // Compares just the direction of each step between neighbours: 1, 5, 5 after 2, 3, 3
            // rises and then stays level in both, giving 2.
            if ((a > 0 && b > 0) || (a < 0 && b < 0) || (a == 0 && b == 0))
                ++sj;
        }
        for (int j = 1; j <= n; ++j) {
            if (d[j] % 2 == p[j] % 2)
                ++jo;
        }
        s[CnumSj] = sj;
        s[CnumJo] = jo;
        s[CnumDx] = sameSizeAsPrevious(draw, *previous, rules);
    }

    // Runs of neighbouring pairs inside the draw.
    auto runs = [&](auto match, int countCol, int longestCol) {
        // Counts pairs, not digits: 4, 4, 4, 7, 7 has three equal pairs and a longest run of 2.
        int c = 0, r = 0, hi = 0;
        for (int j = 1; j < n; ++j) {
            if (match(d[j], d[j + 1])) {
                ++c;
                ++r;
                hi = std::max(hi, r);
            } else {
                r = 0;
            }
        }
        s[countCol] = c;
        s[longestCol] = hi;
    };
    runs([](int a, int b) { return a == b; }, Seqnum, Hisequnum);
    // Steps do not wrap, so 9 followed by 0 is not ascending.
    runs([](int a, int b) { return b == a + 1; }, Arrnum, Hiarrnum);
    runs([](int a, int b) { return a == b + 1; }, Farrnum, Hifarrnum);
    return s;
}

// Call it after the draw's statistics are computed, since those need the omissions as they stood
// before the draw. Columns above positionCount are not touched.
void advanceOmission(OmissionTable& table, const DrawDigits& draw, int positionCount)
{
    const int n = std::clamp(positionCount, 1, 7);
    for (int j = 1; j <= n; ++j)
        for (int v = 0; v < 10; ++v)
            table[v][j] += 1;
    // The reset follows the increment so that a digit just drawn stands at 0 rather than 1.
    for (int j = 1; j <= n; ++j)
        table[std::clamp(draw[j], 0, 9)][j] = 0;
}
