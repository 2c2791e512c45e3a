#include "Suggestions.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/Numbers.h"

namespace Suggestions {

std::optional<std::pair<QString, QString>> rangeBounds(const std::vector<double>& values, bool meanSpread,
                                                       const QString& percentText)
{
    if (values.empty())
        return std::nullopt;
    const auto [minIt, maxIt] = std::minmax_element(values.begin(), values.end());
    const double lo = *minIt;
    const double hi = *maxIt;
    if (!meanSpread)
        return std::make_pair(Numbers::format(lo), Numbers::format(hi));

    double sum = 0;
    for (double v : values)
        sum += v;
    const double mean = sum / static_cast<double>(values.size());
    int percent = 0;
    if (Numbers::isNumber(percentText)) {
        if (const auto p = Numbers::roundToInt16(percentText.trimmed().toDouble()))
            percent = *p;
    }
    const double half = static_cast<double>(static_cast<float>((hi - lo) / 200.0 * percent));
    return std::make_pair(Numbers::format(mean - half), Numbers::format(mean + half));
}

QString hotValues(const std::vector<double>& values, int count)
{
    QString text = QStringLiteral(" ");
    if (values.empty() || count <= 0)
        return text;
    const auto [minIt, maxIt] = std::minmax_element(values.begin(), values.end());
    const long long lo = static_cast<long long>(std::ceil(*minIt));
    const long long hi = static_cast<long long>(std::floor(*maxIt));
    std::map<long long, int> counts;
    for (long long v = lo; v <= hi; ++v)
        counts[v] = 0;
    for (double v : values) {
        if (v == std::floor(v) && counts.count(static_cast<long long>(v)))
            ++counts[static_cast<long long>(v)];
    }
    std::vector<std::pair<long long, int>> ordered(counts.begin(), counts.end());
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    int taken = 0;
    for (const auto& [value, n] : ordered) {
        if (taken >= count)
            break;
        text += QString::number(value) + QLatin1Char(' ');
        ++taken;
    }
    return text;
}

int windowStart(int drawCount, int itemData)
{
    return itemData == 0 ? 0 : drawCount - itemData;
}

} // namespace Suggestions
