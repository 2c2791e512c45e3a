/*
 * Works out texts for condition boxes from past draws. A chooser's setting becomes a window start,
 * the history yields one statistic's values above that start, and these are condensed either to a
 * low and high bound or to a list of frequent values. The last function runs this chain for one
 * condition or for all of them and returns the texts without touching any box.
 */
#include "Suggestions.h"

#include <algorithm>
#include <cmath>

#include "history/HistoryStore.h"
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
    // Stays 0 when the text is no number or doesn't fit 16 bits; both bounds are then the mean.
    int percent = 0;
    if (Numbers::isNumber(percentText)) {
        if (const auto p = Numbers::roundToInt16(percentText.trimmed().toDouble()))
            percent = *p;
    }
    // Dividing by 200 combines the per cent with the halving of the span: a span of 20 at 50 per
    // cent gives 5, so a mean of 12 yields 7 to 17.
    const double half = static_cast<double>(static_cast<float>((hi - lo) / 200.0 * percent));
    return std::make_pair(Numbers::format(mean - half), Numbers::format(mean + half));
}

QString hotValues(const std::vector<double>& values, int count)
{
    QString text = QStringLiteral(" ");
    if (values.empty() || count <= 0)
        return text;
    const auto [minIt, maxIt] = std::minmax_element(values.begin(), values.end());
    // Rounding inwards keeps the list inside the span. Values from 2.5 to 2.7 give 3 and 2, hence
    // no whole value and a blank result.
    const long long lo = static_cast<long long>(std::ceil(*minIt));
    const long long hi = static_cast<long long>(std::floor(*maxIt));
    if (hi < lo)
        return text;
    // Every whole value of the span, counted; the statistics are small whole numbers.
    std::vector<std::pair<long long, int>> counts;
    counts.reserve(size_t(hi - lo + 1));
    for (long long v = lo; v <= hi; ++v)
        counts.emplace_back(v, 0);
    for (double v : values) {
        // A fractional value is passed over, not rounded. A whole one lies between `lo` and `hi`,
        // so the index is in range.
        if (v == std::floor(v))
            ++counts[size_t(static_cast<long long>(v) - lo)].second;
    }
    // The sort must be stable, as it alone keeps equal counts in ascending order: 3, 5, 5, 6 come
    // out as 5, 3, 6, 4.
    std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    const size_t taken = std::min(counts.size(), size_t(count));
    for (size_t i = 0; i < taken; ++i)
        text += QString::number(counts[i].first) + QLatin1Char(' ');
    return text;
}

int windowStart(int drawCount, int itemData)
{
    // 100 draws with the latest 30 chosen give 70, so rows 71 to 100 are in the window. Asking for
    // more draws than exist gives a negative start, which historyValues raises to 0.
    return itemData == 0 ? 0 : drawCount - itemData;
}

std::vector<double> historyValues(const HistoryStore& history, const QString& column, int windowStart)
{
    std::vector<double> out;
    const int count = history.drawCount();
    const int from = std::max(0, windowStart) + 1;
    if (from > count)
        return out;
    out.reserve(size_t(count - from + 1));
    // Exactly one character may follow "fig"; if it isn't a digit from 1 to 7 the result is empty,
    // and the name is not tried as a statistic.
    if (column.startsWith(QLatin1String("fig"), Qt::CaseInsensitive) && column.size() == 4) {
        const int pos = column.at(3).digitValue();
        if (pos < 1 || pos > 7)
            return out;
        // A draw stored while the game had fewer positions has no value here.
        for (int row = from; row <= count; ++row)
            if (history.hasDigit(row, pos))
                out.push_back(history.digit(row, pos));
        return out;
    }
    const int stat = Stat::columnOf(column);
    if (stat < 0)
        return out;
    for (int row = from; row <= count; ++row)
        out.push_back(history.stat(row, Stat::Column(stat)));
    return out;
}

std::vector<BoxFill> forChoice(const HistoryStore* history, const WindowChoice& choice,
                               const std::function<QString(ConditionId)>& countText)
{
    std::vector<BoxFill> fills;
    if (choice.chooser < 0 || choice.chooser >= ConditionRegistry::kChooserCount)
        return fills;
    const int start = windowStart(history ? history->drawCount() : 0, choice.latestDraws);
    const auto served = ConditionRegistry::forChooser(choice.chooser);
    // A chooser tied to one condition fills just that one; a chooser without its own goes through
    // them all.
    const QList<ConditionId> ids = served ? QList<ConditionId>{*served} : ConditionRegistry::suggestionOrder();
    fills.reserve(size_t(ids.size()));
    for (ConditionId id : ids) {
        const QString& column = ConditionRegistry::descriptor(id).historyColumn;
        const std::vector<double> values = history ? historyValues(*history, column, start) : std::vector<double>{};
        BoxFill fill;
        fill.id = id;
        if (choice.hotValuesMode) {
            const auto count = Numbers::roundToInt16(Numbers::leadingNumber(countText ? countText(id) : QString()));
            // Only a count that doesn't fit skips the condition. A count of 0 still produces a
            // fill, whose list is a single blank.
            if (!count)
                continue;
            fill.list = hotValues(values, *count);
        } else {
            const auto bounds = rangeBounds(values, choice.meanSpread, choice.percentText);
            if (!bounds)
                continue;
            fill.low = bounds->first;
            fill.high = bounds->second;
        }
        fills.push_back(std::move(fill));
    }
    return fills;
}

} // namespace Suggestions
