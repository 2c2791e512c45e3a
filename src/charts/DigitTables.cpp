/*
 * Counts the held draws into per-position lines, digit counts, spread figures and digit-by-digit
 * tables, and lays two of those tables out as text grids. Each function reads the history afresh
 * and keeps no state between calls. Draws and positions count from 1, while the result arrays
 * count positions from 0, hence the p - 1 in their indices. The grid functions take a finished
 * table, so the matching count function runs first.
 */
#include "DigitTables.h"

#include <algorithm>
#include <cmath>

#include "GameScale.h"
#include "history/HistoryStore.h"
#include "platform/Numbers.h"

namespace Chart {

QColor seriesColour(int index)
{
    static const QColor colours[10] = {
        {31, 119, 180}, {255, 127, 14}, {44, 160, 44}, {214, 39, 40},   {148, 103, 189},
        {140, 86, 75},  {227, 119, 194}, {127, 127, 127}, {188, 189, 34}, {23, 190, 207},
    };
    // An index outside 0..9 takes the nearest end colour instead of reading past the array.
    return colours[std::clamp(index, 0, 9)];
}

int gamePositions(const HistoryStore& history)
{
    // The upper bound keeps every p - 1 inside the arrays of seven positions that the callers
    // fill.
    return std::clamp(history.rules().positionCount, 1, kTablePositions);
}

std::array<std::vector<int>, kTablePositions> digitLines(const HistoryStore& history)
{
    const int n = history.drawCount();
    std::array<std::vector<int>, kTablePositions> lines;
    for (int p = 1; p <= gamePositions(history); ++p) {
        std::vector<int>& line = lines[size_t(p - 1)];
        line.reserve(size_t(n));
        for (int r = 1; r <= n; ++r)
            line.push_back(history.digit(r, p));
    }
    return lines;
}

DigitCounts digitCounts(const HistoryStore& history)
{
    DigitCounts counts{};
    for (int p = 1; p <= gamePositions(history); ++p)
        for (int r = 1; r <= history.drawCount(); ++r) {
            const int d = history.digit(r, p);
            if (d >= 0 && d <= 9)
                ++counts[size_t(p - 1)][size_t(d)];
        }
    return counts;
}

const QStringList& sampleStatisticCaptions()
{
    // The order must match the enum in sampleStatistics(), because a caption is paired with its
    // row by index alone.
    static const QStringList captions{
        QStringLiteral("理想均值"),   QStringLiteral("样本均值"),     QStringLiteral("样本方差"),
        QStringLiteral("样本标准差"), QStringLiteral("二阶中心矩"),   QStringLiteral("三阶中心矩"),
        QStringLiteral("理想方差"),   QStringLiteral("理想二阶中心矩"), QStringLiteral("理想三阶中心矩"),
    };
    return captions;
}

SampleStatistics sampleStatistics(const HistoryStore& history, int specialMax)
{
    enum { Ideal, Mean, Variance, Deviation, Moment2, Moment3, IdealVariance, IdealMoment2, IdealMoment3 };
    SampleStatistics s{};
    const int n = history.drawCount();
    const int positions = gamePositions(history);
    GameRules rules = history.rules();
    // The rules were copied, so the caller's highest special digit affects only this calculation
    // and not the history.
    rules.specialMax = specialMax;
    for (int p = 1; p <= positions; ++p) {
        const size_t i = size_t(p - 1);
        // Each term is divided before it is added, as the figures were always
        // computed, so that the last digits agree.
        for (int r = 1; r <= n; ++r)
            s[Mean][i] += double(history.digit(r, p)) / n;
        s[Ideal][i] = idealMean(p, rules);
        // A single draw has no spread and would divide by n - 1 = 0, so its variances and moments
        // stay 0. The mean must be complete before this second pass. Digits 2 and 4 give mean 3,
        // variance 2 and second moment 1; about an ideal mean of 4.5 the latter two are 6.5 and
        // 3.25.
        if (n > 1) {
            const double m = s[Mean][i];
            const double t = s[Ideal][i];
            for (int r = 1; r <= n; ++r) {
                const double x = history.digit(r, p);
                s[Variance][i] += (x - m) * (x - m) / (n - 1);
                s[IdealVariance][i] += (x - t) * (x - t) / (n - 1);
                s[Moment2][i] += (x - m) * (x - m) / n;
                s[IdealMoment2][i] += (x - t) * (x - t) / n;
                s[Moment3][i] += (x - m) * (x - m) * (x - m) / n;
                s[IdealMoment3][i] += (x - t) * (x - t) * (x - t) / n;
            }
        }
        s[Deviation][i] = std::sqrt(s[Variance][i]);
    }
    return s;
}

QString statisticText(double value)
{
    // An exponent, for the tiny remainders of a sum that should be 0, in capitals.
    return Numbers::format(value).toUpper();
}

DigitTable pairCounts(const HistoryStore& history, std::optional<int> holding)
{
    DigitTable t{};
    const int positions = gamePositions(history);
    for (int r = 1; r <= history.drawCount(); ++r) {
        const DrawDigits& d = history.draw(r);
        // The filter accepts or drops whole draws: once the digit is found at some position, all
        // pairs of the draw count, also those without it.
        if (holding) {
            bool holds = false;
            for (int p = 1; p <= positions && !holds; ++p)
                holds = d[size_t(p)] == *holding;
            if (!holds)
                continue;
        }
        for (int j = 1; j < positions; ++j)
            for (int k = j + 1; k <= positions; ++k) {
                // Ordering the two digits folds (3, 5) and (5, 3) into one cell. A draw 3, 5, 3
                // adds 2 to t[5][3] and 1 to t[3][3], its 3 * 2 / 2 = 3 pairs.
                const int a = std::max(d[size_t(j)], d[size_t(k)]);
                const int b = std::min(d[size_t(j)], d[size_t(k)]);
                ++t[size_t(a)][size_t(b)];
            }
    }
    return t;
}

TextGrid pairGrid(const DigitTable& pairs)
{
    TextGrid g(11, QStringList(11, QString()));
    g[0][0] = QStringLiteral("相关参数");
    for (int i = 1; i <= 10; ++i) {
        g[0][i] = QString::number(i - 1);
        g[size_t(i)][0] = QString::number(i - 1);
    }
    for (int r = 1; r <= 10; ++r)
        for (int c = 1; c <= r; ++c)
            g[size_t(r)][c] = QString::number(pairs[size_t(r - 1)][size_t(c - 1)]);
    return g;
}

DigitTable followCounts(const HistoryStore& history, int lag)
{
    DigitTable t{};
    const int positions = gamePositions(history);
    // Starting at lag + 2 makes the earliest source draw 1: with lag 1, draw 3 is the first and is
    // paired with draw 1.
    for (int later = lag + 2; later <= history.drawCount(); ++later) {
        const DrawDigits& s = history.draw(later - 1 - lag);
        const DrawDigits& u = history.draw(later);
        // Repeated digits count once per position: 1, 1 followed by 2, 3 adds 2 to both t[1][2]
        // and t[1][3].
        for (int j = 1; j <= positions; ++j)
            for (int k = 1; k <= positions; ++k)
                ++t[size_t(s[size_t(j)])][size_t(u[size_t(k)])];
    }
    return t;
}

TextGrid followGrid(const HistoryStore& history, const DigitTable& follow, int lag)
{
    // Row 0 is the header, 1..10 the table, 11 blank, 12 a heading, 13..19 the positions and 20
    // the sum; a shorter game leaves its last position rows blank.
    TextGrid g(21, QStringList(11, QString()));
    g[0][0] = QStringLiteral("前期\\下期");
    for (int i = 1; i <= 10; ++i) {
        g[0][i] = QString::number(i - 1);
        g[size_t(i)][0] = QString::number(i - 1);
        for (int c = 1; c <= 10; ++c)
            g[size_t(i)][c] = QString::number(follow[size_t(i - 1)][size_t(c - 1)]);
    }
    const QString back = QString::number(lag + 1);
    g[12][0] = QStringLiteral("上") + back + QStringLiteral("期跟随");
    std::array<int, 10> total{};
    // This is the draw that followCounts() would pair with draw drawCount + 1, so `follow` must
    // have been counted with the same lag. With 100 draws it is draw 100 for lag 0 and 99 for lag
    // 1.
    const int source = history.drawCount() - lag;
    if (source >= 1) {
        for (int p = 1; p <= gamePositions(history); ++p) {
            const int x = history.digit(source, p);
            QStringList& row = g[size_t(12 + p)];
            row[0] = QString::number(x);
            for (int c = 1; c <= 10; ++c) {
                row[c] = QString::number(follow[size_t(x)][size_t(c - 1)]);
                // A digit standing at two positions adds its row twice to the sum.
                total[size_t(c - 1)] += follow[size_t(x)][size_t(c - 1)];
            }
        }
    }
    g[20][0] = QStringLiteral("上") + back + QStringLiteral("期总跟随");
    for (int c = 1; c <= 10; ++c)
        g[20][c] = QString::number(total[size_t(c - 1)]);
    return g;
}

} // namespace Chart
