#pragma once

#include <array>
#include <vector>

#include "EnlargedTrend.h"

// The deviation trends of the enlarged window FrmBigg: how far each draw's digit
// at one position lay from the position's ideal mean, with the K line, a 10-draw
// linearly weighted moving average rounded to whole numbers.
//
// `deviations` holds one position's deviations by row, index 1..drawCount
// (index 0 unused). A value v is drawn at y = 4.5 - v.
namespace DeviationTrend {

// The K line of each position, kept by the window between clicks.
//
// The weighted sum of a draw is rounded to a whole number after every term it
// adds, so the order of the terms counts: up to the tenth draw the draws 1..j
// are added oldest first with weights 1..j; from the eleventh on draw j and the
// nine before it are added newest first with weights 10 down to 1. The K value
// is the sum divided by the weight total, rounded half to even.
class KLine {
public:
    // At each showing of the window: the weight total becomes 55 with more than
    // ten draws held, else the number of draws (0 with none, which computes nothing).
    void seed(int drawCount);
    // Computes the sums and K values of a position (1..7) for every held draw.
    void compute(const std::vector<double>& deviations, int position);

    int weightTotal() const { return m_weight; }
    // The K value and weighted sum of a row at a position; 0 where none was computed.
    int value(int row, int position) const;
    int sum(int row, int position) const;
    // The K values of a position indexed like its deviations.
    const std::vector<int>& values(int position) const { return m_values[size_t(position)]; }

private:
    int m_weight = 0;
    std::array<std::vector<int>, 8> m_sums;
    std::array<std::vector<int>, 8> m_values;
};

// The value labels, array Label14: the deviation as its shortest text beside
// its point, below it when the next value is higher and above it otherwise; the
// newest one above when it rose to its value and below otherwise, one unit
// inside the right edge once 40 draws are held.
std::vector<EnlargedTrend::ValueLabel> labels(const std::vector<double>& deviations);
// The chart: per segment the blue deviation line, the green K line, then their
// dots at its right end; the labels above.
Chart::Drawing chart(const std::vector<double>& deviations, const std::vector<int>& kLine);
// The animated deviation trend, without the K line.
EnlargedTrend::TraceAnimation animation(const std::vector<double>& deviations);

constexpr double kFirstLabelPoints = 5.25;
// Where a deviation of 0 is drawn: the picture spans deviations from +4.5 at
// its top to -4.5 at its bottom.
constexpr double kZeroHeight = 4.5;

} // namespace DeviationTrend
