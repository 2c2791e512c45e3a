#include "EnlargedTrendWindow.h"

#include <QPushButton>
#include <QTimer>

#include "ChartRenderer.h"
#include "PictureBox.h"

namespace {

constexpr int kButtonLefts[] = {0, 1680, 3360, 5040, 6720, 8400, 10080};
// A value label's designed size in twips.
constexpr int kLabelWidth = 405;
constexpr int kLabelHeight = 135;

} // namespace

EnlargedTrendWindow::EnlargedTrendWindow(const QString& name, const QString& caption, const QRect& picturePlace,
                                         const std::array<QString, 7>& chartCaptions,
                                         const std::array<QString, 7>& animationCaptions, QWidget* parent)
    : ChartWindow(name, caption, 11880, 8595, parent)
{
    m_picture = addPicture(QStringLiteral("Picture1"), picturePlace, EnlargedTrend::kScaleWidth,
                           EnlargedTrend::kScaleHeight);
    const auto makeButton = [this](const QString& objectName, const QString& text, const QRect& place) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(objectName);
        button->setGeometry(place);
        button->setAutoDefault(false);
        // A release of the right button over a button opens no print menu.
        button->setAttribute(Qt::WA_NoMousePropagation);
        return button;
    };
    for (int i = 0; i < 7; ++i) {
        const int position = i + 1;
        m_chartButtons[size_t(i)] = makeButton(QStringLiteral("Command%1").arg(position), chartCaptions[size_t(i)],
                                               twips(kButtonLefts[i], 7440, 1695, 495));
        m_animationButtons[size_t(i)] = makeButton(QStringLiteral("Command%1").arg(10 + position),
                                                   animationCaptions[size_t(i)], twips(kButtonLefts[i], 7920, 1695, 495));
        connect(m_chartButtons[size_t(i)], &QPushButton::clicked, this, [this, position] {
            if (!animating())
                drawPosition(position);
        });
        connect(m_animationButtons[size_t(i)], &QPushButton::clicked, this, [this, position] {
            if (!animating())
                animatePosition(position);
        });
    }
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &EnlargedTrendWindow::nextFrame);
}

void EnlargedTrendWindow::Form_MouseUp(Qt::MouseButton button, const QPoint& globalPos)
{
    if (!animating())
        ChartWindow::Form_MouseUp(button, globalPos);
}

void EnlargedTrendWindow::pictureReleased(PictureBox* box, Qt::MouseButton button, const QPoint& globalPos)
{
    const QRect area = box->contentsRect();
    const QPoint at = box->mapFromGlobal(globalPos) - area.topLeft();
    const Chart::ScaleMap map(box->drawing(), QRectF(QPointF(0, 0), QSizeF(area.size())));
    const QSizeF size(kLabelWidth / kTwipsPerPixel, kLabelHeight / kTwipsPerPixel);
    for (const Chart::Step& s : box->drawing().steps()) {
        if (s.kind == Chart::Step::Kind::Label && QRectF(map.toPixels(s.x1, s.y1), size).contains(at))
            return;
    }
    ChartWindow::pictureReleased(box, button, globalPos);
}

void EnlargedTrendWindow::play(EnlargedTrend::TraceAnimation animation, bool busy)
{
    stopAnimation();
    m_animation = std::make_unique<EnlargedTrend::TraceAnimation>(std::move(animation));
    m_frame = 0;
    m_busy = busy;
    if (busy)
        setCursor(Qt::WaitCursor);
    nextFrame();
}

void EnlargedTrendWindow::stopAnimation()
{
    m_timer->stop();
    m_animation.reset();
    if (m_busy)
        unsetCursor();
    m_busy = false;
}

void EnlargedTrendWindow::hideEvent(QHideEvent* event)
{
    stopAnimation();
    ChartWindow::hideEvent(event);
}

void EnlargedTrendWindow::nextFrame()
{
    if (!m_animation)
        return;
    if (m_frame >= m_animation->frameCount()) {
        stopAnimation();
        return;
    }
    // Frames shorter than a screen refresh are shown together.
    int hold = 0;
    do {
        m_animation->apply(m_frame, m_picture->drawing());
        hold += m_animation->holdMs(m_frame);
        ++m_frame;
    } while (hold < 15 && m_frame < m_animation->frameCount());
    m_picture->refresh();
    m_timer->start(hold);
}
