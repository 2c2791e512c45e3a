/*
 * Draws one line per game position over the held history, in a chart view that fills the dialog.
 * The constructor only lays out the empty view; showEvent then calls drawLines, which reads the
 * history afresh, builds a complete new chart and swaps it for the old one. The history is held by
 * reference and must outlive the dialog.
 */
#include "frm3D.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QValueAxis>

#include "ChartWindow.h"
#include "DigitTables.h"
#include "history/HistoryStore.h"

frm3D::frm3D(const HistoryStore& history, QWidget* parent)
    : QDialog(parent)
    , m_history(history)
{
    setObjectName(QStringLiteral("frm3D"));
    setWindowTitle(QStringLiteral("历史号码走势3D跟踪显示"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);
    resize(ChartWindow::twipsToPixels(11880), ChartWindow::twipsToPixels(8505));
    m_view = new QChartView(this);
    m_view->setObjectName(QStringLiteral("MSChart1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

void frm3D::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore after minimising; the
    // chart is rebuilt only when the program itself shows the dialog.
    if (!event->spontaneous())
        drawLines();
}

void frm3D::drawLines()
{
    const auto lines = Chart::digitLines(m_history);
    const int n = m_history.drawCount();
    auto* chart = new QChart;
    auto* axisX = new QValueAxis;
    // With no draw or one draw the axis still runs from 1 to 2, since a range from 1 to 1 would
    // have no width.
    axisX->setRange(1, std::max(2, n));
    axisX->setLabelFormat(QStringLiteral("%d"));
    axisX->setTitleText(QStringLiteral("期数"));
    auto* axisY = new QValueAxis;
    axisY->setRange(0, 9);
    axisY->setTickCount(10);
    axisY->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    for (int p = 1; p <= Chart::gamePositions(m_history); ++p) {
        const std::vector<int>& line = lines[size_t(p - 1)];
        QList<QPointF> points;
        points.reserve(qsizetype(line.size()));
        for (size_t r = 0; r < line.size(); ++r)
            points.append(QPointF(double(r + 1), line[r]));
        auto* series = new QLineSeries;
        series->setName(QStringLiteral("第%1位").arg(p));
        series->replace(points);
        // The series joins the chart first: attachAxis needs both in the same chart, and joining
        // applies the chart's theme, which would overwrite a pen set earlier.
        chart->addSeries(series);
        // Thin lines of up to seven colours (the chart's own palette repeats after five).
        QPen pen = series->pen();
        pen.setWidth(1);
        pen.setColor(Chart::seriesColour(p - 1));
        series->setPen(pen);
        series->attachAxis(axisX);
        series->attachAxis(axisY);
    }
    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignRight);
    QChart* old = m_view->chart();
    m_view->setChart(chart);
    // setChart takes ownership of the new chart and releases the previous one to the caller, so
    // without this each redraw would leak a chart.
    delete old;
}
