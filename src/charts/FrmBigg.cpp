/*
 * Charts how far the digits of one position lie from their ideal mean. drawChart loads the
 * history, seeds the K line and leaves the picture blank. Each button click then builds a fresh
 * series through deviations: drawPosition passes it through the K line into a still chart, while
 * animatePosition plays it without touching the K line.
 */
#include "FrmBigg.h"

#include <QLabel>

#include "ChartHistory.h"
#include "DigitTables.h"
#include "GameScale.h"
#include "PictureBox.h"
#include "platform/Numbers.h"
#include "history/HistoryStore.h"

namespace {

// In twips. It serves both as the labels' width and as the widening of the window, 11655 + 405 =
// 12060, so the two stay in step.
constexpr int kMarkWidth = 405;

} // namespace

QString FrmBigg::caption()
{
    return QStringLiteral("历史号理想标准差走势(绿线为加权平均K线走势)（鼠标右键可以选择打印）");
}

FrmBigg::FrmBigg(HistoryStore& history, QWidget* parent)
    : EnlargedTrendWindow(QStringLiteral("FrmBigg"), caption(), 11655 + kMarkWidth, twips(0, 0, 11655, 7335),
                          {QStringLiteral("第一位标准差(&O)"), QStringLiteral("第二位标准差(&T)"),
                           QStringLiteral("第三位标准差(&R)"), QStringLiteral("第四位标准差(&F)"),
                           QStringLiteral("第五位标准差(&V)"), QStringLiteral("第六位标准差(&X)"),
                           QStringLiteral("第七位标准差(&S)")},
                          {QStringLiteral("一位标差动态走势"), QStringLiteral("二位标差动态走势"),
                           QStringLiteral("三位标差动态走势"), QStringLiteral("四位标差动态走势"),
                           QStringLiteral("五位标差动态走势"), QStringLiteral("六位标差动态走势"),
                           QStringLiteral("七位标差动态走势")},
                          parent)
    , m_history(history)
{
    keepButtonsOfPositions(Chart::gamePositions(m_history));
    // The two end marks stand right of the picture, in a small font, and give the
    // deviations at its top and bottom edges; the window is widened by their column.
    const QString top = QStringLiteral("+") + Numbers::format(EnlargedTrend::kScaleHeight - DeviationTrend::kZeroHeight);
    const QString bottom = QStringLiteral("-") + Numbers::format(DeviationTrend::kZeroHeight);
    for (QLabel* mark : {addLabel(QStringLiteral("Label1"), top, twips(11655, 0, kMarkWidth, 255)),
                         addLabel(QStringLiteral("Label2"), bottom, twips(11655, 7200, kMarkWidth, 240))}) {
        QFont f = mark->font();
        f.setPointSizeF(7.5);
        mark->setFont(f);
    }
}

std::vector<double> FrmBigg::deviations(int position) const
{
    const int n = m_history.drawCount();
    // Place 0 is unused and stays 0.0, so draw r is at index r; an empty history gives just that
    // one entry.
    std::vector<double> out(size_t(n) + 1, 0.0);
    const GameRules& rules = m_history.rules();
    // The special number deviates from its own ideal mean, half its highest digit.
    if (position == specialNumberPosition(rules)) {
        const double ideal = Chart::idealMean(position, rules);
        // The sign is kept: against an ideal of 4.5 a digit of 7 gives 2.5 and a digit of 3 gives
        // -1.5.
        for (int r = 1; r <= n; ++r)
            out[size_t(r)] = m_history.digit(r, position) - ideal;
        return out;
    }
    for (int r = 1; r <= n; ++r)
        out[size_t(r)] = m_history.deviation(r, position);
    return out;
}

void FrmBigg::drawChart()
{
    // Each showing starts empty; the buttons draw.
    stopAnimation();
    Chart::loadHistoryIfNeeded(m_history);
    // Seeded after the loading, which may change the number of draws.
    m_kLine.seed(m_history.drawCount());
    Picture1()->setDrawing(Chart::Drawing(EnlargedTrend::kScaleWidth, EnlargedTrend::kScaleHeight));
}

void FrmBigg::drawPosition(int position)
{
    const std::vector<double> dev = deviations(position);
    // Must come before values(position) is read below, since the chart takes the K line of this
    // same series.
    m_kLine.compute(dev, position);
    Picture1()->setDrawing(DeviationTrend::chart(dev, m_kLine.values(position)));
}

void FrmBigg::animatePosition(int position)
{
    play(DeviationTrend::animation(deviations(position)), false);
}
