/*
 * Paints a Drawing's steps through a QPainter by mapping its user scale linearly onto a pixel
 * rectangle. render() and renderImage() both end in renderFrom(), which shrinks the area with
 * plotRect(), builds a ScaleMap from it and walks the steps twice: shapes in the first pass,
 * labels in the second. The painter's clip, pen, brush, font and hints are saved on entry and
 * restored at the end.
 */
#include "ChartRenderer.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QPainter>

namespace Chart {

namespace {
// The pixels a label's text keeps from the picture's left edge.
constexpr double kLabelEdgeRoom = 2;
}

// A scale of zero width or height gets factor 0 instead of a division by zero, so all points fall
// on the area's left or top edge. Otherwise an area 400 pixels wide with a scale width of 100
// gives factor 4, and x(25) lies 100 pixels from the left.
ScaleMap::ScaleMap(const Drawing& drawing, const QRectF& area)
    : m_area(area)
    , m_sx(drawing.scaleWidth() != 0 ? area.width() / drawing.scaleWidth() : 0)
    , m_sy(drawing.scaleHeight() != 0 ? area.height() / drawing.scaleHeight() : 0)
{
}

double ScaleMap::x(double ux) const
{
    return m_area.left() + ux * m_sx;
}

double ScaleMap::y(double uy) const
{
    return m_area.top() + uy * m_sy;
}

QPointF ScaleMap::toPixels(double ux, double uy) const
{
    return QPointF(x(ux), y(uy));
}

QRectF plotRect(const QRectF& area, double margin)
{
    // The cap of a quarter of the height leaves at least half of it for the plot: with a height of
    // 40 a margin of 15 becomes 10, and 20 pixels remain. The area's height must not be negative,
    // since std::clamp needs its bounds in order.
    const double m = std::clamp(margin, 0.0, area.height() / 4);
    return area.adjusted(0, m, 0, -m);
}

void render(const Drawing& drawing, QPainter& painter, const QRectF& area, double thinWidth, double margin,
            const QColor& labelGround)
{
    renderFrom(drawing, 0, painter, area, thinWidth, margin, labelGround);
}

void renderFrom(const Drawing& drawing, size_t first, QPainter& painter, const QRectF& area, double thinWidth,
                double margin, const QColor& labelGround)
{
    // A cosmetic pen keeps its width in device pixels under any scale.
    const auto thinPen = [thinWidth](const QColor& color) {
        QPen pen(color, thinWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        pen.setCosmetic(true);
        return pen;
    };
    const std::vector<Step>& steps = drawing.steps();
    const ScaleMap map(drawing, plotRect(area, margin));
    const auto drawDot = [&](const Step& s) {
        const QColor color = QColor::fromRgb(s.color);
        const QPointF c = map.toPixels(s.x1, s.y1);
        if (s.width <= 1) {
            painter.setPen(thinPen(color));
            painter.drawPoint(c);
        } else {
            // A wide dot is a filled circle without an outline, as a pen would add to its
            // diameter: width 5 gives radius 2.5. The brush is cleared afterwards so that it does
            // not stay set for later painting.
            const double r = s.width / 2.0;
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawEllipse(c, r, r);
            painter.setBrush(Qt::NoBrush);
        }
    };
    painter.save();
    painter.setClipRect(area);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (size_t i = first; i < steps.size(); ++i) {
        const Step& s = steps[i];
        const QColor color = QColor::fromRgb(s.color);
        switch (s.kind) {
        case Step::Kind::Line: {
            if (s.width <= 1)
                painter.setPen(thinPen(color));
            else
                painter.setPen(QPen(color, s.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawLine(map.toPixels(s.x1, s.y1), map.toPixels(s.x2, s.y2));
            break;
        }
        case Step::Kind::Dot:
            drawDot(s);
            break;
        case Step::Kind::Box:
            // The two corners may come in any order; normalized() swaps them where the width or
            // height would be negative.
            painter.fillRect(QRectF(map.toPixels(s.x1, s.y1), map.toPixels(s.x2, s.y2)).normalized(), color);
            break;
        case Step::Kind::Label:
            break;
        }
    }
    const QFont base = painter.font();
    for (size_t i = first; i < steps.size(); ++i) {
        const Step& s = steps[i];
        if (s.kind != Step::Kind::Label)
            continue;
        // Every label starts from the base font, so a size set for one does not carry over to the
        // next; a size of 0 or less keeps the base size.
        QFont f = base;
        if (s.points > 0)
            f.setPointSizeF(s.points);
        painter.setFont(f);
        painter.setPen(QColor::fromRgb(s.color));
        // A label at the picture's left edge keeps its first character clear of
        // the edge, as the plot margin keeps the labels clear of the top and bottom.
        QPointF at = map.toPixels(s.x1, s.y1);
        at.setX(std::max(at.x(), area.left() + kLabelEdgeRoom));
        // The room is as wide as the area and starts inside it, so it reaches the right edge or
        // beyond, and a long label is cut by the area's clip.
        const QRectF room(at, QSizeF(area.width(), area.height()));
        if (labelGround.isValid() && !s.text.isEmpty()) {
            // The text's ink and a pixel around it (the text stands at the top of
            // its room, its baseline an ascent below) take the ground; the points
            // of the chart stay in view on it, only the lines give way.
            const QFontMetricsF metrics(f, painter.device());
            const QRectF ink = metrics.tightBoundingRect(s.text).translated(at.x(), at.y() + metrics.ascent());
            // toAlignedRect() rounds outwards to whole pixels, so the patch never covers less than
            // the ink and its border.
            const QRect patch = ink.adjusted(-1, -1, 1, 1).toAlignedRect();
            painter.fillRect(patch, labelGround);
            painter.save();
            painter.setClipRect(patch, Qt::IntersectClip);
            // This runs over all steps, not from `first`, because the patch may have covered dots
            // painted by an earlier call. A dot of width 5 is tested with r = 3.5, a square of 7
            // pixels. The clip confines the repainting to the patch, so nothing around it changes.
            for (const Step& point : steps) {
                const double r = std::max(point.width, 1) / 2.0 + 1;
                if (point.kind == Step::Kind::Dot
                    && QRectF(map.toPixels(point.x1, point.y1) - QPointF(r, r), QSizeF(2 * r, 2 * r)).intersects(patch))
                    drawDot(point);
            }
            painter.restore();
            painter.setPen(QColor::fromRgb(s.color));
        }
        painter.drawText(room, Qt::AlignLeft | Qt::AlignTop, s.text);
    }
    painter.setFont(base);
    painter.restore();
}

QImage renderImage(const Drawing& drawing, const QSize& size, const QColor& background)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    render(drawing, painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

} // namespace Chart
