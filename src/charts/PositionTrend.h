#pragma once

#include <array>
#include <vector>

#include "EnlargedTrend.h"
#include "history/DrawStatistics.h"

// The digit trends of the enlarged trend window FrmBigb: the overview of the
// game's positions, the trend of one position with its weighted moving average
// and its two mean lines, and the animated trend of one position.
//
// `draws` holds the history by row, index 1..drawCount (index 0 unused), each
// row's digits at positions 1..7. A digit d is drawn at y = 9 - d.
namespace PositionTrend {

// The colour of each position's line, dots and labels in the overview (index 1..7).
QRgb positionColor(int position);

// The mean digit of each position (index 1..7) over every held draw: the sum of
// digit / drawCount over the draws, 0 with no draws.
std::array<double, 8> sampleMeans(const std::vector<DrawDigits>& draws);

// The labels of the overview: for every shown draw the digit of each position in
// that position's colour (array = position), beside its point: just above it, or
// with its top on the point when the next digit is higher; the newest draw's
// half a unit below when the one before was as high or higher, else with its top
// on the point; the newest draw's labels one unit inside the right edge when
// more than 40 draws are held.
// Only positions 1..positions are labelled.
std::vector<EnlargedTrend::ValueLabel> overviewLabels(const std::vector<DrawDigits>& draws, int positions = 7);
// The overview of positions 1..positions (the game's): for each segment their
// thin lines, then their dots at its right end, the last position on top; the
// labels above.
Chart::Drawing overview(const std::vector<DrawDigits>& draws, int positions = 7);

// The weighted moving average of one position's digits, indexed like `draws`.
std::vector<int> weightedAverageLine(const std::vector<DrawDigits>& draws, int position);

// The blue digit labels of the one-position chart (all in array 1).
std::vector<EnlargedTrend::ValueLabel> positionLabels(const std::vector<DrawDigits>& draws, int position);
// The one-position chart: the sample mean (red) and ideal mean (yellow) lines
// across the picture, the digit line in blue and its moving average in green
// with dots, and the digit labels. The ideal mean is 4.5 but for the special
// number, whose is half its highest digit.
Chart::Drawing positionChart(const std::vector<DrawDigits>& draws, int position, double sampleMean,
                             double idealMean = 4.5);
// The window's caption while the one-position chart shows: the position by its
// ordinal, or as the special number when it holds the game's special number.
QString positionCaption(int position, bool specialNumber);

// The animated trend of one position, under that position's overview labels in blue.
EnlargedTrend::TraceAnimation animation(const std::vector<DrawDigits>& draws, int position);

} // namespace PositionTrend
