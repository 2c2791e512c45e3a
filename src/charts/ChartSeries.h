#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <QString>

class HistoryStore;

namespace Chart {

// The values of a `fig` column for the held draws, index 1..drawCount (index 0
// unused): a digit column "fig1".."fig7" or a statistics column, the name
// matched without regard to letter case. Nothing for any other name, so that no
// name from elsewhere reaches a query.
std::optional<std::vector<int>> columnSeries(const HistoryStore& history, const QString& column);

// The periods of the held draws, index 1..drawCount.
std::vector<int> periodSeries(const HistoryStore& history);

// How many draws hold each value from the smallest value to the largest, in
// ascending order of value, values that no draw holds included with 0.
// `values` is indexed 1..n as columnSeries() gives it.
std::vector<std::pair<int, int>> distribution(const std::vector<int>& values);

} // namespace Chart
