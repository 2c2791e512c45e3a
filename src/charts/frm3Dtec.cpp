#include "frm3Dtec.h"

#include <algorithm>
#include <cmath>

#include <QLabel>

#include "AnalysisMenus.h"
#include "ChartSeries.h"
#include "DigitTables.h"
#include "GameScale.h"
#include "PictureBox.h"
#include "StatTrend.h"
#include "history/HistoryStore.h"

frm3Dtec::frm3Dtec(const HistoryStore& history, const QString& column, QWidget* parent)
    : ChartWindow(QStringLiteral("frm3Dtec"), QStringLiteral("参数走势"), 11880, 8595, parent)
    , m_history(history)
    , m_column(column)
{
    setWindowTitle(AnalysisMenus::titleWithStatistic(windowTitle(), objectName(), column));
    setPrintPopupEnabled(false);
    // Wide enough for the value labels right of the picture.
    resize(twipsToPixels(StatTrend::kValueLabelLeft + 375) + 2, height());
    // The picture ends where the value labels' column begins.
    m_picture = addPicture(QStringLiteral("Picture1"), twips(0, 0, StatTrend::kValueLabelLeft, 8025),
                           StatTrend::kScaleWidth, 5);
    // A value at 0 or at the top of the scale shows its whole dot.
    m_picture->setPlotMargin(3);
    for (int k = 0; k <= 30; ++k) {
        QLabel* l = addLabel(QStringLiteral("Label7(%1)").arg(k), k == 0 ? QStringLiteral("0") : QString(),
                             twips(StatTrend::kValueLabelLeft, StatTrend::kValueLabelZeroTop, 375, 255));
        l->setVisible(k == 0);
        m_valueLabels[size_t(k)] = l;
    }
    placeValueLabel(m_valueLabels[0], StatTrend::kValueLabelZeroTop);
    for (int k = 0; k <= 12; ++k)
        m_periodLabels[size_t(k)] = addLabel(QStringLiteral("Label8(%1)").arg(k), QString(),
                                             twips(StatTrend::periodLabelLeft(k), StatTrend::kPeriodLabelTop, 615, 255));
    // The picture sits under the value labels' column; keep the labels above it.
    for (QLabel* l : m_valueLabels)
        l->raise();
}

// A value label beside its grid line, kept within the picture's height: the top
// one would leave the window and the zero one would sit on the period labels.
void frm3Dtec::placeValueLabel(QLabel* label, double topTwips)
{
    const int bottom = m_picture->geometry().bottom() + 1 - label->height();
    // The scale lies inside the picture's margin: the labels follow it.
    const int margin = m_picture->plotMargin();
    const double shift = margin - 2.0 * margin * StatTrend::labelHeightFraction(topTwips);
    label->move(twipsToPixels(StatTrend::kValueLabelLeft),
                std::clamp(int(std::lround(twipsToPixels(topTwips) + shift)), 0, bottom));
}

void frm3Dtec::drawChart()
{
    Canshutj(m_column);
}

void frm3Dtec::Canshutj(const QString& column)
{
    const auto values = Chart::columnSeries(m_history, column).value_or(std::vector<int>(1, 0));
    // A statistic the game's size bounds runs on the game's scale.
    const StatTrend::Chart chart = StatTrend::build(
        values, Chart::periodSeries(m_history),
        Chart::largestValue(column, Chart::gamePositions(m_history)));
    for (int k = 1; k <= 30; ++k) {
        QLabel* l = m_valueLabels[size_t(k)];
        const bool shown = k <= int(chart.valueLabels.size());
        l->setVisible(shown);
        if (!shown)
            continue;
        const StatTrend::ValueLabel& v = chart.valueLabels[size_t(k - 1)];
        l->setText(v.caption);
        placeValueLabel(l, v.topTwips);
    }
    // A long period number widens its label up to the next label; where even
    // that is too narrow (the first two labels stand closest), the period
    // labels take a smaller font rather than being cut or overlapping.
    QFont font = m_periodLabels[0]->parentWidget()->font();
    const auto roomOf = [this](int k) {
        const int next = k < 12 ? twipsToPixels(StatTrend::periodLabelLeft(k + 1)) : width();
        return next - twipsToPixels(StatTrend::periodLabelLeft(k)) - 1;
    };
    const auto fits = [&](const QFont& f) {
        const QFontMetrics metrics(f);
        for (int k = 0; k <= 12; ++k)
            if (metrics.horizontalAdvance(chart.periodLabels[size_t(k)]) + 2 > roomOf(k))
                return false;
        return true;
    };
    while (!fits(font) && font.pointSizeF() > 6)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    for (int k = 0; k <= 12; ++k) {
        QLabel* l = m_periodLabels[size_t(k)];
        l->setFont(font);
        l->setText(chart.periodLabels[size_t(k)]);
        l->resize(std::clamp(l->sizeHint().width(), twipsToPixels(615), std::max(twipsToPixels(615), roomOf(k))),
                  l->height());
    }
    m_picture->setDrawing(chart.drawing);
}
