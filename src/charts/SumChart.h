#pragma once

#include <vector>

#include "Drawing.h"

// The enlarged digit-sum chart: the sums of the newest 41 draws (every draw when
// 40 or fewer are held) as a blue line with a dot and a value label per draw,
// with their weighted moving average as a green line with dots; and the
// animation that traces the sum line.
namespace SumChart {

constexpr double kScaleWidth = 41;
// The design's scale height; a game's scale is 9 × its positions (the largest sum).
constexpr double kPlotHeight = 70;
constexpr double kLabelPoints = 7;
constexpr double kFirstLabelPoints = 6.5;

// The weighted moving average of a per-draw series v (index 1..n): for draw j
// after the tenth (10 v(j) + 9 v(j-1) + ... + 1 v(j-9)) / 55, for draw j up to
// the tenth (1 v(1) + ... + j v(j)) / (j(j+1)/2), rounded half to even.
// The result is indexed like v.
std::vector<int> weightedAverageLine(const std::vector<int>& v);

// A value label: Label14(index) with its caption at its place in the picture.
struct Label {
    int index;
    QString caption;
    double left;
    double top;
    bool operator==(const Label&) const = default;
};

// The labels shown, by index, for the sums (index 1..n), on a scale of
// `height`: a label's distance from its dot keeps its size in the picture.
std::vector<Label> labels(const std::vector<int>& sums, double height = kPlotHeight);

// The chart as drawn when the window is shown: lines and dots, then the labels.
Chart::Drawing stillChart(const std::vector<int>& sums, double height = kPlotHeight);

// The frames of the animation. Each frame changes the picture and is then shown
// for `holdMs`: the trace frames add one growing stroke each; the flash frames
// redraw the whole line thin or thick.
class Animation {
public:
    explicit Animation(const std::vector<int>& sums, double height = kPlotHeight);

    int frameCount() const;
    // Changes `drawing` from the state after frame i - 1 to the state after frame i.
    void apply(int frame, Chart::Drawing& drawing) const;
    int holdMs(int frame) const;
    // The picture after the last frame.
    Chart::Drawing endState() const;

    static constexpr int kStepsPerSegment = 50;
    static constexpr int kFlashCycles = 9;

private:
    int segments() const;
    void sumLine(Chart::Drawing& d, bool dots) const;

    double y(int value) const { return m_height - value; }

    std::vector<int> m_sums;
    double m_height = kPlotHeight;
    std::vector<Label> m_labels;
    int m_first = 1; // the draw at x = 0
    int m_count = 0; // draws shown
};

} // namespace SumChart
