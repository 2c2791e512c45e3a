/*
 * Shows a very long source model through a small table model holding just the rows on screen,
 * mapping rows between the two by the window's first source row. The vertical bar counts source
 * rows: a change of its value reaches scrollContentsBy(), which moves the window through
 * showFrom(). A reset or a new layout goes through fitWindow(), which sizes the window and then
 * the bar. The current cell is remembered as a source row and selected again after a shift while
 * that row is shown. Two flags keep the table's own layout and selection signals from being taken
 * for scrolling and choices by the user.
 */
#include "LongTableView.h"

#include <algorithm>

#include <QHeaderView>
#include <QScrollBar>

RowWindowModel::RowWindowModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void RowWindowModel::setSourceModel(QAbstractItemModel* source)
{
    beginResetModel();
    // The connections below, lambdas included, have this object as receiver, so one call drops
    // them. A former source left connected would go on resetting the window.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    m_first = 0;
    if (source) {
        // Anything but a change of cells or titles is taken as a new listing.
        auto begin = [this] { beginResetModel(); };
        auto end = [this] {
            m_first = 0;
            endResetModel();
        };
        // Both signals of a pair are needed: rowCount() reads straight through to the source, so
        // the reset has to open before the source's rows change and close after.
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this, begin);
        connect(source, &QAbstractItemModel::modelReset, this, end);
        connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, begin);
        connect(source, &QAbstractItemModel::layoutChanged, this, end);
        connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this, begin);
        connect(source, &QAbstractItemModel::rowsInserted, this, end);
        connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this, begin);
        connect(source, &QAbstractItemModel::rowsRemoved, this, end);
        connect(source, &QAbstractItemModel::rowsAboutToBeMoved, this, begin);
        connect(source, &QAbstractItemModel::rowsMoved, this, end);
        connect(source, &QAbstractItemModel::columnsAboutToBeInserted, this, begin);
        connect(source, &QAbstractItemModel::columnsInserted, this, end);
        connect(source, &QAbstractItemModel::columnsAboutToBeRemoved, this, begin);
        connect(source, &QAbstractItemModel::columnsRemoved, this, end);
        connect(source, &QAbstractItemModel::columnsAboutToBeMoved, this, begin);
        connect(source, &QAbstractItemModel::columnsMoved, this, end);
        connect(source, &QAbstractItemModel::dataChanged, this, &RowWindowModel::sourceDataChanged);
        connect(source, &QAbstractItemModel::headerDataChanged, this, &RowWindowModel::sourceHeaderChanged);
    }
    endResetModel();
}

int RowWindowModel::sourceRowCount() const
{
    return m_source ? m_source->rowCount() : 0;
}

// With 100 source rows, first 95 and capacity 10 give 5 rows; a first past the end gives 0.
int RowWindowModel::rowsFor(int first, int capacity) const
{
    return std::clamp(sourceRowCount() - first, 0, capacity);
}

// Reports the change as rows added or removed at the tail, then the kept rows as changed, since
// they now stand for other source rows. Going from first 0 to 95 with 100 source rows and capacity
// 10 removes window rows 5 to 9 and refreshes 0 to 4. A reset instead would make the view forget
// its current cell.
void RowWindowModel::setWindow(int first, int capacity)
{
    capacity = std::max(1, capacity);
    first = std::clamp(first, 0, std::max(0, sourceRowCount() - 1));
    if (first == m_first && capacity == m_capacity)
        return;
    const int before = rowCount();
    const int after = rowsFor(first, capacity);
    const bool moved = first != m_first;
    if (after < before) {
        beginRemoveRows({}, after, before - 1);
        // Both fields change between begin and end because rowCount() is computed from them.
        m_first = first;
        m_capacity = capacity;
        endRemoveRows();
    } else if (after > before) {
        beginInsertRows({}, before, after - 1);
        m_first = first;
        m_capacity = capacity;
        endInsertRows();
    } else {
        m_first = first;
        m_capacity = capacity;
    }
    const int kept = std::min(before, after);
    if (moved && kept > 0 && columnCount() > 0) {
        emit dataChanged(index(0, 0), index(kept - 1, columnCount() - 1));
        emit headerDataChanged(Qt::Vertical, 0, kept - 1);
    }
}

int RowWindowModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rowsFor(m_first, m_capacity);
}

int RowWindowModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_source ? 0 : m_source->columnCount();
}

QVariant RowWindowModel::data(const QModelIndex& index, int role) const
{
    if (!m_source || !index.isValid())
        return {};
    // Window row 3 with first 500 reads source row 503.
    return m_source->data(m_source->index(m_first + index.row(), index.column()), role);
}

QVariant RowWindowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!m_source)
        return {};
    return m_source->headerData(orientation == Qt::Vertical ? m_first + section : section, orientation, role);
}

Qt::ItemFlags RowWindowModel::flags(const QModelIndex& index) const
{
    if (!m_source || !index.isValid())
        return Qt::NoItemFlags;
    return m_source->flags(m_source->index(m_first + index.row(), index.column()));
}

void RowWindowModel::sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                       const QList<int>& roles)
{
    // Cuts the changed source rows to the window. With first 100 and 20 rows shown, source rows 90
    // to 105 become 0 to 5, while 130 to 140 give 30 to 19, an empty range that is not reported.
    const int from = std::max(topLeft.row() - m_first, 0);
    const int to = std::min(bottomRight.row() - m_first, rowCount() - 1);
    if (from <= to)
        emit dataChanged(index(from, topLeft.column()), index(to, bottomRight.column()), roles);
}

void RowWindowModel::sourceHeaderChanged(Qt::Orientation orientation, int firstSection, int lastSection)
{
    // Columns are numbered alike in window and source, so only row sections are shifted.
    if (orientation == Qt::Horizontal) {
        emit headerDataChanged(orientation, firstSection, lastSection);
        return;
    }
    const int from = std::max(firstSection - m_first, 0);
    const int to = std::min(lastSection - m_first, rowCount() - 1);
    if (from <= to)
        emit headerDataChanged(orientation, from, to);
}

LongTableView::LongTableView(QWidget* parent)
    : QTableView(parent)
    , m_window(new RowWindowModel(this))
{
    QTableView::setModel(m_window);
    setVerticalScrollMode(ScrollPerItem);
    // Always shown: a bar that came and went would resize the rows shown as the
    // list changes.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // wholeRowsShown() divides by a single height, so rows must not be resized one by one.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A reset means a new listing, where the remembered row number may belong to something else.
    // It is forgotten before fitWindow(), which would otherwise select that row again.
    connect(m_window, &QAbstractItemModel::modelReset, this, [this] {
        m_currentRow = -1;
        m_currentColumn = -1;
        fitWindow();
    });
}

void LongTableView::setSourceModel(QAbstractItemModel* source)
{
    m_window->setSourceModel(source);
}

int LongTableView::rowHeight() const
{
    return std::max(1, verticalHeader()->defaultSectionSize());
}

// At least 1 even in a viewport lower than one row, so that paging still moves.
int LongTableView::wholeRowsShown() const
{
    return std::max(1, viewport()->height() / rowHeight());
}

int LongTableView::sourceRow(int windowRow) const
{
    return windowRow >= 0 && windowRow < m_window->rowCount() ? m_window->first() + windowRow : -1;
}

int LongTableView::sourceRowAt(int y) const
{
    return sourceRow(rowAt(y));
}

QRect LongTableView::sourceVisualRect(int row, int column) const
{
    const int windowRow = row - m_window->first();
    if (windowRow < 0 || windowRow >= m_window->rowCount())
        return {};
    return visualRect(m_window->index(windowRow, column));
}

// Sizes the window to the rows that fit (one more for a row cut at the bottom)
// and the scroll bar to the whole source.
void LongTableView::fitWindow()
{
    const int total = m_window->sourceRowCount();
    const int whole = wholeRowsShown();
    // The last page ends with the last row shown whole: a viewport of 205 pixels with rows of 20
    // holds 10 whole rows, so 100 source rows give 90 here, and a window of 11 rows.
    const int lastFirst = std::max(0, total - whole);
    // Setting the bar calls scrollContentsBy(), and a change of the window's rows can lead to
    // updateGeometries(); with the flag up neither comes back here. The former value is restored
    // because a caller may have raised the flag already.
    const bool wasLaying = m_baseGeometry;
    m_baseGeometry = true;
    m_shifting = true;
    m_window->setWindow(std::min(m_window->first(), lastFirst), viewport()->height() / rowHeight() + 1);
    followCurrent();
    m_shifting = false;
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, lastFirst);
    bar->setPageStep(whole);
    bar->setSingleStep(1);
    bar->setValue(m_window->first());
    // Window row 0 belongs at the top of the viewport, whatever the bar reads.
    verticalHeader()->setOffset(0);
    m_baseGeometry = wasLaying;
}

// The table lays itself out first and sets the bar for the window's few rows; fitWindow() then
// gives the bar the source's range, which the opposite order would lose. A call made while the
// flag is up does the table's layout alone, which ends the recursion.
void LongTableView::updateGeometries()
{
    if (m_baseGeometry) {
        QTableView::updateGeometries();
        return;
    }
    m_baseGeometry = true;
    QTableView::updateGeometries();
    m_baseGeometry = false;
    fitWindow();
}

// Moving the window changes the current index too; such changes are not noted, so the remembered
// source row survives them. Otherwise window row 3 with first 500 is noted as 503.
void LongTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // Noted before the table scrolls to it, which may move the window.
    if (!m_shifting) {
        m_currentRow = current.isValid() ? m_window->first() + current.row() : -1;
        m_currentColumn = current.isValid() ? current.column() : -1;
    }
    QTableView::currentChanged(current, previous);
}

void LongTableView::scrollContentsBy(int dx, int dy)
{
    if (dy != 0 && !m_baseGeometry)
        showFrom(verticalScrollBar()->value());
    // The table is given no vertical distance: it would take the bar's value for a row of the
    // window, and the new rows are in place already.
    QTableView::scrollContentsBy(dx, 0);
}

void LongTableView::showFrom(int first)
{
    first = std::clamp(first, 0, std::max(0, m_window->sourceRowCount() - wholeRowsShown()));
    if (first == m_window->first())
        return;
    m_shifting = true;
    m_window->setWindow(first, m_window->capacity());
    followCurrent();
    m_shifting = false;
    viewport()->update();
}

// Keeps the current cell on its source row as the window moves, or none while the
// row is off screen.
void LongTableView::followCurrent()
{
    QItemSelectionModel* selection = selectionModel();
    if (!selection) // while the table is given its model
        return;
    const int windowRow = m_currentRow - m_window->first();
    if (m_currentRow >= 0 && windowRow >= 0 && windowRow < m_window->rowCount()) {
        const QModelIndex at = m_window->index(windowRow, std::max(0, m_currentColumn));
        // A view that selects whole rows keeps the whole row selected.
        const QItemSelectionModel::SelectionFlags rows
            = selectionBehavior() == SelectRows ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate;
        if (selection->currentIndex() != at)
            selection->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | rows);
    } else if (selection->currentIndex().isValid() || selection->hasSelection()) {
        // m_currentRow stays, since currentChanged() notes nothing during a shift, and the cell is
        // selected again once its row comes back into the window.
        selection->clear();
    }
}

void LongTableView::scrollToSourceRow(int row)
{
    const int total = m_window->sourceRowCount();
    if (row < 0 || row >= total)
        return;
    const int whole = wholeRowsShown();
    // With first 10 and 10 whole rows, row 25 gives 16, making it the last of 16 to 25; row 4
    // becomes the top row, and row 15 moves nothing.
    int first = m_window->first();
    if (row < first)
        first = row;
    else if (row >= first + whole)
        first = row - whole + 1;
    fitWindow(); // the bar's range may not know the listing yet
    verticalScrollBar()->setValue(first);
}

void LongTableView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid() || index.model() != m_window)
        return;
    // Taken before any scrolling, as the same window row stands for another source row once the
    // window moves.
    const int row = m_window->first() + index.row();
    // The table scrolls across to the column; the rows are ours.
    m_baseGeometry = true;
    QTableView::scrollTo(index, hint);
    // The table may have moved the bar by window rows. It is set back while the flag still keeps
    // scrollContentsBy() from moving the window.
    verticalScrollBar()->setValue(m_window->first());
    verticalHeader()->setOffset(0);
    m_baseGeometry = false;
    scrollToSourceRow(row);
}

// Counts in source rows, so the cursor can leave the window. With 100 rows, 10 shown whole and row
// 95 current, page down aims at 105, is held to 99, and scrolling makes 90 the first row: the
// result is window row 9. With no current cell, up and down land on the first shown row.
QModelIndex LongTableView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const int total = m_window->sourceRowCount();
    if (total == 0)
        return QTableView::moveCursor(cursorAction, modifiers);
    const int whole = wholeRowsShown();
    const bool fromNone = m_currentRow < 0;
    const int current = fromNone ? m_window->first() : m_currentRow;
    int target = 0;
    switch (cursorAction) {
    case MoveUp: target = fromNone ? current : current - 1; break;
    case MoveDown: target = fromNone ? current : current + 1; break;
    case MovePageUp: target = current - whole; break;
    case MovePageDown: target = current + whole; break;
    case MoveHome:
    case MoveEnd:
        if (!(modifiers & Qt::ControlModifier))
            return QTableView::moveCursor(cursorAction, modifiers);
        target = cursorAction == MoveHome ? 0 : total - 1;
        break;
    default: return QTableView::moveCursor(cursorAction, modifiers);
    }
    target = std::clamp(target, 0, total - 1);
    // Scrolling comes first: only a row inside the window has an index, counted from the new first
    // row.
    scrollToSourceRow(target);
    return m_window->index(target - m_window->first(), std::max(0, m_currentColumn));
}
