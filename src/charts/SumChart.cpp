#include "SumChart.h"

#include <algorithm>

#include "platform/Numbers.h"

namespace SumChart {

namespace {

struct Span {
    int first; // the draw at x = 0
    int count; // draws shown
};

Span span(const std::vector<int>& sums)
{
    const int n = sums.empty() ? 0 : int(sums.size()) - 1;
    if (n > 40)
        return {n - 40, 41};
    return {1, n};
}


} // namespace

std::vector<int> weightedAverageLine(const std::vector<int>& v)
{
    std::vector<int> out(v.size(), 0);
    for (size_t j = 1; j < v.size(); ++j) {
        long long sum = 0;
        long long divisor = 0;
        if (j <= 10) {
            for (size_t i = 1; i <= j; ++i)
                sum += (long long)i * v[i];
            divisor = (long long)j * (j + 1) / 2;
        } else {
            for (size_t w = 1; w <= 10; ++w)
                sum += (long long)w * v[j - 10 + w];
            divisor = 55;
        }
        out[j] = int(Numbers::roundHalfEven(double(sum) / double(divisor)));
    }
    return out;
}

std::vector<Label> labels(const std::vector<int>& sums, double height)
{
    const int n = sums.empty() ? 0 : int(sums.size()) - 1;
    const Span s = span(sums);
    const auto y = [height](int value) { return height - value; };
    // Above or below a dot by the same share of the picture on any scale.
    const double unit = height / kPlotHeight;
    const double below = 0.2 * unit;
    const double above = -1.2 * unit;
    std::vector<Label> out;
    for (int x = 0; x < s.count; ++x) {
        const int d = s.first + x;
        const int index = n > 40 ? x : d;
        const bool nextHigher = d < n && sums[size_t(d + 1)] > sums[size_t(d)];
        out.push_back({index, QString::number(sums[size_t(d)]), double(x),
                       y(sums[size_t(d)]) + (nextHigher ? below : above)});
    }
    // The label of the newest draw stands one unit to the left, to stay inside
    // the picture, above its dot when the sum rose to it and below otherwise.
    if (n >= 40) {
        Label& last = out.back();
        last.left = 39;
        last.top = y(sums[size_t(n)]) + (sums[size_t(n - 1)] < sums[size_t(n)] ? above : below);
    }
    // A label above a sum at the top of the scale would leave the picture: it
    // stands below its dot instead.
    for (Label& l : out)
        if (l.top < 0)
            l.top -= above - below;
    return out;
}

Chart::Drawing stillChart(const std::vector<int>& sums, double height)
{
    Chart::Drawing d(kScaleWidth, height);
    const auto y = [height](int value) { return height - value; };
    const Span s = span(sums);
    const std::vector<int> k = weightedAverageLine(sums);
    Chart::dataWithAverageLine(
        d, std::max(0, s.count - 1), [&](int x) { return y(sums[size_t(s.first + x)]); },
        [&](int x) { return y(k[size_t(s.first + x)]); }, 4);
    for (const Label& l : labels(sums, height))
        d.label(l.left, l.top, l.caption, Chart::kDarkBlue, l.index == 0 ? kFirstLabelPoints : kLabelPoints);
    d.setLineWidth(1);
    return d;
}

Animation::Animation(const std::vector<int>& sums, double height)
    : m_sums(sums)
    , m_height(height)
    , m_labels(labels(sums, height))
{
    const Span s = span(sums);
    m_first = s.first;
    m_count = s.count;
}

int Animation::segments() const
{
    return std::max(0, m_count - 1);
}

int Animation::frameCount() const
{
    if (m_count == 0)
        return 0;
    // The line with its dots; the strokes; the labels back; the flashes.
    return 1 + segments() * kStepsPerSegment + 1 + 2 * kFlashCycles;
}

void Animation::sumLine(Chart::Drawing& d, bool dots) const
{
    for (int x = 0; x + 1 < m_count; ++x) {
        const size_t a = size_t(m_first + x);
        d.line(x, y(m_sums[a]), x + 1, y(m_sums[a + 1]), Chart::kBlue);
    }
    if (!dots)
        return;
    const int width = d.lineWidth();
    d.setLineWidth(4);
    for (int x = 0; x + 1 < m_count; ++x)
        d.dot(x + 1, y(m_sums[size_t(m_first + x + 1)]), Chart::kBlue);
    d.setLineWidth(width);
}

void Animation::apply(int frame, Chart::Drawing& d) const
{
    const int strokes = segments() * kStepsPerSegment;
    const auto addLabels = [&] {
        for (const Label& l : m_labels)
            d.label(l.left, l.top, l.caption, Chart::kDarkBlue, l.index == 0 ? kFirstLabelPoints : kLabelPoints);
    };
    if (frame == 0) {
        // The labels are hidden while the line is traced.
        d.clear();
        d.setScale(kScaleWidth, m_height);
        d.setLineWidth(1);
        sumLine(d, true);
        return;
    }
    if (frame <= strokes) {
        const int x = (frame - 1) / kStepsPerSegment;
        const int k = (frame - 1) % kStepsPerSegment;
        const size_t a = size_t(m_first + x);
        const double ya = y(m_sums[a]);
        const double rise = m_sums[a + 1] - m_sums[a];
        d.setLineWidth(2);
        d.line(x + double(k) / kStepsPerSegment, ya - rise * k / kStepsPerSegment, x, ya, Chart::kBlue);
        return;
    }
    if (frame == strokes + 1) {
        addLabels();
        return;
    }
    // Flashes: odd ones thin, even ones thick; the labels stay.
    const bool thick = (frame - strokes - 1) % 2 == 0;
    d.clear();
    d.setLineWidth(thick ? 2 : 1);
    sumLine(d, false);
    addLabels();
}

int Animation::holdMs(int frame) const
{
    const int strokes = segments() * kStepsPerSegment;
    return frame >= 1 && frame <= strokes ? 1 : 60;
}

Chart::Drawing Animation::endState() const
{
    Chart::Drawing d(kScaleWidth, m_height);
    for (int i = 0; i < frameCount(); ++i)
        apply(i, d);
    return d;
}

} // namespace SumChart
