#pragma once

#include <QFrame>
#include <QImage>

#include "charts/Drawing.h"

// A picture box of a chart window: a bordered surface with a user scale that keeps
// its drawing. The drawing is a list of steps (Chart::Drawing); the box renders it
// into its own image, which it shows, which survives being covered, and which is
// part of the window's printed image.
class PictureBox : public QFrame {
    Q_OBJECT
public:
    PictureBox(const QString& name, double scaleWidth, double scaleHeight, QWidget* parent = nullptr);

    // The drawing to change; refresh() shows the change.
    Chart::Drawing& drawing() { return m_drawing; }
    const Chart::Drawing& drawing() const { return m_drawing; }
    // Replaces the drawing and shows it at once.
    void setDrawing(const Chart::Drawing& drawing);
    // Renders the drawing into the image and repaints the box now.
    void refresh();
    // The image as shown (the inner area, without the border).
    const QImage& image() const { return m_image; }

    // While on, the box paints its drawing step by step at the resolution of the
    // device it is rendered to (a printer), not the image made for the screen;
    // its one-pixel lines take `thinWidth` pixels of that device.
    void setPaintingSteps(bool on, double thinWidth = 0)
    {
        m_paintingSteps = on;
        m_thinWidth = thinWidth;
    }

    // Pixels between the box's inner edges and the top and bottom of its scale:
    // a point at either end of the scale then shows whole. 0 by default.
    void setPlotMargin(int pixels);
    int plotMargin() const { return m_plotMargin; }
    // Where the user scale lies in image(): the inner area less the margin.
    QRectF plotArea() const;

    // Whether a release of the right button here opens the window's print menu.
    bool passesRightButton() const { return m_passesRightButton; }
    void setPassesRightButton(bool on) { m_passesRightButton = on; }

signals:
    // A mouse button was released over the box.
    void released(Qt::MouseButton button, const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void renderImage();
    void noteLabels(size_t from);

    Chart::Drawing m_drawing;
    QImage m_image;
    // What the image shows: the drawing's generation and how many of its steps,
    // and whether a label is among them.
    int m_paintedGeneration = -1;
    size_t m_paintedSteps = 0;
    bool m_paintedLabel = false;
    bool m_passesRightButton = true;
    bool m_paintingSteps = false;
    double m_thinWidth = 0;
    int m_plotMargin = 0;
};
