/*
 * Checks which rows of a candidate table a list model shows: the kept ones, all of them, or those
 * in a window of idx values. Each test builds a table, hands the model a Listing that shares it,
 * and compares what the model returns with the table. Because both sides share one table, a test
 * can change its flags under the model, which lists by the new flags only after relist() or
 * another list().
 */
#include <gtest/gtest.h>

#include "candidates/CandidateListModel.h"

namespace {
// Ten digits at four positions and two at the fifth give 10 * 10 * 10 * 10 * 2 = 20000 rows; row r
// has idx r + 1.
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

CandidateListModel::Listing keptOf(std::shared_ptr<const CandidateTable> t, int positions)
{
    // allRows and idxWindow keep their defaults, which the tests rely on to mean kept rows only
    // and no window.
    CandidateListModel::Listing l;
    l.table = std::move(t);
    l.positions = positions;
    return l;
}

TEST(CandidateListModel, ListsEveryKeptRowAndFindsAnyOfThem)
{
    auto t = twentyThousand();
    CandidateListModel m;
    m.list(keptOf(t, 5));
    EXPECT_EQ(m.totalRows(), 20000u);
    EXPECT_EQ(m.rowCount(), 20000);
    EXPECT_EQ(m.columnCount(), 6);
    EXPECT_EQ(cell(m, 0, 0).toLongLong(), 1);
    EXPECT_EQ(cell(m, 19999, 0).toLongLong(), 20000);
    EXPECT_EQ(cell(m, 1, 5).toInt(), 2); // 00001 00002 ...: the last position varies fastest

    // Removed rows are not listed; the kept ones keep their idx, read in any order.
    t->takeUndoCopy();
    // Keeps rows 0, 3, ... 19998, which are 6667, and row 19999, which is no multiple of 3. Listed
    // row r is then table row 3 * r, except the last one.
    t->removeKeptWhere([](size_t row) { return row % 3 != 0 && row != 19999; }, QStringLiteral("x"));
    m.relist();
    ASSERT_EQ(m.totalRows(), 6668u);
    for (int r : {6667, 0, 1, 2, 5000, 5001, 4999, 6666})
        EXPECT_EQ(m.idxAt(r), r == 6667 ? 20000 : 3 * r + 1) << r;
    // idx starts at 1, so the first row passes; strict growth also rules out a row visited twice.
    int64_t previous = 0;
    size_t rows = 0;
    m.forEachListed([&](size_t row) {
        EXPECT_GT(t->idx(row), previous);
        previous = t->idx(row);
        ++rows;
    });
    EXPECT_EQ(rows, 6668u);

    // A change of the flags without relisting leaves the listing as it was.
    t->toggleRow(1);
    EXPECT_EQ(m.rowCount(), 6668);
    EXPECT_EQ(m.idxAt(0), 1);

    // A window of idx values, as the paging command lists.
    CandidateListModel::Listing page = keptOf(t, 7);
    page.idxWindow = std::make_pair(10001, 20000);
    m.list(page);
    // Rows 10002, 10005, ... 19998 are 3333, and row 19999 makes 3334.
    EXPECT_EQ(m.totalRows(), 3334u);
    EXPECT_EQ(cell(m, 0, 0).toLongLong(), 10003);
    EXPECT_EQ(m.columnCount(), 8);

    // Every row with the value and the reason, as the full listing shows them.
    t->computeValues([](const RowDigits& r) { return r.digit(5); });
    CandidateListModel::Listing full = keptOf(t, 5);
    full.allRows = true;
    full.showCanshu = true;
    full.showFliter = true;
    m.list(full);
    EXPECT_EQ(m.totalRows(), 20000u);
    EXPECT_EQ(m.columnCount(), 8);
    // Column 6 follows idx and five positions; row 0 is 00001, so its value is 1.
    EXPECT_EQ(cell(m, 0, 6).toInt(), 1);
    EXPECT_EQ(cell(m, 1, 7).toString(), QStringLiteral("x"));
    EXPECT_EQ(cell(m, 3, 7).toString(), QString());
    QStringList headers;
    for (int c = 0; c < m.columnCount(); ++c)
        headers << m.headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{"号码索引", "1位", "2位", "3位", "4位", "5位", "参数", "过滤缘故"}));
    m.setHeaderText(m.canshuColumn(), QStringLiteral("各位数和"));
    EXPECT_EQ(m.headerData(6, Qt::Horizontal).toString(), QStringLiteral("各位数和"));

    // All removed: nothing listed.
    t->resetAll();
    t->removeKeptWhere([](size_t) { return true; }, QStringLiteral("y"));
    m.list(keptOf(t, 5));
    EXPECT_EQ(m.totalRows(), 0u);
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_FALSE(m.idxAt(0));
}

TEST(CandidateListModel, EmptyDigitsShowNothingAndAReplacedTableStaysValid)
{
    std::array<std::vector<int>, 7> picks;
    picks[0] = {1};
    picks[1] = {2};
    picks[2] = {3};
    auto t = std::make_shared<CandidateTable>(*CandidateTable::build(picks, 3));
    CandidateListModel m;
    m.list(keptOf(t, 7));
    ASSERT_EQ(m.rowCount(), 1);
    EXPECT_EQ(cell(m, 0, 3).toInt(), 3);
    // A position without a digit gives an invalid value, since 0 would read as a digit.
    EXPECT_FALSE(cell(m, 0, 4).isValid());
    EXPECT_EQ(m.idxAt(0), 1);
    EXPECT_FALSE(m.idxAt(1));
    t.reset(); // the owner replaced its table; the model still reads the old one
    EXPECT_EQ(cell(m, 0, 1).toInt(), 1);
}

TEST(CandidateListModel, AWindowOfIdxListsTheKeptRowsInsideItAtTheEdgesToo)
{
    auto t = twentyThousand();
    for (size_t r = 0; r < t->rowCount(); r += 3)
        t->setUnslt(r, true);
    // With idx 1, 4, 7, ... removed, 1 and 10000 are window edges on removed rows, while 10001 is
    // a kept one. The others reach past either end of the table, miss it, run backwards (50 to 40,
    // so empty), or end at INT64_MAX, where adding 1 to the upper edge would overflow.
    const std::pair<int64_t, int64_t> windows[] = {
        {1, 10000}, {10001, 20000}, {19995, 30000}, {-5, 4}, {20001, 30000}, {50, 40}, {1, INT64_MAX},
    };
    for (const auto& [low, high] : windows) {
        for (bool allRows : {false, true}) {
            CandidateListModel::Listing l = keptOf(t, 5);
            l.allRows = allRows;
            l.idxWindow = std::make_pair(low, high);
            CandidateListModel m;
            m.list(l);
            std::vector<int64_t> want;
            // The expected list comes from testing every row in turn, independent of how the model
            // finds the window's edges.
            for (size_t r = 0; r < t->rowCount(); ++r)
                if (t->idx(r) >= low && t->idx(r) <= high && (allRows || t->kept(r)))
                    want.push_back(t->idx(r));
            ASSERT_EQ(m.totalRows(), want.size()) << low << ".." << high;
            for (size_t k = 0; k < want.size(); ++k)
                ASSERT_EQ(m.idxAt(int(k)), want[k]) << low << ".." << high;
        }
    }
}
