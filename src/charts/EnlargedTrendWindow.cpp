/*
 * Lays out one picture above two rows of seven buttons and plays trace animations in that picture.
 * A click in the upper row calls drawPosition and one in the lower row animatePosition; derived
 * classes supply both and hand any animation to play. From there nextFrame runs on a timer that it
 * re-arms itself until the frames are used up. The held animation is the shared state: while it
 * exists, button clicks and window releases are dropped, and stopAnimation clears it together with
 * the timer and the pointer.
 */
#include "EnlargedTrendWindow.h"

#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include "AnimationFrames.h"
#include "ChartRenderer.h"
#include "PictureBox.h"

namespace {

// The lefts step by kButtonWidth, so the seventh button ends at 10080 + 1680 = 11760 twips; a new
// width needs new lefts as well.
constexpr int kButtonLefts[] = {0, 1680, 3360, 5040, 6720, 8400, 10080};
// The buttons of a row stand edge to edge, one pixel narrower and lower than
// designed so that neighbours do not overlap.
constexpr int kButtonWidth = 1680;
constexpr int kButtonHeight = 480;
// A value label's designed size in twips.
constexpr int kLabelWidth = 405;
constexpr int kLabelHeight = 135;

// The largest font, up to the buttons' own, in which every caption of a row fits its button.
void fitCaptions(const std::array<QPushButton*, 7>& row)
{
    QFont font = row[0]->font();
    const auto fits = [&](const QFont& f) {
        const QFontMetrics fm(f);
        for (const QPushButton* b : row) {
            const QStyle* st = b->style();
            const int room = b->width() - st->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b)
                - 2 * st->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
            // Measured with TextShowMnemonic, so the & that marks a shortcut key adds no width.
            if (fm.size(Qt::TextShowMnemonic, b->text()).width() > room)
                return false;
        }
        return true;
    };
    if (fits(font))
        return;
    // Goes down in half points and stops at 6 even if a caption is still too wide. A font sized in
    // pixels reports -1 here and is left as it is.
    while (font.pointSizeF() > 6 && !fits(font))
        font.setPointSizeF(font.pointSizeF() - 0.5);
    for (QPushButton* b : row)
        b->setFont(font);
}

} // namespace

EnlargedTrendWindow::EnlargedTrendWindow(const QString& name, const QString& caption, int widthTwips,
                                         const QRect& picturePlace, const std::array<QString, 7>& chartCaptions,
                                         const std::array<QString, 7>& animationCaptions, QWidget* parent)
    : ChartWindow(name, caption, widthTwips, 8595, parent)
{
    m_picture = addPicture(QStringLiteral("Picture1"), picturePlace, EnlargedTrend::kScaleWidth,
                           EnlargedTrend::kScaleHeight);
    // A digit of 9 or 0 shows its whole dot and label: the scale lies a little
    // inside the picture's edges.
    m_picture->setPlotMargin(3);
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
                                               twips(kButtonLefts[i], 7440, kButtonWidth, kButtonHeight));
        m_animationButtons[size_t(i)] = makeButton(QStringLiteral("Command%1").arg(10 + position),
                                                   animationCaptions[size_t(i)],
                                                   twips(kButtonLefts[i], 7920, kButtonWidth, kButtonHeight));
        connect(m_chartButtons[size_t(i)], &QPushButton::clicked, this, [this, position] {
            // The animation stays held during the waits between frames. Without this test a click
            // in such a wait would swap the drawing under the frames still to come.
            if (!animating())
                drawPosition(position);
        });
        connect(m_animationButtons[size_t(i)], &QPushButton::clicked, this, [this, position] {
            if (!animating())
                animatePosition(position);
        });
    }
    // Needs the geometry set above, because the room is taken from each button's width. The rows
    // are fitted separately and may end with different font sizes.
    fitCaptions(m_chartButtons);
    fitCaptions(m_animationButtons);
    m_timer = new QTimer(this);
    // Each frame has its own hold time, so the timer fires once and nextFrame starts it again.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &EnlargedTrendWindow::nextFrame);
}

void EnlargedTrendWindow::keepButtonsOfPositions(int positions)
{
    // Positions count from 1 and array places from 0: with 5 positions the loop hides places 5 and
    // 6, with 7 it hides nothing. The argument must not be negative.
    for (int p = positions + 1; p <= 7; ++p) {
        m_chartButtons[size_t(p - 1)]->hide();
        m_animationButtons[size_t(p - 1)]->hide();
    }
}

void EnlargedTrendWindow::mouseReleasedOverWindow(Qt::MouseButton button, const QPoint& globalPos)
{
    if (!animating())
        ChartWindow::mouseReleasedOverWindow(button, globalPos);
}

void EnlargedTrendWindow::pictureReleased(PictureBox* box, Qt::MouseButton button, const QPoint& globalPos)
{
    const QRect area = box->contentsRect();
    // Taken from the corner of the contents rectangle, so that the point and the scale map share
    // one origin even if the box has a frame.
    const QPoint at = box->mapFromGlobal(globalPos) - area.topLeft();
    const Chart::ScaleMap map(box->drawing(), QRectF(QPointF(0, 0), QSizeF(area.size())));
    const QSizeF size(kLabelWidth / kTwipsPerPixel, kLabelHeight / kTwipsPerPixel);
    for (const Chart::Step& s : box->drawing().steps()) {
        // A label's scale point is the top left corner of its area, and the area keeps its size in
        // pixels however large the picture is.
        if (s.kind == Chart::Step::Kind::Label && QRectF(map.toPixels(s.x1, s.y1), size).contains(at))
            return;
    }
    ChartWindow::pictureReleased(box, button, globalPos);
}

void EnlargedTrendWindow::play(EnlargedTrend::TraceAnimation animation, bool busy)
{
    // Comes first because it also resets m_busy and the pointer; run after the assignments below,
    // it would discard the new animation.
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
    // The pointer is reset only if play changed it, so stopping with nothing playing has no effect
    // on it.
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
    // Reached one hold after the last frame was drawn, so that frame stays up for its full time
    // before clicks work again. An animation without frames ends here at once.
    if (m_frame >= m_animation->frameCount()) {
        stopAnimation();
        return;
    }
    // No line here moves m_frame on, so playback relies on this call to do it; the result is the
    // wait before the next timeout.
    const int hold = Chart::applyFramesForOneRefresh(*m_animation, m_frame, m_picture->drawing());
    m_picture->refresh();
    m_timer->start(hold);
}
