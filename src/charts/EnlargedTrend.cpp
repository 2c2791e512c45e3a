/*
 * Chooses which draws an enlarged trend shows and plays its animation as numbered frames that edit
 * one drawing. The frames build on each other, so they must be applied in order from 0, which sets
 * the scale. The growth frames only add steps; each flash clears the drawing and lays down line
 * and labels anew.
 */
#include "EnlargedTrend.h"

#include <utility>

namespace EnlargedTrend {

ShownDraws shownDraws(int drawCount)
{
    // With 100 draws held this gives rows 60..100, 41 points and so 40 segments.
    if (drawCount > 40)
        return {drawCount - 40, 41};
    return {1, drawCount > 0 ? drawCount : 0};
}

int labelIndex(int drawCount, int k)
{
    return drawCount > 40 ? k : k + 1;
}

void drawLabels(Chart::Drawing& drawing, const std::vector<ValueLabel>& labels)
{
    for (const ValueLabel& l : labels)
        drawing.label(l.left, l.top, l.caption, l.color, l.points);
}

TraceAnimation::TraceAnimation(std::vector<double> heights, std::vector<ValueLabel> labels, QRgb color)
    : m_heights(std::move(heights))
    , m_labels(std::move(labels))
    , m_color(color)
{
}

int TraceAnimation::segments() const
{
    return m_heights.size() > 1 ? int(m_heights.size()) - 1 : 0;
}

int TraceAnimation::frameCount() const
{
    // Three points make 2 segments and 1 + 100 + 1 + 18 = 120 frames, numbered 0..119. Without a
    // segment 20 frames remain.
    return 1 + segments() * kStepsPerSegment + 1 + 2 * kFlashCycles;
}

double TraceAnimation::stepX(int segment, int step) const
{
    return single(segment + double(step) / kStepsPerSegment);
}

double TraceAnimation::stepY(int segment, int step) const
{
    const double from = m_heights[size_t(segment)];
    const double to = m_heights[size_t(segment) + 1];
    // Heights grow downward: the value rises by (from - to).
    return single(from - double(step) / kStepsPerSegment * (from - to));
}

void TraceAnimation::trendLine(Chart::Drawing& d) const
{
    for (int k = 0; k < segments(); ++k)
        d.line(k, m_heights[size_t(k)], k + 1, m_heights[size_t(k) + 1], m_color);
}

void TraceAnimation::apply(int frame, Chart::Drawing& d) const
{
    const int steps = segments() * kStepsPerSegment;
    if (frame == 0) {
        d.clear();
        d.setScale(kScaleWidth, kScaleHeight);
        for (int k = 0; k < segments(); ++k) {
            d.setLineWidth(1);
            d.line(k, m_heights[size_t(k)], k + 1, m_heights[size_t(k) + 1], m_color);
            d.setLineWidth(kDotWidth);
            d.dot(k + 1, m_heights[size_t(k) + 1], m_color);
        }
        return;
    }
    if (frame <= steps) {
        // Frame 50 is step 50 of segment 0 and frame 51 is step 1 of segment 1. Each line starts
        // at the segment's beginning and overlies the shorter ones before it.
        const int k = (frame - 1) / kStepsPerSegment;
        const int j = (frame - 1) % kStepsPerSegment + 1;
        d.setLineWidth(kThickWidth);
        d.line(k, m_heights[size_t(k)], stepX(k, j), stepY(k, j), m_color);
        return;
    }
    if (frame == steps + 1) {
        drawLabels(d, m_labels);
        return;
    }
    // The flashes redraw the line alone; the labels stay above it.
    const bool thin = (frame - steps - 2) % 2 == 0;
    // Clearing keeps the scale from frame 0 but drops the dots. An even number of flash frames,
    // thin first, ends on the thick line.
    d.clear();
    d.setLineWidth(thin ? 1 : kThickWidth);
    trendLine(d);
    drawLabels(d, m_labels);
}

int TraceAnimation::holdMs(int frame) const
{
    const int steps = segments() * kStepsPerSegment;
    if (frame == 0 || frame == steps + 1)
        return 0; // shown together with the next frame
    return frame <= steps ? 1 : 60;
}

Chart::Drawing TraceAnimation::endState() const
{
    Chart::Drawing d(kScaleWidth, kScaleHeight);
    for (int i = 0; i < frameCount(); ++i)
        apply(i, d);
    return d;
}

} // namespace EnlargedTrend
