/*
 * Shows a table of texts in which row 0 and column 0 are ordinary cells coloured as headers, the
 * built-in headers being hidden. itemAt() creates cells on demand; the constructor runs it over
 * the whole grid, and the setters go through it again, so a cell that has been removed is made
 * anew. The sizing methods measure the current font and texts, so they belong after setGridFont()
 * and setTexts().
 */
#include "StatGrid.h"

#include <QHeaderView>
#include <QMouseEvent>

namespace {
const QColor kHeaderBackground(212, 208, 200);
}

StatGrid::StatGrid(int rows, int columns, QWidget* parent)
    : QTableWidget(rows, columns, parent)
{
    setObjectName(QStringLiteral("MSFlexGrid1"));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            itemAt(r, c);
}

QTableWidgetItem* StatGrid::itemAt(int row, int column)
{
    QTableWidgetItem* it = item(row, column);
    if (!it) {
        // The flags leave out editing, and setItem() hands ownership of the item to the table.
        it = new QTableWidgetItem;
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        const bool header = row == 0 || column == 0;
        it->setBackground(header ? kHeaderBackground : m_background);
        it->setForeground(header ? m_headerText : m_text);
        setItem(row, column, it);
    }
    return it;
}

void StatGrid::setColours(const QColor& background, const QColor& text, const QColor& headerText)
{
    m_background = background;
    m_text = text;
    m_headerText = headerText;
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c) {
            QTableWidgetItem* it = itemAt(r, c);
            const bool header = r == 0 || c == 0;
            it->setBackground(header ? kHeaderBackground : background);
            it->setForeground(header ? headerText : text);
        }
}

void StatGrid::setGridFont(double points)
{
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC"),
                      QStringLiteral("Noto Sans CJK SC")});
    font.setPointSizeF(points);
    setFont(font);
    verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 4);
}

void StatGrid::setTexts(const std::vector<QStringList>& rows)
{
    // Painting is held back until all cells are set. Short rows give empty cells through value(),
    // and entries beyond the grid are ignored.
    setUpdatesEnabled(false);
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            setText(r, c, size_t(r) < rows.size() ? rows[size_t(r)].value(c) : QString());
    setUpdatesEnabled(true);
}

void StatGrid::setText(int row, int column, const QString& text)
{
    itemAt(row, column)->setText(text);
}

QString StatGrid::text(int row, int column) const
{
    const QTableWidgetItem* it = item(row, column);
    return it ? it->text() : QString();
}

void StatGrid::mousePressEvent(QMouseEvent* event)
{
    // A right press stops here, so the base class does not change the selection.
    if (event->button() == Qt::RightButton) {
        emit rightPressed(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QTableWidget::mousePressEvent(event);
}

void StatGrid::fitFontToColumns()
{
    QFont f = font();
    // Tries sizes one point apart: from 12 it measures 12, 11, 10 and 9, and keeps 9 even if a
    // text is still too wide.
    for (;;) {
        const QFontMetrics fm(f);
        bool fits = true;
        for (int c = 1; c < columnCount() && fits; ++c)
            for (int r = 0; r < rowCount() && fits; ++r)
                fits = fm.horizontalAdvance(text(r, c)) + 8 <= columnWidth(c);
        if (fits || f.pointSizeF() <= 9)
            break;
        f.setPointSizeF(f.pointSizeF() - 1);
    }
    if (f != font()) {
        setFont(f);
        verticalHeader()->setDefaultSectionSize(QFontMetrics(f).height() + 4);
    }
}

void StatGrid::widenColumnsToTexts()
{
    const QFontMetrics fm(font());
    for (int c = 0; c < columnCount(); ++c) {
        // Starting from the present width means a column never shrinks. The allowance of 8 pixels
        // matches fitFontToColumns(), so calling this first leaves that method nothing to reduce.
        int widest = columnWidth(c);
        for (int r = 0; r < rowCount(); ++r)
            widest = std::max(widest, fm.horizontalAdvance(text(r, c)) + 8);
        setColumnWidth(c, widest);
    }
}
