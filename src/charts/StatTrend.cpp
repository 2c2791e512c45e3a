#include "StatTrend.h"

#include <algorithm>

#include "GameScale.h"

namespace StatTrend {

Scale scaleFor(int columnMax)
{
    struct Row {
        int upTo;
        Scale scale;
    };
    static const Row rows[] = {
        {5, {5, 5, 1592, 1, 2}},       {10, {10, 10, 796, 1, 2}},    {20, {20, 20, 398, 1, 2}},
        {30, {30, 30, 265, 1, 2}},     {40, {40, 20, 398, 2, 2}},    {60, {60, 30, 265, 2, 2}},
        {80, {80, 20, 398, 4, 4}},     {100, {100, 20, 398, 5, 4}},  {120, {120, 30, 265, 4, 4}},
        {160, {160, 16, 497.5, 10, 10}},
    };
    for (const Row& r : rows)
        if (columnMax <= r.upTo)
            return r.scale;
    return {200, 20, 398, 10, 10};
}

namespace {

// The twips between the value labels of 0 and of the top of the scale.
constexpr double kLabelSpan = 7960;

} // namespace

double labelHeightFraction(double topTwips)
{
    return (kValueLabelZeroTop - topTwips) / kLabelSpan;
}

Chart build(const std::vector<int>& values, const std::vector<int>& periods, std::optional<int> gameTop)
{
    using ::Chart::kBlue;
    using ::Chart::kGreen;
    using ::Chart::kWhite;
    Chart c;
    const int n = values.empty() ? 0 : int(values.size()) - 1;
    // The first draw on the line sits at x = 0 when 240 or more are held; the
    // maximum covers the draws after it. With no draw the lowest scale is shown.
    const int offset = std::max(0, n - kSpan);
    c.columnMax = 0;
    if (n > 0)
        c.columnMax = *std::max_element(values.begin() + offset + 1, values.end());
    const bool gameScale = gameTop && *gameTop > 0;
    if (gameScale) {
        // The game's scale: labels at round values, counted from 0.
        const int top = *gameTop;
        const QList<int> labelled = ::Chart::scaleLabelValues(top);
        const int step = labelled.size() > 2 ? labelled[labelled.size() - 2] : top;
        // Labels ten apart stand on the green lines; closer ones on every other unit.
        c.scale = {top, int(labelled.size()) - 1, kLabelSpan / top * step, step, step >= 10 ? 10 : 2};
        for (auto it = labelled.rbegin(); it != labelled.rend(); ++it)
            if (*it > 0)
                c.valueLabels.push_back({QString::number(*it), kValueLabelZeroTop - kLabelSpan / top * *it});
    } else {
        c.scale = scaleFor(c.columnMax);
        for (int k = 1; k <= c.scale.labelCount; ++k)
            c.valueLabels.push_back(
                {QString::number(k * c.scale.labelStep), kValueLabelZeroTop - k * c.scale.labelSpacing});
    }
    const int h = c.scale.height;

    ::Chart::Drawing& d = c.drawing;
    d.setScale(kScaleWidth, h);
    d.setLineWidth(1);

    const int g = c.scale.gridStep;
    if (gameScale) {
        // Counted from 0 at the bottom edge, whatever the height.
        for (int v = 0; v <= h; v += g)
            d.line(0, h - v, kSpan, h - v, kGreen);
        for (int v = g / 2; v <= h; v += g)
            d.line(0, h - v, kSpan, h - v, kWhite);
    } else {
        // Grid: the lines are placed from the top edge; every height but 5 is a
        // multiple of the step, so they mark the same values counted from the bottom.
        for (int y = 0; y <= h; y += g)
            d.line(0, y, kSpan, y, kGreen);
        for (int y = g / 2; y <= h; y += g)
            d.line(0, y, kSpan, y, kWhite);
    }
    for (int x = 5; x <= 235; x += 10)
        d.line(x, 0, x, h, kWhite);
    for (int x = 10; x <= 240; x += 10)
        d.line(x, 0, x, h, kGreen);

    for (int k = 0; k <= 12; ++k) {
        const int idx = offset + 20 * k;
        if (idx >= 1 && idx <= n)
            c.periodLabels[size_t(k)] = QString::number(periods[size_t(idx)]);
    }
    int previous = offset >= 1 ? values[size_t(offset)] : 0;
    for (int idx = offset + 1; idx <= n; ++idx) {
        const int x = idx - offset;
        const int current = values[size_t(idx)];
        d.setLineWidth(1);
        d.line(x - 1, h - previous, x, h - current, kBlue);
        d.setLineWidth(3);
        d.dot(x, h - current, kBlue);
        previous = current;
    }
    return c;
}

} // namespace StatTrend
