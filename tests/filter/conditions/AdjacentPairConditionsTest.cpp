#include "ValueRuleTesting.h"

using namespace ValueRuleTesting;

TEST(AdjacentPairs, WorkedExamples)
{
    const struct {
        const char* what;
        ConditionContext ctx;
        std::initializer_list<int> digits;
        int rising, equal, falling;
    } cases[] = {
        // Pairs of consecutive ticked positions: 1-3 and 3-4; the 9 takes no part.
        {"ticked 1, 3, 4", contextFor(4, {1, 3, 4}), {2, 9, 3, 4}, 2, 0, 0},
        {"5 4 3", contextFor(3), {5, 4, 3}, 0, 0, 2},
        {"7 7 7", contextFor(3), {7, 7, 7}, 0, 2, 0},
        {"0 1 2 2 1 0 9", contextFor(7), {0, 1, 2, 2, 1, 0, 9}, 2, 1, 2},
        {"one ticked position", contextFor(3, {2}), {1, 2, 3}, 0, 0, 0},
        {"nothing ticked", contextFor(3, {}), {1, 2, 3}, 0, 0, 0},
        // A ticked box beyond the game takes no part.
        {"position 6 of a five-position game", contextFor(5, {5, 6}), {0, 0, 0, 0, 4, 5}, 0, 0, 0},
        // An empty digit at an unticked position does not matter.
        {"empty digit unticked", contextFor(3, {1, 3}), {3, -1, 4}, 1, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(valueOf(ConditionId::AscendingRuns, c.ctx, c.digits), NullableInt(c.rising)) << c.what;
        EXPECT_EQ(valueOf(ConditionId::RepeatPairs, c.ctx, c.digits), NullableInt(c.equal)) << c.what;
        EXPECT_EQ(valueOf(ConditionId::DescendingRuns, c.ctx, c.digits), NullableInt(c.falling)) << c.what;
    }
}

TEST(AdjacentPairs, EmptyDigitsAndMissingColumns)
{
    // From the first pair that meets an empty digit on, the row has no value.
    EXPECT_EQ(valueOf(ConditionId::RepeatPairs, contextFor(4), {5, 5, -1, 5}), NullableInt());
    EXPECT_EQ(valueOf(ConditionId::RepeatPairs, contextFor(4), {5, 5, 5, -1}), NullableInt());
    // A table with three digit columns in a five-position game: with position 4
    // or 5 ticked nothing can be compared, and every pair condition refuses;
    // with only positions 1 to 3 ticked it counts as usual.
    CandidateTable narrow = tableOf({{1, 2, 3}, {3, 2, 1}, {1, -1, 3}}, 3);
    for (const ConditionId id : {ConditionId::AscendingRuns, ConditionId::RepeatPairs, ConditionId::DescendingRuns}) {
        QString why;
        EXPECT_FALSE(valuesOf(id, contextFor(5), narrow, &why));
        EXPECT_EQ(why, "该组号表没有第4位号码，无法计算此条件。");
        EXPECT_FALSE(valuesOf(id, contextFor(5, {1, 5}), narrow, &why));
        EXPECT_EQ(why, "该组号表没有第5位号码，无法计算此条件。");
    }
    const auto rising = valuesOf(ConditionId::AscendingRuns, contextFor(5, {1, 2, 3}), narrow);
    ASSERT_TRUE(rising);
    EXPECT_EQ(*rising, (std::vector<NullableInt>{2, 0, NullableInt()}));
    QString why;
    EXPECT_FALSE(valuesOf(ConditionId::AscendingRuns, contextFor(2), narrow, &why));
    EXPECT_FALSE(why.isEmpty());
}

TEST(AdjacentPairs, MatchThePlainRuleOnRandomTables)
{
    const auto pairsCounting = [](std::function<bool(int x, int y)> relation) {
        return [relation](const ConditionContext& ctx, const RowDigits& r, int columns) {
            return pairCount(ctx, r, columns, [&](int, int, int x, int y) { return relation(x, y); });
        };
    };
    expectMatchesReference(ConditionId::AscendingRuns, pairsCounting([](int a, int b) { return b - a == 1; }),
                           tickedColumnsHeld, 11);
    expectMatchesReference(ConditionId::RepeatPairs, pairsCounting([](int a, int b) { return a == b; }),
                           tickedColumnsHeld, 12);
    expectMatchesReference(ConditionId::DescendingRuns, pairsCounting([](int a, int b) { return a - b == 1; }),
                           tickedColumnsHeld, 13);
}
