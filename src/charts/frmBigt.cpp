/*
 * Shows the sums as a still chart and replays them as a timed animation on the same picture.
 * drawChart loads the history, stores the sums in m_sums and sets the still drawing;
 * startAnimation builds its frames from those stored sums, so it relies on drawChart having run.
 * nextFrame then re-arms a single-shot timer until the frames run out. A non-null m_animation is
 * the sole mark of a running replay.
 */
#include "frmBigt.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "AnimationFrames.h"
#include "ChartHistory.h"
#include "ChartSeries.h"
#include "DigitTables.h"
#include "GameScale.h"
#include "PictureBox.h"
#include "history/HistoryStore.h"

QString frmBigt::caption()
{
    return QStringLiteral("历史总和图放大分析(横坐标表示开奖轮次,纵坐标表示和数的大小,绿线表示加权平均K线走势)"
                          "（鼠标右键可以选择打印）");
}

frmBigt::frmBigt(HistoryStore& history, QWidget* parent)
    : ChartWindow(QStringLiteral("frmBigt"), caption(), 11880, 8505, parent)
    , m_history(history)
{
    m_picture = addPicture(QStringLiteral("Picture1"), twips(120, 0, 11655, 8415), SumChart::kScaleWidth,
                           SumChart::kPlotHeight);
    m_picture->setToolTip(QStringLiteral("单击鼠标绘制动态走势线"));
    m_picture->setCursor(Qt::CrossCursor);
    // A sum at 0 or at the top of the scale shows its whole dot.
    m_picture->setPlotMargin(3);
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &frmBigt::nextFrame);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = rect();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
}

frmBigt::~frmBigt() = default;

double frmBigt::plotHeight() const
{
    // Both the still chart and the animation take their scale from here, so they line up; a game
    // without a known largest sum falls back to the standard plot height.
    return Chart::largestValue(Stat::Sumnum, Chart::gamePositions(m_history)).value_or(int(SumChart::kPlotHeight));
}

void frmBigt::drawChart()
{
    // A redraw ends a running replay, which would otherwise go on adding frames of the old sums to
    // the new drawing.
    m_timer->stop();
    m_animation.reset();
    Chart::loadHistoryIfNeeded(m_history);
    m_sums = Chart::columnSeries(m_history, QStringLiteral("Sumnum")).value_or(std::vector<int>(1, 0));
    m_picture->setDrawing(SumChart::stillChart(m_sums, plotHeight()));
}

bool frmBigt::animating() const
{
    return m_animation != nullptr;
}

void frmBigt::mouseReleasedOverWindow(Qt::MouseButton button, const QPoint& globalPos)
{
    // This comes before the button is looked at, so the print popup is blocked during a replay
    // too.
    if (animating())
        return;
    if (button == Qt::RightButton)
        ChartWindow::mouseReleasedOverWindow(button, globalPos);
    else
        startAnimation();
}

void frmBigt::pictureReleased(PictureBox*, Qt::MouseButton button, const QPoint& globalPos)
{
    mouseReleasedOverWindow(button, globalPos);
}

void frmBigt::startAnimation()
{
    if (animating())
        return;
    m_animation = std::make_unique<SumChart::Animation>(m_sums, plotHeight());
    m_frame = 0;
    nextFrame();
}

void frmBigt::nextFrame()
{
    if (!m_animation)
        return;
    if (m_frame >= m_animation->frameCount()) {
        // Dropping the animation lets clicks through again; the picture keeps the last frame's
        // drawing.
        m_animation.reset();
        return;
    }
    // Nothing else in the replay moves m_frame forward: this call advances it past the frames it
    // applies, and returns the milliseconds to wait before the next step.
    const int hold = Chart::applyFramesForOneRefresh(*m_animation, m_frame, m_picture->drawing());
    m_picture->refresh();
    m_timer->start(hold);
}
