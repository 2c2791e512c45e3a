#include <gtest/gtest.h>

#include <functional>

#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QFile>
#include <QInputMethodEvent>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QPushButton>
#include <QContextMenuEvent>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>
#include <QStyle>
#include <QStyleHints>
#include <QTest>
#include <QWindow>

#include "FilterFixture.h"
#include "TestEnv.h"
#include "filter/ConditionWidgets.h"
#include "filter/FilterWindow.h"
#include "filter/templates/MobanTable.h"
#include "filter/frmPrint.h"
#include "history/HistoryStore.h"
#include "platform/Database.h"
#include "platform/LongTableView.h"
#include "platform/Prompter.h"
#include "platform/Templates.h"

namespace {

class FilterWindowTest : public FilterFixture {
protected:
    std::unique_ptr<FilterWindow> window(const QString& name)
    {
        return std::make_unique<FilterWindow>(FilterWindowConfig::forInstance(name), env);
    }

    template <class T> static T* find(QWidget* w, const QString& name)
    {
        T* c = w->findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }

    static QString cell(FilterWindow& w, int row, int col)
    {
        return w.listing()->data(w.listing()->index(row, col)).toString();
    }
    static QString header(FilterWindow& w, int col)
    {
        return w.listing()->headerData(col, Qt::Horizontal).toString();
    }
    // A person's double click on a listed cell, told from two clicks as the
    // window system's side of the application tells it.
    static void doubleClickCell(LongTableView* grid, int sourceRow, int column)
    {
        QWidget* window = grid->window();
        const QPoint at = grid->viewport()->mapTo(window, grid->sourceVisualRect(sourceRow, column).center());
        QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, at);
    }

};

TEST_F(FilterWindowTest, BuildsEveryCombinationInPickOrder)
{
    picks[0] = {1, 2};
    picks[1] = {3};
    picks[2] = {4, 5, 6};
    auto w = window("GAgan");
    w->load();
    ASSERT_EQ(w->listing()->rowCount(), 6);
    const char* expected[] = {"134", "135", "136", "234", "235", "236"};
    for (int r = 0; r < 6; ++r) {
        EXPECT_EQ(cell(*w, r, 0), QString::number(r + 1));
        EXPECT_EQ(cell(*w, r, 1) + cell(*w, r, 2) + cell(*w, r, 3), QString::fromLatin1(expected[r]));
    }
    EXPECT_EQ(header(*w, 0), "号码索引");
    EXPECT_EQ(header(*w, 1), "1位");
    EXPECT_EQ(w->windowTitle(), "复选组合情况排列总表（双击任意注可删除）   合计：6注（每页至多显示10000注）：");

    // Picks entered 9 then 0 list the 9s first.
    picks[0] = {9, 0};
    w->load();
    EXPECT_EQ(cell(*w, 0, 1), "9");
    EXPECT_EQ(cell(*w, 3, 1), "0");
}

TEST_F(FilterWindowTest, PositionsBeyondTheGameAreDisabledAndReopeningRestoresTheDesign)
{
    rules.positionCount = 5;
    picks = {std::vector<int>{1}, {2}, {3}, {4}, {5}};
    auto w = window("GAganMb");
    w->load();
    for (const char* name : {"ChkBt(6)", "ChkBt(7)"}) {
        auto* c = find<QCheckBox>(w.get(), name);
        EXPECT_FALSE(c->isEnabled());
        EXPECT_FALSE(c->isChecked());
    }
    EXPECT_FALSE(find<QRadioButton>(w.get(), "OptW(5)")->isEnabled());
    EXPECT_FALSE(find<QRadioButton>(w.get(), "OptW(6)")->isEnabled());
    EXPECT_FALSE(find<QCheckBox>(w.get(), "Check1(11)")->isEnabled());
    EXPECT_FALSE(find<QCheckBox>(w.get(), "Check1(12)")->isEnabled());
    EXPECT_TRUE(find<QCheckBox>(w.get(), "Check1(10)")->isEnabled());
    EXPECT_EQ(header(*w, 1), "第一位");

    find<QRadioButton>(w.get(), "Option1(1)")->setChecked(true);
    find<QCheckBox>(w.get(), "ChkBt(2)")->setChecked(false);
    find<QScrollBar>(w.get(), "HScroll1")->setValue(1);
    EXPECT_FALSE(w->keepMode());
    w->load();
    EXPECT_TRUE(w->keepMode());
    EXPECT_TRUE(find<QRadioButton>(w.get(), "Option1(0)")->isChecked());
    EXPECT_EQ(find<QScrollBar>(w.get(), "HScroll1")->value(), 1);
    for (int p = 1; p <= 5; ++p)
        EXPECT_TRUE(find<QCheckBox>(w.get(), QStringLiteral("ChkBt(%1)").arg(p))->isChecked());
}

TEST_F(FilterWindowTest, FramesLabelsAndRedCaptionsOfTheWindow)
{
    auto w = window("GAgan");
    // The frame a control stands in: its nearest group box.
    auto frameOf = [&](const char* name) {
        for (QWidget* p = find<QWidget>(w.get(), name)->parentWidget(); p; p = p->parentWidget())
            if (auto* g = qobject_cast<QGroupBox*>(p))
                return g->title();
        return QString();
    };
    EXPECT_EQ(frameOf("HScroll1"), "过滤模板浏览");
    EXPECT_EQ(frameOf("Label3"), "模板过滤浏览（绿色按钮和超级过滤选项都可以右键添加入模板）");
    EXPECT_EQ(frameOf("Check1(0)"), "整合过滤选择");
    EXPECT_EQ(frameOf("Check1(31)"), "整合过滤选择");
    // Each list-mode row reads "<count> 个 <values>".
    int units = 0;
    for (QLabel* l : find<QWidget>(w.get(), "Frame10")->findChildren<QLabel*>())
        units += l->text() == "个";
    EXPECT_EQ(units, 32);
    for (const char* name : {"Option1(2)", "Option1(3)", "Option22", "Option36"}) {
        auto* option = find<QRadioButton>(w.get(), name);
        option->ensurePolished();
        EXPECT_EQ(option->palette().color(QPalette::WindowText), QColor(Qt::red)) << name;
    }
}

TEST_F(FilterWindowTest, OnlyTheBuildAndThePagingListAWindowOfTenThousand)
{
    rules.positionCount = 5;
    picks = {std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
             {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1}};
    auto built = window("GAgan");
    built->load();
    EXPECT_EQ(built->listing()->rowCount(), 10000);
    // The caption gives the table's total, so a person sees that every candidate was built.
    EXPECT_TRUE(built->windowTitle().contains("合计：20000注")) << built->windowTitle().toStdString();
    // The index column shows an eight-digit index whole.
    auto* grid = find<QTableView>(built.get(), "MSFlexGrid1");
    EXPECT_GT(grid->columnWidth(0), grid->fontMetrics().horizontalAdvance("10000000") + 6);

    auto w = window("GAganMb");
    w->load();
    EXPECT_EQ(w->listing()->totalRows(), 20000u);
    EXPECT_EQ(w->listing()->rowCount(), 20000);
    EXPECT_TRUE(w->windowTitle().contains("合计：20000注"));
    // Page 2 by the page box: idx 10001 to 20000, with the game's five digit
    // columns as the full listing has them.
    find<ConditionBox>(w.get(), "Text1")->setText("2");
    w->turnPage();
    EXPECT_EQ(w->listing()->rowCount(), 10000);
    EXPECT_EQ(cell(*w, 0, 0), "10001");
    EXPECT_EQ(w->listing()->columnCount(), 6);
    EXPECT_EQ(header(*w, 5), "5位");
    w->fullListing();
    const int fullColumns = w->listing()->columnCount();
    w->turnPage();
    EXPECT_EQ(w->listing()->columnCount() + 2, fullColumns); // the full listing adds 值 and 过滤
    EXPECT_EQ(cell(*w, 0, 1) + cell(*w, 0, 2) + cell(*w, 0, 3) + cell(*w, 0, 4) + cell(*w, 0, 5), "50000");
    find<ConditionBox>(w.get(), "Text1")->setText("3");
    w->turnPage();
    EXPECT_EQ(w->listing()->rowCount(), 0);

    // A page whose rows lie beyond the 32-bit numbers is refused with a beep and
    // leaves the list as it was.
    find<ConditionBox>(w.get(), "Text1")->setText("2");
    w->turnPage();
    for (const char* text : {"214749", "99999999999999999999", "-214749"}) {
        prompter.clear();
        find<ConditionBox>(w.get(), "Text1")->setText(text);
        w->turnPage();
        EXPECT_EQ(prompter.callsOf("beep").size(), 1u) << text;
        EXPECT_EQ(cell(*w, 0, 0), "10001") << text;
    }
    prompter.clear();
    find<ConditionBox>(w.get(), "Text1")->setText("214748");
    w->turnPage();
    EXPECT_TRUE(prompter.callsOf("beep").empty());
    EXPECT_EQ(w->listing()->rowCount(), 0);
}

TEST_F(FilterWindowTest, TheGridScrollsToTheLastOfEveryKeptCandidate)
{
    // 30,000 candidates; the big-digit count at the first position alone keeps the
    // 25,000 whose first digit is 0 to 4, idx 1 to 25,000.
    rules.positionCount = 5;
    const std::vector<int> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    picks = {std::vector<int>{0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4}, all, all, all};
    auto w = window("GAgan");
    w->load();
    ASSERT_EQ(w->table()->rowCount(), 30000u);
    for (int p = 2; p <= 5; ++p)
        find<QCheckBox>(w.get(), QStringLiteral("ChkBt(%1)").arg(p))->setChecked(false);
    find<ConditionBox>(w.get(), "txtDS(0)")->setText("0");
    find<ConditionBox>(w.get(), "txtDS(1)")->setText("0");
    w->show();
    QTest::mousePress(find<ConditionButton>(w.get(), "OptDs"), Qt::LeftButton);
    ASSERT_EQ(w->table()->keptCount(), 25000u);
    EXPECT_TRUE(w->windowTitle().startsWith("合计：25000注")) << w->windowTitle().toStdString();

    auto* grid = find<LongTableView>(w.get(), "MSFlexGrid1");
    // The grid itself holds only the rows on screen.
    EXPECT_LT(grid->model()->rowCount(), 100);
    grid->scrollToBottom();
    QCoreApplication::processEvents();
    const int rowHeight = grid->verticalHeader()->defaultSectionSize();
    const int lastShown = grid->sourceRowAt(grid->viewport()->height() / rowHeight * rowHeight - 2);
    ASSERT_GE(lastShown, 0);
    EXPECT_EQ(lastShown, 24999);
    EXPECT_EQ(cell(*w, lastShown, 0), "25000");
    EXPECT_EQ(cell(*w, lastShown, 1) + cell(*w, lastShown, 2), "44");
    const QModelIndex shownLast = grid->indexAt(grid->sourceVisualRect(lastShown, 0).center());
    EXPECT_EQ(shownLast.data().toString(), "25000");

    // A double click far down the list removes the row clicked.
    doubleClickCell(grid, lastShown, 1);
    EXPECT_TRUE(w->table()->unslt(24999));
    EXPECT_EQ(w->table()->keptCount(), 24999u);
}

TEST_F(FilterWindowTest, PrintingAfterAManualRemovalOrTheFullListingPrintsTheKeptCandidates)
{
    addDraws({{1, 2, 3}});
    rules.picksPerLine = 4;
    picks = {std::vector<int>{0, 1, 2}, {0, 1, 2}, {0, 1, 2}};
    auto w = window("GAgan");
    w->load();
    find<ConditionBox>(w.get(), "txtSh(0)")->setText("3");
    find<ConditionBox>(w.get(), "txtSh(1)")->setText("3");
    w->runCondition(ConditionId::DigitSum); // 012 in six orders, and 111
    ASSERT_EQ(w->table()->keptCount(), 7u);

    // The candidates a printout lists, as digit texts.
    const auto printed = [&w] {
        w->printCandidates();
        QStringList entries;
        static const QRegularExpression entry(QStringLiteral("<\\d+>([0-9 ]+?)   "));
        for (auto it = entry.globalMatch(w->lastPrintText()); it.hasNext();)
            entries << it.next().captured(1).remove(' ');
        return entries;
    };
    const auto kept = [&w] {
        QStringList entries;
        auto t = w->table();
        t->forEachKept([&](size_t r) {
            entries << QStringLiteral("%1%2%3").arg(t->digit(r, 1)).arg(t->digit(r, 2)).arg(t->digit(r, 3));
        });
        return entries;
    };

    w->show();
    auto* grid = find<LongTableView>(w.get(), "MSFlexGrid1");
    doubleClickCell(grid, 2, 1);
    ASSERT_EQ(w->table()->keptCount(), 6u);
    EXPECT_EQ(w->listing()->rowCount(), 7) << "a manual removal does not relist";
    EXPECT_EQ(printed(), kept());
    EXPECT_EQ(kept().size(), 6);

    w->fullListing();
    EXPECT_EQ(w->listing()->rowCount(), 27);
    EXPECT_EQ(printed(), kept());

    // A fresh listing prints what it lists.
    w->listKept();
    EXPECT_EQ(printed(), kept());
}

// What a print holds, read back from Print.txt: after a build of two pages
// every candidate the caption counts, numbered in order; after turning to a
// page that page, its heading naming it; after a filter every kept candidate.
TEST_F(FilterWindowTest, APrintHoldsTheCandidatesTheCaptionCountsOrThePageTurnedTo)
{
    addDraws({{1, 2, 3}});
    rules.positionCount = 5;
    rules.picksPerLine = 7;
    picks = {std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
             {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {3, 7}};
    auto w = window("GAgan");
    w->load();
    ASSERT_TRUE(w->windowTitle().contains("合计：20000注"));
    ASSERT_EQ(w->listing()->rowCount(), 10000);

    struct Printed {
        QString heading;
        QStringList numbers;
        QStringList digits;
    };
    const auto print = [&] {
        w->printCandidates();
        const QStringList lines = QString::fromUtf8(TestEnv::readFile(userDir + "/Print.txt")).split("\r\n");
        Printed p;
        p.heading = lines.value(0);
        static const QRegularExpression entry(QStringLiteral("<(\\d+)>([0-9 ]+?)   "));
        for (const QString& line : lines.mid(1))
            for (auto it = entry.globalMatch(line); it.hasNext();) {
                const auto m = it.next();
                p.numbers << m.captured(1);
                p.digits << m.captured(2).remove(' ');
            }
        EXPECT_EQ(w->lastPrintText(), lines.join('\n')) << "the text as printed is the file's";
        return p;
    };
    const auto digitsOf = [&](size_t row) {
        QString d;
        for (int p = 1; p <= 5; ++p)
            d += QString::number(w->table()->digit(row, p));
        return d;
    };
    const auto numbered = [](int count, int width) {
        QStringList out;
        for (int i = 1; i <= count; ++i)
            out << QStringLiteral("%1").arg(i, width, 10, QLatin1Char('0'));
        return out;
    };

    Printed built = print();
    EXPECT_EQ(built.heading, "购买期数:2026002");
    EXPECT_EQ(built.numbers, numbered(20000, 5));
    ASSERT_EQ(built.digits.size(), 20000);
    for (size_t row : {size_t(0), size_t(9999), size_t(10000), size_t(19999)})
        EXPECT_EQ(built.digits[qsizetype(row)], digitsOf(row)) << row;

    find<ConditionBox>(w.get(), "Text1")->setText("2");
    w->turnPage();
    Printed page = print();
    EXPECT_EQ(page.heading, "购买期数:2026002 第2页");
    EXPECT_EQ(page.numbers, numbered(10000, 5));
    ASSERT_EQ(page.digits.size(), 10000);
    EXPECT_EQ(page.digits.first(), digitsOf(10000));
    EXPECT_EQ(page.digits.last(), digitsOf(19999));

    find<ConditionBox>(w.get(), "txtSh(0)")->setText("20");
    find<ConditionBox>(w.get(), "txtSh(1)")->setText("30");
    w->runCondition(ConditionId::DigitSum);
    const size_t kept = w->table()->keptCount();
    ASSERT_GT(kept, 10000u);
    ASSERT_LT(kept, 20000u);
    Printed filtered = print();
    EXPECT_EQ(filtered.heading, "购买期数:2026002");
    QStringList keptDigits;
    w->table()->forEachKept([&](size_t row) { keptDigits << digitsOf(row); });
    EXPECT_EQ(filtered.digits, keptDigits);
    EXPECT_EQ(filtered.numbers, numbered(int(kept), 5));
}

// The index column shows every listed index whole (the style writes "…" for a
// text wider than its cell inside its margins): after the pool exclusion's
// narrow listing, and in the listings after it.
TEST_F(FilterWindowTest, TheIndexColumnShowsWholeIndexesAfterThePoolExclusion)
{
    rules.positionCount = 5;
    const std::vector<int> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    picks = {all, all, all, std::vector<int>{0, 1, 2, 3, 4}, {0, 1, 2, 3}};
    auto w = window("GAgan");
    // A desktop font of 12 points: five digits need more than the 750 twips of
    // the exclusion's listing.
    w->setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    w->load();
    ASSERT_EQ(w->table()->rowCount(), 20000u);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    auto* grid = find<LongTableView>(w.get(), "MSFlexGrid1");
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    const auto lastIndexFits = [&](const char* when, const char* lastIndex) {
        SCOPED_TRACE(when);
        grid->scrollToBottom();
        QCoreApplication::processEvents();
        const int last = int(w->listing()->rowCount()) - 1;
        const QString text = cell(*w, last, 0);
        EXPECT_EQ(text, lastIndex);
        const qreal need = QFontMetricsF(grid->font()).horizontalAdvance(text) + 2 * margin + 1;
        EXPECT_GE(grid->columnWidth(0), need) << text.toStdString();
    };
    lastIndexFits("as listed at the build", "10000");
    QTest::mousePress(find<QAbstractButton>(w.get(), "Option43"), Qt::LeftButton); // 组合模版同号滤
    ASSERT_TRUE(w->listing()->listing().showUnslt) << "the exclusion lists the removal flag";
    lastIndexFits("after 组合模版同号滤", "20000");
    w->listKept();
    lastIndexFits("in the next listing", "20000");
}

// Every control shows the window's state: at the opening no option is chosen
// (after the full listing, after a super filter, in pool B too); after any other
// listing "所有组合(含被过滤)显示" is no longer chosen; no value of the grid is in
// English; a right press, which records a step and filters nothing, neither
// chooses its option nor colours its caption.
TEST_F(FilterWindowTest, EveryControlShowsTheWindowsState)
{
    const std::vector<int> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    picks = {all, all, all};
    addDraws({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {0, 1, 2}, {3, 4, 5}});
    const auto radio = [](FilterWindow& w, const char* name) { return find<QRadioButton>(&w, QString::fromLatin1(name)); };
    const auto blue = [](QAbstractButton* b) { return b->styleSheet().contains(QStringLiteral("rgb(0,0,255)")); };
    const auto press = [](QAbstractButton* b, Qt::MouseButton button) { QTest::mousePress(b, button); };

    auto w = window("GAgan");
    w->load();
    QRadioButton* full = radio(*w, "optZzuhe(1)");
    QRadioButton* integrated = radio(*w, "Option29");
    // Every other listing leaves the full listing.
    const std::vector<std::pair<const char*, std::function<void()>>> listings = {
        {"a page", [&] { QTest::mouseClick(find<QPushButton>(w.get(), "Command111"), Qt::LeftButton); }},
        {"a condition", [&] { press(radio(*w, "OptSh"), Qt::LeftButton); }},
        {"a selection command", [&] { QTest::mouseClick(find<QPushButton>(w.get(), "Command1"), Qt::LeftButton); }},
        {"the pool exclusion", [&] { press(radio(*w, "Option43"), Qt::LeftButton); }},
    };
    for (const auto& [what, listing] : listings) {
        SCOPED_TRACE(what);
        QTest::mouseClick(full, Qt::LeftButton);
        ASSERT_TRUE(full->isChecked());
        ASSERT_TRUE(w->listing()->listing().allRows);
        listing();
        EXPECT_FALSE(w->listing()->listing().allRows);
        EXPECT_FALSE(full->isChecked());
    }
    // The pool exclusion's listing shows its flag column in Chinese.
    ASSERT_TRUE(w->listing()->listing().showUnslt);
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    QStringList english;
    for (int r = 0; r < std::min(w->listing()->rowCount(), 50); ++r)
        for (int c = 0; c < w->listing()->columnCount(); ++c)
            if (cell(*w, r, c).contains(latin))
                english << cell(*w, r, c);
    EXPECT_TRUE(english.isEmpty()) << english.size() << " cells, the first " << english.value(0).toStdString();
    EXPECT_EQ(cell(*w, 0, w->listing()->columnCount() - 1), QStringLiteral("否"));

    // Opened again after the full listing: neither of the pair is chosen.
    QTest::mouseClick(full, Qt::LeftButton);
    w->close();
    w->load();
    EXPECT_FALSE(full->isChecked());
    EXPECT_FALSE(integrated->isChecked());

    // Pool B: the super filter or history filter chosen last is not chosen at the next opening.
    auto source = std::make_shared<CandidateTable>(*w->table());
    source->resetAll();
    ASSERT_TRUE(hub.replace(CandidateTableName::ZuheMobanB, source));
    auto poolB = window("GAganZhMbB");
    struct Chosen {
        const char* option;
        QStringList answers;
    } chosen[] = {{"Option43", {}}, {"Option2", {QStringLiteral("2")}}, {"Option25(2)", {QStringLiteral("1"), QStringLiteral("9")}}};
    for (const Chosen& c : chosen) {
        SCOPED_TRACE(c.option);
        poolB->load();
        QRadioButton* option = radio(*poolB, c.option);
        ASSERT_NE(option->group(), nullptr);
        for (const QString& a : c.answers)
            prompter.queueInput(a);
        press(option, Qt::LeftButton);
        ASSERT_TRUE(option->isChecked());
        poolB->close();
        poolB->load();
        EXPECT_EQ(option->group()->checkedButton(), nullptr);
    }

    // A right press records (the menu's item chosen) and changes no control.
    w->load();
    press(radio(*w, "Option43"), Qt::LeftButton);
    struct Recorded {
        const char* option;
        QStringList answers;
    } recorded[] = {
        {"Option4", {"3", "2", "1", "2", "3", "0"}}, {"Option25(0)", {"1", "5"}}, {"Option25(1)", {"1", "5"}},
        {"Option25(2)", {"1", "5"}}, {"Option2", {"2"}}, {"Option7", {"2"}}, {"Option29", {}},
    };
    const QSqlDatabase db = Database::get(hub.store().connectionName());
    for (const Recorded& r : recorded) {
        SCOPED_TRACE(r.option);
        const size_t before = MobanTable::steps(db).size();
        QRadioButton* option = radio(*w, r.option);
        for (const QString& a : r.answers)
            prompter.queueInput(a);
        prompter.queueMenuChoice(0);
        press(option, Qt::RightButton);
        EXPECT_EQ(MobanTable::steps(db).size(), before + 1) << "the step is recorded";
        EXPECT_FALSE(option->isChecked());
        EXPECT_FALSE(blue(option)) << "a recorded step has not filtered";
        EXPECT_TRUE(radio(*w, "Option43")->isChecked()) << "the option chosen before stays chosen";
    }
}

TEST_F(FilterWindowTest, TogglingARowRemovesItAndTogglingAgainRestoresIt)
{
    picks[0] = {1, 2};
    picks[1] = {3};
    picks[2] = {4};
    auto w = window("GAgan");
    w->load();
    w->toggleListedRow(0);
    auto t = w->table();
    EXPECT_TRUE(t->unslt(0));
    EXPECT_EQ(t->fliter(0), "手工删除");
    EXPECT_TRUE(w->windowTitle().endsWith("合计：1注"));
    w->toggleListedRow(0);
    EXPECT_FALSE(t->unslt(0));
    EXPECT_EQ(t->fliter(0), "");
}

// As the caption says, a double click removes a candidate and another restores
// it; a single click, and two clicks further apart than the double-click time,
// only select the row. The clicks go through the window system's side of the
// application, which tells a double click by the time between the presses.
TEST_F(FilterWindowTest, ADoubleClickRemovesOrRestoresACandidateAndASingleClickOnlySelects)
{
    picks = {std::vector<int>{1, 2}, {3, 4}, {5, 6}};
    enum class Gesture { Single, Double, SlowPair };
    struct Case {
        const char* what;
        bool fullListing;
        Gesture gesture;
        bool removes;
    } cases[] = {
        {"single click, kept listing", false, Gesture::Single, false},
        {"double click, kept listing", false, Gesture::Double, true},
        {"two slow clicks, kept listing", false, Gesture::SlowPair, false},
        {"single click, full listing", true, Gesture::Single, false},
        {"double click, full listing", true, Gesture::Double, true},
        {"two slow clicks, full listing", true, Gesture::SlowPair, false},
    };
    const int slow = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = window("GAgan");
        w->load();
        if (c.fullListing)
            w->fullListing();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        auto* grid = find<LongTableView>(w.get(), "MSFlexGrid1");
        QWindow* shown = w->windowHandle();
        const int row = 2;
        const QPoint at = grid->viewport()->mapTo(w.get(), grid->sourceVisualRect(row, 1).center());
        auto t = w->table();
        const auto gesture = [&] {
            switch (c.gesture) {
            case Gesture::Single: QTest::mouseClick(shown, Qt::LeftButton, {}, at); break;
            case Gesture::Double: doubleClickCell(grid, row, 1); break;
            case Gesture::SlowPair:
                QTest::mouseClick(shown, Qt::LeftButton, {}, at);
                QTest::mouseClick(shown, Qt::LeftButton, {}, at, slow);
                break;
            }
        };
        gesture();
        EXPECT_EQ(t->unslt(size_t(row)), c.removes);
        EXPECT_EQ(t->keptCount(), c.removes ? 7u : 8u);
        EXPECT_EQ(grid->currentSourceRow(), row);
        const QModelIndexList selected = grid->selectionModel()->selectedRows();
        ASSERT_EQ(selected.size(), 1) << "the whole row is selected";
        EXPECT_EQ(grid->sourceRow(selected[0].row()), row);
        if (c.removes) {
            EXPECT_TRUE(w->windowTitle().endsWith("合计：7注")) << w->windowTitle().toStdString();
            // The same gesture again restores it, and the caption counts it again.
            gesture();
            EXPECT_FALSE(t->unslt(size_t(row)));
            EXPECT_TRUE(w->windowTitle().endsWith("合计：8注")) << w->windowTitle().toStdString();
        }
        w->hide();
    }
}

TEST_F(FilterWindowTest, AConditionPressedWithAnyButtonFiltersStoresAndTitlesItsColumn)
{
    addDraws({{1, 2, 3}, {4, 5, 6}, {1, 1, 1}});
    picks = {std::vector<int>{0, 5, 9}, {0, 5, 9}, {0, 5, 9}};
    auto w = window("GAgan");
    w->load();
    // Suggestions from the history: sums 6, 15 and 3.
    EXPECT_EQ(find<ConditionBox>(w.get(), "txtSh(0)")->text(), "3");
    EXPECT_EQ(find<ConditionBox>(w.get(), "txtSh(1)")->text(), "15");
    EXPECT_EQ(find<QComboBox>(w.get(), "Combo1(0)")->count(), 26);

    find<ConditionBox>(w.get(), "txtSh(0)")->setText("10");
    find<ConditionBox>(w.get(), "txtSh(1)")->setText("14");
    auto* opt = find<ConditionButton>(w.get(), "OptSh");
    w->show();
    QTest::mousePress(opt, Qt::RightButton);
    auto t = w->table();
    size_t kept = 0;
    for (size_t r = 0; r < t->rowCount(); ++r) {
        const int sum = t->digit(r, 1) + t->digit(r, 2) + t->digit(r, 3);
        EXPECT_EQ(t->kept(r), sum >= 10 && sum <= 14) << r;
        kept += t->kept(r);
        if (!t->kept(r)) {
            EXPECT_EQ(t->fliter(r), QStringLiteral("各位数和大小:%1 保留10~14").arg(sum));
        }
    }
    EXPECT_EQ(w->listing()->rowCount(), int(kept));
    EXPECT_EQ(header(*w, 4), "各位数和");
    EXPECT_TRUE(opt->styleSheet().contains("0,0,255"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("合计：%1注（每页至多显示10000注）：").arg(kept));

    // Stored at once: a new session reads the same table.
    hub.store().close();
    CandidateHub again;
    ASSERT_TRUE(again.open(userDir + "/filnum.mdb"));
    EXPECT_TRUE(again.table(CandidateTableName::Zuhe)->sameContent(*t));

    ASSERT_TRUE(hub.open(userDir + "/filnum.mdb"));
}

TEST_F(FilterWindowTest, HistoryWindowChoosersSuggestFromTheLatestDraws)
{
    // Twelve draws: sums 3 (ten times), then 24 and 27.
    for (int i = 0; i < 10; ++i)
        addDraws({{1, 1, 1}});
    addDraws({{8, 8, 8}, {9, 9, 9}});
    auto w = window("GAganRead");
    w->load();
    auto* low = find<ConditionBox>(w.get(), "txtSh(0)");
    auto* high = find<ConditionBox>(w.get(), "txtSh(1)");
    auto* list = find<ConditionBox>(w.get(), "txtSh(3)");
    EXPECT_EQ(low->text(), "3");
    EXPECT_EQ(high->text(), "27");
    // Fifteen values (the count box): the three that fell, then values of the span that never fell.
    EXPECT_TRUE(list->text().startsWith(" 3 24 27 4 5 6 ")) << list->text().toStdString();
    EXPECT_EQ(list->text().split(' ', Qt::SkipEmptyParts).size(), 15);

    // "前10期": the latest ten draws hold eight 3s, a 24 and a 27.
    auto* combo = find<QComboBox>(w.get(), "Combo1(0)");
    find<ConditionBox>(w.get(), "txtSh(2)")->setText("2");
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    EXPECT_EQ(low->text(), "3");
    EXPECT_EQ(high->text(), "27");
    find<QRadioButton>(w.get(), "Option36")->setChecked(true);
    emit combo->activated(1);
    EXPECT_EQ(list->text(), " 3 24 ");

    // The chooser of all parameters, with the mean-spread range at 50 per cent.
    find<QRadioButton>(w.get(), "Option21")->setChecked(true);
    find<QComboBox>(w.get(), "Combo2")->setEditText("50");
    auto* all = find<QComboBox>(w.get(), "Combo1(20)");
    all->setCurrentIndex(0);
    emit all->activated(0);
    // Twelve draws: mean (30 + 24 + 27) / 12 = 6.75, half-width (27 - 3) / 200 * 50 = 6.
    EXPECT_EQ(low->text(), "0.75");
    EXPECT_EQ(high->text(), "12.75");

    // The choosers take no typed items.
    for (QComboBox* chooser : {combo, all}) {
        const int items = chooser->count();
        chooser->setFocus();
        QTest::keyClicks(chooser, "77");
        QTest::keyClick(chooser, Qt::Key_Return);
        EXPECT_FALSE(chooser->isEditable());
        EXPECT_EQ(chooser->count(), items);
    }
    EXPECT_EQ(low->text(), "0.75");
}

// Until a span is chosen every history-window chooser reads "所有期", no item of
// its list, in the colour of a chosen item; a new load shows it again.
TEST_F(FilterWindowTest, HistoryWindowChoosersReadAllDrawsUntilASpanIsChosen)
{
    addDraws({{1, 2, 3}, {4, 5, 6}});
    auto w = window("GAgan");
    w->load();
    const auto shown = [](const QComboBox* c) { return c->currentIndex() >= 0 ? c->currentText() : c->placeholderText(); };
    const auto choosers = [&] {
        std::vector<QComboBox*> out;
        for (int k = 0; k <= 32; ++k)
            out.push_back(find<QComboBox>(w.get(), QStringLiteral("Combo1(%1)").arg(k)));
        return out;
    };
    for (QComboBox* c : choosers()) {
        SCOPED_TRACE(c->objectName().toStdString());
        EXPECT_EQ(c->currentIndex(), -1);
        EXPECT_EQ(shown(c), "所有期");
        EXPECT_EQ(c->palette().color(QPalette::Active, QPalette::PlaceholderText),
                  c->palette().color(QPalette::Active, QPalette::ButtonText));
    }
    QComboBox* chosen = choosers()[5];
    chosen->setCurrentIndex(3);
    emit chosen->activated(3);
    EXPECT_EQ(shown(chosen), "前30期");
    w->load();
    for (QComboBox* c : choosers())
        EXPECT_EQ(shown(c), "所有期") << c->objectName().toStdString();
}

TEST_F(FilterWindowTest, AConditionThatCannotBeComputedChangesNothingAndSaysSo)
{
    picks = {std::vector<int>{1, 2}, {3}, {4}};
    auto w = window("GAgan");
    w->load();
    const size_t before = w->table()->keptCount();
    const ConditionOutcome out = w->runCondition(ConditionId::ParityAsLatest); // no draw held
    EXPECT_FALSE(out.computed);
    EXPECT_EQ(w->table()->keptCount(), before);
    EXPECT_EQ(prompter.messages().size(), 1);

    // A workbook table with fewer digit columns than the game.
    auto narrow = std::make_shared<CandidateTable>(2);
    RowDigits r;
    r.d[0] = 1;
    r.d[1] = 2;
    narrow->appendRow(r);
    ASSERT_TRUE(hub.replace(CandidateTableName::ZuheExl, narrow));
    auto exl = window("GAganExl");
    exl->load();
    EXPECT_FALSE(exl->runCondition(ConditionId::DigitSum).computed);
    EXPECT_FALSE(narrow->unslt(0));
    EXPECT_TRUE(narrow->fliter(0).isEmpty());
    EXPECT_EQ(prompter.messages().size(), 2);
}

TEST_F(FilterWindowTest, PoolsCollectKeptRowsOnce)
{
    picks = {std::vector<int>{1, 2}, {3}, {4}};
    auto w = window("GAgan");
    w->load();
    w->toggleListedRow(1); // 234 removed
    w->poolButton(FilterWindowConfig::PoolButton::AddToA);
    w->poolButton(FilterWindowConfig::PoolButton::AddToA);
    EXPECT_EQ(hub.table(CandidateTableName::ZuheMoban)->rowCount(), 1u);
    // Cancel changes nothing.
    prompter.queueAnswer(Prompter::Answer::Cancel);
    w->poolButton(FilterWindowConfig::PoolButton::AddToB);
    EXPECT_EQ(hub.table(CandidateTableName::ZuheMobanB)->rowCount(), 0u);

    // The workbook window's second pool button adds to pool B.
    auto exl = window("GAganExl");
    EXPECT_EQ(exl->findChild<QWidget*>("Command8")->property("text").toString(), "添加到组号模板B");
    auto src = std::make_shared<CandidateTable>(3);
    RowDigits r;
    r.d = {7, 8, 9, RowDigits::kEmpty, RowDigits::kEmpty, RowDigits::kEmpty, RowDigits::kEmpty};
    src->appendRow(r);
    ASSERT_TRUE(hub.replace(CandidateTableName::ZuheExl, src));
    exl->load();
    QTest::mouseClick(exl->findChild<QWidget*>("Command8"), Qt::LeftButton);
    EXPECT_EQ(hub.table(CandidateTableName::ZuheMobanB)->rowCount(), 1u);

    // Emptying pool A in its own window leaves the other tables alone.
    auto poolA = window("GAganZhMb");
    poolA->load();
    EXPECT_EQ(poolA->listing()->rowCount(), 1);
    poolA->poolButton(FilterWindowConfig::PoolButton::EmptyA);
    EXPECT_EQ(hub.table(CandidateTableName::ZuheMoban)->rowCount(), 0u);
    EXPECT_EQ(poolA->listing()->rowCount(), 0);
    EXPECT_EQ(hub.table(CandidateTableName::ZuheMobanB)->rowCount(), 1u);
    EXPECT_EQ(hub.table(CandidateTableName::Zuhe)->rowCount(), 2u);
}

TEST_F(FilterWindowTest, SelectionCommandsRelistTheKeptRows)
{
    picks = {std::vector<int>{1, 2, 3}, {3}, {4}};
    auto w = window("GAgan");
    w->load();
    w->toggleListedRow(0);
    w->toggleListedRow(1);
    w->undoLast();
    auto t = w->table();
    EXPECT_TRUE(t->unslt(0));
    EXPECT_FALSE(t->unslt(1));
    EXPECT_EQ(w->listing()->rowCount(), 2);
    w->invertAll();
    EXPECT_EQ(w->listing()->rowCount(), 1);
    EXPECT_EQ(t->fliter(0), "全部反选-手工删除");
    w->resetAll();
    EXPECT_EQ(w->listing()->rowCount(), 3);

    // The inversions run on the release of any button but the right one, once.
    w->show();
    auto* invert = w->findChild<QPushButton*>("Command2");
    QTest::mouseClick(invert, Qt::LeftButton);
    EXPECT_EQ(w->listing()->rowCount(), 0);
    QTest::mouseClick(invert, Qt::MiddleButton);
    EXPECT_EQ(w->listing()->rowCount(), 3);
    // A right click offers the template menu "添加模板(&D)": dismissed, it records nothing.
    QTest::mouseClick(invert, Qt::RightButton);
    QTest::mouseClick(w->findChild<QPushButton*>("Command3"), Qt::RightButton);
    EXPECT_EQ(w->listing()->rowCount(), 3);
    ASSERT_EQ(prompter.callsOf("menu").size(), 2u);
    EXPECT_EQ(prompter.callsOf("menu")[0].title, "添加模板(&D)");
    EXPECT_TRUE(MobanTable::steps(Database::get(hub.store().connectionName())).empty());

    // Its item records the inversion as a template step, and the step bar reaches it.
    prompter.queueMenuChoice(0);
    QTest::mouseClick(invert, Qt::RightButton);
    prompter.queueMenuChoice(0);
    QTest::mouseClick(w->findChild<QPushButton*>("Command3"), Qt::RightButton);
    EXPECT_EQ(w->listing()->rowCount(), 3);
    const auto steps = MobanTable::steps(Database::get(hub.store().connectionName()));
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].code, 2);
    EXPECT_EQ(steps[1].code, 1);
    EXPECT_EQ(w->findChild<QScrollBar*>("HScroll1")->maximum(), 2);
}

TEST_F(FilterWindowTest, PrintingWritesTheListAndFallsBackToThePreview)
{
    addDraws({{1, 2, 3}});
    rules.picksPerLine = 6;
    auto w = window("GAganMb");
    w->load();
    // Thirteen candidates at six a line.
    auto t = std::make_shared<CandidateTable>(7);
    for (int i = 0; i < 13; ++i) {
        RowDigits r;
        r.d[0] = uint8_t(i % 10);
        r.d[1] = 1;
        r.d[2] = 2;
        t->appendRow(r);
    }
    ASSERT_TRUE(hub.replace(CandidateTableName::Zuhe, t));
    w->listKept();
    w->printCandidates();
    const QStringList lines = w->lastPrintText().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1 + 3 + 1);
    EXPECT_EQ(lines[0], "购买期数:2026002");
    EXPECT_TRUE(lines[1].startsWith("<01>0 1 2   <02>1 1 2   "));
    EXPECT_TRUE(lines[4].startsWith("打印时间:"));
    const QByteArray file = TestEnv::readFile(userDir + "/Print.txt");
    EXPECT_TRUE(file.startsWith("购买期数:2026002\r\n<01>0 1 2"));
    ASSERT_FALSE(prompter.callsOf("url").empty());
    EXPECT_TRUE(prompter.callsOf("url").back().extra.endsWith("Print.odt"));

    // Neither the word processor nor the editor starts: the program's own preview shows the text.
    prompter.setLaunchResult(false);
    w->printCandidates();
    auto* preview = w->findChild<frmPrint*>("frmPrint");
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->text().contains("<13>2 1 2"));
    const QString pdf = userDir + "/preview.pdf";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    preview->printTo(&printer);
    EXPECT_GT(QFile(pdf).size(), 1000);
    // The printed page carries the candidates (read back with the PDF text tool).
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    ASSERT_FALSE(pdftotext.isEmpty()) << "poppler-utils is installed by the project's install script";
    QProcess extract;
    extract.start(pdftotext, {"-layout", pdf, "-"});
    ASSERT_TRUE(extract.waitForFinished(30000));
    const QString printed = QString::fromUtf8(extract.readAllStandardOutput());
    EXPECT_TRUE(printed.contains("<01>0 1 2")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("<13>2 1 2")) << printed.toStdString();
    preview->close();

    // Candidates per line below 1 are refused before anything is written.
    QFile::remove(userDir + "/Print.txt");
    rules.picksPerLine = 0;
    w->printCandidates();
    EXPECT_TRUE(w->lastPrintText().isEmpty());
    EXPECT_FALSE(QFile::exists(userDir + "/Print.txt"));
    EXPECT_TRUE(prompter.messages().last().contains("至少为1"));
}

TEST_F(FilterWindowTest, TicksRecountTheTolerance)
{
    auto w = window("GAganRead");
    w->load();
    find<ConditionBox>(w.get(), "TxtRc(1)")->setText("50");
    find<QCheckBox>(w.get(), "Check1(31)")->setChecked(true);
    EXPECT_EQ(w->checkedCount(), 1);
    EXPECT_EQ(find<ConditionBox>(w.get(), "TxtRc(0)")->text(), "1");
    find<QCheckBox>(w.get(), "Check4")->setChecked(true);
    EXPECT_TRUE(w->consecOnly());
}

} // namespace

TEST(ConditionBoxKeys, NumberAndPageRules)
{
    ScriptedPrompter sp;
    ConditionBox number(ConditionBox::Rule::Number);
    ConditionBox page(ConditionBox::Rule::Page);
    ConditionBox free(ConditionBox::Rule::None);
    // Letters, a minus sign, a comma and a full-width digit are refused with a beep.
    QTest::keyClicks(&number, "1a2-,.5 3");
    EXPECT_EQ(number.text(), "12.5 3");
    QTest::keyClicks(&page, "1.2 3x");
    EXPECT_EQ(page.text(), "123");
    QTest::keyClicks(&free, "-3,a");
    EXPECT_EQ(free.text(), "-3,a");
    EXPECT_EQ(sp.callsOf("beep").size(), 3u + 3u);
    // Backspace and keys that type nothing pass.
    QTest::keyClick(&number, Qt::Key_Backspace);
    QTest::keyClick(&number, Qt::Key_Left);
    EXPECT_EQ(number.text(), "12.5 ");
    EXPECT_FALSE(ConditionBox::accepts(ConditionBox::Rule::Number, QStringLiteral("１")));
    EXPECT_FALSE(ConditionBox::accepts(ConditionBox::Rule::Number, QString(QChar(22)))); // Ctrl+V
}

TEST(ConditionBoxKeys, EditingShortcutsWorkAndPastedTextIsJudgedLikeTyping)
{
    ScriptedPrompter sp;
    QClipboard* clipboard = QGuiApplication::clipboard();
    ConditionBox number(ConditionBox::Rule::Number);
    ConditionBox page(ConditionBox::Rule::Page);

    // Select all, copy, cut and undo: no beep, and they do what they say.
    number.setText("12.5");
    QTest::keyClick(&number, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&number, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), "12.5");
    QTest::keyClick(&number, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(number.text(), "");
    QTest::keyClick(&number, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(number.text(), "12.5");
    EXPECT_TRUE(sp.callsOf("beep").empty());

    // Pasting keeps the characters typing would keep, with one beep for the rest.
    struct Case {
        ConditionBox* box;
        const char* pasted;
        const char* kept;
        size_t beeps;
    } cases[] = {
        {&number, "3 4.5", "3 4.5", 0},
        {&number, "-3a,4", "34", 1},
        {&page, "1.5", "15", 1},
        {&page, "x", "", 1},
    };
    for (const Case& c : cases) {
        sp.clear();
        c.box->clear();
        clipboard->setText(QString::fromUtf8(c.pasted));
        QTest::keyClick(c.box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(c.box->text(), QString::fromUtf8(c.kept)) << c.pasted;
        EXPECT_EQ(sp.callsOf("beep").size(), c.beeps) << c.pasted;
    }

    // The paste of the box's own menu and text composed by an input method too.
    sp.clear();
    number.clear();
    clipboard->setText("7x");
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2), number.mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(&number, &menuEvent);
    QMenu* menu = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible())
            menu = m;
    ASSERT_NE(menu, nullptr);
    QAction* paste = nullptr;
    for (QAction* a : menu->actions())
        if (a->text().endsWith("\tCtrl+V"))
            paste = a;
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    menu->close();
    EXPECT_EQ(number.text(), "7");
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("８9"));
    QCoreApplication::sendEvent(&number, &composed);
    EXPECT_EQ(number.text(), "79");
    EXPECT_EQ(sp.callsOf("beep").size(), 2u);
}
