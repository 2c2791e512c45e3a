#include "frm3Dtj.h"

#include <algorithm>
#include <cstdlib>

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QShowEvent>
#include <QValueAxis>

#include "AnalysisMenus.h"
#include "ChartSeries.h"
#include "ChartWindow.h"
#include "history/HistoryStore.h"

frm3Dtj::frm3Dtj(const HistoryStore& history, const QString& column, QWidget* parent)
    : QDialog(parent)
    , m_history(history)
    , m_column(column)
{
    setObjectName(QStringLiteral("frm3Dtj"));
    setWindowTitle(AnalysisMenus::titleWithStatistic(QStringLiteral("参数分布统计分析条形图"), objectName(), column));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
    resize(ChartWindow::twipsToPixels(11880), ChartWindow::twipsToPixels(8595));
    m_view = new QChartView(this);
    m_view->setObjectName(QStringLiteral("MSChart1"));
    m_view->setGeometry(ChartWindow::twips(0, 0, 12000, 8415).intersected(rect()));
}

std::pair<int, int> frm3Dtj::countTicks(int largestCount)
{
    const int top = std::max(1, largestCount);
    // 1, 2, 5, 10, 20, 50, ...: the smallest that needs at most ten steps.
    int step = 1;
    for (int unit = 1;; unit *= 10) {
        if (top <= 10 * unit) { step = unit; break; }
        if (top <= 20 * unit) { step = 2 * unit; break; }
        if (top <= 50 * unit) { step = 5 * unit; break; }
    }
    return {step, (top + step - 1) / step * step};
}

int frm3Dtj::labelEvery(int count, int widestValue, const QFont& font) const
{
    if (count <= 1)
        return 1;
    // The plot is the view less the value axis and the chart's margins.
    const double plotWidth = std::max(100, m_view->width() - 110);
    const double barWidth = plotWidth / count;
    const QFontMetrics metrics(font);
    const double needed = metrics.horizontalAdvance(QStringLiteral("-") + QString::number(widestValue)) + 10;
    for (int unit = 1;; unit *= 10)
        for (int every : {unit, 2 * unit, 5 * unit})
            if (every * barWidth >= needed || every >= count)
                return every;
}

void frm3Dtj::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        Canshutj(m_column);
}

void frm3Dtj::Canshutj(const QString& column)
{
    const auto values = Chart::columnSeries(m_history, column);
    m_rows = values ? Chart::distribution(*values) : std::vector<std::pair<int, int>>{};

    auto* set = new QBarSet(column);
    int top = 0;
    for (const auto& [value, count] : m_rows) {
        *set << count;
        top = std::max(top, count);
    }
    auto* series = new QBarSeries;
    series->append(set);
    auto* chart = new QChart;
    chart->addSeries(series);
    chart->legend()->hide();
    // Bar i stands at x = i. Each value's label sits under its bar; with many
    // values only every second, fifth, tenth... is labelled, as far apart as
    // the widest label needs, so that the labels stay whole.
    auto* axisX = new QCategoryAxis;
    axisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axisX->setGridLineVisible(false);
    // On the chart the axis takes the font its labels are drawn in.
    chart->addAxis(axisX, Qt::AlignBottom);
    const int count = int(m_rows.size());
    const int widest = m_rows.empty() ? 0 : std::max(std::abs(m_rows.front().first), std::abs(m_rows.back().first));
    const int every = labelEvery(count, widest, axisX->labelsFont());
    axisX->setRange(-0.5, std::max(0.5, count - 0.5));
    axisX->setStartValue(-0.5);
    for (int i = 0; i < count; ++i)
        if (m_rows[size_t(i)].first % every == 0)
            axisX->append(QString::number(m_rows[size_t(i)].first), i);
    series->attachAxis(axisX);
    // Counts are whole: the ticks stand a whole, round step apart from 0.
    const auto [step, axisTop] = countTicks(top);
    auto* axisY = new QValueAxis;
    axisY->setRange(0, axisTop);
    axisY->setTickType(QValueAxis::TicksDynamic);
    axisY->setTickAnchor(0);
    axisY->setTickInterval(step);
    axisY->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
    QChart* old = m_view->chart();
    m_view->setChart(chart);
    delete old;
}
