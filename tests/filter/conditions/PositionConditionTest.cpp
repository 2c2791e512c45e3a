#include <gtest/gtest.h>

#include <set>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include "../FilterFixture.h"
#include "../super/SuperTestUtil.h"
#include "filter/FilterWindow.h"
#include "filter/conditions/PositionCondition.h"

namespace {

// Ten candidates of a three-position game whose second digit runs 0..9, and an
// eleventh without a second digit.
CandidateTable secondDigitTable()
{
    CandidateTable t(7);
    for (int d = 0; d <= 9; ++d)
        t.appendRow(SuperTest::row({5, d, 5}));
    t.appendRow(SuperTest::row({5, -1, 5}));
    return t;
}

ConditionRun runFor(int position, bool keep, bool listMode, QString low, QString high, QString list = {},
                    bool odd = true, bool even = true)
{
    ConditionRun r;
    r.oddTicked = odd;
    r.evenTicked = even;
    r.keep = keep;
    r.listMode = listMode;
    r.caption = QStringLiteral("第%1位").arg(position);
    r.lowText = low;
    r.highText = high;
    r.listText = list;
    return r;
}

// The second digits still kept after one normal-mode run (-1 for the row without one).
std::set<int> keptSecondDigits(const CandidateTable& t)
{
    std::set<int> kept;
    for (size_t i = 0; i < t.rowCount(); ++i)
        if (t.kept(i))
            kept.insert(t.digit(i, 2) == RowDigits::kEmpty ? -1 : int(t.digit(i, 2)));
    return kept;
}

} // namespace

TEST(PositionCondition, ListHoldsADigitWhereverItsCharacterStands)
{
    const struct {
        const char* list;
        bool keep;
        std::set<int> kept;
    } cases[] = {
        {"135", true, {-1, 1, 3, 5}},
        {"1 3 5", true, {-1, 1, 3, 5}},
        {"1,3,5", true, {-1, 1, 3, 5}},
        {"12", true, {-1, 1, 2}},
        {"1.5", true, {-1, 1, 5}},
        {"", true, {-1}},
        {"135", false, {0, 2, 4, 6, 7, 8, 9}},
        {"12", false, {0, 3, 4, 5, 6, 7, 8, 9}},
        {"", false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const auto& c : cases) {
        CandidateTable t = secondDigitTable();
        const ConditionOutcome out = PositionCondition::run(
            t, 2, runFor(2, c.keep, true, QString(), QString(), QString::fromUtf8(c.list)));
        EXPECT_TRUE(out.computed);
        EXPECT_EQ(keptSecondDigits(t), c.kept) << '"' << c.list << "\" keep " << c.keep;
        // The list test leaves the value column alone.
        EXPECT_TRUE(t.canshu(0).isEmpty());
    }
    CandidateTable t = secondDigitTable();
    PositionCondition::run(t, 2, runFor(2, true, true, {}, {}, QStringLiteral("1 3 5")));
    EXPECT_EQ(t.fliter(4), QStringLiteral("第2位大小:4 保留1 3 5"));
    // A row without a digit matches every list, so only excluding a list removes it.
    CandidateTable ex = secondDigitTable();
    PositionCondition::run(ex, 2, runFor(2, false, true, {}, {}, QStringLiteral("1 3 5")));
    EXPECT_FALSE(ex.kept(10));
    EXPECT_EQ(ex.fliter(10), QStringLiteral("第2位大小: 排除1 3 5"));
    EXPECT_EQ(ex.fliter(3), QStringLiteral("第2位大小:3 排除1 3 5"));
}

TEST(PositionCondition, OddEvenTestThenRange)
{
    const struct {
        bool odd, even, keep;
        const char *low, *high;
        std::set<int> kept;
    } cases[] = {
        // The odd/even ticks choose the same digits in keep and exclude mode.
        {true, false, true, "0", "4", {-1, 1, 3}},
        {true, false, false, "0", "4", {-1, 5, 7, 9}},
        {false, true, true, "0", "9", {-1, 0, 2, 4, 6, 8}},
        {true, true, true, "0", "9", {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {false, false, true, "2", "7", {-1, 2, 3, 4, 5, 6, 7}},
        {true, true, false, "0", "9", {-1}},
        // Empty bounds read as 0; a low bound above the high one keeps nothing.
        {true, true, true, "", "", {-1, 0}},
        {true, true, false, "", "", {-1, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {true, true, true, "7", "3", {-1}},
        {true, true, false, "7", "3", {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {true, true, true, "0", "3.7", {-1, 0, 1, 2, 3}},
        // Blanks inside a bound are skipped: 12 to 15 keeps no digit.
        {true, true, true, "1 2", "1 5", {-1}},
    };
    for (const auto& c : cases) {
        CandidateTable t = secondDigitTable();
        PositionCondition::run(t, 2,
                               runFor(2, c.keep, false, QString::fromUtf8(c.low), QString::fromUtf8(c.high), {},
                                      c.odd, c.even));
        EXPECT_EQ(keptSecondDigits(t), c.kept)
            << "odd " << c.odd << " even " << c.even << " keep " << c.keep << " " << c.low << "~" << c.high;
        // Range mode writes the digit's parity into the value column.
        EXPECT_EQ(t.canshu(7), NullableInt(1));
        EXPECT_EQ(t.canshu(8), NullableInt(0));
        EXPECT_TRUE(t.canshu(10).isEmpty());
    }
    // A row failing both tests keeps the odd/even reason; the range removes the rest.
    CandidateTable t = secondDigitTable();
    PositionCondition::run(t, 2, runFor(2, true, false, QStringLiteral("2"), QStringLiteral("7"), {}, true, false));
    EXPECT_EQ(t.fliter(8), QStringLiteral("2位奇偶性"));
    EXPECT_EQ(t.fliter(9), QStringLiteral("第2位大小:9 保留2~7"));
    EXPECT_EQ(t.fliter(1), QStringLiteral("第2位大小:1 保留2~7"));
    EXPECT_EQ(keptSecondDigits(t), (std::set<int>{-1, 3, 5, 7}));
}

TEST(PositionCondition, NormalModeTakesTheUndoCopyAndLeavesEarlierRemovalsAlone)
{
    CandidateTable t = secondDigitTable();
    t.takeUndoCopy();
    t.removeKeptWhere([](size_t row) { return row == 9; }, QStringLiteral("手工删除"));
    PositionCondition::run(t, 2, runFor(2, true, false, QStringLiteral("0"), QStringLiteral("4")));
    EXPECT_EQ(t.fliter(9), QStringLiteral("手工删除"));
    EXPECT_TRUE(t.preunslt(9));
    EXPECT_FALSE(t.preunslt(5));
    EXPECT_FALSE(t.kept(5));
    // The same run again removes nothing more but takes a new undo copy.
    const ConditionOutcome again =
        PositionCondition::run(t, 2, runFor(2, true, false, QStringLiteral("0"), QStringLiteral("4")));
    EXPECT_EQ(again.failed, 0u);
    EXPECT_TRUE(t.preunslt(5));
}

TEST(PositionCondition, CountingModeAddsUpToTwoFailuresPerRun)
{
    CandidateTable t = SuperTest::tableOf({{8, 0, 0}, {3, 0, 0}, {4, 0, 0}, {9, 0, 0}, {-1, 0, 0}});
    t.removeKeptWhere([](size_t row) { return row == 3; }, QStringLiteral("手工删除"));
    t.zeroErrnum();
    t.takeUndoCopy();
    ConditionRun run = runFor(1, true, false, QStringLiteral("0"), QStringLiteral("5"), {}, true, false);
    run.mode = ConditionRun::Mode::Integrated;
    const ConditionOutcome out = PositionCondition::run(t, 1, run);
    EXPECT_EQ(out.failed, 4u);
    EXPECT_EQ(t.errnum(0), NullableInt(2));
    EXPECT_EQ(t.fliter(0), QStringLiteral("1位奇偶性第1位大小:8 保留0~5"));
    EXPECT_EQ(t.errnum(1), NullableInt(0));
    EXPECT_EQ(t.errnum(2), NullableInt(1));
    EXPECT_EQ(t.fliter(2), QStringLiteral("1位奇偶性"));
    // A removed row is counted like any other and stays removed.
    EXPECT_EQ(t.errnum(3), NullableInt(1));
    EXPECT_EQ(t.fliter(3), QStringLiteral("手工删除第1位大小:9 保留0~5"));
    EXPECT_FALSE(t.kept(3));
    EXPECT_EQ(t.errnum(4), NullableInt(0));
    for (size_t i = 0; i < t.rowCount(); ++i) {
        EXPECT_EQ(t.kept(i), i != 3);
        EXPECT_EQ(t.preunslt(i), i == 3);
    }

    // A second position appends its reasons after the first one's; in list mode
    // keeping a list counts every row whose digit is not in it.
    ConditionRun list = runFor(2, true, true, {}, {}, QStringLiteral("1 3 5"));
    list.mode = ConditionRun::Mode::Integrated;
    PositionCondition::run(t, 2, list);
    EXPECT_EQ(t.errnum(0), NullableInt(3));
    EXPECT_EQ(t.fliter(0), QStringLiteral("1位奇偶性第1位大小:8 保留0~5第2位大小:0 保留1 3 5"));
}

TEST(PositionCondition, TableWithoutThePositionIsLeftAlone)
{
    // A spreadsheet import of three digits per ticket, asked about position 5.
    CandidateTable t = SuperTest::tableOf({{1, 2, 3}, {4, 5, 6}}, 3);
    t.computeValueBlocks(PositionCondition::parityValues(1));
    for (bool listMode : {false, true}) {
        const ConditionOutcome out = PositionCondition::run(
            t, 5, runFor(5, false, listMode, QStringLiteral("0"), QStringLiteral("9"), {}, true, false));
        EXPECT_FALSE(out.computed);
        EXPECT_FALSE(out.why.isEmpty());
        EXPECT_TRUE(t.kept(0) && t.kept(1));
        EXPECT_EQ(t.canshu(0), NullableInt(1));
        EXPECT_EQ(t.canshu(1), NullableInt(0));
    }
}

namespace {

class PositionWindowTest : public FilterFixture {
protected:
    template <class T> static T* find(QWidget* w, const QString& name)
    {
        T* c = w->findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
};

} // namespace

TEST_F(PositionWindowTest, OddEvenBoxesAndBoundsOfThePositionRunOnAPress)
{
    picks = {std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1}, {3}};
    FilterWindow w(FilterWindowConfig::forInstance("GAgan"), env);
    w.load();
    for (const char* name : {"OptW(0)", "OptW(1)", "OptW(2)", "OptSzgs", "OptAcz", "OptThs", "OptZf", "OptYlZf"})
        EXPECT_TRUE(find<QWidget>(&w, name)->isEnabled()) << name;
    EXPECT_FALSE(find<QWidget>(&w, "OptW(3)")->isEnabled());
    // Both odd/even boxes start ticked; with "偶" cleared position 1 keeps odd digits.
    EXPECT_TRUE(find<QCheckBox>(&w, "Check2(4)")->isChecked());
    EXPECT_TRUE(find<QCheckBox>(&w, "Check2(5)")->isChecked());
    find<QCheckBox>(&w, "Check2(5)")->setChecked(false);
    find<QLineEdit>(&w, "txtW(0)")->setText("0");
    find<QLineEdit>(&w, "txtW(1)")->setText("7");
    w.show();
    QTest::mousePress(find<QWidget>(&w, "OptW(0)"), Qt::MiddleButton);
    auto t = w.table();
    std::set<int> kept;
    for (size_t r = 0; r < t->rowCount(); ++r)
        if (t->kept(r))
            kept.insert(t->digit(r, 1));
    EXPECT_EQ(kept, (std::set<int>{1, 3, 5, 7}));
    EXPECT_EQ(t->fliter(18), "第1位大小:9 保留0~7"); // 9 0 3
    EXPECT_EQ(t->fliter(4), "1位奇偶性");            // 2 0 3
    // Listed without the value column.
    EXPECT_EQ(w.listing()->columnCount(), 4);
    EXPECT_EQ(w.listing()->rowCount(), 8);

    // The AC value titles its column after the listing.
    QTest::mousePress(find<QWidget>(&w, "OptAcz"), Qt::LeftButton);
    EXPECT_EQ(w.listing()->headerData(4, Qt::Horizontal).toString(), "数字复杂度");
}

TEST_F(PositionWindowTest, ASpreadsheetTableWithoutThePositionSaysSoOnce)
{
    rules.positionCount = 5;
    FilterSession s(CandidateTableName::ZuheExl, env);
    std::vector<std::pair<FilterSession::Listing, QString>> listings;
    QObject::connect(&s, &FilterSession::relistRequested,
                     [&](FilterSession::Listing l, const QString& title) { listings.push_back({l, title}); });
    ASSERT_TRUE(hub.replace(CandidateTableName::ZuheExl,
                            std::make_shared<CandidateTable>(SuperTest::tableOf({{1, 2, 3}, {4, 5, 6}}, 3))));
    PositionTicks all{};
    all.fill(true);
    ConditionRun run = runFor(4, true, false, QStringLiteral("0"), QStringLiteral("0"), {}, true, false);
    EXPECT_FALSE(s.runCondition(ConditionId::Position4, run, all).computed);
    EXPECT_EQ(s.table()->keptCount(), 2u);
    ASSERT_EQ(prompter.messages().size(), 1);
    ASSERT_EQ(listings.size(), 1u);
    EXPECT_EQ(listings[0].first, FilterSession::Listing::Kept);

    // Positions the table has run as usual. The conditions over ticked positions
    // refuse while a position the table lacks is ticked, and run without it.
    EXPECT_TRUE(s.runCondition(ConditionId::Position3, run, all).computed);
    EXPECT_EQ(s.table()->keptCount(), 0u);
    s.resetAll();
    ConditionRun spread = runFor(1, true, false, QStringLiteral("2"), QStringLiteral("2"));
    spread.caption = QStringLiteral("振幅极差");
    EXPECT_FALSE(s.runCondition(ConditionId::Amplitude, spread, all).computed);
    ConditionRun ac = spread;
    ac.caption = QStringLiteral("复杂度AC值");
    EXPECT_FALSE(s.runCondition(ConditionId::AcValue, ac, all).computed);
    EXPECT_EQ(s.table()->keptCount(), 2u);
    EXPECT_EQ(prompter.messages().size(), 3);
    EXPECT_EQ(prompter.messages()[2], "该组号表没有第4位号码，无法计算此条件。");
    PositionTicks held{};
    held[1] = held[2] = held[3] = true;
    EXPECT_TRUE(s.runCondition(ConditionId::Amplitude, spread, held).computed);
    EXPECT_EQ(s.table()->keptCount(), 2u);
    EXPECT_EQ(s.table()->canshu(1), NullableInt(2));
    EXPECT_TRUE(s.runCondition(ConditionId::AcValue, ac, held).computed);
    EXPECT_EQ(s.table()->canshu(0), NullableInt(2)); // 1 2 3
    EXPECT_EQ(prompter.messages().size(), 3);
}
