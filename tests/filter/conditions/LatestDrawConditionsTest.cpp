#include "ValueRuleTesting.h"

using namespace ValueRuleTesting;

TEST(RepeatAndSizeClass, WorkedExamples)
{
    const struct {
        const char* what;
        ConditionId id;
        ConditionContext ctx;
        std::initializer_list<int> digits;
        int value;
    } cases[] = {
        // Latest 3 0 8, positions 1 and 3 ticked: position 2 plays no part.
        {"repeat 3 5 8", ConditionId::RepeatsOfLatest, contextFor(3, {1, 3}, {3, 0, 8}), {3, 5, 8}, 2},
        {"repeat 3 0 7", ConditionId::RepeatsOfLatest, contextFor(3, {1, 3}, {3, 0, 8}), {3, 0, 7}, 1},
        {"repeat 1 0 0", ConditionId::RepeatsOfLatest, contextFor(3, {1, 3}, {3, 0, 8}), {1, 0, 0}, 0},
        {"repeat, nothing ticked", ConditionId::RepeatsOfLatest, contextFor(3, {}, {3, 0, 8}), {3, 0, 8}, 0},
        // Latest 3 7 5 (small, big, big), positions 1 and 3 ticked.
        {"size 4 0 5", ConditionId::SizeAsLatest, contextFor(3, {1, 3}, {3, 7, 5}), {4, 0, 5}, 2},
        {"size 0 9 2", ConditionId::SizeAsLatest, contextFor(3, {1, 3}, {3, 7, 5}), {0, 9, 2}, 1},
        {"size 5 9 4", ConditionId::SizeAsLatest, contextFor(3, {1, 3}, {3, 7, 5}), {5, 9, 4}, 0},
        // The special number splits at its own middle (0..6: 2 small, 3 big); the
        // first position 0..6 splits at 4 like the others.
        {"size, special 0..6", ConditionId::SizeAsLatest,
         [] {
             ConditionContext c = contextFor(7, {7}, {0, 0, 0, 0, 0, 0, 2});
             c.rules.specialExists = true;
             c.rules.specialMax = 6;
             return c;
         }(),
         {0, 0, 0, 0, 0, 0, 3}, 0},
        {"size, first position 0..6", ConditionId::SizeAsLatest,
         [] {
             ConditionContext c = contextFor(5, {1}, {4, 0, 0, 0, 0});
             c.rules.firstPositionMax = 6;
             return c;
         }(),
         {2, 0, 0, 0, 0}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(valueOf(c.id, c.ctx, c.digits), NullableInt(c.value)) << c.what;
}

TEST(RepeatAndSizeClass, WhatTheyNeed)
{
    for (const ConditionId id : {ConditionId::RepeatsOfLatest, ConditionId::SizeAsLatest}) {
        // An empty digit anywhere in the game, ticked or not, leaves no value.
        CandidateTable t = tableOf({{3, -1, 8}, {3, 0, 8, -1}});
        const auto values = valuesOf(id, contextFor(3, {1, 3}, {3, 0, 8}), t);
        ASSERT_TRUE(values);
        EXPECT_EQ((*values)[0], NullableInt());
        EXPECT_EQ((*values)[1], NullableInt(2));
        // No draw held, or a table lacking a digit column of the game: no value at all.
        QString why;
        EXPECT_FALSE(valuesOf(id, contextFor(3), t, &why));
        EXPECT_TRUE(why.contains(QStringLiteral("历史号码")));
        CandidateTable narrow = tableOf({{3, 0}}, 2);
        EXPECT_FALSE(valuesOf(id, contextFor(3, {1, 2, 3}, {3, 0, 8}), narrow, &why));
        EXPECT_TRUE(why.contains(QStringLiteral("第3位")));
    }
}

TEST(RepeatAndSizeClass, MatchThePlainRuleOnRandomTables)
{
    const auto counting = [](std::function<bool(const GameRules& g, int p, int d, int latest)> same) {
        return [same](const ConditionContext& ctx, const RowDigits& r, int) {
            int count = 0;
            for (int p = 1; p <= ctx.rules.positionCount; ++p) {
                if (!r.has(p))
                    return NullableInt();
                if (ctx.ticked[size_t(p)] && same(ctx.rules, p, r.digit(p).value(), (*ctx.latest)[size_t(p)]))
                    ++count;
            }
            return NullableInt(count);
        };
    };
    const auto computes = [](const ConditionContext& ctx, int columns) {
        return ctx.latest.has_value() && columns >= ctx.rules.positionCount;
    };
    // Small up to 4, the special number of five to seven positions up to (SpecialMax - 1) / 2.
    const auto small = [](const GameRules& g, int p, int d) {
        return g.specialExists && g.positionCount >= 5 && p == g.positionCount ? 2 * d < g.specialMax : d < 5;
    };
    expectMatchesReference(ConditionId::RepeatsOfLatest,
                           counting([](const GameRules&, int, int d, int l) { return d == l; }), computes, 21);
    expectMatchesReference(ConditionId::SizeAsLatest, counting([small](const GameRules& g, int p, int d, int l) {
                               return small(g, p, d) == small(g, p, l);
                           }),
                           computes, 22);
}
