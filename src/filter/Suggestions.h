#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <QString>

// Suggested values for the condition boxes, from one statistic over a window of
// recent draws. `values` holds the statistic of every draw in the window.
namespace Suggestions {

// The smallest and largest value as whole numbers, or, with `meanSpread`, a band
// around the mean whose half-width is `percentText` per cent of half the span
// (computed in single precision, as the boxes always showed it). Empty when the
// window holds no draw: the boxes then keep their texts.
std::optional<std::pair<QString, QString>> rangeBounds(const std::vector<double>& values, bool meanSpread,
                                                       const QString& percentText);

// The `count` most frequent whole values between the smallest and the largest,
// most frequent first, equal counts in ascending value, values that never fell
// filling up the list when fewer occurred: " 12 10 15 ". A single blank when
// `count` is 0 or less or the window is empty.
QString hotValues(const std::vector<double>& values, int count);

// The index bound of a history window: draws with a row number above it are in
// the window. `itemData` is the chooser's data (0 for all draws, else N latest).
int windowStart(int drawCount, int itemData);

} // namespace Suggestions
