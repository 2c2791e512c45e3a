/*
 * Draws a pie of digit counts for each position of the game, with a key to the colours beside
 * them. The constructor fixes the number of pies and lays them out empty; countAndDrawPies gives
 * each a new chart from the history's present counts. showEvent calls it whenever the program
 * shows the dialog.
 */
#include "FrmCir.h"

#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QShowEvent>
#include <QVBoxLayout>

#include "ChartWindow.h"
#include "DigitTables.h"
#include "history/HistoryStore.h"

QColor FrmCir::sliceColour(int digit)
{
    return Chart::seriesColour(digit);
}

FrmCir::FrmCir(const HistoryStore& history, QWidget* parent)
    : QDialog(parent)
    , m_history(history)
{
    setObjectName(QStringLiteral("FrmCir"));
    setWindowTitle(QStringLiteral("历史号码概率饼形图"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(ChartWindow::twipsToPixels(9060), ChartWindow::twipsToPixels(7770));
    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("MSChart1"));
    // A plain child widget does not paint its own background, so without this the white palette
    // colour set below would not show.
    m_area->setAutoFillBackground(true);
    QPalette pal = m_area->palette();
    pal.setColor(QPalette::Window, Qt::white);
    m_area->setPalette(pal);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(ChartWindow::twipsToPixels(120), 0, 0, 0);
    outer->addWidget(m_area);

    // Four pies a row, then the digits' colours in the next place (for seven
    // positions: four above, three below and the colours last).
    auto* grid = new QGridLayout(m_area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    for (int p = 1; p <= Chart::gamePositions(m_history); ++p) {
        auto* view = new QChartView(m_area);
        view->setObjectName(QStringLiteral("pie%1").arg(p));
        m_pies.append(view);
        // Places run from 0, four to a row: position 4 goes to row 0, column 3 and position 5 to
        // row 1, column 0.
        grid->addWidget(view, (p - 1) / 4, (p - 1) % 4);
    }
    QString legend;
    for (int d = 0; d <= 9; ++d)
        legend += QStringLiteral("<span style=\"color:%1\">&#9632;</span>&nbsp;%2<br>")
                      .arg(sliceColour(d).name())
                      .arg(d);
    auto* key = new QLabel(legend, m_area);
    key->setObjectName(QStringLiteral("legend"));
    key->setAlignment(Qt::AlignCenter);
    const int keyPlace = int(m_pies.size()); // the place after the last pie
    // With seven pies the key's place is 7, which is row 1, column 3; with four it is 4, the start
    // of the second row.
    grid->addWidget(key, keyPlace / 4, keyPlace % 4);
}

void FrmCir::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example on restoring a minimised window,
    // and cause no new count.
    if (!event->spontaneous())
        countAndDrawPies();
}

void FrmCir::countAndDrawPies()
{
    const Chart::DigitCounts counts = Chart::digitCounts(m_history);
    for (int p = 1; p <= int(m_pies.size()); ++p) {
        auto* series = new QPieSeries;
        series->setPieSize(0.92);
        for (int d = 0; d <= 9; ++d) {
            // Counts are indexed from 0 by position and by digit. A digit that never occurred adds
            // a slice of value 0, which takes no share of the pie.
            QPieSlice* slice = series->append(QString::number(d), counts[size_t(p - 1)][size_t(d)]);
            slice->setColor(sliceColour(d));
            slice->setBorderColor(Qt::white);
        }
        auto* chart = new QChart;
        chart->addSeries(series);
        chart->setTitle(QStringLiteral("第%1位").arg(p));
        chart->legend()->hide();
        chart->setMargins(QMargins(2, 2, 2, 2));
        QChartView* view = m_pies[p - 1];
        QChart* old = view->chart();
        view->setChart(chart);
        // setChart hands the former chart back to the caller, so it is deleted here, after the
        // view has let go of it. The series goes with the chart that owns it.
        delete old;
    }
}
