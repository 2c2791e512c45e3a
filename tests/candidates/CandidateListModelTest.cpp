#include <gtest/gtest.h>

#include "candidates/CandidateListModel.h"

namespace {
std::shared_ptr<CandidateTable> twentyThousand()
{
    std::array<std::vector<int>, 7> picks;
    for (int p = 0; p < 4; ++p)
        picks[size_t(p)] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    picks[4] = {1, 2};
    return std::make_shared<CandidateTable>(*CandidateTable::build(picks, 5));
}

QVariant cell(const CandidateListModel& m, int row, int col)
{
    return m.data(m.index(row, col));
}
} // namespace

TEST(CandidateListModel, ShowsAPageOfTenThousandAndPagesOn)
{
    auto t = twentyThousand();
    CandidateListModel m;
    m.setPositions(5);
    m.setTable(t);
    EXPECT_EQ(m.totalRows(), 20000u);
    EXPECT_EQ(m.pageCount(), 2);
    EXPECT_EQ(m.rowCount(), 10000);
    EXPECT_EQ(m.columnCount(), 6);
    EXPECT_EQ(cell(m, 0, 0).toLongLong(), 1);
    EXPECT_EQ(cell(m, 9999, 0).toLongLong(), 10000);
    EXPECT_EQ(cell(m, 1, 5).toInt(), 2); // 00001 00002 ...: the last position varies fastest
    m.setPage(1);
    EXPECT_EQ(m.rowCount(), 10000);
    EXPECT_EQ(cell(m, 0, 0).toLongLong(), 10001);
    EXPECT_EQ(cell(m, 9999, 0).toLongLong(), 20000);
    m.setPage(7); // beyond the last page: the last
    EXPECT_EQ(m.page(), 1);

    // Removed rows are not listed; the kept ones keep their idx.
    t->takeUndoCopy();
    t->removeKeptWhere([](size_t row) { return row % 2 == 0; }, QStringLiteral("x"));
    m.setPage(0);
    m.relist();
    EXPECT_EQ(m.totalRows(), 10000u);
    EXPECT_EQ(m.pageCount(), 1);
    EXPECT_EQ(cell(m, 0, 0).toLongLong(), 2);
    EXPECT_EQ(cell(m, 9999, 0).toLongLong(), 20000);

    // A window of idx values, as the paging command lists.
    m.setIdxWindow(10001, 20000);
    EXPECT_EQ(m.totalRows(), 5000u);
    EXPECT_EQ(cell(m, 0, 0).toLongLong(), 10002);
    m.clearIdxWindow();

    // Every row with the value and the reason, as the full listing shows them.
    t->computeValues([](const RowDigits& r) { return r.digit(5); });
    m.setAllRows(true);
    m.setShowCanshu(true);
    m.setShowFliter(true);
    EXPECT_EQ(m.totalRows(), 20000u);
    EXPECT_EQ(m.columnCount(), 8);
    EXPECT_EQ(cell(m, 0, 6).toInt(), 1);
    EXPECT_EQ(cell(m, 0, 7).toString(), QStringLiteral("x"));
    EXPECT_EQ(cell(m, 1, 7).toString(), QString());
    QStringList headers;
    for (int c = 0; c < m.columnCount(); ++c)
        headers << m.headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{"号码索引", "1位", "2位", "3位", "4位", "5位", "参数", "过滤缘故"}));
    m.setHeaderText(m.canshuColumn(), QStringLiteral("各位数和"));
    EXPECT_EQ(m.headerData(6, Qt::Horizontal).toString(), QStringLiteral("各位数和"));

    // All removed: nothing listed, no page.
    t->invertAll();
    t->removeKeptWhere([](size_t) { return true; }, QStringLiteral("y"));
    m.setAllRows(false);
    EXPECT_EQ(m.totalRows(), 0u);
    EXPECT_EQ(m.rowCount(), 0);
}

TEST(CandidateListModel, EmptyDigitsShowNothingAndAReplacedTableStaysValid)
{
    std::array<std::vector<int>, 7> picks;
    picks[0] = {1};
    picks[1] = {2};
    picks[2] = {3};
    auto t = std::make_shared<CandidateTable>(*CandidateTable::build(picks, 3));
    CandidateListModel m;
    m.setPositions(7);
    m.setTable(t);
    ASSERT_EQ(m.rowCount(), 1);
    EXPECT_EQ(cell(m, 0, 3).toInt(), 3);
    EXPECT_FALSE(cell(m, 0, 4).isValid());
    EXPECT_EQ(m.idxAt(0), 1);
    EXPECT_FALSE(m.idxAt(1));
    t.reset(); // the owner replaced its table; the model still reads the old one
    EXPECT_EQ(cell(m, 0, 1).toInt(), 1);
}
