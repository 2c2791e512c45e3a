/*
 * Shows a grid of follow counts for one lag, which is fixed at construction. Each time the program
 * shows the dialog, the history is counted again and the grid refilled.
 */
#include "FrmGs.h"

#include <QShowEvent>
#include <QVBoxLayout>

#include "ChartWindow.h"
#include "StatGrid.h"

// Any followLag other than 1 is taken as 0, so a 2 gives lag 0.
FrmGs::FrmGs(const HistoryStore& history, int followLag, QWidget* parent)
    : QDialog(parent)
    , m_history(history)
    , m_lag(followLag == 1 ? 1 : 0)
{
    setObjectName(QStringLiteral("FrmGs"));
    setWindowTitle(QStringLiteral("历史变换统计"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(ChartWindow::twipsToPixels(11880), ChartWindow::twipsToPixels(8595));
    m_grid = new StatGrid(21, 11, this);
    m_grid->setColours(QColor(192, 255, 192), QColor(0, 0, 255), QColor(0, 0, 192));
    m_grid->setGridFont(12);
    const QFontMetrics fm(m_grid->font());
    // Measured after setGridFont, so the width fits the label at the size just set.
    m_grid->setColumnWidth(0, fm.horizontalAdvance(QStringLiteral("上1期总跟随")) + 12);
    for (int c = 1; c <= 10; ++c)
        m_grid->setColumnWidth(c, ChartWindow::twipsToPixels(800));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
}

void FrmGs::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        countAndFill();
}

void FrmGs::countAndFill()
{
    m_counts = Chart::followCounts(m_history, m_lag);
    m_grid->setTexts(Chart::followGrid(m_history, m_counts, m_lag));
    // Comes after setTexts, because the fit depends on the texts now in the grid.
    m_grid->fitFontToColumns();
}
