#include <gtest/gtest.h>

#include "../FilterFixture.h"
#include "filter/conditions/IntegratedFilter.h"
#include "filter/templates/MobanTable.h"

namespace {

class IntegratedFilterTest : public FilterFixture {
protected:
    // 27 candidates: every digit of {0, 1, 2} at three positions.
    std::shared_ptr<CandidateTable> built(FilterSession& s)
    {
        return s.build({std::vector<int>{0, 1, 2}, {0, 1, 2}, {0, 1, 2}}, 3);
    }
    static IntegratedFilter::Settings settings(bool keep, bool logicalAnd, int tolerance)
    {
        IntegratedFilter::Settings s;
        s.keep = keep;
        s.logicalAnd = logicalAnd;
        s.toleranceOn = tolerance > 0;
        s.toleranceCount = QString::number(tolerance);
        s.positions.fill(true);
        for (const ConditionDescriptor& c : ConditionRegistry::all())
            s.runs[size_t(c.index())].caption = c.caption;
        // 各位数和 2..4 and 奇数个数 1..1.
        s.ticked[size_t(ConditionId::DigitSum)] = true;
        s.runs[size_t(ConditionId::DigitSum)].lowText = QStringLiteral("2");
        s.runs[size_t(ConditionId::DigitSum)].highText = QStringLiteral("4");
        s.ticked[size_t(ConditionId::OddCount)] = true;
        s.runs[size_t(ConditionId::OddCount)].lowText = QStringLiteral("1");
        s.runs[size_t(ConditionId::OddCount)].highText = QStringLiteral("1");
        return s;
    }
    // How many of the two conditions a candidate satisfies.
    static int satisfied(const RowDigits& r)
    {
        const int a = r.d[0], b = r.d[1], c = r.d[2];
        const int sum = a + b + c;
        const int odd = a % 2 + b % 2 + c % 2;
        return (sum >= 2 && sum <= 4 ? 1 : 0) + (odd == 1 ? 1 : 0);
    }
    size_t satisfyingBoth(const CandidateTable& t) const
    {
        size_t n = 0;
        for (size_t r = 0; r < t.rowCount(); ++r)
            n += satisfied(t.rowDigits(r)) == 2;
        return n;
    }
};

TEST_F(IntegratedFilterTest, TheFourCombinationsWithAndWithoutTolerance)
{
    struct Case {
        bool keep, logicalAnd;
        // Whether a candidate satisfying s of the k = 2 conditions stays, for tolerance t.
        bool (*stays)(int s, int t);
        const char* name;
    };
    const Case cases[] = {
        {true, true, [](int s, int t) { return 2 - s <= t; }, "keep, and: fails at most t"},
        {true, false, [](int s, int t) { return s > t; }, "keep, or: satisfies more than t"},
        {false, true, [](int s, int t) { return 2 - s > t; }, "exclude, and: fails more than t"},
        {false, false, [](int s, int t) { return s <= t; }, "exclude, or: satisfies at most t"},
    };
    for (const Case& c : cases) {
        for (int t : {0, 1}) {
            FilterSession s(CandidateTableName::Zuhe, env);
            auto table = built(s);
            // A row removed before the run stays removed whatever the run decides.
            ASSERT_TRUE(table->toggleRow(1));
            const IntegratedFilter::Outcome out = IntegratedFilter::run(s, settings(c.keep, c.logicalAnd, t));
            ASSERT_TRUE(out.ran);
            EXPECT_EQ(out.tolerance, t);
            for (size_t row = 0; row < table->rowCount(); ++row) {
                const bool expected = row != 0 && c.stays(satisfied(table->rowDigits(row)), t);
                EXPECT_EQ(table->kept(row), expected) << c.name << " t=" << t << " row " << row;
            }
            // One undoable step: the undo restores the table as it was before the run.
            s.undoLast();
            EXPECT_EQ(table->keptCount(), 26u) << c.name;
        }
    }
}

TEST_F(IntegratedFilterTest, ThePerPositionConditionCountsItsOddEvenTestAndItsRangeTest)
{
    // 各位数和 2..4 as before, and 第1位 1..1 with only "奇" ticked: an even first
    // digit fails the odd/even test whatever the sense, then the range test.
    auto withPosition = [](bool keep, bool logicalAnd, int t) {
        IntegratedFilter::Settings s = settings(keep, logicalAnd, t);
        s.ticked[size_t(ConditionId::OddCount)] = false;
        s.ticked[size_t(ConditionId::Position1)] = true;
        ConditionRun& r = s.runs[size_t(ConditionId::Position1)];
        r.lowText = QStringLiteral("1");
        r.highText = QStringLiteral("1");
        r.oddTicked = true;
        r.evenTicked = false;
        return s;
    };
    // The failures counted: "逻辑和" counts a value outside, "逻辑或" one inside.
    auto failures = [](const RowDigits& d, bool logicalAnd) {
        const int sum = d.d[0] + d.d[1] + d.d[2];
        const bool sumInside = sum >= 2 && sum <= 4;
        const bool firstInside = d.d[0] == 1;
        return (sumInside != logicalAnd ? 1 : 0) + (d.d[0] % 2 == 0 ? 1 : 0) + (firstInside != logicalAnd ? 1 : 0);
    };
    for (const bool keep : {true, false}) {
        for (const bool logicalAnd : {true, false}) {
            for (const int t : {0, 1, 2}) {
                FilterSession s(CandidateTableName::Zuhe, env);
                auto table = built(s);
                IntegratedFilter::run(s, withPosition(keep, logicalAnd, t));
                for (size_t row = 0; row < table->rowCount(); ++row) {
                    const int n = failures(table->rowDigits(row), logicalAnd);
                    const bool staysWhenFew = keep == logicalAnd;
                    EXPECT_EQ(table->errnum(row), NullableInt(n)) << row;
                    EXPECT_EQ(table->kept(row), staysWhenFew ? n <= t : n > t)
                        << "keep " << keep << " and " << logicalAnd << " t=" << t << " row " << row;
                }
            }
        }
    }
    // 0 0 0 under "逻辑和" fails all three tests, the sum first, then the odd/even
    // test ahead of the range test of the same position.
    FilterSession s(CandidateTableName::Zuhe, env);
    auto table = built(s);
    IntegratedFilter::run(s, withPosition(true, true, 0));
    const size_t row = *table->rowOfIdx(1);
    ASSERT_EQ(table->rowDigits(row).d[0], 0);
    EXPECT_EQ(table->errnum(row), NullableInt(3));
    EXPECT_EQ(table->fliter(row), QStringLiteral("各位数和大小:0 保留2~41位奇偶性第1位大小:0 保留1~1"));
}

TEST_F(IntegratedFilterTest, ToleranceCountsOnlyWhenTickedAndReadsItsBoxAsTheOtherBoxesDo)
{
    EXPECT_EQ(IntegratedFilter::toleranceOf(QStringLiteral("2.5")), 2);
    EXPECT_EQ(IntegratedFilter::toleranceOf(QStringLiteral("3.5")), 4);
    EXPECT_EQ(IntegratedFilter::toleranceOf(QStringLiteral("99999")), 0);
    EXPECT_EQ(IntegratedFilter::toleranceOf(QStringLiteral("abc")), 0);

    FilterSession s(CandidateTableName::Zuhe, env);
    auto table = built(s);
    IntegratedFilter::Settings set = settings(true, true, 1);
    set.toleranceOn = false; // the count box says 1, but it is not ticked
    EXPECT_EQ(IntegratedFilter::run(s, set).tolerance, 0);
    EXPECT_EQ(table->keptCount(), satisfyingBoth(*table));
}

TEST_F(IntegratedFilterTest, FailuresAreCountedAndReasonsAppendedInTheConditionsOrder)
{
    FilterSession s(CandidateTableName::Zuhe, env);
    auto table = built(s);
    IntegratedFilter::run(s, settings(true, true, 0));
    // 2 2 2: sum 6 outside 2..4 and no odd digit: both fail, the sum first.
    const size_t row = *table->rowOfIdx(27);
    EXPECT_EQ(table->errnum(row), NullableInt(2));
    EXPECT_EQ(table->fliter(row), QStringLiteral("各位数和大小:6 保留2~4奇数个数大小:0 保留1~1"));
    // 0 2 1 satisfies both: counted 0, no reason.
    const size_t good = *table->rowOfIdx(8);
    EXPECT_EQ(table->errnum(good), NullableInt(0));
    EXPECT_TRUE(table->fliter(good).isEmpty());

    // Runs never clear the reasons: they grow, are shown at most 255 characters
    // long, and the counting does not depend on their length.
    for (int i = 0; i < 12; ++i)
        IntegratedFilter::run(s, settings(true, true, 0));
    EXPECT_EQ(table->fliter(row).size(), 255);
    EXPECT_EQ(table->errnum(row), NullableInt(2));
    EXPECT_EQ(table->keptCount(), satisfyingBoth(*table));
}

TEST_F(IntegratedFilterTest, CountedReasonsReadBackAfterARestartAndGiveWayToLaterReasons)
{
    // Every condition ticked, with a history behind the conditions on the latest draws.
    addDraws({{3, 7, 7}, {1, 4, 7}, {0, 5, 9}, {2, 2, 8}});
    FilterSession s(CandidateTableName::Zuhe, env);
    const std::vector<int> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    auto table = s.build({all, all, all}, 3);
    IntegratedFilter::Settings set = IntegratedFilter::designSettings();
    set.ticked.fill(true);
    set.keep = true;
    set.logicalAnd = true;
    // A tolerance above the number of conditions: every row stays, for the removal below.
    set.toleranceOn = true;
    set.toleranceCount = QStringLiteral("40");
    for (ConditionRun& r : set.runs) {
        r.lowText = QStringLiteral("1");
        r.highText = QStringLiteral("5");
    }
    ASSERT_TRUE(IntegratedFilter::run(s, set).ran);
    ASSERT_EQ(table->keptCount(), 1000u);
    auto reasons = [](const CandidateTable& t) {
        QStringList out;
        for (size_t row = 0; row < t.rowCount(); ++row)
            out << (t.hasFliter(row) ? t.fliter(row) : QStringLiteral("<empty>"));
        return out;
    };
    const QStringList counted = reasons(*table);
    // 9 9 9 fails the digit sum first, with its value, as the sequential run wrote it.
    EXPECT_TRUE(counted.last().startsWith(QStringLiteral("各位数和大小:27 保留1~5"))) << counted.last().toStdString();
    std::shared_ptr<CandidateTable> back = storedTable(CandidateTableName::Zuhe);
    ASSERT_TRUE(back);
    EXPECT_EQ(reasons(*back), counted);
    EXPECT_TRUE(back->sameContent(*table));

    // A condition that removes rows afterwards gives them its reason alone; the
    // others keep what was counted, and a second run appends to both.
    ConditionRun sum;
    sum.caption = QStringLiteral("各位数和");
    sum.lowText = QStringLiteral("0");
    sum.highText = QStringLiteral("20");
    s.runCondition(ConditionId::DigitSum, sum, set.positions);
    const size_t high = *table->rowOfIdx(1000);
    const size_t low = *table->rowOfIdx(1);
    EXPECT_EQ(table->fliter(high), QStringLiteral("各位数和大小:27 保留0~20"));
    EXPECT_EQ(table->fliter(low), counted[low]);
    set.ticked.fill(false);
    set.ticked[size_t(ConditionId::DigitSum)] = true;
    IntegratedFilter::run(s, set);
    EXPECT_EQ(table->fliter(high), QStringLiteral("各位数和大小:27 保留0~20各位数和大小:27 保留1~5"));
    EXPECT_EQ(table->fliter(low), (counted[low] + QStringLiteral("各位数和大小:0 保留1~5")).left(255));
    back = storedTable(CandidateTableName::Zuhe);
    EXPECT_EQ(reasons(*back), reasons(*table));

    // The reset leaves every reason the empty text and nothing to append.
    s.resetAll();
    back = storedTable(CandidateTableName::Zuhe);
    EXPECT_TRUE(back->countingSteps().empty());
    EXPECT_EQ(back->fliter(high), QString());
}

TEST_F(IntegratedFilterTest, TheRecordHoldsTheBoxesOfTheChosenModeAndEveryTick)
{
    IntegratedFilter::Settings set = settings(false, false, 3);
    set.tolerancePercent = QStringLiteral("15");
    set.runs[size_t(ConditionId::Position2)].oddTicked = false;
    set.runs[size_t(ConditionId::SumUnitsDigit)].lowText = QStringLiteral(" 1");
    set.runs[size_t(ConditionId::SumUnitsDigit)].highText = QStringLiteral("8x");
    set.runs[size_t(ConditionId::DigitSum)].listText = QStringLiteral("3 5");

    const QVariantMap range = IntegratedFilter::record(set);
    EXPECT_EQ(range.value("opt36"), 0);
    EXPECT_EQ(range.value("sh_1"), "2");
    EXPECT_EQ(range.value("sh_2"), "4");
    EXPECT_EQ(range.value("shgw_1"), " 1"); // texts as typed
    EXPECT_EQ(range.value("shgw_2"), "8x");
    EXPECT_FALSE(range.contains("Sh"));
    EXPECT_EQ(range.value("1j"), -1);
    EXPECT_EQ(range.value("2j"), 0);
    EXPECT_EQ(range.value("7o"), -1);
    EXPECT_EQ(range.value("RCperct"), "15");
    EXPECT_EQ(range.value("RCcount"), "3");
    EXPECT_EQ(range.value("RCchk"), 1); // the count applies
    EXPECT_EQ(range.value("chk0"), 1);
    EXPECT_EQ(range.value("chk1"), 0);
    EXPECT_EQ(range.value("chk2"), 1);
    EXPECT_EQ(range.value("ljh"), 0);
    EXPECT_EQ(range.value("baoliu"), 0);
    EXPECT_EQ(range.value("ChkBt1"), 1);
    EXPECT_EQ(range.value("ChkBt7"), 1);
    EXPECT_EQ(range.size(), 1 + 64 + 14 + 2 + 1 + 32 + 2 + 7);

    set.listMode = true;
    const QVariantMap list = IntegratedFilter::record(set);
    EXPECT_EQ(list.value("opt36"), -1);
    EXPECT_EQ(list.value("Sh"), "3 5");
    EXPECT_FALSE(list.contains("sh_1"));
    EXPECT_FALSE(list.contains("1j"));
    EXPECT_EQ(list.size(), 1 + 32 + 2 + 1 + 32 + 2 + 7);
    set.toleranceOn = false;
    EXPECT_EQ(IntegratedFilter::record(set).value("RCchk"), 0);

    // Every name is a column of the template table.
    for (auto it = range.cbegin(); it != range.cend(); ++it)
        EXPECT_TRUE(MobanTable::columns().contains(it.key())) << it.key().toStdString();
}

TEST_F(IntegratedFilterTest, ARecordReadsBackIntoTheSettingsItWasMadeFrom)
{
    // Every column written, in both modes, over a base that differs everywhere.
    IntegratedFilter::Settings set = settings(false, false, 3);
    set.tolerancePercent = QStringLiteral("15");
    set.ticked[size_t(ConditionId::DigitsOfLatest)] = true;
    set.runs[size_t(ConditionId::Position3)].evenTicked = false;
    set.positions[2] = set.positions[6] = false;
    for (ConditionRun& r : set.runs) {
        r.lowText += QStringLiteral(" ");
        r.listText = r.caption.left(1) + QStringLiteral(" 1 2");
    }
    IntegratedFilter::Settings base = IntegratedFilter::designSettings();
    base.toleranceOn = !set.toleranceOn;
    base.ticked.fill(true);
    base.logicalAnd = base.keep = true;
    for (const bool listMode : {false, true}) {
        set.listMode = listMode;
        base.listMode = !listMode;
        const IntegratedFilter::Settings back = IntegratedFilter::fromRecord(IntegratedFilter::record(set), base);
        EXPECT_EQ(back.listMode, listMode);
        EXPECT_EQ(back.ticked, set.ticked);
        EXPECT_EQ(back.keep, set.keep);
        EXPECT_EQ(back.logicalAnd, set.logicalAnd);
        EXPECT_EQ(back.toleranceCount, set.toleranceCount);
        EXPECT_EQ(back.tolerancePercent, set.tolerancePercent);
        EXPECT_EQ(back.toleranceOn, set.toleranceOn); // recorded with the count
        EXPECT_EQ(back.positions, set.positions);
        for (const ConditionDescriptor& c : ConditionRegistry::all()) {
            const ConditionRun& want = set.runs[size_t(c.index())];
            const ConditionRun& got = back.runs[size_t(c.index())];
            const ConditionRun& kept = base.runs[size_t(c.index())];
            EXPECT_EQ(got.caption, kept.caption);
            // The boxes of the other mode are the window's.
            EXPECT_EQ(got.listText, listMode ? want.listText : kept.listText) << c.index();
            EXPECT_EQ(got.lowText, listMode ? kept.lowText : want.lowText) << c.index();
            EXPECT_EQ(got.highText, listMode ? kept.highText : want.highText) << c.index();
            EXPECT_EQ(got.oddTicked, listMode ? kept.oddTicked : want.oddTicked) << c.index();
            EXPECT_EQ(got.evenTicked, listMode ? kept.evenTicked : want.evenTicked) << c.index();
        }
    }

    // A column that is empty or holds what its control cannot take leaves it.
    const QVariantMap odd{{"opt36", "x"}, {"chk0", 5}, {"chk1", 2}, {"1j", 1}, {"1o", 0},
                          {"ljh", QVariant()}, {"RCcount", ""}, {"sh_1", QVariant()}, {"RCchk", 5},
                          {"ChkBt1", 0},  {"ChkBt2", -1},      {"ChkBt3", QVariant()}};
    base.ticked.fill(true);
    const IntegratedFilter::Settings back = IntegratedFilter::fromRecord(odd, base);
    EXPECT_EQ(back.listMode, base.listMode);
    EXPECT_TRUE(back.ticked[0]);
    EXPECT_FALSE(back.ticked[1]); // greyed: takes no part
    EXPECT_TRUE(back.runs[size_t(ConditionId::Position1)].oddTicked);
    EXPECT_FALSE(back.runs[size_t(ConditionId::Position1)].evenTicked);
    EXPECT_TRUE(back.logicalAnd);
    EXPECT_EQ(back.toleranceCount, QString());
    EXPECT_EQ(back.runs[0].lowText, base.runs[0].lowText);
    EXPECT_EQ(back.toleranceOn, base.toleranceOn);
    EXPECT_FALSE(back.positions[1]);
    EXPECT_EQ(back.positions[2], base.positions[2]);
    EXPECT_EQ(back.positions[3], base.positions[3]);
    // A step recorded before the tick was kept runs with the window's tick.
    for (const bool windowTick : {false, true}) {
        base.toleranceOn = windowTick;
        EXPECT_EQ(IntegratedFilter::fromRecord({{"RCcount", "2"}}, base).toleranceOn, windowTick);
    }
}

} // namespace

TEST_F(IntegratedFilterTest, ConditionsThatCannotComputeAreToldOnceEachNamed)
{
    FilterSession s(CandidateTableName::Zuhe, env);
    auto t = built(s);
    // No draw is held: the conditions against the latest draw cannot compute.
    IntegratedFilter::Settings with = settings(true, true, 0);
    for (const ConditionId id : {ConditionId::RepeatsOfLatest, ConditionId::SizeAsLatest, ConditionId::TrendAsLatest,
                                 ConditionId::DigitsOfLatest})
        with.ticked[size_t(id)] = true;
    IntegratedFilter::run(s, with);
    EXPECT_EQ(t->keptCount(), satisfyingBoth(*t));
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0], QStringList({"重上期个数：还没有历史号码，无法与上期比较。",
                                                   "大小同上期：还没有历史号码，无法与上期比较。",
                                                   "升降同上期：还没有历史号码，无法与上期比较。",
                                                   "同上期数字个：还没有历史号码，无法与上期比较。"})
                                           .join('\n'));

    // A table of one digit column: every ticked condition refuses, and nothing is removed.
    auto narrow = std::make_shared<CandidateTable>(1);
    for (uint8_t d = 0; d <= 9; ++d)
        narrow->appendRow(RowDigits{{d, RowDigits::kEmpty, RowDigits::kEmpty, RowDigits::kEmpty, RowDigits::kEmpty,
                                     RowDigits::kEmpty, RowDigits::kEmpty}});
    ASSERT_TRUE(hub.replace(CandidateTableName::ZuheExl, narrow));
    FilterSession exl(CandidateTableName::ZuheExl, env);
    prompter.clear();
    IntegratedFilter::Settings every = settings(true, true, 0);
    every.ticked.fill(true);
    every.ticked[size_t(ConditionId::Position1)] = false; // the one position the table holds
    IntegratedFilter::run(exl, every);
    EXPECT_EQ(narrow->keptCount(), 10u);
    ASSERT_EQ(prompter.messages().size(), 1) << prompter.messages().join('|').toStdString();
    const QStringList lines = prompter.messages()[0].split('\n');
    EXPECT_GE(lines.size(), 20);
    for (const QString& line : lines)
        EXPECT_TRUE(line.contains(QStringLiteral("没有第"))) << line.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("连同号个数：该组号表没有第2位号码，无法计算此条件。")));
    EXPECT_TRUE(lines.contains(QStringLiteral("复杂度AC值：该组号表没有第2位号码，无法计算此条件。")));

    // Nothing compared removes nothing, in each way of combining the conditions.
    for (const bool keep : {true, false})
        for (const bool logicalAnd : {true, false}) {
            IntegratedFilter::Settings s = every;
            s.keep = keep;
            s.logicalAnd = logicalAnd;
            IntegratedFilter::run(exl, s);
            EXPECT_EQ(narrow->keptCount(), 10u) << keep << logicalAnd;
        }

    // Nor does it touch a reason: kept rows carrying one (an inversion's) keep it,
    // under a tolerance below zero too.
    narrow->invertAll();
    narrow->invertAll();
    ASSERT_TRUE(narrow->toggleRow(3));
    QStringList before;
    for (size_t r = 0; r < narrow->rowCount(); ++r)
        before << QString::number(narrow->unslt(r)) + ' ' + narrow->fliter(r);
    for (const bool keep : {true, false})
        for (const bool logicalAnd : {true, false})
            for (const char* tolerance : {"0", "-1"}) {
                IntegratedFilter::Settings s = every;
                s.keep = keep;
                s.logicalAnd = logicalAnd;
                s.toleranceOn = true;
                s.toleranceCount = QString::fromLatin1(tolerance);
                IntegratedFilter::run(exl, s);
                QStringList after;
                for (size_t r = 0; r < narrow->rowCount(); ++r)
                    after << QString::number(narrow->unslt(r)) + ' ' + narrow->fliter(r);
                EXPECT_EQ(after.join('|').toStdString(), before.join('|').toStdString())
                    << keep << logicalAnd << tolerance;
            }
}
