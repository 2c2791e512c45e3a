#include "PictureBox.h"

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
    refresh();
}

void PictureBox::refresh()
{
    renderImage();
    repaint();
}

void PictureBox::renderImage()
{
    const QSize size = contentsRect().size();
    if (size.isEmpty()) {
        m_image = QImage();
        return;
    }
    m_image = QImage(size, QImage::Format_RGB32);
    m_image.fill(palette().color(QPalette::Window));
    QPainter painter(&m_image);
    painter.setFont(font());
    Chart::render(m_drawing, painter, QRectF(QPointF(0, 0), QSizeF(size)));
}

void PictureBox::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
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
