#include <gtest/gtest.h>

#include <set>

#include "CandidateRows.h"
#include "filter/conditions/PositionCondition.h"

namespace {

// Ten candidates of a three-position game whose second digit runs 0..9, and an
// eleventh without a second digit.
CandidateTable secondDigitTable()
{
    CandidateTable t(7);
    for (int d = 0; d <= 9; ++d)
        t.appendRow(candidateRow({5, d, 5}));
    t.appendRow(candidateRow({5, -1, 5}));
    return t;
}

ConditionRun runFor(int position, bool keep, bool listMode, QString low, QString high, QString list = {})
{
    ConditionRun r;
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
            t, {2, true, false}, runFor(2, c.keep, true, QString(), QString(), QString::fromUtf8(c.list)));
        EXPECT_TRUE(out.computed);
        EXPECT_EQ(keptSecondDigits(t), c.kept) << '"' << c.list << "\" keep " << c.keep;
        // The list test leaves the value column alone.
        EXPECT_TRUE(t.canshu(0).isEmpty());
    }
    CandidateTable t = secondDigitTable();
    PositionCondition::run(t, {2, true, true}, runFor(2, true, true, {}, {}, QStringLiteral("1 3 5")));
    EXPECT_EQ(t.fliter(4), QStringLiteral("第2位大小:4 保留1 3 5"));
    // A row without a digit matches every list, so only excluding a list removes it.
    CandidateTable ex = secondDigitTable();
    PositionCondition::run(ex, {2, true, true}, runFor(2, false, true, {}, {}, QStringLiteral("1 3 5")));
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
        PositionCondition::run(t, {2, c.odd, c.even},
                               runFor(2, c.keep, false, QString::fromUtf8(c.low), QString::fromUtf8(c.high)));
        EXPECT_EQ(keptSecondDigits(t), c.kept)
            << "odd " << c.odd << " even " << c.even << " keep " << c.keep << " " << c.low << "~" << c.high;
        // Range mode writes the digit's parity into the value column.
        EXPECT_EQ(t.canshu(7), NullableInt(1));
        EXPECT_EQ(t.canshu(8), NullableInt(0));
        EXPECT_TRUE(t.canshu(10).isEmpty());
    }
    // A row failing both tests keeps the odd/even reason; the range removes the rest.
    CandidateTable t = secondDigitTable();
    PositionCondition::run(t, {2, true, false}, runFor(2, true, false, QStringLiteral("2"), QStringLiteral("7")));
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
    PositionCondition::run(t, {2, true, true}, runFor(2, true, false, QStringLiteral("0"), QStringLiteral("4")));
    EXPECT_EQ(t.fliter(9), QStringLiteral("手工删除"));
    EXPECT_TRUE(t.preunslt(9));
    EXPECT_FALSE(t.preunslt(5));
    EXPECT_FALSE(t.kept(5));
    // The same run again removes nothing more but takes a new undo copy.
    const ConditionOutcome again =
        PositionCondition::run(t, {2, true, true}, runFor(2, true, false, QStringLiteral("0"), QStringLiteral("4")));
    EXPECT_EQ(again.failed, 0u);
    EXPECT_TRUE(t.preunslt(5));
}

TEST(PositionCondition, CountingModeAddsUpToTwoFailuresPerRun)
{
    CandidateTable t = candidateTable({{8, 0, 0}, {3, 0, 0}, {4, 0, 0}, {9, 0, 0}, {-1, 0, 0}});
    t.removeKeptWhere([](size_t row) { return row == 3; }, QStringLiteral("手工删除"));
    t.zeroErrnum();
    t.takeUndoCopy();
    ConditionRun run = runFor(1, true, false, QStringLiteral("0"), QStringLiteral("5"));
    run.mode = ConditionRun::Mode::Integrated;
    const ConditionOutcome out = PositionCondition::run(t, {1, true, false}, run);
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
    PositionCondition::run(t, {2, true, true}, list);
    EXPECT_EQ(t.errnum(0), NullableInt(3));
    EXPECT_EQ(t.fliter(0), QStringLiteral("1位奇偶性第1位大小:8 保留0~5第2位大小:0 保留1 3 5"));
}

TEST(PositionCondition, TableWithoutThePositionIsLeftAlone)
{
    // A spreadsheet import of three digits per ticket, asked about position 5.
    CandidateTable t = candidateTable({{1, 2, 3}, {4, 5, 6}}, 3);
    t.computeValueBlocks(PositionCondition::parityValues(1));
    for (bool listMode : {false, true}) {
        const ConditionOutcome out = PositionCondition::run(
            t, {5, true, false}, runFor(5, false, listMode, QStringLiteral("0"), QStringLiteral("9")));
        EXPECT_FALSE(out.computed);
        EXPECT_FALSE(out.why.isEmpty());
        EXPECT_TRUE(t.kept(0) && t.kept(1));
        EXPECT_EQ(t.canshu(0), NullableInt(1));
        EXPECT_EQ(t.canshu(1), NullableInt(0));
    }
}
