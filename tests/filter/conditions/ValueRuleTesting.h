#pragma once

// Shared by the tests of the value rules: small tables written as digit rows, a
// context, the values a rule writes into a table, and random tables and contexts
// for the comparison with a plain per-row reference.

#include <functional>
#include <initializer_list>
#include <optional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "candidates/CandidateTable.h"
#include "history/DrawStatistics.h"
#include "filter/conditions/ConditionRegistry.h"
#include "../super/SuperTestUtil.h"

namespace ValueRuleTesting {

// A row's value worked out the plain way, from its digits (position 1..7, empty
// digits as RowDigits::kEmpty; the table's missing columns read as empty) and
// the digit columns the table holds.
using Reference = std::function<NullableInt(const ConditionContext&, const RowDigits&, int digitColumns)>;

using SuperTest::row;
using SuperTest::tableOf;

// Appends `count` random candidates over positions 1..n to the table and gives
// the same digits as draws, for comparing a condition with a history statistic.
inline std::vector<DrawDigits> appendRandomRows(CandidateTable& t, int n, int count, std::mt19937& rng)
{
    std::uniform_int_distribution<int> digit(0, 9);
    std::vector<DrawDigits> draws;
    for (int i = 0; i < count; ++i) {
        DrawDigits draw{};
        RowDigits r;
        for (int p = 1; p <= n; ++p) {
            draw[size_t(p)] = digit(rng);
            r.d[size_t(p - 1)] = uint8_t(draw[size_t(p)]);
        }
        t.appendRow(r);
        draws.push_back(draw);
    }
    return draws;
}

// Whether the table holds a column for every ticked position of the game: a
// condition on ticked positions computes only then.
inline bool tickedColumnsHeld(const ConditionContext& ctx, int columns)
{
    if (ctx.rules.positionCount < 3 || ctx.rules.positionCount > 7)
        return false;
    for (int p = columns + 1; p <= ctx.rules.positionCount; ++p)
        if (ctx.ticked[size_t(p)])
            return false;
    return true;
}

// The plain count over the pairs of consecutive ticked positions (a, b) whose
// digits x, y `count`; an empty digit in any pair leaves no value.
inline NullableInt pairCount(const ConditionContext& ctx, const RowDigits& r, int columns,
                             const std::function<bool(int a, int b, int x, int y)>& count)
{
    std::vector<int> ticked;
    for (int p = 1; p <= ctx.rules.positionCount; ++p)
        if (ctx.ticked[size_t(p)])
            ticked.push_back(p);
    NullableInt total = 0;
    for (size_t i = 1; i < ticked.size(); ++i) {
        const int a = ticked[i - 1], b = ticked[i];
        EXPECT_TRUE(a <= columns && b <= columns) << "a value for a pair the table lacks";
        if (r.digit(a).isEmpty() || r.digit(b).isEmpty())
            total = NullableInt();
        else if (count(a, b, r.digit(a).value(), r.digit(b).value()))
            total = total + NullableInt(1);
    }
    return total;
}

// No latest draw when `latest` is empty.
inline ConditionContext contextFor(int positions, std::initializer_list<int> ticked = {1, 2, 3, 4, 5, 6, 7},
                                   std::vector<int> latest = {})
{
    ConditionContext c;
    c.rules.positionCount = positions;
    for (int p : ticked)
        c.ticked[size_t(p)] = true;
    if (!latest.empty()) {
        std::array<int, 8> draw{};
        for (size_t p = 0; p < latest.size() && p < 7; ++p)
            draw[p + 1] = latest[p];
        c.latest = draw;
    }
    return c;
}

// The values the condition's rule writes into the table, row by row; nothing when
// it cannot compute them (with the reason in `why`).
inline std::optional<std::vector<NullableInt>> valuesOf(ConditionId id, const ConditionContext& ctx,
                                                        CandidateTable& table, QString* why = nullptr)
{
    const ValueRule rule = ConditionRegistry::descriptor(id).makeValues;
    EXPECT_NE(rule, nullptr) << "condition " << int(id) << " has no value rule";
    if (!rule)
        return std::nullopt;
    const std::optional<BlockValues> values = rule(ctx, table, why);
    if (!values)
        return std::nullopt;
    table.computeValueBlocks(*values);
    std::vector<NullableInt> out;
    for (size_t r = 0; r < table.rowCount(); ++r) {
        const NullableInt v = table.canshu(r);
        EXPECT_TRUE(v.isEmpty() || (v.value() >= values->low && v.value() <= values->high))
            << "row " << r << " value " << v.value() << " outside " << values->low << ".." << values->high;
        out.push_back(v);
    }
    return out;
}

// The value of one candidate on its own.
inline NullableInt valueOf(ConditionId id, const ConditionContext& ctx, std::initializer_list<int> ds,
                           int digitColumns = 7)
{
    CandidateTable t(digitColumns);
    t.appendRow(row(ds));
    QString why;
    const auto values = valuesOf(id, ctx, t, &why);
    EXPECT_TRUE(values) << why.toStdString();
    return values ? values->front() : NullableInt();
}

// Random game rules, ticks, latest draw and omission counts.
inline ConditionContext randomContext(std::mt19937& rng)
{
    std::uniform_int_distribution<int> digit(0, 9), coin(0, 1), size(3, 7), special(1, 9);
    ConditionContext c;
    c.rules.positionCount = size(rng);
    c.rules.specialExists = coin(rng);
    c.rules.specialMax = special(rng);
    c.rules.firstPositionMax = coin(rng) ? 9 : 6;
    for (int p = 1; p <= 7; ++p)
        c.ticked[size_t(p)] = coin(rng) || coin(rng);
    std::array<int, 8> latest{};
    for (int p = 1; p <= 7; ++p)
        latest[size_t(p)] = digit(rng);
    c.latest = latest;
    std::uniform_int_distribution<int> omission(0, 120);
    for (auto& row : c.omission)
        for (int& v : row)
            v = omission(rng);
    return c;
}

// A table of random digits, about one digit in `emptyOneIn` empty (0: none).
inline CandidateTable randomTable(std::mt19937& rng, size_t rows, int digitColumns, int emptyOneIn)
{
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> empty(0, std::max(emptyOneIn, 1) - 1);
    CandidateTable t(digitColumns);
    for (size_t i = 0; i < rows; ++i) {
        RowDigits r;
        for (int p = 0; p < 7; ++p)
            r.d[size_t(p)] = emptyOneIn && empty(rng) == 0 ? RowDigits::kEmpty : uint8_t(digit(rng));
        t.appendRow(r);
    }
    return t;
}

// Runs the rule and the reference on random tables (more rows than one block,
// fewer digit columns, empty digits) and contexts; every row must agree. When the
// rule cannot compute, `computes` must say so too.
inline void expectMatchesReference(ConditionId id, const Reference& reference,
                                   const std::function<bool(const ConditionContext&, int digitColumns)>& computes,
                                   unsigned seed)
{
    std::mt19937 rng(seed);
    for (int trial = 0; trial < 40; ++trial) {
        ConditionContext ctx = randomContext(rng);
        if (trial % 5 == 0)
            ctx.latest.reset();
        const int columns = trial % 4 == 0 ? std::uniform_int_distribution<int>(2, 7)(rng) : 7;
        const size_t rows = trial < 2 ? kValueBlockRows + 77 : 300;
        CandidateTable t = randomTable(rng, rows, columns, trial % 3 == 0 ? 0 : 6);
        QString why;
        const auto values = valuesOf(id, ctx, t, &why);
        ASSERT_EQ(values.has_value(), computes(ctx, columns)) << "trial " << trial << ": " << why.toStdString();
        if (!values) {
            EXPECT_FALSE(why.isEmpty());
            continue;
        }
        for (size_t r = 0; r < t.rowCount(); ++r) {
            RowDigits d = t.rowDigits(r);
            ASSERT_EQ((*values)[r], reference(ctx, d, columns)) << "trial " << trial << " row " << r;
        }
    }
}

} // namespace ValueRuleTesting
