#include <gtest/gtest.h>

#include "filter/ConditionRunner.h"

namespace {

RowDigits row(std::initializer_list<int> ds)
{
    RowDigits r;
    int i = 0;
    for (int v : ds)
        r.d[size_t(i++)] = v < 0 ? RowDigits::kEmpty : uint8_t(v);
    return r;
}

CandidateTable tableOf(std::initializer_list<std::initializer_list<int>> rows, int digitColumns = 7)
{
    CandidateTable t(digitColumns);
    for (auto r : rows)
        t.appendRow(row(r));
    return t;
}

ConditionContext ctxFor(int n, std::initializer_list<int> ticked = {1, 2, 3, 4, 5, 6, 7})
{
    ConditionContext c;
    c.rules.positionCount = n;
    for (int p : ticked)
        c.ticked[size_t(p)] = true;
    return c;
}

std::optional<BlockValues> valuesOf(ConditionId id, const ConditionContext& ctx, const CandidateTable& t,
                                    QString* why)
{
    const ValueRule rule = ConditionRegistry::descriptor(id).makeValues;
    EXPECT_NE(rule, nullptr);
    return rule ? rule(ctx, t, why) : std::nullopt;
}

NullableInt valueOf(ConditionId id, const ConditionContext& ctx, std::initializer_list<int> digits)
{
    CandidateTable t = tableOf({digits});
    QString why;
    const auto values = valuesOf(id, ctx, t, &why);
    EXPECT_TRUE(values) << why.toStdString();
    if (!values)
        return NullableInt();
    t.computeValueBlocks(*values);
    return t.canshu(0);
}

ConditionRun normal(bool keep, QString low, QString high, QString list = {}, bool listMode = false)
{
    ConditionRun r;
    r.keep = keep;
    r.listMode = listMode;
    r.caption = QStringLiteral("各位数和");
    r.lowText = low;
    r.highText = high;
    r.listText = list;
    return r;
}

} // namespace

TEST(ConditionValues, WorkedExamples)
{
    // Five positions with positions 1, 2 and 4 ticked.
    const ConditionContext five = ctxFor(5, {1, 2, 4});
    EXPECT_EQ(valueOf(ConditionId::DigitSum, five, {3, 8, 5, 9, 0}), NullableInt(20));
    EXPECT_EQ(valueOf(ConditionId::SumUnitsDigit, five, {3, 8, 5, 9, 0}), NullableInt(0));
    // Remainder 1 by three, three positions with 1 and 3 ticked.
    EXPECT_EQ(valueOf(ConditionId::Remainder1Count, ctxFor(3, {1, 3}), {4, 7, 2}), NullableInt(1));
    EXPECT_EQ(valueOf(ConditionId::Remainder0Count, ctxFor(3), {0, 3, 9}), NullableInt(3));
    // No ticked position: every count and sum is 0.
    EXPECT_EQ(valueOf(ConditionId::DigitSum, ctxFor(3, {}), {9, 9, 9}), NullableInt(0));
    EXPECT_EQ(valueOf(ConditionId::OddCount, ctxFor(3, {}), {1, 3, 5}), NullableInt(0));
    // Odd digits at the ticked positions.
    EXPECT_EQ(valueOf(ConditionId::OddCount, ctxFor(4), {1, 2, 3, 4}), NullableInt(2));
    // Digits beyond the game's positions do not count.
    EXPECT_EQ(valueOf(ConditionId::DigitSum, ctxFor(3), {1, 2, 3, 9, 9}), NullableInt(6));
    // An empty digit at a counted position, ticked or not, leaves no value.
    EXPECT_EQ(valueOf(ConditionId::DigitSum, ctxFor(3, {1, 2}), {1, 2, -1}), NullableInt());
}

TEST(ConditionValues, BigDigitsFollowTheHistorySizeRule)
{
    ConditionContext c = ctxFor(5);
    c.rules.firstPositionMax = 6;
    EXPECT_EQ(valueOf(ConditionId::BigCount, c, {4, 5, 0, 0, 0}), NullableInt(2));
    EXPECT_EQ(valueOf(ConditionId::BigCount, c, {3, 9, 9, 9, 9}), NullableInt(4));
    c.rules.firstPositionMax = 9;
    EXPECT_EQ(valueOf(ConditionId::BigCount, c, {4, 5, 0, 0, 0}), NullableInt(1));
    ConditionContext six = ctxFor(6);
    six.rules.firstPositionMax = 6;
    EXPECT_EQ(valueOf(ConditionId::BigCount, six, {4, 0, 0, 0, 0, 0}), NullableInt(0));
    // A special number 0..4: 2 is big, as the history's big-digit count has it.
    ConditionContext special = ctxFor(7);
    special.rules.specialExists = true;
    special.rules.specialMax = 4;
    EXPECT_EQ(valueOf(ConditionId::BigCount, special, {0, 0, 0, 0, 0, 0, 2}), NullableInt(1));
    EXPECT_EQ(valueOf(ConditionId::BigCount, special, {0, 0, 0, 0, 0, 0, 1}), NullableInt(0));
}

TEST(ConditionValues, ParityAgainstTheLatestDraw)
{
    ConditionContext c = ctxFor(3);
    c.latest = std::array<int, 8>{0, 1, 2, 3, 0, 0, 0, 0};
    EXPECT_EQ(valueOf(ConditionId::ParityAsLatest, c, {3, 4, 6}), NullableInt(2));
    EXPECT_EQ(valueOf(ConditionId::ParityAsLatest, c, {2, 3, 4}), NullableInt(0));
}

TEST(ConditionValues, CannotComputeWithoutWhatItNeeds)
{
    QString why;
    // No draw held: the parity condition has nothing to compare with.
    CandidateTable t = tableOf({{1, 2, 3}});
    EXPECT_FALSE(valuesOf(ConditionId::ParityAsLatest, ctxFor(3), t, &why));
    EXPECT_FALSE(why.isEmpty());
    // A table with fewer digit columns than the game, the missing one ticked.
    CandidateTable narrow = tableOf({{1, 2}}, 2);
    EXPECT_FALSE(valuesOf(ConditionId::DigitSum, ctxFor(3), narrow, &why));
    EXPECT_EQ(why, "该组号表没有第3位号码，无法计算此条件。");
    // A game size outside 3..7.
    EXPECT_FALSE(valuesOf(ConditionId::DigitSum, ctxFor(8), t, &why));
}

// A two-column table in a seven-position game: with only positions 1 and 2
// ticked, every sum and count of the ticked digits computes over those two; with
// a position the table lacks ticked, it refuses and names that position.
TEST(ConditionValues, ATwoColumnTableComputesOverItsTickedColumns)
{
    CandidateTable narrow = tableOf({{3, 8}, {5, 4}, {0, -1}}, 2);
    const NullableInt none;
    const struct {
        ConditionId id;
        const char* caption;
        std::vector<NullableInt> values; // rows 3 8, 5 4, 0 and nothing
    } cases[] = {
        {ConditionId::DigitSum, "各位数和", {11, 9, none}},
        {ConditionId::SumUnitsDigit, "各位和个位", {1, 9, none}},
        {ConditionId::BigCount, "大数个数", {1, 1, none}},
        {ConditionId::OddCount, "奇数个数", {1, 1, none}},
        {ConditionId::Remainder0Count, "除3余0个数", {1, 0, none}},
        {ConditionId::Remainder1Count, "除3余1个数", {0, 1, none}},
        {ConditionId::Remainder2Count, "除3余2个数", {1, 1, none}},
        {ConditionId::OddSum, "奇数和", {3, 5, none}},
        {ConditionId::EvenSum, "偶数和", {8, 4, none}},
        {ConditionId::BigSum, "大数和", {8, 5, none}},
        {ConditionId::SmallSum, "小数和", {3, 4, none}},
    };
    for (const auto& c : cases) {
        QString why;
        const auto values = valuesOf(c.id, ctxFor(7, {1, 2}), narrow, &why);
        ASSERT_TRUE(values) << c.caption << ": " << why.toStdString();
        CandidateTable t = narrow;
        t.computeValueBlocks(*values);
        for (size_t r = 0; r < t.rowCount(); ++r)
            EXPECT_EQ(t.canshu(r), c.values[r]) << c.caption << " row " << r;
        EXPECT_FALSE(valuesOf(c.id, ctxFor(7, {1, 2, 5}), narrow, &why)) << c.caption;
        EXPECT_EQ(why, "该组号表没有第5位号码，无法计算此条件。") << c.caption;
    }
}

TEST(ConditionContract, RemovalKeepExcludeRangeAndList)
{
    // Digit sums 3, 6, 9, 12, 15 and one row without a value.
    const auto make = [] { return tableOf({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {5, 5, 5}, {1, -1, 1}}); };
    const ConditionContext ctx = ctxFor(3);
    const struct {
        ConditionRun run;
        std::vector<bool> removed;
        QString reasonOfFirstRemoved;
    } cases[] = {
        {normal(true, "6", "12"), {true, false, false, false, true, false}, "各位数和大小:3 保留6~12"},
        {normal(false, "6", "12"), {false, true, true, true, false, false}, "各位数和大小:6 排除6~12"},
        // Bounds read by the leading-number rule and written back short.
        {normal(true, "2.50", "07"), {false, false, true, true, true, false}, "各位数和大小:9 保留2.5~7"},
        {normal(true, "abc", "-1"), {true, true, true, true, true, false}, "各位数和大小:3 保留0~-1"},
        // A list is matched entry by entry; leading and doubled blanks do not matter.
        {normal(true, "", "", "  3  12 15", true), {false, true, true, false, false, true}, "各位数和大小:6 保留  3  12 15"},
        {normal(false, "", "", "3 12 15", true), {true, false, false, true, true, false}, "各位数和大小:3 排除3 12 15"},
        // "05" is not 5 and "3,6" matches nothing.
        {normal(true, "", "", "03 3,6", true), {true, true, true, true, true, true}, "各位数和大小:3 保留03 3,6"},
    };
    for (const auto& c : cases) {
        CandidateTable t = make();
        const ConditionOutcome out = ConditionRunner::run(t, ConditionId::DigitSum, ctx, c.run);
        ASSERT_TRUE(out.computed);
        QString firstReason;
        for (size_t r = 0; r < t.rowCount(); ++r) {
            EXPECT_EQ(t.unslt(r), c.removed[r]) << "row " << r << " of " << c.run.lowText.toStdString() << "/"
                                                << c.run.listText.toStdString();
            if (t.unslt(r) && firstReason.isEmpty())
                firstReason = t.fliter(r);
            EXPECT_FALSE(t.preunslt(r)) << "the undo copy holds the state before the step";
        }
        EXPECT_EQ(firstReason, c.reasonOfFirstRemoved);
        // The value of every row, removed or not, stays for the listing.
        EXPECT_EQ(t.canshu(1), NullableInt(6));
        EXPECT_EQ(t.canshu(5), NullableInt());
    }
}

TEST(ConditionContract, SecondStepKeepsEarlierReasonsAndUndoCopy)
{
    CandidateTable t = tableOf({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}});
    ConditionRunner::run(t, ConditionId::DigitSum, ctxFor(3), normal(true, "6", "99"));
    ConditionRunner::run(t, ConditionId::DigitSum, ctxFor(3), normal(true, "0", "6"));
    EXPECT_EQ(t.fliter(0), "各位数和大小:3 保留6~99");
    EXPECT_EQ(t.fliter(2), "各位数和大小:9 保留0~6");
    EXPECT_TRUE(t.preunslt(0));
    EXPECT_FALSE(t.preunslt(2));
}

TEST(ConditionContract, IntegratedModeCountsEveryFailingRowWithoutRemoving)
{
    CandidateTable t = tableOf({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}});
    t.setUnslt(0, true);
    t.zeroErrnum();
    ConditionRun r = normal(true, "6", "6");
    r.mode = ConditionRun::Mode::Integrated;
    const ConditionOutcome out = ConditionRunner::run(t, ConditionId::DigitSum, ctxFor(3), r);
    EXPECT_EQ(out.failed, 2u);
    EXPECT_EQ(t.errnum(0), NullableInt(1)) << "removed rows are counted too";
    EXPECT_EQ(t.errnum(1), NullableInt(0));
    EXPECT_EQ(t.errnum(2), NullableInt(1));
    EXPECT_TRUE(t.unslt(0));
    EXPECT_FALSE(t.unslt(2));
    EXPECT_FALSE(t.preunslt(0)) << "no undo copy in counting mode";
    ConditionRunner::run(t, ConditionId::SumUnitsDigit, ctxFor(3), [] {
        ConditionRun u = normal(true, "0", "0");
        u.caption = QStringLiteral("各位和个位");
        u.mode = ConditionRun::Mode::Integrated;
        return u;
    }());
    EXPECT_EQ(t.fliter(2), "各位数和大小:9 保留6~6各位和个位大小:9 保留0~0");
    EXPECT_EQ(t.errnum(2), NullableInt(2));
}

TEST(ConditionContract, AConditionWithoutAValueRuleChangesNothing)
{
    // A condition made for the test: "奇数个数" as it stood before its family
    // gave it a value rule.
    struct WithoutRule {
        ValueRule kept = ConditionRegistry::swapValueRule(ConditionId::OddCount, nullptr);
        ~WithoutRule() { ConditionRegistry::swapValueRule(ConditionId::OddCount, kept); }
    } without;
    ASSERT_NE(without.kept, nullptr);
    ASSERT_FALSE(ConditionRegistry::available(ConditionId::OddCount));

    ConditionRun integrated = normal(true, "0", "0");
    integrated.mode = ConditionRun::Mode::Integrated;
    const struct {
        const char* name;
        ConditionRun run;
    } cases[] = {
        {"keep a range no row is in", normal(true, "0", "0")},
        {"exclude a range every row is in", normal(false, "0", "9")},
        {"keep a list", normal(true, "", "", "5", true)},
        {"counted in an integrated run", integrated},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CandidateTable t = tableOf({{1, 1, 1}, {2, 2, 2}});
        const ConditionOutcome out = ConditionRunner::run(t, ConditionId::OddCount, ctxFor(3), c.run);
        EXPECT_FALSE(out.computed);
        EXPECT_EQ(out.why, "此条件尚不可用。");
        EXPECT_EQ(out.failed, 0u);
        EXPECT_EQ(t.keptCount(), 2u);
        for (size_t r = 0; r < 2; ++r) {
            EXPECT_EQ(t.canshu(r), NullableInt());
            EXPECT_EQ(t.errnum(r), NullableInt());
            EXPECT_TRUE(t.fliter(r).isEmpty());
        }
    }
    // With its rule back, the same run removes both rows.
    ConditionRegistry::swapValueRule(ConditionId::OddCount, without.kept);
    CandidateTable t = tableOf({{1, 1, 1}, {2, 2, 2}});
    EXPECT_TRUE(ConditionRunner::run(t, ConditionId::OddCount, ctxFor(3), normal(true, "0", "0")).computed);
    EXPECT_EQ(t.keptCount(), 1u); // 222 has no odd digit
}

TEST(ConditionValues, WholeBlocksWithEmptyDigitsAtAnyRow)
{
    // More rows than one block, an empty digit every 1000th row: each row gets its
    // own sum, or no value, across the block boundary.
    CandidateTable t(7);
    const size_t rows = kValueBlockRows + 100;
    for (size_t i = 0; i < rows; ++i) {
        RowDigits r;
        r.d[0] = uint8_t(i % 10);
        r.d[1] = uint8_t(i / 10 % 10);
        r.d[2] = i % 1000 == 999 ? RowDigits::kEmpty : uint8_t(i / 100 % 10);
        t.appendRow(r);
    }
    QString why;
    const auto values = valuesOf(ConditionId::DigitSum, ctxFor(3), t, &why);
    ASSERT_TRUE(values);
    t.computeValueBlocks(*values);
    for (size_t i = 0; i < rows; ++i) {
        const NullableInt expected = i % 1000 == 999 ? NullableInt() : NullableInt(int(i % 10 + i / 10 % 10 + i / 100 % 10));
        ASSERT_EQ(t.canshu(i), expected) << i;
    }
}
