/*
 * Shows the held draws in a table and edits them through a single line edit laid over the current
 * cell. The table holds only copies: key presses caught by eventFilter open the editor or reach
 * commitEdit, which checks the text, stores it in HistoryStore and then rewrites the cells from
 * the store. Table rows count from 0 and draws from 1, so row r shows draw r + 1, while position p
 * stands in column p + 1. m_olderAtFill tells whether the rows still line up with the history or
 * the table must be filled anew.
 */
#include "HistoryGridEditor.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>

#include "AppState.h"
#include "EntryRules.h"
#include "platform/Prompter.h"

namespace {
// A twip is 1/1440 inch, which makes 15 to a pixel at 96 pixels per inch.
constexpr double kTwipsPerPixel = 15.0;

// The item has no owner until the caller hands it to setItem, which takes it over.
QTableWidgetItem* gridCell(const QString& text)
{
    auto* it = new QTableWidgetItem(text);
    it->setTextAlignment(Qt::AlignCenter);
    return it;
}
}

// Grid and editor are both children of the area, which deletes them. Being siblings, they need the
// editor placed in the area's coordinates and raised above the grid.
HistoryGridEditor::HistoryGridEditor(AppState& state, QWidget* area)
    : QObject(area)
    , m_state(state)
    , m_area(area)
{
    m_grid = new QTableWidget(area);
    m_grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_grid->verticalHeader()->setVisible(false); // column 0 holds the row numbers
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    // Qt's own cell editing stays off, so that an edit has to pass the checks of commitEdit.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Two filters are needed: key presses reach the table itself, mouse presses reach its
    // viewport.
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);
    // The signal counts rows from 0, while isEditableCell expects the draw number, hence row + 1.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (isEditableCell(row + 1, column))
            openEditorWith(m_grid->item(row, column) ? m_grid->item(row, column)->text() : QString());
    });

    m_editor = new QLineEdit(area);
    m_editor->setObjectName(QStringLiteral("Text1"));
    m_editor->setFrame(false);
    m_editor->hide();
    m_editor->installEventFilter(this);
}

// Rebuilds the table from the history. It must run again whenever the number of positions changes,
// since that sets the number of columns.
void HistoryGridEditor::fill()
{
    const HistoryStore& h = m_state.history;
    const int n = m_state.rules.positionCount;
    const int rows = h.drawCount();
    m_olderAtFill = h.olderDrawCount();

    m_grid->setUpdatesEnabled(false);
    m_grid->clear();
    m_grid->setColumnCount(n + 2);
    m_grid->setRowCount(rows);
    QStringList headers{QStringLiteral("序数"), QStringLiteral("期号")};
    for (int c = 1; c <= n; ++c)
        headers << QString::number(c) + QStringLiteral("位");
    m_grid->setHorizontalHeaderLabels(headers);
    for (int i = 1; i <= rows; ++i) {
        m_grid->setItem(i - 1, 0, gridCell(QString::number(i)));
        m_grid->setItem(i - 1, 1, gridCell(QString::number(h.period(i))));
        for (int c = 1; c <= n; ++c)
            m_grid->setItem(i - 1, c + 1, gridCell(QString::number(h.digit(i, c))));
    }
    // Widths in twips as designed, scaled with the window.
    const auto px = [this](int twips) { return qRound(qRound(twips * m_scaleX) / kTwipsPerPixel); };
    // At scale 1.0, 800 twips give 53 pixels and 500 give 33; at 1.5, 800 become 1200 twips and 80
    // pixels.
    m_grid->setColumnWidth(0, px(800));
    m_grid->setColumnWidth(1, px(800));
    for (int c = 2; c <= n + 1; ++c)
        m_grid->setColumnWidth(c, px(500));
    // The row-number cell of the latest draw is current, so typing opens no editor yet.
    if (rows > 0)
        m_grid->setCurrentCell(rows - 1, 0);
    m_grid->setUpdatesEnabled(true);
    // The latest draw shows; the view settles its scroll range only once laid out.
    m_grid->scrollToBottom();
    // The grid is the timer's context object, so the call is dropped if the grid is deleted first.
    QTimer::singleShot(0, m_grid, [g = m_grid] { g->scrollToBottom(); });
}

// Call it once the draw is in the history. With 100 rows shown and 101 draws held, one row is
// added; if an old draw dropped out to make room, each row shows another draw than before and fill
// runs.
void HistoryGridEditor::showTypedDraw()
{
    const HistoryStore& h = m_state.history;
    const int rows = h.drawCount();
    const int n = m_state.rules.positionCount;
    if (m_grid->columnCount() != n + 2 || m_grid->rowCount() != rows - 1 || h.olderDrawCount() != m_olderAtFill) {
        fill();
        return;
    }
    m_grid->setRowCount(rows);
    m_grid->setItem(rows - 1, 0, gridCell(QString::number(rows)));
    m_grid->setItem(rows - 1, 1, gridCell(QString::number(h.period(rows))));
    for (int c = 1; c <= n; ++c)
        m_grid->setItem(rows - 1, c + 1, gridCell(QString::number(h.digit(rows, c))));
    m_grid->scrollToBottom();
}

// While the older count is unchanged, the remaining rows keep their numbers and cutting the end is
// enough: with 97 draws left, 100 rows lose the last three.
void HistoryGridEditor::dropRowsBeyondHistory()
{
    // Deleting with older draws stored holds one of them again: every row moves.
    if (m_state.history.olderDrawCount() != m_olderAtFill)
        fill();
    else
        m_grid->setRowCount(m_state.history.drawCount());
}

void HistoryGridEditor::markCell(int row, int column)
{
    QScrollBar* rows = m_grid->verticalScrollBar();
    QScrollBar* columns = m_grid->horizontalScrollBar();
    const int top = rows->value();
    const int left = columns->value();
    // Making a cell current can scroll the table to it, which is why both scroll positions are
    // saved before and put back after.
    m_grid->setCurrentCell(row, column);
    rows->setValue(top);
    columns->setValue(left);
}

int HistoryGridEditor::lastColumn() const
{
    return m_grid->columnCount() - 1;
}

// Takes the draw number from 1 but the table column from 0. Column 0 holds row numbers and is
// refused; with 5 positions, column 1 (period) and columns 2 to 6 (digits) can be edited.
bool HistoryGridEditor::isEditableCell(int row, int column) const
{
    // Digit columns beyond the game's size (rules changed since the load) are not edited.
    const int last = std::min(lastColumn(), m_state.rules.positionCount + 1);
    return row >= 1 && row <= m_state.history.drawCount() && row <= m_grid->rowCount() && column >= 1
        && column <= last;
}

void HistoryGridEditor::openEditorWith(const QString& text)
{
    m_editor->setText(text);
    // The cursor goes to the end with nothing selected, so the digit that opened the editor stays
    // and further typing follows it.
    m_editor->end(false);
    openEditor();
}

void HistoryGridEditor::openEditor()
{
    const QModelIndex idx = m_grid->currentIndex();
    if (!idx.isValid())
        return;
    m_editor->hide();
    m_editor->setFont(m_grid->font());
    // Scrolling comes before visualRect, because the cell's rectangle depends on the scroll
    // position.
    m_grid->scrollTo(idx);
    const QRect cell = m_grid->visualRect(idx);
    // The rectangle is in viewport coordinates, while the editor is a child of the area.
    const QPoint topLeft = m_grid->viewport()->mapTo(m_area, cell.topLeft());
    m_editor->setGeometry(QRect(topLeft, cell.size()).adjusted(1, 1, -1, -1));
    m_editor->raise();
    m_editor->show();
    m_editor->setFocus(Qt::OtherFocusReason);
}

void HistoryGridEditor::selectCurrentCellOnly()
{
    if (!m_grid->isVisible())
        return;
    m_grid->setFocus(Qt::OtherFocusReason);
    const int r = m_grid->currentRow(), c = m_grid->currentColumn();
    if (r >= 0 && c >= 0)
        m_grid->setCurrentCell(r, c, QItemSelectionModel::ClearAndSelect);
}

void HistoryGridEditor::hideEditor()
{
    m_editor->hide();
}

// Stays within the row: backwards it stops at column 1, forwards at the last column.
void HistoryGridEditor::moveAfterTab(bool backwards)
{
    const int r = m_grid->currentRow();
    int c = m_grid->currentColumn();
    if (backwards) {
        if (c > 1)
            --c;
    } else if (c < lastColumn()) {
        ++c;
    }
    if (r >= 0)
        m_grid->setCurrentCell(r, c);
    selectCurrentCellOnly();
}

// Returning true keeps the key from the table. Rows are turned into draw numbers here for
// isEditableCell and back for item().
bool HistoryGridEditor::gridKeyPress(QKeyEvent* e)
{
    hideEditor(); // any key in the grid drops an open edit
    const bool shiftAlone = e->modifiers() == Qt::ShiftModifier;
    const int row = m_grid->currentRow() + 1;
    const int col = m_grid->currentColumn();
    if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) {
        moveAfterTab(shiftAlone || e->key() == Qt::Key_Backtab);
        return true;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (isEditableCell(row, col)) {
            const QTableWidgetItem* it = m_grid->item(row - 1, col);
            openEditorWith(it ? it->text() : QString());
        }
        return true;
    }
    const QString text = e->text();
    if (text.isEmpty() || !text[0].isPrint())
        return false; // arrows, paging and the like move in the grid
    // The plain range test admits only the ASCII digits; isDigit would let digits of other scripts
    // through.
    if (text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9') && isEditableCell(row, col))
        openEditorWith(text);
    return true; // other characters are swallowed
}

// Keys that leave the cell store the edit first and move only if commitEdit succeeds, so a refused
// value keeps its editor open on the same cell. Keys not listed go on to the line edit.
bool HistoryGridEditor::editorKeyPress(QKeyEvent* e)
{
    const bool shiftAlone = e->modifiers() == Qt::ShiftModifier;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        commitEdit();
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        const int col = m_grid->currentColumn();
        if (commitEdit() && col < lastColumn())
            moveAfterTab(shiftAlone || e->key() == Qt::Key_Backtab);
        return true;
    }
    case Qt::Key_Escape:
        hideEditor();
        m_grid->setFocus(Qt::OtherFocusReason);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (commitEdit()) {
            const int r = m_grid->currentRow() + (e->key() == Qt::Key_Up ? -1 : 1);
            if (r >= 0 && r < m_grid->rowCount())
                m_grid->setCurrentCell(r, m_grid->currentColumn());
        }
        return true;
    default:
        return false;
    }
}

// Returns true only when the edit was stored. Refused input and a failed store leave the editor
// open with its text; a cell that can no longer be edited closes it without storing.
bool HistoryGridEditor::commitEdit()
{
    HistoryStore& h = m_state.history;
    const int row = m_grid->currentRow() + 1;
    const int col = m_grid->currentColumn();
    if (!isEditableCell(row, col)) {
        hideEditor();
        return false;
    }
    const std::optional<int> v = EntryRules::wholeNumber(m_editor->text());
    // The test of v must stand first, since *v may be read only when the text gave a number.
    if (!v || !EntryRules::gridValueAccepted(m_state.rules, col, *v, row, h.drawCount())) {
        Prompter::instance().message(
            QStringLiteral("输入历史号的大小务必在当地的选号范围之内,并且按照由小到大的顺序排列."),
            QStringLiteral("输入错误!!!"), Prompter::Buttons::Ok, Prompter::Icon::Critical);
        m_editor->setFocus(Qt::OtherFocusReason);
        return false;
    }
    bool ok = false;
    if (col == 1) {
        ok = h.renumberPeriods(row, *v);
    } else {
        // The store replaces whole draws, so the held one is copied and one digit changed. Column
        // 2 is position 1 and goes to d[1].
        DrawDigits d = h.draw(row);
        d[col - 1] = *v;
        ok = h.replaceDraw(row, h.period(row), d);
    }
    if (!ok)
        return false; // the store has told the person; the edit stays open
    // Results worked out from the old draws no longer hold.
    h.setAnalysisValid(false);

    if (col == 1) {
        // Renumbering changes the periods from this draw to the last, so all those cells are
        // written again: editing draw 98 of 100 rewrites three.
        for (int i = row; i <= h.drawCount(); ++i)
            m_grid->setItem(i - 1, 1, gridCell(QString::number(h.period(i))));
    } else {
        m_grid->setItem(row - 1, col, gridCell(QString::number(h.digit(row, col - 1))));
    }
    m_grid->setCurrentCell(row - 1, col);
    hideEditor();
    m_grid->setFocus(Qt::OtherFocusReason);
    emit drawEdited();
    return true;
}

bool HistoryGridEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress)
        return gridKeyPress(static_cast<QKeyEvent*>(event));
    // The press only closes the editor and is still passed on, so the table can select the clicked
    // cell.
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonPress)
        hideEditor();
    if (watched == m_editor && event->type() == QEvent::KeyPress)
        return editorKeyPress(static_cast<QKeyEvent*>(event));
    return QObject::eventFilter(watched, event);
}
