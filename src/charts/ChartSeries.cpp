/*
 * Reads one integer per held draw out of the history store and counts how often each value occurs.
 * The vectors from columnSeries() and periodSeries() have the layout distribution() expects, with
 * slot 0 unused.
 */
#include "ChartSeries.h"

#include <algorithm>
#include <cmath>

#include "history/HistoryStore.h"

namespace Chart {

std::optional<std::vector<int>> columnSeries(const HistoryStore& history, const QString& column)
{
    const int n = history.drawCount();
    std::vector<int> out(size_t(n) + 1, 0);
    const QString lower = column.toLower();
    // "Fig3" gives digit position 3; "fig8" and "fig10" fail this test and are looked up as
    // statistics columns.
    if (lower.size() == 4 && lower.startsWith(QLatin1String("fig")) && lower[3] >= QLatin1Char('1')
        && lower[3] <= QLatin1Char('7')) {
        const int p = lower[3].digitValue();
        for (int r = 1; r <= n; ++r)
            out[size_t(r)] = history.digit(r, p);
        return out;
    }
    const int c = Stat::columnOf(column);
    if (c < 0)
        return std::nullopt;
    // Statistics are rounded to the nearest integer, halves away from zero: 4.5 becomes 5.
    for (int r = 1; r <= n; ++r)
        out[size_t(r)] = int(std::lround(history.stat(r, Stat::Column(c))));
    return out;
}

std::vector<int> periodSeries(const HistoryStore& history)
{
    const int n = history.drawCount();
    std::vector<int> out(size_t(n) + 1, 0);
    for (int r = 1; r <= n; ++r)
        out[size_t(r)] = history.period(r);
    return out;
}

std::vector<std::pair<int, int>> distribution(const std::vector<int>& values)
{
    if (values.size() < 2)
        return {};
    const auto [lo, hi] = std::minmax_element(values.begin() + 1, values.end());
    const int m = *lo;
    std::vector<std::pair<int, int>> out;
    for (int v = m; v <= *hi; ++v)
        out.emplace_back(v, 0);
    // Values 3, 5, 3 give (3,2), (4,0), (5,1).
    for (size_t r = 1; r < values.size(); ++r)
        ++out[size_t(values[r] - m)].second;
    return out;
}

} // namespace Chart
