#include <set>

#include "history/DrawStatistics.h"

#include "ValueRuleTesting.h"

using namespace ValueRuleTesting;

TEST(SharedDigits, WorkedExamples)
{
    const struct {
        std::vector<int> latest;
        std::initializer_list<int> digits;
        int value;
        int positions;
    } cases[] = {
        // Each position of the candidate whose digit occurs in the latest draw counts.
        {{1, 1, 2}, {1, 5, 6}, 1, 3},
        {{1, 1, 2}, {2, 1, 9}, 2, 3},
        {{1, 1, 2}, {3, 4, 5}, 0, 3},
        {{1, 1, 2}, {1, 1, 1}, 3, 3},
        {{1, 2, 3}, {1, 1, 5}, 2, 3},
        {{3, 3, 8}, {3, 3, 3}, 3, 3},
        {{3, 3, 8}, {8, 3, 0}, 2, 3},
        {{3, 3, 8}, {1, 2, 4}, 0, 3},
        {{6, 8, 0, 8}, {2, 0, 0, 6}, 3, 4},
        // Digits beyond the game take no part on either side.
        {{3, 3, 8, 1}, {1, 2, 4, 3}, 0, 3},
    };
    for (const auto& c : cases) {
        // The position boxes play no part.
        for (const auto ticked : {std::initializer_list<int>{1, 2, 3}, std::initializer_list<int>{}})
            EXPECT_EQ(valueOf(ConditionId::DigitsOfLatest, contextFor(c.positions, ticked, c.latest), c.digits),
                      NullableInt(c.value));
    }
}

TEST(SharedDigits, WritesTheDigitKey)
{
    // Numstring becomes the digits of the game's positions; an empty digit drops out.
    CandidateTable t = tableOf({{1, 5, 6, 9}, {2, -1, 9}, {-1, -1, -1}});
    t.setNumstring(0, t.dict().intern(QStringLiteral("an earlier key")));
    const auto values = valuesOf(ConditionId::DigitsOfLatest, contextFor(3, {}, {1, 1, 2}), t);
    ASSERT_TRUE(values);
    EXPECT_EQ(*values, (std::vector<NullableInt>{1, 1, 0})); // 1 5 6; 2 _ 9; nothing
    EXPECT_EQ(t.numstring(0), QStringLiteral("156"));
    EXPECT_EQ(t.numstring(1), QStringLiteral("29"));
    EXPECT_TRUE(t.numstring(2).isEmpty());

    // Nothing is computed or written without a draw or with a column missing.
    CandidateTable narrow = tableOf({{1, 2}}, 2);
    narrow.setNumstring(0, narrow.dict().intern(QStringLiteral("12")));
    QString why;
    EXPECT_FALSE(valuesOf(ConditionId::DigitsOfLatest, contextFor(3, {}, {1, 2, 3}), narrow, &why));
    EXPECT_FALSE(valuesOf(ConditionId::DigitsOfLatest, contextFor(2, {}, {1, 2, 3}), narrow, &why));
    EXPECT_FALSE(valuesOf(ConditionId::DigitsOfLatest, contextFor(3), t, &why));
    EXPECT_EQ(narrow.numstring(0), QStringLiteral("12"));
}

TEST(RiseFall, WorkedExamples)
{
    const struct {
        const char* what;
        ConditionContext ctx;
        std::initializer_list<int> digits;
        NullableInt value;
    } cases[] = {
        // Latest 3 7 7 2 5: rise, stay, fall, rise.
        {"1 4 4 6 9", contextFor(5, {1, 2, 3, 4, 5}, {3, 7, 7, 2, 5}), {1, 4, 4, 6, 9}, 3},
        // Latest 3 5 5: rise, stay.
        {"1 2 2", contextFor(3, {1, 2, 3}, {3, 5, 5}), {1, 2, 2}, 2},
        {"5 4 4", contextFor(3, {1, 2, 3}, {3, 5, 5}), {5, 4, 4}, 1},
        {"1 2 3", contextFor(3, {1, 2, 3}, {3, 5, 5}), {1, 2, 3}, 1},
        {"9 1 0", contextFor(3, {1, 2, 3}, {3, 5, 5}), {9, 1, 0}, 0},
        // Ticked 1 and 3 only: the pair 1-3 rises.
        {"1 9 2, ticked 1 and 3", contextFor(3, {1, 3}, {3, 5, 5}), {1, 9, 2}, 1},
        {"one ticked position", contextFor(3, {2}, {3, 5, 5}), {1, 9, 2}, 0},
        {"empty digit in a pair", contextFor(3, {1, 2, 3}, {3, 5, 5}), {1, -1, 2}, NullableInt()},
        {"empty digit unticked", contextFor(3, {1, 3}, {3, 5, 5}), {1, -1, 2}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(valueOf(ConditionId::TrendAsLatest, c.ctx, c.digits), c.value) << c.what;

    // A table with three digit columns in a five-position game: positions 4 and 5
    // cannot be compared, so the condition refuses while either is ticked.
    EXPECT_EQ(valueOf(ConditionId::TrendAsLatest, contextFor(5, {1, 2, 3}, {1, 2, 3, 4, 5}), {1, 2, 3}, 3),
              NullableInt(2));
    QString why;
    CandidateTable narrow = tableOf({{1, 2, 3}}, 3);
    EXPECT_FALSE(valuesOf(ConditionId::TrendAsLatest, contextFor(5, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}), narrow, &why));
    EXPECT_EQ(why, "该组号表没有第4位号码，无法计算此条件。");
    CandidateTable t = tableOf({{1, 2, 3}});
    EXPECT_FALSE(valuesOf(ConditionId::TrendAsLatest, contextFor(3), t, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("历史号码")));
}

TEST(SharedDigitsAndRiseFall, MatchThePlainRuleOnRandomTables)
{
    // The positions of the game whose digit occurs anywhere in the latest draw.
    const auto shared = [](const ConditionContext& ctx, const RowDigits& r, int) {
        std::set<int> latest;
        for (int p = 1; p <= ctx.rules.positionCount; ++p)
            latest.insert((*ctx.latest)[size_t(p)]);
        int count = 0;
        for (int p = 1; p <= ctx.rules.positionCount; ++p)
            count += r.has(p) && latest.count(r.digit(p).value()) ? 1 : 0;
        return NullableInt(count);
    };
    expectMatchesReference(ConditionId::DigitsOfLatest, shared,
                           [](const ConditionContext& ctx, int columns) {
                               return ctx.latest.has_value() && columns >= ctx.rules.positionCount;
                           },
                           31);

    const auto riseFall = [](const ConditionContext& ctx, const RowDigits& r, int columns) {
        const auto sign = [](int x, int y) { return (x > y) - (x < y); };
        return pairCount(ctx, r, columns, [&](int a, int b, int x, int y) {
            return sign(x, y) == sign((*ctx.latest)[size_t(a)], (*ctx.latest)[size_t(b)]);
        });
    };
    expectMatchesReference(ConditionId::TrendAsLatest, riseFall,
                           [](const ConditionContext& ctx, int columns) {
                               return ctx.latest.has_value() && tickedColumnsHeld(ctx, columns);
                           },
                           32);
}

// A candidate gets the value the history gives a draw of the same digits after
// the latest draw, in games of 3 to 7 positions.
TEST(SharedDigits, MatchesTheDrawStatistic)
{
    std::mt19937 rng(31);
    std::uniform_int_distribution<int> digit(0, 9);
    for (int n : {3, 4, 5, 6, 7}) {
        std::vector<int> latestDigits;
        DrawDigits latest{};
        for (int p = 1; p <= n; ++p) {
            latest[size_t(p)] = digit(rng);
            latestDigits.push_back(latest[size_t(p)]);
        }
        CandidateTable t(7);
        const std::vector<DrawDigits> draws = appendRandomRows(t, n, 500, rng);
        ConditionContext ctx = contextFor(n, {}, latestDigits);
        const auto values = valuesOf(ConditionId::DigitsOfLatest, ctx, t);
        ASSERT_TRUE(values);
        GameRules rules;
        rules.positionCount = n;
        for (size_t i = 0; i < draws.size(); ++i) {
            const StatRow s = computeDrawStatistics(draws[i], &latest, OmissionTable{}, rules, StatRow{});
            ASSERT_EQ((*values)[i], NullableInt(int(s[Stat::TsqNum]))) << "row " << i << " of a " << n << "-position game";
        }
    }
}
