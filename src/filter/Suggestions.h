#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QString>

#include "filter/conditions/ConditionRegistry.h"

class HistoryStore;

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

// The values of one `fig` statistic ("Sumnum", "fig3", ...) of the held draws
// whose row number is above `windowStart`, oldest first; none for a name that is
// no statistic. A draw without a digit at a position gives no value for it.
std::vector<double> historyValues(const HistoryStore& history, const QString& column, int windowStart);

// A choice in a history-window chooser and the switches it is read with.
struct WindowChoice {
    int chooser = 0;            // Combo1(k), 0..32; k = 20 serves every condition
    int latestDraws = 0;        // the chosen item's data: 0 for every draw, else the N latest
    bool hotValuesMode = false; // "最值查询": value lists; otherwise ranges
    bool meanSpread = false;    // "均差幅": ranges around the mean
    QString percentText;        // Combo2, the width of those ranges
};

// What a choice writes into one condition's boxes; a box without a text keeps its own.
struct BoxFill {
    ConditionId id{};
    std::optional<QString> low, high, list;
};

// The box texts a choice makes, in the order they are filled: the chooser's own
// condition, or every condition in the suggestion order. List mode fills the value
// list with as many values as the condition's count box (`countText`) asks for,
// and skips a condition whose count does not fit 16 bits; range mode fills low and
// high, and skips a condition whose window holds no draw. Without a history every
// range is skipped and every list is emptied.
std::vector<BoxFill> forChoice(const HistoryStore* history, const WindowChoice& choice,
                               const std::function<QString(ConditionId)>& countText);

} // namespace Suggestions
