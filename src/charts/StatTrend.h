#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QString>

#include "Drawing.h"

// The trend of one statistic over the newest 240 draws, as the statistic trend
// window shows it: a picture 241 units wide whose height is chosen from the
// largest value, a two-colour grid, the line with a dot per draw, value labels
// right of the picture and period labels under it every 20 draws.
namespace StatTrend {

constexpr int kSpan = 240;
constexpr double kScaleWidth = 241;

// One row of the scale table: the picture's height for a largest value, the
// value labels (how many, their spacing in twips, the value step between them)
// and the distance between the grid lines of one colour.
struct Scale {
    int height;
    int labelCount;
    double labelSpacing;
    int labelStep;
    int gridStep;
};
// The first row whose bound holds for `columnMax`.
Scale scaleFor(int columnMax);

struct ValueLabel {
    QString caption;
    double topTwips; // on the window
    bool operator==(const ValueLabel&) const = default;
};

struct Chart {
    int columnMax = 0;
    Scale scale{};
    ::Chart::Drawing drawing;
    // Label7(1)..Label7(n); Label7(0) always reads "0".
    std::vector<ValueLabel> valueLabels;
    // Label8(0)..Label8(12): the period under x = 20k, or blank.
    std::array<QString, 13> periodLabels;
};

// `values` and `periods` are indexed 1..n by draw (index 0 unused). With a
// `gameTop`, the largest value the statistic can take in the game, the scale
// runs from 0 to it, labelled at the values scaleLabelValues() gives and with
// its grid counted from 0; without one it is the table's row for the largest
// value charted.
Chart build(const std::vector<int>& values, const std::vector<int>& periods,
            std::optional<int> gameTop = std::nullopt);

// The fraction of the scale's height at which a value label stands, 0 at the
// bottom and 1 at the top.
double labelHeightFraction(double topTwips);

// Design of the window, in twips.
constexpr double kValueLabelLeft = 11640;
constexpr double kValueLabelZeroTop = 7920;
constexpr double kPeriodLabelTop = 8040;
inline double periodLabelLeft(int k)
{
    return k == 0 ? 0 : 720 + 960 * (k - 1);
}

} // namespace StatTrend
