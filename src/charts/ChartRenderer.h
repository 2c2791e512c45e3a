#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>

#include "Drawing.h"

class QPainter;

namespace Chart {

// Maps a picture's user scale onto a pixel rectangle.
class ScaleMap {
public:
    ScaleMap(const Drawing& drawing, const QRectF& area);
    QPointF toPixels(double x, double y) const;
    double x(double ux) const;
    double y(double uy) const;

private:
    QRectF m_area;
    double m_sx;
    double m_sy;
};

// Paints the steps of a drawing into `area` of the painter's device, without
// antialiasing: lines and boxes first, in their order, then the labels above them.
// Lines and dots one pixel wide take `thinWidth` pixels of the device whatever
// the painter's scale (0: the device's thinnest line); wider ones scale with it.
// With a `margin`, the scale's top and bottom edges lie that many pixels inside
// the area, so that a dot on either edge shows whole. With a `labelGround`, each
// label's text stands on a patch of that colour (the picture's background), so
// that no line drawn through it takes a character's stroke for its own (the
// minus of "-4.5" on a line).
void render(const Drawing& drawing, QPainter& painter, const QRectF& area, double thinWidth = 0,
            double margin = 0, const QColor& labelGround = QColor());
// Paints the steps from `first` on, as render() would paint them after the
// earlier ones when none of those is a label.
void renderFrom(const Drawing& drawing, size_t first, QPainter& painter, const QRectF& area, double thinWidth = 0,
                double margin = 0, const QColor& labelGround = QColor());
// The rectangle the user scale maps onto: the area less the margin above and below.
QRectF plotRect(const QRectF& area, double margin);

// The drawing on an image of `size` pixels filled with `background`.
QImage renderImage(const Drawing& drawing, const QSize& size, const QColor& background);

} // namespace Chart
