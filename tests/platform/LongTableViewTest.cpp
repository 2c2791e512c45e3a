/*
 * Drives a table view that shows a two-million-row source through a small model of its own, which
 * holds just the rows on screen. View rows therefore differ from source rows as soon as the list
 * is scrolled, and the tests check the translation both ways. The source's cell values encode
 * their row, so a wrongly mapped line shows up as a wrong number. The fixture shows the view first
 * and measures how many whole lines fit, and the expected positions are computed from that count.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include "platform/LongTableView.h"

namespace {

// Rows that say which row they are: cell (r, c) is r * 10 + c.
class CountingModel : public QAbstractTableModel {
public:
    explicit CountingModel(int rows)
        : m_rows(rows)
    {
    }
    // The reset signals tell the view that its rows and current cell are void; changing the count
    // without them would leave it with the old listing.
    void setRows(int rows)
    {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Row 1999999, column 2 gives 19999992, so a value names both its row and its column.
        return role == Qt::DisplayRole ? QVariant(qlonglong(index.row()) * 10 + index.column()) : QVariant();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return orientation == Qt::Horizontal ? QStringLiteral("列%1").arg(section) : QString::number(section + 1);
    }

private:
    int m_rows;
};

class LongTableViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.setSourceModel(&source);
        view.resize(300, 400);
        view.show();
        // The count below depends on the viewport's height, which is reliable only once the window
        // is laid out and shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        // Integer division drops a partly visible line: 370 pixels at 30 a row would give 12.
        whole = view.viewport()->height() / view.verticalHeader()->defaultSectionSize();
        ASSERT_GT(whole, 3);
    }
    // The source row drawn in the last whole line of the viewport.
    int lastWholeRowShown() const
    {
        return view.sourceRowAt(whole * view.verticalHeader()->defaultSectionSize() - 2);
    }
    // Each cell the view shows holds its source row's value.
    void expectCellsMatchTheSource() const
    {
        // Here r counts the view's own rows; sourceRow turns it into the row whose value is
        // expected.
        const QAbstractItemModel* shown = view.model();
        for (int r = 0; r < shown->rowCount(); ++r)
            EXPECT_EQ(shown->index(r, 2).data().toLongLong(), qlonglong(view.sourceRow(r)) * 10 + 2) << r;
    }

    // Declared before the view and so destroyed after it, which keeps the view's source alive for
    // as long as the view exists.
    CountingModel source{2'000'000};
    LongTableView view;
    int whole = 0;
};

} // namespace

TEST_F(LongTableViewTest, TheTableHoldsOnlyTheRowsOnScreenAndTheBarSpansTheSource)
{
    // The one extra row is for a line cut off at the lower edge.
    EXPECT_LE(view.model()->rowCount(), whole + 1);
    EXPECT_LE(view.verticalHeader()->count(), whole + 1);
    // The bar's value is the source row at the top. With 12 whole lines the maximum is 1999988,
    // which puts row 1999999 in the last whole line.
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 2'000'000 - whole);
    EXPECT_EQ(view.verticalScrollBar()->pageStep(), whole);
    EXPECT_EQ(view.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("列1"));

    view.scrollToBottom();
    EXPECT_EQ(lastWholeRowShown(), 1'999'999);
    EXPECT_EQ(view.firstShownRow(), 2'000'000 - whole);
    expectCellsMatchTheSource();

    view.verticalScrollBar()->setValue(1'234'567);
    EXPECT_EQ(view.sourceRowAt(1), 1'234'567);
    // Row 1234567 is at the top, so 1234568 is view row 1; a source row off screen, such as 5, has
    // an empty rectangle.
    EXPECT_EQ(view.sourceVisualRect(1'234'568, 0), view.visualRect(view.model()->index(1, 0)));
    EXPECT_TRUE(view.sourceVisualRect(5, 0).isEmpty());
    expectCellsMatchTheSource();

    // The wheel scrolls the whole list, three rows a notch.
    const QPoint at = view.viewport()->rect().center();
    // An angle of 120 is one wheel notch, and the minus sign scrolls down: 1234567 becomes
    // 1234570.
    QWheelEvent wheel(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view.viewport(), &wheel);
    EXPECT_EQ(view.firstShownRow(), 1'234'570);
}

TEST_F(LongTableViewTest, CursorKeysMoveThroughTheWholeListAndTheCurrentCellKeepsItsRow)
{
    view.setFocus();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(view.model()->index(2, 1)).center());
    EXPECT_EQ(view.currentSourceRow(), 2);

    // Down past the last whole line scrolls one row at a time.
    for (int k = 0; k < whole; ++k)
        QTest::keyClick(&view, Qt::Key_Down);
    // With 12 whole lines, row 2 moves to 14. That row sits in the last whole line, so the top is
    // row 3 and the current cell is view row 11, still in column 1.
    EXPECT_EQ(view.currentSourceRow(), 2 + whole);
    EXPECT_EQ(lastWholeRowShown(), 2 + whole);
    EXPECT_EQ(view.currentIndex().row(), 2 + whole - view.firstShownRow());
    EXPECT_EQ(view.currentIndex().column(), 1);

    QTest::keyClick(&view, Qt::Key_PageDown);
    EXPECT_EQ(view.currentSourceRow(), 2 + 2 * whole);
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(view.currentSourceRow(), 1'999'999);
    EXPECT_EQ(lastWholeRowShown(), 1'999'999);
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(view.currentSourceRow(), 1'999'999);
    QTest::keyClick(&view, Qt::Key_Up);
    EXPECT_EQ(view.currentSourceRow(), 1'999'998);

    // Off screen the row keeps being current without a cell; back on screen its cell is current again.
    view.verticalScrollBar()->setValue(0);
    // The current source row is kept apart from the view's current index, which can only point at
    // a row on screen.
    EXPECT_FALSE(view.currentIndex().isValid());
    EXPECT_EQ(view.currentSourceRow(), 1'999'998);
    view.scrollToSourceRow(1'999'998);
    ASSERT_TRUE(view.currentIndex().isValid());
    EXPECT_EQ(view.sourceRow(view.currentIndex().row()), 1'999'998);

    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(view.currentSourceRow(), 0);
    EXPECT_EQ(view.firstShownRow(), 0);
    QTest::keyClick(&view, Qt::Key_Up);
    EXPECT_EQ(view.currentSourceRow(), 0);
}

TEST_F(LongTableViewTest, ANewListingStartsAtTheTopWithoutACurrentRow)
{
    // Gives the view both a scroll position and a current row, so that the resets below have
    // something to clear.
    view.verticalScrollBar()->setValue(500'000);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(view.model()->index(1, 0)).center());
    ASSERT_EQ(view.currentSourceRow(), 500'001);

    for (const int rows : {3, 0, 50}) {
        source.setRows(rows);
        QCoreApplication::processEvents();
        EXPECT_EQ(view.firstShownRow(), 0) << rows;
        EXPECT_EQ(view.currentSourceRow(), -1) << rows;
        // With 12 whole lines, the listings of 3, 0 and 50 rows give 3, 0 and 13 view rows, and
        // bar maximums of 0, 0 and 38.
        EXPECT_EQ(view.model()->rowCount(), std::min(rows, whole + 1)) << rows;
        EXPECT_EQ(view.verticalScrollBar()->maximum(), std::max(0, rows - whole)) << rows;
        expectCellsMatchTheSource();
    }
    view.scrollToBottom();
    EXPECT_EQ(lastWholeRowShown(), 49);
    // Scrolling to a row beyond the list changes nothing.
    view.scrollToSourceRow(50);
    EXPECT_EQ(lastWholeRowShown(), 49);

    // A taller view shows more rows, never past the end.
    view.resize(300, 800);
    QCoreApplication::processEvents();
    const int taller = view.viewport()->height() / view.verticalHeader()->defaultSectionSize();
    // The view stood at the end, so growing must pull the top row back rather than leave empty
    // lines: if 25 lines fit, the top is row 25 and 25 rows are held, not 26.
    EXPECT_EQ(view.firstShownRow(), std::max(0, 50 - taller));
    EXPECT_EQ(view.model()->rowCount(), std::min(50 - view.firstShownRow(), taller + 1));
    expectCellsMatchTheSource();
}
