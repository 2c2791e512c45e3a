/*
 * Checks the analysis grid, which shows draws as rows, ten digit columns per position, and three
 * summary rows for omissions, counts and picks. The tests store draws through the fixture, build a
 * grid over the store and the pick model, and read cells back by grid coordinates. Omission
 * figures travel separately: AnalysisData reads them from the database into a table, which is then
 * handed to the grid. The last two tests need no grid; they cover how a typed number becomes the
 * bound that countSince() takes, or a period, and how wrong input is asked about again.
 */
#include <QSignalSpy>
#include <QSqlQuery>

#include "ChartFixture.h"
#include "charts/AnalysisGrid.h"
#include "picking/PickModel.h"

namespace {

constexpr QRgb kGreen = 0xff00ff00u;
constexpr QRgb kBlue = 0xff0000ffu;

class AnalysisGridTest : public ChartFixture {
protected:
    // Googletest builds a new fixture object for each test, so picks made in one test do not reach
    // the next.
    PickModel picks;
};

} // namespace

TEST_F(AnalysisGridTest, ThreePositionLayout)
{
    setPositions(3);
    setDraws({draw(24001, {1, 2, 3}), draw(24002, {4, 5, 6})});
    AnalysisGrid g(store, picks, 3);

    // Grid coordinates include the header row and the label column, while the model's own row and
    // column numbers leave both out and so are one lower. The 33 columns are one label, three
    // blocks of ten digits and two separators; the 6 rows are the header, two draws and three
    // summary rows.
    EXPECT_EQ(g.gridColumnCount(), 33);
    EXPECT_EQ(g.gridRowCount(), 6);
    EXPECT_EQ(g.columnCount(), 32); // the label column is the vertical header
    EXPECT_EQ(g.rowCount(), 5);     // the header row is the horizontal header
    QStringList headers;
    for (int c = 1; c < 33; ++c)
        headers << g.gridText(0, c);
    QStringList expected;
    for (int p = 1; p <= 3; ++p) {
        // A heading joins position and digit, so position 2 shows 20 to 29. The empty text after a
        // block stands for its separator, and the last block has none.
        for (int d = 0; d <= 9; ++d)
            expected << QString::number(10 * p + d);
        if (p < 3)
            expected << QString();
    }
    EXPECT_EQ(headers, expected);
    for (int c = 1; c < 33; ++c) {
        const bool separator = c == 11 || c == 22;
        EXPECT_EQ(AnalysisGrid::isSeparator(c), separator) << c;
        for (int r = 0; r < g.gridRowCount(); ++r)
            if (separator) {
                EXPECT_EQ(g.gridBackground(r, c), std::optional<QRgb>(kBlue)) << r << "," << c;
                EXPECT_EQ(g.gridText(r, c), QString());
            }
    }
    // Section 0 of the model is grid column 1 or grid row 1: the first digit column and the first
    // draw.
    EXPECT_EQ(g.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("10"));
    EXPECT_EQ(g.headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("24001"));
    EXPECT_EQ(AnalysisGrid::cornerText(), QStringLiteral("期号\\每位各码"));
    const QStringList labels{g.gridText(3, 0), g.gridText(4, 0), g.gridText(5, 0)};
    EXPECT_EQ(labels, (QStringList{QStringLiteral("遗漏期数"), QStringLiteral("出现次数(双击指定)"),
                                   QStringLiteral("选中'√'")}));
}

// Each draw row marks its drawn digits green, at the first and last digit columns too.
TEST_F(AnalysisGridTest, SevenPositionDrawMarksItsDigits)
{
    // With 0 in the first position and 9 in the last, the marks fall on the outermost digit
    // columns. Digit d of position p sits in column 11 * (p - 1) + 1 + d, which gives 1 for the
    // first and 66 + 1 + 9 = 76 for the last.
    setDraws({draw(24001, {0, 1, 2, 3, 4, 5, 9})});
    AnalysisGrid g(store, picks, 7);
    EXPECT_EQ(g.gridColumnCount(), 77);
    EXPECT_EQ(g.gridRowCount(), 5);
    EXPECT_EQ(g.gridText(1, 0), QStringLiteral("24001"));
    int marked = 0;
    for (int c = 1; c < 77; ++c) {
        if (AnalysisGrid::isSeparator(c))
            continue;
        if (!g.gridText(1, c).isEmpty()) {
            ++marked;
            EXPECT_EQ(g.gridBackground(1, c), std::optional<QRgb>(kGreen)) << c;
        } else {
            EXPECT_FALSE(g.gridBackground(1, c).has_value()) << c;
        }
    }
    // One mark for each position; the loop above also requires the unmarked cells to have no
    // background.
    EXPECT_EQ(marked, 7);
    EXPECT_EQ(g.gridText(1, 1), QStringLiteral("0"));
    EXPECT_EQ(g.gridText(1, 76), QStringLiteral("9"));
    EXPECT_EQ(g.gridText(2, 0), QStringLiteral("遗漏期数"));
    EXPECT_EQ(g.gridText(4, 0), QStringLiteral("选中'√'"));
}

// The counts after a bound are those of the query over `fig` that keeps the draws
// with an idx above the bound.
TEST_F(AnalysisGridTest, CountsOverASpanMatchADirectCountOfTheStoredDraws)
{
    setDraws(someDraws(37));
    AnalysisGrid g(store, picks, 7);
    // The bounds run from 0, which keeps all 37 draws, to 37, which keeps none. A digit that did
    // not occur must show "0" rather than a blank cell, because the text is compared with the
    // query's count.
    for (int bound : {0, 1, 20, 36, 37}) {
        g.countSince(bound);
        for (int p = 1; p <= 7; ++p)
            for (int d = 0; d <= 9; ++d) {
                QSqlQuery q(db());
                ASSERT_TRUE(q.exec(QStringLiteral("SELECT Count([fig%1]) as [Countnum] FROM [fig] WHERE [fig%1] = %2 AND [Idx] > %3")
                                       .arg(p)
                                       .arg(d)
                                       .arg(bound)));
                ASSERT_TRUE(q.next());
                ASSERT_EQ(g.gridText(g.countsRow(), AnalysisGrid::digitColumn(p, d)), q.value(0).toString())
                    << "bound " << bound << " p " << p << " d " << d;
            }
    }
    // The latest draw alone: one 1 per block, in the drawn digit's column.
    g.countSince(36);
    for (int p = 1; p <= 7; ++p)
        for (int d = 0; d <= 9; ++d)
            EXPECT_EQ(g.count(p, d), store.digit(37, p) == d ? 1 : 0);
}

TEST_F(AnalysisGridTest, OmissionRowComesFromTheLastOmissionRow)
{
    setPositions(3);
    setDraws(someDraws(5));
    QSqlQuery q(db());
    // The column name holds position and then digit: ylqs10 is digit 0 of position 1, and ylqs39
    // is digit 9 of position 3. The 99 put into the first row must not turn up in the result.
    ASSERT_TRUE(q.exec(QStringLiteral("UPDATE Ylqs SET ylqs10 = 42, ylqs39 = 17 WHERE rowid = (SELECT MAX(rowid) FROM Ylqs)")));
    ASSERT_TRUE(q.exec(QStringLiteral("UPDATE Ylqs SET ylqs11 = 99 WHERE rowid = (SELECT MIN(rowid) FROM Ylqs)")));

    // The table is indexed by digit first and position second, the reverse of digitColumn(p, d).
    // The 5 is a marker that reading has to overwrite with the stored figure.
    OmissionTable table{};
    table[1][1] = 5;
    table[0][4] = 8; // beyond the game's positions: not read
    ASSERT_TRUE(AnalysisData::readLastOmissionRow(db(), 3, table));
    EXPECT_EQ(table[0][1], 42);
    EXPECT_EQ(table[9][3], 17);
    EXPECT_EQ(table[1][1], store.omission(1, 1));
    EXPECT_EQ(table[0][4], 8);

    AnalysisGrid g(store, picks, 3);
    // The grid shows the table it is given, so the figures have to be read before this call.
    g.setOmission(table);
    EXPECT_EQ(g.gridText(g.omissionRow(), AnalysisGrid::digitColumn(1, 0)), QStringLiteral("42"));
    EXPECT_EQ(g.gridText(g.omissionRow(), AnalysisGrid::digitColumn(3, 9)), QStringLiteral("17"));
}

// A column that cannot be read leaves its count as it was; no row at all reads nothing.
TEST_F(AnalysisGridTest, OmissionColumnsThatCannotBeReadKeepTheirCounts)
{
    // A connection name of its own keeps this database apart from the default connection. An
    // in-memory SQLite database lasts only as long as its connection.
    QSqlDatabase mem = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("ylqsmem"));
    mem.setDatabaseName(QStringLiteral(":memory:"));
    ASSERT_TRUE(mem.open());
    {
        // The query lives in an inner scope because Qt wants no query left on a connection when
        // removeDatabase() is called; the QSqlDatabase handle is cleared below for the same
        // reason.
        QSqlQuery q(mem);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE Ylqs (qihao INTEGER, ylqs10 INTEGER, ylqs11 INTEGER)")));
        OmissionTable table{};
        table[0][1] = 3;
        // With no row to read, the call reports false and the 3 set beforehand stays.
        EXPECT_FALSE(AnalysisData::readLastOmissionRow(mem, 3, table));
        EXPECT_EQ(table[0][1], 3);
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Ylqs VALUES (1, 6, NULL)")));
        // Markers for digits 1 and 2 of position 1: ylqs11 is NULL in the row and ylqs12 does not
        // exist. Neither makes the call fail, since there is a row to read.
        table[1][1] = 4;
        table[2][1] = 5;
        ASSERT_TRUE(AnalysisData::readLastOmissionRow(mem, 3, table));
        EXPECT_EQ(table[0][1], 6);
        EXPECT_EQ(table[1][1], 4); // empty value
        EXPECT_EQ(table[2][1], 5); // no such column
    }
    mem.close();
    mem = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("ylqsmem"));
}

TEST_F(AnalysisGridTest, ClicksPickTheDigitOfTheirColumnButNotOnSummaryRowsOrSeparators)
{
    setPositions(3);
    setDraws({draw(1, {1, 2, 3}), draw(2, {4, 5, 6})});
    AnalysisGrid g(store, picks, 3);
    using Pick = std::optional<std::pair<int, int>>;
    // A pick is a pair of position and digit. Rows 1 and 2 are draws, 3 to 5 the summary rows.
    // Column 12 is the first after the separator at 11, hence digit 0 of position 2; column 32 is
    // 22 + 1 + 9, hence digit 9 of position 3. In a draw row a blank cell picks as well as a
    // marked one.
    struct Case {
        int row, column;
        Pick pick;
    } cases[] = {
        {1, 2, std::make_pair(1, 1)},  // the drawn digit of a draw row
        {2, 1, std::make_pair(1, 0)},  // an empty cell of a draw row
        {5, 32, std::make_pair(3, 9)}, // the pick row, last column
        {5, 12, std::make_pair(2, 0)},
        {3, 2, std::nullopt},          // omission row
        {4, 2, std::nullopt},          // counts row
        {1, 11, std::nullopt},         // separator
        {5, 22, std::nullopt},
        {1, 0, std::nullopt},          // period column
    };
    for (const Case& c : cases)
        EXPECT_EQ(g.pickAt(c.row, c.column), c.pick) << c.row << "," << c.column;
}

// The pick row follows the pick model as it changes.
TEST_F(AnalysisGridTest, PickRowFollowsThePickModel)
{
    setPositions(3);
    setDraws({draw(1, {1, 2, 3})});
    AnalysisGrid g(store, picks, 3);
    // The spy has to exist before the first click, as it records only signals sent after it is
    // attached.
    QSignalSpy changed(&g, &QAbstractItemModel::dataChanged);
    picks.clisksel(2, 7);
    EXPECT_EQ(g.gridText(g.pickRow(), AnalysisGrid::digitColumn(2, 7)), QStringLiteral("√"));
    ASSERT_EQ(changed.size(), 1);
    // The signal carries a model index, which does not count the header row: the pick row is grid
    // row 4 here and model row 3.
    EXPECT_EQ(changed[0][0].toModelIndex().row(), g.pickRow() - 1);
    // A second click on the same digit takes the pick back.
    picks.clisksel(2, 7);
    EXPECT_EQ(g.gridText(g.pickRow(), AnalysisGrid::digitColumn(2, 7)), QString());
    picks.clisksel(5, 1); // a position the grid does not show
    // Still the two signals of the clicks on position 2; the click on position 5 added none.
    EXPECT_EQ(changed.size(), 2);
}

// The bound is the number of draws less the rounded count, and not below 0. Halves round to the
// even number: 2.5 becomes 2 and leaves 8, 3.5 becomes 4 and leaves 6, and 0.5 becomes 0 and
// leaves 10, a bound past which no draw is counted. Asking for 11 of 10 draws gives 0, the same as
// asking for 10.
TEST(AnalysisData, RecountBound)
{
    struct Case {
        double n;
        int draws, bound;
    } cases[] = {
        {1, 10, 9}, {9, 10, 1}, {10, 10, 0}, {11, 10, 0}, {2.5, 10, 8}, {3.5, 10, 6}, {0.5, 10, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnalysisData::recountBound(c.n, c.draws), c.bound) << c.n;
}

// The span questions: what ends them, what asks again and what they answer. The
// count takes 1 to the 10 draws loaded, the period the stored periods 3 to 10;
// an answer outside is refused and asked again, never taken as "all".
TEST(AnalysisData, SpanQuestions)
{
    using A = Prompter::Answer;
    const QString notANumber = QStringLiteral("请输入数字");
    const QString countRange = QStringLiteral("请输入1~10之间的数字");
    const QString periodRange = QStringLiteral("请输入3~10之间的数字");
    // Each input is put to both questions, which can judge it differently: 1 is a valid count but
    // lies below the first period, 3. "0" ends either question without a message, while "00" does
    // so only for the count and is refused as a period.
    struct Case {
        std::vector<std::optional<QString>> inputs;
        // Replies to the error messages: Ok brings the question back and takes the next input,
        // Cancel ends it without a result.
        std::vector<A> answers;
        // The count comes back as a bound, the period as itself: 8 gives 10 - 8 = 2 here and 8
        // there, and " 3.5 " is rounded to 4, giving 6 and 4.
        std::optional<int> bound;  // counts question
        QStringList countMessages;
        std::optional<int> period; // omission question
        QStringList periodMessages;
    } cases[] = {
        {{QStringLiteral("10")}, {}, 0, {}, 10, {}},
        {{std::nullopt}, {}, std::nullopt, {}, std::nullopt, {}},
        {{QString()}, {}, std::nullopt, {}, std::nullopt, {}},
        {{QStringLiteral("0")}, {}, std::nullopt, {}, std::nullopt, {}},
        {{QStringLiteral("00")}, {A::Cancel}, std::nullopt, {}, std::nullopt, {periodRange}},
        {{QStringLiteral("1")}, {A::Cancel}, 9, {}, std::nullopt, {periodRange}},
        {{QStringLiteral(" 3.5 ")}, {}, 6, {}, 4, {}},
        {{QStringLiteral("11"), QStringLiteral("5")}, {A::Ok}, 5, {countRange}, 5, {periodRange}},
        {{QStringLiteral("2026007")}, {A::Cancel}, std::nullopt, {countRange}, std::nullopt, {periodRange}},
        {{QStringLiteral("abc"), QStringLiteral("3")}, {A::Ok}, 7, {notANumber}, 3, {notANumber}},
        {{QStringLiteral("abc")}, {A::Cancel}, std::nullopt, {notANumber}, std::nullopt, {notANumber}},
        {{QStringLiteral("-3")}, {A::Cancel}, std::nullopt, {countRange}, std::nullopt, {periodRange}},
        {{QStringLiteral("-3"), QStringLiteral("x"), QStringLiteral("8")}, {A::Ok, A::Ok}, 2, {countRange, notANumber}, 8,
         {periodRange, notANumber}},
    };
    for (const Case& c : cases) {
        for (int question = 0; question < 2; ++question) {
            // Each question gets its own prompter, so a reply that one leaves unused, such as the
            // Cancel queued for "00" in the count question, cannot reach the other.
            ScriptedPrompter prompter;
            Prompter::install(&prompter);
            for (const auto& in : c.inputs)
                prompter.queueInput(in);
            for (A a : c.answers)
                prompter.queueAnswer(a);
            const QString what = c.inputs.front().value_or(QStringLiteral("<cancel>"));
            SCOPED_TRACE(what.toStdString() + (question == 0 ? " (count)" : " (period)"));
            if (question == 0) {
                EXPECT_EQ(AnalysisData::askCountBound(10), c.bound);
                EXPECT_EQ(prompter.messages(), c.countMessages);
            } else {
                EXPECT_EQ(AnalysisData::askOmissionPeriod(3, 10), c.period);
                EXPECT_EQ(prompter.messages(), c.periodMessages);
            }
            const auto inputs = prompter.callsOf(QStringLiteral("input"));
            // The checks below index the first input call, so there must be one.
            ASSERT_FALSE(inputs.empty());
            EXPECT_EQ(inputs[0].title, QStringLiteral("历史次数检索"));
            // Both questions carry 10 here, but for different reasons: it is the number of draws
            // loaded for the count and the last stored period for the other.
            EXPECT_EQ(inputs[0].extra, QStringLiteral("10"));
            // The count says what it searches by default, the draws loaded; each names its range.
            if (question == 0) {
                EXPECT_TRUE(inputs[0].text.contains(QStringLiteral("缺省将检索已载入的全部10期。")))
                    << inputs[0].text.toStdString();
                EXPECT_TRUE(inputs[0].text.endsWith(QStringLiteral("，大小必须在1~10之间。"))) << inputs[0].text.toStdString();
            } else {
                EXPECT_TRUE(inputs[0].text.endsWith(QStringLiteral("，大小必须在3~10之间。"))) << inputs[0].text.toStdString();
            }
            for (const auto& m : prompter.callsOf(QStringLiteral("message")))
                EXPECT_EQ(m.title, QStringLiteral("输入错误"));
            Prompter::install(nullptr);
        }
    }
}
