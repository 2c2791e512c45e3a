#pragma once

#include <optional>

#include <QString>
#include <QStringList>

#include "history/DrawStatistics.h"

// How far the scales of the charts reach in a game of a given size. Every chart
// of a statistic takes the top of its scale from here, so that a game of three
// positions is not drawn on the scale of seven and its data squashed into the
// bottom of the panel.
namespace Chart {

// The largest value a statistic can take in a game of `positions` positions
// (1..7): a count of positions runs to `positions`, a count of neighbouring
// pairs to `positions` - 1, a digit sum to 9 × `positions`, and so on. Nothing
// for a statistic the number of positions does not bound (omission counts,
// deviations, flags).
std::optional<int> largestValue(Stat::Column column, int positions);
// The same for a `fig` column by name ("Sumnum", "fig3", ...): a digit column
// runs to 9. Nothing for an unknown name or an unbounded statistic.
std::optional<int> largestValue(const QString& column, int positions);

// The values a scale from 0 to `top` is labelled with, top first: the top, the
// multiples of a round step below it that keep clear of it, and 0. A scale
// under 10 carries its top and 0 only.
QList<int> scaleLabelValues(int top);

// The ideal mean of a position's digit: half the highest special digit for the
// game's special number (specialNumberPosition), else 4.5.
double idealMean(int position, const GameRules& rules);

} // namespace Chart
