/*
 * Fills a grid of nine statistics, with a column per game position, and fits the window's width to
 * it. Showing the dialog runs computeAndFill, which loads the history, computes, writes the texts,
 * widens the columns and lastly resizes the window. The constructor fixes the number of positions
 * as the grid's column count, and later steps read it back from there.
 */
#include "frmGl.h"

#include <algorithm>

#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

#include "ChartHistory.h"
#include "ChartWindow.h"
#include "StatGrid.h"

frmGl::frmGl(HistoryStore& history, int specialMax, QWidget* parent)
    : QDialog(parent)
    , m_history(history)
    , m_specialMax(specialMax)
{
    setObjectName(QStringLiteral("frmGl"));
    setWindowTitle(QStringLiteral("高级概率参数"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(ChartWindow::twipsToPixels(11880), ChartWindow::twipsToPixels(8595));
    m_grid = new StatGrid(10, Chart::gamePositions(history) + 1, this);
    m_grid->setColours(QColor(128, 128, 255), palette().color(QPalette::WindowText), palette().color(QPalette::WindowText));
    m_grid->setGridFont(10.5);
    m_grid->setColumnWidth(0, ChartWindow::twipsToPixels(1800));
    for (int c = 1; c < m_grid->columnCount(); ++c)
        m_grid->setColumnWidth(c, ChartWindow::twipsToPixels(2000));
    for (int r = 1; r <= 9; ++r)
        m_grid->setRowHeight(r, ChartWindow::twipsToPixels(500));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
}

void frmGl::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        computeAndFill();
}

void frmGl::computeAndFill()
{
    Chart::loadHistoryIfNeeded(m_history);
    m_stats = Chart::sampleStatistics(m_history, m_specialMax);
    // Taken from the grid, not from the history, so the text table has the grid's own size.
    const int positions = m_grid->columnCount() - 1;
    Chart::TextGrid g(10, QStringList(positions + 1, QString()));
    const QStringList& captions = Chart::sampleStatisticCaptions();
    for (int p = 1; p <= positions; ++p)
        g[0][p] = QStringLiteral("第%1位").arg(p);
    // Grid row and column 0 hold captions while the statistics count from 0: g[3][2] shows
    // m_stats[2][1], the third statistic of the second position.
    for (int r = 1; r <= 9; ++r) {
        g[size_t(r)][0] = captions[r - 1];
        for (int p = 1; p <= positions; ++p)
            g[size_t(r)][p] = Chart::statisticText(m_stats[size_t(r - 1)][size_t(p - 1)]);
    }
    m_grid->setTexts(g);
    // The columns must have their final widths before the window is fitted, because
    // fitWidthToColumns adds them up.
    m_grid->widenColumnsToTexts();
    fitWidthToColumns();
}

void frmGl::fitWidthToColumns()
{
    int columns = 0;
    for (int c = 0; c < m_grid->columnCount(); ++c)
        columns += m_grid->columnWidth(c);
    int wanted = columns + 2 * m_grid->frameWidth();
    if (m_grid->verticalScrollBar()->isVisible())
        wanted += m_grid->verticalScrollBar()->width();
    const QScreen* screen = this->screen();
    const QRect room = screen ? screen->availableGeometry() : QRect();
    // Wider than designed when the texts need it, never wider than the screen;
    // a wider window stays on the screen.
    int width = std::max(wanted, ChartWindow::twipsToPixels(11880));
    // resize sets the width without the window frame, so the frame's share is taken off first: on
    // a 1920 pixel wide screen with 16 pixels of frame, the content gets at most 1904.
    if (!room.isEmpty())
        width = std::min(width, room.width() - (frameGeometry().width() - geometry().width()));
    if (width == this->width())
        return;
    resize(width, height());
    // QRect::right() is the last pixel inside, hence the + 1: with a right edge at 1919 and a 1000
    // pixel frame, x becomes 920 and the window ends exactly at 1919. The outer max keeps the left
    // edge on the screen.
    if (!room.isEmpty() && isVisible() && frameGeometry().right() > room.right())
        move(std::max(room.left(), room.right() - frameGeometry().width() + 1), y());
}
