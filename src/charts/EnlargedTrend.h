#pragma once

#include <algorithm>
#include <vector>

#include <QString>

#include "Drawing.h"

// What the two enlarged trend windows (the digit trends of FrmBigb and the
// deviation trends of FrmBigg) share: a picture 41 units across and 9 down, the
// newest 41 draws shown one unit apart (every draw when 40 or fewer are held),
// small value labels beside the points, and the animation that traces a trend
// line and flashes it.
namespace EnlargedTrend {

constexpr double kScaleWidth = 41;
constexpr double kScaleHeight = 9;
constexpr double kLabelPoints = 6;
// The room a value label's text takes downward from its top, in the picture's
// units (a 6-point line in a picture about 490 pixels high, with a margin).
constexpr double kLabelRoom = 0.3;

// A label's top moved, where needed, so that the whole label stands inside the
// picture: the labels of the highest and lowest values would otherwise be cut off.
inline double labelTopInside(double top)
{
    return std::clamp(top, 0.0, kScaleHeight - kLabelRoom);
}

inline constexpr QRgb kYellow = 0xffffff00u;
inline constexpr QRgb kCyan = 0xff00ffffu;
inline constexpr QRgb kMagenta = 0xffff00ffu;

// The draws shown: rows first .. first + count - 1 at x = 0 .. count - 1.
struct ShownDraws {
    int first = 1;
    int count = 0;
    int row(int k) const { return first + k; }
    int segments() const { return count > 1 ? count - 1 : 0; }
};
ShownDraws shownDraws(int drawCount);
// The index of the label that belongs to shown draw k: its place when more
// than 40 draws are held, else its draw's row.
int labelIndex(int drawCount, int k);

// One shown value label: label `index` of the label array `array` (a position,
// or 0 where the window has a single array), with its caption and the place of
// its top-left corner in the picture's units.
struct ValueLabel {
    int array = 0;
    int index = 0;
    QString caption;
    double left = 0;
    double top = 0;
    QRgb color = Chart::kDarkBlue;
    double points = kLabelPoints;
    bool operator==(const ValueLabel&) const = default;
};
void drawLabels(Chart::Drawing& drawing, const std::vector<ValueLabel>& labels);

// Passes a coordinate through single precision, as the picture's drawing calls take them.
inline double single(double v)
{
    return double(float(v));
}

// The animated trend: the thin line with its dots, a thicker line growing along
// each segment in 50 steps, the value labels, and nine flashes between thin
// and thick. The picture ends with the thick line and the labels, no dots.
//
// Each frame changes the drawing from the state after the frame before; the
// window shows it and holds it for holdMs(frame). Frame 0 lays down the thin
// line; frames 1 .. segments * 50 grow the thick line, one step each; the next
// frame brings the labels; the last 18 are the flashes, thin first.
class TraceAnimation {
public:
    // The points' heights in order of x (x = 0, 1, ...), and the labels shown
    // after the growth.
    TraceAnimation(std::vector<double> heights, std::vector<ValueLabel> labels, QRgb color = Chart::kBlue);

    int frameCount() const;
    void apply(int frame, Chart::Drawing& drawing) const;
    int holdMs(int frame) const;
    // The picture after the last frame.
    Chart::Drawing endState() const;

    int segments() const;
    // Where the growing line of a segment ends at step j (1..50).
    double stepX(int segment, int step) const;
    double stepY(int segment, int step) const;

    static constexpr int kStepsPerSegment = 50;
    static constexpr int kFlashCycles = 9;
    static constexpr int kDotWidth = 4;
    static constexpr int kThickWidth = 2;

private:
    void trendLine(Chart::Drawing& drawing) const;

    std::vector<double> m_heights;
    std::vector<ValueLabel> m_labels;
    QRgb m_color;
};

} // namespace EnlargedTrend
