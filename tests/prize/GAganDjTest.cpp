#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QTest>
#include <QFileInfo>
#include <QHeaderView>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTableView>

#include "platform/LongTableView.h"
#include <QTableWidget>

#include "PrizeTestData.h"
#include "TestEnv.h"
#include "platform/Prompter.h"
#include "prize/GAganDj.h"
#include "prize/PrizeRecord.h"

namespace {

const QString kUser = QStringLiteral("u");

class GAganDjTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestEnv::useFreshFolders();
        rows.add("56789");
        rows.add("12345");                  // level 5 "4等", 500
        rows.add("12999");                  // level 10 "9等", 5
        rows.add("12340", true, "跨度:4 保留5~9"); // removed level 6
        rows.add("92345");                  // level 7 "6等", 50
        GAganDj::setClock([] { return QDateTime(QDate(2024, 5, 6), QTime(9, 5, 7)); });
    }
    void TearDown() override { GAganDj::setClock(nullptr); }

    static QString text(QWidget& w, const char* name) { return w.findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    static QString cell(QTableWidget* t, int r, int c) { return t->item(r, c) ? t->item(r, c)->text() : QString(); }

    CandidateRows rows;
    ScriptedPrompter prompter;
};

TEST_F(GAganDjTest, ShowsListsCountsAndMoneyOfTheCheck)
{
    GAganDj w(kUser, game(5, true), rows, drawOf("12345", 2024050));
    EXPECT_TRUE(prompter.messages().isEmpty());
    EXPECT_EQ(text(w, "Label7(0)"), QStringLiteral("投注组合情况排列总表(合计：4注)"));
    EXPECT_EQ(text(w, "Label7(1)"), QStringLiteral("投注组合情况排列总表(合计：1注)"));
    auto* kept = w.findChild<LongTableView*>(QStringLiteral("MSFlexGrid1"))->sourceModel();
    ASSERT_EQ(kept->rowCount(), 4);
    ASSERT_EQ(kept->columnCount(), 10);
    EXPECT_EQ(kept->headerData(0, Qt::Horizontal).toString(), QStringLiteral("号码索引"));
    EXPECT_EQ(kept->index(1, 8).data().toString(), QStringLiteral("4等"));
    EXPECT_EQ(kept->index(1, 9).data().toLongLong(), 500);
    EXPECT_FALSE(kept->index(0, 8).data().isValid());
    auto* removed = w.findChild<LongTableView*>(QStringLiteral("MSFlexGrid3"))->sourceModel();
    ASSERT_EQ(removed->columnCount(), 11);
    EXPECT_EQ(removed->index(0, 10).data().toString(), QStringLiteral("跨度:4 保留5~9"));

    auto* counts = w.findChild<QTableWidget*>(QStringLiteral("MSFlexGrid2"));
    EXPECT_EQ(cell(counts, 0, 0), QStringLiteral("中奖等级"));
    EXPECT_EQ(cell(counts, 5, 0), QStringLiteral("4等"));
    EXPECT_EQ(cell(counts, 5, 1), QStringLiteral("1"));
    EXPECT_EQ(cell(counts, 10, 0), QStringLiteral("9等"));
    EXPECT_EQ(cell(counts, 11, 0), QStringLiteral("被滤"));
    EXPECT_EQ(cell(counts, 17, 0), QStringLiteral("5等"));
    EXPECT_EQ(cell(counts, 17, 1), QStringLiteral("1"));

    EXPECT_EQ(text(w, "Label6"), QStringLiteral("8元"));
    EXPECT_EQ(text(w, "Label1"), QStringLiteral("555元"));
    EXPECT_EQ(text(w, "Label8"), QStringLiteral("547元"));
    EXPECT_TRUE(w.findChild<QLabel*>(QStringLiteral("Label8"))->styleSheet().contains(QStringLiteral("0, 255, 0")));
}

TEST_F(GAganDjTest, PagingAndPrizeOrderDecideTheRecordedCandidates)
{
    GAganDj w(kUser, game(5, true), rows, drawOf("12345", 2024050));
    auto* keptPage = w.findChild<QLineEdit*>(QStringLiteral("Text1"));
    auto* kept = w.findChild<LongTableView*>(QStringLiteral("MSFlexGrid1"))->sourceModel();
    keptPage->setText(QStringLiteral("2"));
    w.nextKeptPage();
    EXPECT_EQ(kept->rowCount(), 0);
    EXPECT_TRUE(w.ListRs().empty());
    keptPage->setText(QStringLiteral("x")); // not a number: the list stays
    w.nextKeptPage();
    EXPECT_EQ(kept->rowCount(), 0);
    EXPECT_TRUE(prompter.callsOf("beep").empty());
    keptPage->setText(QStringLiteral("214749")); // rows beyond the 32-bit numbers: a beep
    w.nextKeptPage();
    EXPECT_EQ(prompter.callsOf("beep").size(), 1u);
    keptPage->setText(QStringLiteral("x"));

    // A page of the removed list keeps its reason column.
    w.nextRemovedPage();
    auto* removed = w.findChild<LongTableView*>(QStringLiteral("MSFlexGrid3"))->sourceModel();
    EXPECT_EQ(removed->headerData(removed->columnCount() - 1, Qt::Horizontal).toString(), QStringLiteral("过滤缘故"));

    // Prize order lists every kept row, best first, and the record follows it.
    w.sortByPrize();
    ASSERT_EQ(kept->rowCount(), 4);
    EXPECT_EQ(kept->index(0, 0).data().toLongLong(), 2);
    EXPECT_EQ(keptPage->text(), QStringLiteral("x")); // the page box keeps its text
    w.writeRecordAndClose();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(QFileInfo(w.recordPath()).fileName(), QStringLiteral("24-5-6日9.5.7秒兑奖.txt"));
    const QString record = QString::fromUtf8(TestEnv::readFile(w.recordPath()));
    EXPECT_TRUE(record.contains(QStringLiteral("9等中出1注\r\n")));
    EXPECT_TRUE(record.endsWith(QStringLiteral("    12345         92345         12999         56789     \r\n")));
}

TEST_F(GAganDjTest, CloseBoxWritesNoRecordAndNoDrawIsReported)
{
    {
        GAganDj w(kUser, game(5, true), rows, std::nullopt);
        EXPECT_EQ(prompter.messages(), QStringList{PrizeCheck::noDrawMessage()});
        EXPECT_EQ(text(w, "Label1"), QStringLiteral("0元"));
        EXPECT_EQ(text(w, "Label8"), QStringLiteral("-8元"));
        EXPECT_TRUE(w.findChild<QLabel*>(QStringLiteral("Label8"))->styleSheet().contains(QStringLiteral("255, 0, 0")));
        w.reject();
    }
    EXPECT_TRUE(PrizeRecord::list(PrizeRecord::recordFolder(kUser)).empty());

    GAganDj w(kUser, game(5, true), rows, std::nullopt);
    w.writeRecordAndClose();
    const QString record = QString::fromUtf8(TestEnv::readFile(w.recordPath()));
    EXPECT_FALSE(record.contains(QStringLiteral("开奖")));
    EXPECT_TRUE(record.contains(QStringLiteral("购买4注\r\n支出8圆\r\n收入0圆\r\n盈亏-8圆\r\n")));
}

} // namespace

namespace {

// The texts of one view that its columns cut, as "column: text" (the reasons,
// which run long and are read in full elsewhere, left out). Every row of the
// list counts, not only those on screen; a text is cut when it is wider, to the
// fraction of a pixel, than its cell's room inside the grid line and the
// margins the style keeps on both sides.
QStringList cutTexts(QTableView* view)
{
    QStringList out;
    auto* longView = qobject_cast<LongTableView*>(view);
    const QAbstractItemModel* m = longView ? longView->sourceModel() : view->model();
    const QFontMetricsF fm(view->font());
    const QFontMetricsF headerFm(view->horizontalHeader()->font());
    const int headerMargin = view->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, view);
    const int cellMargin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const int grid = view->showGrid() ? 1 : 0;
    for (int c = 0; c < m->columnCount(); ++c) {
        const QString header = m->headerData(c, Qt::Horizontal).toString();
        if (!view->horizontalHeader()->isHidden()
            && headerFm.horizontalAdvance(header) + 2 * headerMargin > view->columnWidth(c))
            out << QStringLiteral("%1: %2").arg(c).arg(header);
        if (header == QStringLiteral("过滤缘故"))
            continue;
        for (int r = 0; r < m->rowCount(); ++r) {
            // The text as the view writes it (numbers in the person's locale).
            const auto* delegate = qobject_cast<const QStyledItemDelegate*>(view->itemDelegate());
            const QVariant value = m->index(r, c).data();
            const QString v = delegate ? delegate->displayText(value, view->locale()) : value.toString();
            if (fm.horizontalAdvance(v) + 2 * cellMargin + grid > view->columnWidth(c))
                out << QStringLiteral("%1: %2").arg(c).arg(v);
        }
    }
    return out;
}

} // namespace

// Every header, level name and count of the check's grids shows whole: after the
// check and after the prize order, with an eight-digit candidate index, in games
// of every kind, for rows far below the first screenful as well (a check of many
// candidates lists its winners and its removed rows anywhere).
TEST_F(GAganDjTest, HeadersLevelNamesAndIndexesAreNotCut)
{
    struct Case {
        int positions;
        bool special;
        const char* losing;
        const char* drawn;
    } const cases[] = {{5, true, "56789", "12345"}, {4, false, "5678", "1234"}, {3, false, "567", "123"}};
    for (const Case& game : cases) {
        SCOPED_TRACE(game.positions);
        CandidateRows many;
        for (int i = 0; i < 1200; ++i)
            many.add(QString::fromLatin1(game.losing));
        many.add(QString::fromLatin1(game.drawn));
        many.add(QString::fromLatin1(game.drawn), true, QStringLiteral("跨度:4 保留5~9"));
        many.add(QString::fromLatin1(game.drawn)).idx = 10000000;
        GAganDj w(kUser, ::game(game.positions, game.special), many, drawOf(QString::fromLatin1(game.drawn), 2024050));
        w.show();
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass == 0 ? "after the check" : "after the prize order");
            for (const char* name : {"MSFlexGrid1", "MSFlexGrid2", "MSFlexGrid3"})
                EXPECT_EQ(cutTexts(w.findChild<QTableView*>(QString::fromLatin1(name))).join(QStringLiteral(", ")).toStdString(), "") << name;
            w.sortByPrize();
        }
    }
}

// Both lists show the index of any candidate whole, from a check of a few
// thousand candidates to one of ten million (eight digits), in games of three,
// five and seven positions: the widest index may stand in either list, on the
// first page, after paging or in the prize order.
TEST_F(GAganDjTest, BothListsShowTheWidestIndexWhole)
{
    struct Game {
        int positions;
        bool special;
        const char* losing;
        const char* drawn;
    } const games[] = {{3, false, "567", "123"}, {5, true, "56789", "12345"}, {7, false, "5678956", "1234567"}};
    // The fonts and the locale the program meets on a desktop: digits a fraction
    // of a pixel wide, numbers written with group separators.
    const QFont before = QApplication::font();
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    for (const Game& g : games) {
        QApplication::setFont(QFont(QString::fromLatin1(g.positions == 5 ? "DejaVu Sans" : "Noto Sans CJK SC"), 10));
        for (const qint64 candidates : {qint64(5000), qint64(50000), qint64(10000000)}) {
            for (const bool widestRemoved : {false, true}) {
                SCOPED_TRACE(QStringLiteral("%1 positions, %2 candidates, widest %3")
                                 .arg(g.positions)
                                 .arg(candidates)
                                 .arg(widestRemoved ? "removed" : "kept")
                                 .toStdString());
                // A sample of the check's rows: both lists hold indexes of every width.
                CandidateRows rows;
                for (qint64 idx = 1; idx < candidates; idx = idx * 10 + 3) {
                    rows.add(QString::fromLatin1(g.losing)).idx = idx;
                    rows.add(QString::fromLatin1(g.drawn), true, QStringLiteral("和值 范围过滤")).idx = idx + 1;
                }
                rows.add(QString::fromLatin1(g.drawn), widestRemoved, QStringLiteral("跨度:4 保留5~9")).idx = candidates;
                GAganDj w(kUser, ::game(g.positions, g.special), rows, drawOf(QString::fromLatin1(g.drawn)));
                w.show();
                for (int pass = 0; pass < 3; ++pass) {
                    for (const char* name : {"MSFlexGrid1", "MSFlexGrid3"})
                        EXPECT_EQ(cutTexts(w.findChild<QTableView*>(QString::fromLatin1(name))).join(QStringLiteral(", ")).toStdString(), "")
                            << name << " pass " << pass;
                    if (pass == 0) {
                        w.nextKeptPage();
                        w.nextRemovedPage();
                    } else {
                        w.sortByPrize();
                    }
                }
            }
        }
    }
    QApplication::setFont(before);
    QLocale::setDefault(QLocale::c());
}
