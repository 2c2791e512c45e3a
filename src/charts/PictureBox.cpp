/*
 * Keeps a drawing together with a raster copy of it, so uncovering the box only copies pixels.
 * Changes reach the image through renderImage(), or through refresh(), which adds just the new
 * steps when the recorded generation, step count and label flag allow it. paintEvent() then shows
 * the image, or bypasses it and draws the steps straight to the target device. Code that edits the
 * drawing in place must call refresh() afterwards, since a repaint at an unchanged size shows the
 * old image.
 */
#include "PictureBox.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>

#include "charts/ChartRenderer.h"

PictureBox::PictureBox(const QString& name, double scaleWidth, double scaleHeight, QWidget* parent)
    : QFrame(parent)
    , m_drawing(scaleWidth, scaleHeight)
{
    setObjectName(name);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
}

void PictureBox::setDrawing(const Chart::Drawing& drawing)
{
    m_drawing = drawing;
    renderImage();
    repaint();
}

void PictureBox::setPlotMargin(int pixels)
{
    m_plotMargin = std::max(0, pixels);
    renderImage();
    update();
}

QRectF PictureBox::plotArea() const
{
    return Chart::plotRect(QRectF(QPointF(0, 0), QSizeF(contentsRect().size())), m_plotMargin);
}

void PictureBox::refresh()
{
    const size_t count = m_drawing.steps().size();
    // A drawing that has only grown since it was painted gets its new steps
    // painted over the image; anything else is painted afresh.
    if (!m_image.isNull() && m_image.size() == contentsRect().size() && m_paintedGeneration == m_drawing.generation()
        && count >= m_paintedSteps && !m_paintedLabel) {
        QPainter painter(&m_image);
        painter.setFont(font());
        Chart::renderFrom(m_drawing, m_paintedSteps, painter, QRectF(QPointF(0, 0), QSizeF(m_image.size())), 0,
                          m_plotMargin, palette().color(QPalette::Window));
        // Must run before m_paintedSteps moves on, as it scans from the old count: with 10 steps
        // painted and 12 present, it looks at steps 10 and 11. A label found there makes the next
        // refresh() start afresh.
        noteLabels(m_paintedSteps);
        m_paintedSteps = count;
    } else {
        renderImage();
    }
    repaint();
}

void PictureBox::noteLabels(size_t from)
{
    const std::vector<Chart::Step>& steps = m_drawing.steps();
    for (size_t i = from; i < steps.size() && !m_paintedLabel; ++i)
        m_paintedLabel = steps[i].kind == Chart::Step::Kind::Label;
}

void PictureBox::renderImage()
{
    const QSize size = contentsRect().size();
    m_paintedGeneration = m_drawing.generation();
    m_paintedSteps = m_drawing.steps().size();
    m_paintedLabel = false;
    noteLabels(0);
    if (size.isEmpty()) {
        // A null image sends refresh() down the full path until the box has an inner area.
        m_image = QImage();
        return;
    }
    m_image = QImage(size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the ground is filled before the steps are drawn.
    m_image.fill(palette().color(QPalette::Window));
    QPainter painter(&m_image);
    painter.setFont(font());
    Chart::render(m_drawing, painter, QRectF(QPointF(0, 0), QSizeF(size)), 0, m_plotMargin,
                  palette().color(QPalette::Window));
}

void PictureBox::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (m_paintingSteps) {
        QPainter painter(this);
        painter.fillRect(contentsRect(), palette().color(QPalette::Window));
        painter.setFont(font());
        // The margin is in screen pixels, as the box's own size is.
        Chart::render(m_drawing, painter, QRectF(contentsRect()), m_thinWidth, m_plotMargin,
                      palette().color(QPalette::Window));
        return;
    }
    if (m_image.size() != contentsRect().size())
        renderImage();
    QPainter painter(this);
    painter.drawImage(contentsRect().topLeft(), m_image);
}

void PictureBox::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    renderImage();
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    emit released(event->button(), event->globalPosition().toPoint());
    event->accept();
}
