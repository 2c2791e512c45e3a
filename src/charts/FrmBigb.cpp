/*
 * Shows the digits of the stored draws, all positions together or one at a time. drawChart copies
 * the history into m_draws and works out the sample means; drawPosition and animatePosition read
 * those copies, so drawChart must run before them and they show the draws as they were then.
 */
#include "FrmBigb.h"

#include <QGuiApplication>
#include <QScreen>

#include "ChartHistory.h"
#include "DigitTables.h"
#include "GameScale.h"
#include "PictureBox.h"
#include "PositionTrend.h"
#include "history/HistoryStore.h"
#include "platform/BusyCursor.h"

QString FrmBigb::designCaption()
{
    return QStringLiteral("历史号码各位走势观察放大图(单独位观察时,黄线为理想均值,红线为样本均值,绿线为加权平均K线走势):"
                          "（鼠标右键可以选择打印）");
}

QString FrmBigb::overviewCaption()
{
    return QStringLiteral("历史号码各位走势观察放大图");
}

FrmBigb::FrmBigb(HistoryStore& history, QWidget* parent)
    : EnlargedTrendWindow(QStringLiteral("FrmBigb"), designCaption(), 11880, twips(120, 0, 11700, 7260),
                          {QStringLiteral("第一位走势(&O)"), QStringLiteral("第二位走势(&T)"),
                           QStringLiteral("第三位走势(&R)"), QStringLiteral("第四位走势(&F)"),
                           QStringLiteral("第五位走势(&V)"), QStringLiteral("第六位走势(&X)"),
                           QStringLiteral("第七位走势(&S)")},
                          {QStringLiteral("第一位动态走势"), QStringLiteral("第二位动态走势"),
                           QStringLiteral("第三位动态走势"), QStringLiteral("第四位动态走势"),
                           QStringLiteral("第五位动态走势"), QStringLiteral("第六位动态走势"),
                           QStringLiteral("第七位动态走势")},
                          parent)
    , m_history(history)
{
    Picture1()->setToolTip(QStringLiteral("单击鼠标绘制动态走势线"));
    keepButtonsOfPositions(Chart::gamePositions(m_history));
    // rect() gives the window's size, which is centred in the screen area left free by task bars.
    // Without a primary screen the window is not moved.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = rect();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
}

void FrmBigb::drawChart()
{
    BusyCursor busy;
    // Stopped before the drawing is replaced, or a pending frame would be applied to the new
    // overview.
    stopAnimation();
    Chart::loadHistoryIfNeeded(m_history);
    const int n = m_history.drawCount();
    // Place 0 stays blank so that a draw's number is its index: three draws give four entries, and
    // an empty history gives one.
    m_draws.assign(size_t(n) + 1, DrawDigits{});
    for (int r = 1; r <= n; ++r)
        m_draws[size_t(r)] = m_history.draw(r);
    m_sampleMeans = PositionTrend::sampleMeans(m_draws);
    setWindowTitle(overviewCaption());
    Picture1()->setDrawing(PositionTrend::overview(m_draws, Chart::gamePositions(m_history)));
}

void FrmBigb::drawPosition(int position)
{
    BusyCursor busy;
    const GameRules& rules = m_history.rules();
    setWindowTitle(PositionTrend::positionCaption(position, position == specialNumberPosition(rules)));
    const double ideal = Chart::idealMean(position, rules);
    // The means are indexed by the position itself, which is why the array has eight places for
    // positions 1 to 7.
    Picture1()->setDrawing(PositionTrend::positionChart(m_draws, position, m_sampleMeans[size_t(position)], ideal));
}

void FrmBigb::animatePosition(int position)
{
    // The busy pointer stays on until the animation ends or is stopped.
    play(PositionTrend::animation(m_draws, position), true);
}
