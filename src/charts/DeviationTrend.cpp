/*
 * Turns one position's deviations into a picture, its value labels or a tracing animation, and
 * computes the average line drawn beside them. Rows count from 1 and shown points from 0;
 * ShownDraws::row() links the two. The K values given to chart() must cover the same rows as the
 * deviations, so KLine::seed() and then compute() have to run first.
 */
#include "DeviationTrend.h"

#include <algorithm>

#include "platform/Numbers.h"

using EnlargedTrend::ShownDraws;
using EnlargedTrend::ValueLabel;

namespace DeviationTrend {

namespace {

int drawCountOf(const std::vector<double>& v)
{
    return v.empty() ? 0 : int(v.size()) - 1;
}

double height(double value)
{
    return kZeroHeight - value;
}

// Deviations stay within a few units, so the sums cannot leave the 16 bits the
// K line is kept in.
int rounded(double v)
{
    return int(Numbers::roundHalfEven(v));
}

} // namespace

void KLine::seed(int drawCount)
{
    m_weight = drawCount > 10 ? 55 : std::max(drawCount, 0);
}

void KLine::compute(const std::vector<double>& dev, int p)
{
    const int n = drawCountOf(dev);
    std::vector<int>& sums = m_sums[size_t(p)];
    std::vector<int>& values = m_values[size_t(p)];
    sums.assign(size_t(n) + 1, 0);
    values.resize(size_t(n) + 1, 0);
    for (int j = 1; j <= n; ++j) {
        // A weight of 0, as seed(0) leaves it, skips every row; any other start value only opens
        // this gate, since each row sets its own weight below.
        if (m_weight == 0)
            continue;
        int& s = sums[size_t(j)];
        if (j <= 10) {
            // Deviations 0.5 and 1.5 give a sum of 0, then 3, so K is 3 / 3 = 1; adding the newest
            // first would make the sum 4.
            for (int i = 1; i <= j; ++i)
                s = rounded(dev[size_t(i)] * i + s);
            m_weight = j * (j + 1) / 2;
        } else {
            for (int i = 0; i <= 9; ++i)
                s = rounded(dev[size_t(j - i)] * (10 - i) + s);
            m_weight = 55;
        }
        values[size_t(j)] = rounded(double(s) / m_weight);
    }
}

int KLine::value(int row, int position) const
{
    const std::vector<int>& v = m_values[size_t(position)];
    return row >= 0 && size_t(row) < v.size() ? v[size_t(row)] : 0;
}

int KLine::sum(int row, int position) const
{
    const std::vector<int>& v = m_sums[size_t(position)];
    return row >= 0 && size_t(row) < v.size() ? v[size_t(row)] : 0;
}

std::vector<ValueLabel> labels(const std::vector<double>& dev)
{
    const int n = drawCountOf(dev);
    const ShownDraws shown = EnlargedTrend::shownDraws(n);
    std::vector<ValueLabel> out;
    for (int k = 0; k < shown.count; ++k) {
        const int r = shown.row(k);
        const double v = dev[size_t(r)];
        const double y = height(v);
        double top = y - 0.5; // a single draw has no neighbour to decide: above its point
        // Equal neighbours fall to the second choice: above the point for an older draw, below it
        // for the newest.
        if (r < n)
            top = dev[size_t(r) + 1] > v ? y + 0.5 : y - 0.5;
        else if (n >= 2)
            top = v > dev[size_t(n) - 1] ? y - 0.5 : y + 0.5;
        // Beyond 40 draws the indices run 0..40 and label 40 moves from x = 40 to 39. With exactly
        // 40 held, label 40 is k = 39 and stays put. Index 0, with its smaller font, occurs only
        // beyond 40 draws.
        const int index = EnlargedTrend::labelIndex(n, k);
        out.push_back({0, index, Numbers::format(v), index == 40 ? 39.0 : double(k),
                       EnlargedTrend::labelTopInside(top), Chart::kDarkBlue,
                       index == 0 ? kFirstLabelPoints : EnlargedTrend::kLabelPoints});
    }
    return out;
}

Chart::Drawing chart(const std::vector<double>& dev, const std::vector<int>& kLine)
{
    Chart::Drawing d(EnlargedTrend::kScaleWidth, EnlargedTrend::kScaleHeight);
    const ShownDraws shown = EnlargedTrend::shownDraws(drawCountOf(dev));
    Chart::dataWithAverageLine(
        d, shown.segments(), [&](int x) { return height(dev[size_t(shown.row(x))]); },
        [&](int x) { return height(kLine[size_t(shown.row(x))]); }, 4);
    EnlargedTrend::drawLabels(d, labels(dev));
    return d;
}

EnlargedTrend::TraceAnimation animation(const std::vector<double>& dev)
{
    const ShownDraws shown = EnlargedTrend::shownDraws(drawCountOf(dev));
    std::vector<double> heights;
    for (int k = 0; k < shown.count; ++k)
        heights.push_back(height(dev[size_t(shown.row(k))]));
    return EnlargedTrend::TraceAnimation(std::move(heights), labels(dev));
}

} // namespace DeviationTrend
