#include "ValueRuleTesting.h"

using namespace ValueRuleTesting;

namespace {

ConditionContext withRules(ConditionContext c, int firstMax, bool special, int specialMax)
{
    c.rules.firstPositionMax = firstMax;
    c.rules.specialExists = special;
    c.rules.specialMax = specialMax;
    return c;
}

// A row's class sums the plain way: every digit of the game the table holds must
// be there (an unticked position the table has no column for takes no part).
NullableInt referenceSum(const ConditionContext& ctx, const RowDigits& r, int columns,
                         const std::function<bool(int d, int p)>& inClass)
{
    int sum = 0;
    for (int p = 1; p <= ctx.rules.positionCount; ++p) {
        if (p > columns) {
            EXPECT_FALSE(ctx.ticked[size_t(p)]) << "a value for a column the table lacks";
            continue;
        }
        if (!r.has(p))
            return NullableInt();
        const int d = r.d[size_t(p - 1)];
        if (ctx.ticked[size_t(p)] && inClass(d, p))
            sum += d;
    }
    return NullableInt(sum);
}

} // namespace

TEST(ClassSums, WorkedExamples)
{
    const struct {
        const char* what;
        ConditionContext ctx;
        std::initializer_list<int> digits;
        int odd, even, big, small;
    } cases[] = {
        {"3 5 8, all ticked", contextFor(3), {3, 5, 8}, 8, 8, 13, 3},
        {"position 2 unticked", contextFor(3, {1, 3}), {3, 5, 8}, 3, 8, 8, 3},
        {"nothing ticked", contextFor(3, {}), {3, 5, 8}, 0, 0, 0, 0},
        {"0 is even and adds nothing", contextFor(3), {0, 1, 3}, 4, 0, 0, 4},
        // The first position of a five-position game with digits 0..6 is big from 4.
        {"first position 0..6", withRules(contextFor(5), 6, false, 9), {4, 5, 0, 9, 2}, 14, 6, 18, 2},
        {"first position 0..9", withRules(contextFor(5), 9, false, 9), {4, 5, 0, 9, 2}, 14, 6, 14, 6},
        {"0..6 only in five-position games", withRules(contextFor(6), 6, false, 9), {4, 0, 0, 0, 0, 0}, 0, 4, 0, 4},
        // The special number splits at (max - 1) / 2, as the history's sums do.
        {"special 0..6, a 3", withRules(contextFor(7), 9, true, 6), {0, 0, 0, 0, 0, 0, 3}, 3, 0, 3, 0},
        {"special 0..6, a 2", withRules(contextFor(7), 9, true, 6), {0, 0, 0, 0, 0, 0, 2}, 0, 2, 0, 2},
        {"no special number, a 4", withRules(contextFor(7), 9, false, 6), {0, 0, 0, 0, 0, 0, 4}, 0, 4, 0, 4},
        {"special position unticked", withRules(contextFor(7, {1, 2, 3, 4, 5, 6}), 9, true, 6),
         {1, 0, 0, 0, 0, 0, 6}, 1, 0, 0, 1},
        {"special 0..4 in a six-position game, a 3", withRules(contextFor(6), 9, true, 4), {0, 0, 0, 0, 0, 3}, 3, 0, 3, 0},
        {"special 0..4 in a five-position game, a 1", withRules(contextFor(5), 9, true, 4), {0, 0, 0, 0, 1}, 1, 0, 0, 1},
        {"three positions have no special number", withRules(contextFor(3), 9, true, 4), {0, 0, 3}, 3, 0, 0, 3},
        // Digits beyond the game take no part.
        {"digits beyond the game", contextFor(3), {1, 2, 3, 9, 9, 9, 9}, 4, 2, 0, 6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(valueOf(ConditionId::OddSum, c.ctx, c.digits), NullableInt(c.odd)) << c.what;
        EXPECT_EQ(valueOf(ConditionId::EvenSum, c.ctx, c.digits), NullableInt(c.even)) << c.what;
        EXPECT_EQ(valueOf(ConditionId::BigSum, c.ctx, c.digits), NullableInt(c.big)) << c.what;
        EXPECT_EQ(valueOf(ConditionId::SmallSum, c.ctx, c.digits), NullableInt(c.small)) << c.what;
    }
}

TEST(ClassSums, EmptyDigitsAndMissingColumns)
{
    // An empty digit anywhere in the game, ticked or not, leaves no class sum.
    CandidateTable t = tableOf({{1, -1, 3}, {1, 2, 3, -1}});
    const auto odd = valuesOf(ConditionId::OddSum, contextFor(3, {1, 3}), t);
    ASSERT_TRUE(odd);
    EXPECT_EQ((*odd)[0], NullableInt());
    EXPECT_EQ((*odd)[1], NullableInt(4));

    // A table with fewer digit columns than the game: no class sum with a
    // position it lacks ticked, the sum of the ticked columns otherwise.
    CandidateTable narrow = tableOf({{1, 2, 3}}, 3);
    QString why;
    EXPECT_FALSE(valuesOf(ConditionId::BigSum, contextFor(5), narrow, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("第4位")));
    const auto narrowOdd = valuesOf(ConditionId::OddSum, contextFor(5, {1, 2, 3}), narrow, &why);
    ASSERT_TRUE(narrowOdd) << why.toStdString();
    EXPECT_EQ(*narrowOdd, std::vector<NullableInt>{4});
    EXPECT_FALSE(valuesOf(ConditionId::OddSum, contextFor(8), t, &why));
}

TEST(ClassSums, OmissionSum)
{
    ConditionContext ctx = contextFor(3, {1, 2, 3}, {4, 0, 9});
    for (int d = 0; d <= 9; ++d)
        for (int p = 1; p <= 7; ++p)
            ctx.omission[size_t(d)][size_t(p)] = 10 * p + d;
    // The latest draw's digits have fallen just now.
    ctx.omission[4][1] = ctx.omission[0][2] = ctx.omission[9][3] = 0;
    CandidateTable t = tableOf({{4, 0, 9}, {1, 2, 3}, {1, -1, 3}, {-1, -1, -1}});
    auto sums = valuesOf(ConditionId::OmissionSum, ctx, t);
    ASSERT_TRUE(sums);
    EXPECT_EQ(*sums, (std::vector<NullableInt>{0, 11 + 22 + 33, 11 + 33, 0})) << "an empty digit adds nothing";

    // Unticked positions add nothing; a table lacking a ticked column gives no value.
    ctx.ticked[2] = false;
    EXPECT_EQ(valueOf(ConditionId::OmissionSum, ctx, {1, 2, 3}), NullableInt(11 + 33));
    CandidateTable narrow = tableOf({{1, 2}}, 2);
    QString why;
    EXPECT_FALSE(valuesOf(ConditionId::OmissionSum, ctx, narrow, &why));
    EXPECT_EQ(why, "该组号表没有第3位号码，无法计算此条件。");
    ctx.ticked[2] = true;
    ctx.ticked[3] = false;
    EXPECT_EQ(valueOf(ConditionId::OmissionSum, ctx, {1, 2}, 2), NullableInt(11 + 22));
    ctx.ticked[3] = true;

    // The sum is 16-bit: an addition that would pass 32767 is left out.
    ctx.omission[1][1] = 30000;
    ctx.omission[2][2] = 2767;
    ctx.omission[3][3] = 1;
    EXPECT_EQ(valueOf(ConditionId::OmissionSum, ctx, {1, 2, 3}), NullableInt(32767));
    ctx.omission[2][2] = 2768;
    EXPECT_EQ(valueOf(ConditionId::OmissionSum, ctx, {1, 2, 3}), NullableInt(30001));
}

TEST(ClassSums, MatchThePlainRuleOnRandomTables)
{
    const auto sumOf = [](std::function<bool(const ConditionContext&, int, int)> inClass) {
        return [inClass](const ConditionContext& ctx, const RowDigits& r, int columns) {
            return referenceSum(ctx, r, columns, [&](int d, int p) { return inClass(ctx, d, p); });
        };
    };
    // The size rule written out: the special number of five to seven positions
    // splits at (max - 1) / 2, the first position of a five-position game with
    // digits 0..6 at 3.
    const auto small = [](const ConditionContext& ctx, int d, int p) {
        const GameRules& g = ctx.rules;
        if (g.specialExists && g.positionCount >= 5 && p == g.positionCount)
            return 2 * d <= g.specialMax - 1;
        if (g.positionCount == 5 && g.firstPositionMax == 6 && p == 1)
            return d <= 3;
        return d <= 4;
    };
    expectMatchesReference(ConditionId::OddSum, sumOf([](auto&, int d, int) { return d % 2 == 1; }), tickedColumnsHeld, 1);
    expectMatchesReference(ConditionId::EvenSum, sumOf([](auto&, int d, int) { return d % 2 == 0; }), tickedColumnsHeld, 2);
    expectMatchesReference(ConditionId::SmallSum, sumOf(small), tickedColumnsHeld, 3);
    expectMatchesReference(
        ConditionId::BigSum, sumOf([small](auto& ctx, int d, int p) { return !small(ctx, d, p); }), tickedColumnsHeld, 4);

    const auto omission = [](const ConditionContext& ctx, const RowDigits& r, int columns) {
        int16_t sum = 0;
        for (int p = 1; p <= ctx.rules.positionCount; ++p) {
            EXPECT_TRUE(p <= columns || !ctx.ticked[size_t(p)]) << "a value for a column the table lacks";
            if (!r.has(p) || !ctx.ticked[size_t(p)])
                continue;
            const int next = sum + ctx.omission[r.d[size_t(p - 1)]][size_t(p)];
            if (next <= 32767)
                sum = int16_t(next);
        }
        return NullableInt(sum);
    };
    expectMatchesReference(ConditionId::OmissionSum, omission, tickedColumnsHeld, 5);
}
