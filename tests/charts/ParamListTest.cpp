/*
 * Checks the parameter list in three stages: the column names and headings built from the number
 * of positions, the rows read from the database, and the workbook written from those rows. The two
 * database tests fill the fixture's store first, then read through db(), so a table can be
 * compared with the store or with the exported cells.
 */
#include <QDir>
#include <QFile>

#include "ChartFixture.h"
#include "TestEnv.h"
#include "charts/ParamList.h"
#include "platform/Workbook.h"

TEST(ParamList, ColumnsAndHeadersFollowThePositions)
{
    const QStringList seven = ParamList::columns(7);
    EXPECT_EQ(seven.join(QLatin1Char(',')),
              QStringLiteral("fig0,fig1,fig2,fig3,fig4,fig5,fig6,fig7,Div30,Div31,Div32,znumj,znumo,znumd,znumx,znumy,"
                             "Jnum,Onum,Smlnum,Bignum,Sumnum,Sumgwnum,Sumjonum,Casenum,Thsnum,Equlnum,HiEqulnum,Seqnum,"
                             "Hisequnum,Arrnum,Hiarrnum,Farrnum,Hifarrnum,Cpxnum,Thsnum,intzfnum,ylzfnum,cnumdx,cnumjo,"
                             "cnumsj,Lcz1,Lcz2,Lcz3,Lcz4,Lcz5,Lcz6,Lcz7"));
    // The list has 33 fixed columns plus two per position, a digit and a deviation: 33 + 2 * 5 =
    // 43. Each added position therefore shifts the columns behind the digits by one, and the
    // deviations start at 33 + 5 = 38.
    const QStringList h = ParamList::headers(5);
    ASSERT_EQ(h.size(), 43);
    ASSERT_EQ(ParamList::columns(5).size(), 43);
    EXPECT_EQ(h[0], QStringLiteral("开奖期号"));
    EXPECT_EQ(h[5], QStringLiteral("第5位"));
    EXPECT_EQ(h[9], QStringLiteral("奇数和"));
    EXPECT_EQ(h.mid(38), (QStringList{"1位标准差", "2位标准差", "3位标准差", "4位标准差", "5位标准差"}));
    // Thsnum is listed twice, so a column name does not identify one place in the row; the index
    // does.
    EXPECT_EQ(h[22], QStringLiteral("同号个数"));
    EXPECT_EQ(h[32], QStringLiteral("同号个数"));
    EXPECT_EQ(ParamList::columns(5)[22], QStringLiteral("Thsnum"));
    EXPECT_EQ(ParamList::columns(5)[32], QStringLiteral("Thsnum"));
    EXPECT_EQ(h[37], QStringLiteral("升降重上期"));
    // Counts outside the supported range give empty lists and an empty query.
    for (int n : {2, 8, 0}) {
        EXPECT_TRUE(ParamList::columns(n).isEmpty()) << n;
        EXPECT_TRUE(ParamList::query(n).isEmpty()) << n;
    }
}

class ParamListTest : public ChartFixture {};

TEST_F(ParamListTest, ListsEveryDrawAndSortsByAColumnThenByPeriod)
{
    setPositions(6);
    setDraws(someDraws(80));
    std::optional<ParamList::Table> t = ParamList::read(db(), 6);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->headers, ParamList::headers(6));
    ASSERT_EQ(t->rows.size(), 80u);
    for (int r = 1; r <= 80; ++r) {
        // Rows count from 0 and the store's draws from 1. With six positions a row has 33 + 2 * 6
        // = 45 values, the last being Lcz6.
        const auto& row = t->rows[size_t(r - 1)];
        ASSERT_EQ(row.size(), 45u);
        EXPECT_EQ(row[0].toInt(), store.period(r));
        EXPECT_EQ(row[3].toInt(), store.digit(r, 3));
        EXPECT_EQ(row[10].toInt(), int(store.stat(r, QStringLiteral("ZnumJ"))));
        EXPECT_EQ(ParamList::text(row[44]), ParamList::text(store.stat(r, QStringLiteral("Lcz6"))));
    }

    // By the odd-digit sum (grid column 10), equal sums in period order; a second
    // sort does not keep the first.
    for (int column : {10, 18, 10}) {
        t = ParamList::read(db(), 6, column);
        ASSERT_TRUE(t);
        ASSERT_EQ(t->rows.size(), 80u);
        EXPECT_EQ(t->headers, ParamList::headers(6));
        for (size_t i = 1; i < t->rows.size(); ++i) {
            const auto& a = t->rows[i - 1];
            const auto& b = t->rows[i];
            // Strictly rising pairs prove both orders at once: where the column's values tie, the
            // period must grow.
            const auto key = [column](const std::vector<QVariant>& row) {
                return std::make_pair(row[size_t(column)].toDouble(), row[0].toLongLong());
            };
            EXPECT_LT(key(a), key(b)) << column << " row " << i;
        }
    }

    // Beyond the game's positions no column is listed.
    t = ParamList::read(db(), 9);
    // An unsupported count still yields a table, though an empty one, so callers cannot take a set
    // optional as proof of columns.
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->headers.isEmpty());
    EXPECT_TRUE(t->rows.empty());
}

TEST_F(ParamListTest, ExportHoldsTheListCellByCellAndAFailureKeepsTheOlderFile)
{
    ASSERT_WORKBOOK_WRITER_PRESENT();
    setDraws(someDraws(100));
    const std::optional<ParamList::Table> t = ParamList::read(db(), 7);
    ASSERT_TRUE(t);
    const QString path = QDir(TestEnv::dataDir()).filePath(QStringLiteral("Print.xlsx"));
    QString error;
    ASSERT_TRUE(ParamList::writeWorkbook(path, *t, &error)) << error.toStdString();

    std::optional<Workbook> book = Workbook::open(path, &error);
    ASSERT_TRUE(book) << error.toStdString();
    const int sheet = book->sheetIndex(QStringLiteral("Sheet1"));
    ASSERT_GE(sheet, 0);
    // Seven positions give 33 + 2 * 7 = 47 columns; the 48th is read to show that nothing is
    // written past them.
    for (int c = 1; c <= 48; ++c) {
        const std::optional<Workbook::Column> column = book->readColumn(sheet, c, &error);
        ASSERT_TRUE(column) << error.toStdString();
        if (c == 48) {
            EXPECT_EQ(column->lastRow, 0);
            continue;
        }
        // One heading row and 100 draws make 101, so sheet row 2 holds rows[0].
        EXPECT_EQ(column->lastRow, 101) << c;
        EXPECT_EQ(column->at(1).text, t->headers[c - 1]);
        for (int r = 2; r <= 101; ++r)
            EXPECT_EQ(column->at(r).text, ParamList::text(t->rows[size_t(r - 2)][size_t(c - 1)])) << r << "," << c;
    }
    EXPECT_EQ(book->readColumn(sheet, 1)->at(1).text, QStringLiteral("开奖期号"));

    // A workbook that cannot be written leaves the one before.
    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray old = before.readAll();
    before.close();
    TestEnv::DeniedFolder denied(TestEnv::dataDir());
    // Without a working denial the write below could succeed and the test would prove nothing.
    ASSERT_EQ(denied.problem(), QString());
    EXPECT_FALSE(ParamList::writeWorkbook(path, *t, &error));
    denied.release();
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    EXPECT_EQ(before.readAll(), old);
}
