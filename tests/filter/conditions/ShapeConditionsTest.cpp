#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "CandidateRows.h"
#include "filter/conditions/ShapeConditions.h"

namespace {

enum class Rule { Ac, OmissionSpread, Spread, Distinct, Repeated };

const char* nameOf(Rule r)
{
    switch (r) {
    case Rule::Ac: return "AC";
    case Rule::OmissionSpread: return "omission spread";
    case Rule::Spread: return "spread";
    case Rule::Distinct: return "distinct";
    case Rule::Repeated: return "repeated";
    }
    return "";
}

ConditionContext contextFor(int positions, const std::vector<int>& ticked)
{
    ConditionContext c;
    c.rules.positionCount = positions;
    for (int p : ticked)
        c.ticked[size_t(p)] = true;
    return c;
}

std::optional<BlockValues> rule(Rule r, const ConditionContext& ctx, const OmissionTable& omission,
                                const CandidateTable& t, QString* why)
{
    switch (r) {
    case Rule::Ac: return ShapeConditions::acValues(ctx, t, why);
    case Rule::OmissionSpread: return ShapeConditions::omissionSpreadValues(ctx, omission, t, why);
    case Rule::Spread: return ShapeConditions::spreadValues(ctx, t, why);
    case Rule::Distinct: return ShapeConditions::distinctValues(ctx, t, why);
    case Rule::Repeated: return ShapeConditions::repeatedValues(ctx, t, why);
    }
    return std::nullopt;
}

// canshu of every row after the rule has run on the table.
std::vector<NullableInt> valuesOf(Rule r, const ConditionContext& ctx, CandidateTable& t,
                                  const OmissionTable& omission = {})
{
    QString why;
    const auto values = rule(r, ctx, omission, t, &why);
    EXPECT_TRUE(values) << why.toStdString();
    if (!values)
        return {};
    t.computeValueBlocks(*values);
    std::vector<NullableInt> out;
    for (size_t i = 0; i < t.rowCount(); ++i)
        out.push_back(t.canshu(i));
    return out;
}

struct Case {
    Rule rule;
    int positions;
    std::vector<int> ticked;
    std::initializer_list<int> digits;
    int expected;
    int digitColumns = 7;
};

// After the latest draw: digit 4 fell at position 1 (count 0), digit 8 last fell
// there 6 draws before; digit 1 at position 2 has 3, digit 7 at position 3 has 15;
// digits 5 and 6 at positions 4 and 5 have long counts. Every other count is 1.
OmissionTable workedOmission()
{
    OmissionTable o{};
    for (auto& digit : o)
        digit.fill(1);
    o[4][1] = 0;
    o[8][1] = 6;
    o[1][2] = 3;
    o[7][3] = 15;
    o[5][4] = 120;
    o[6][5] = 130;
    o[2][4] = 99;
    o[3][4] = 98;
    return o;
}

} // namespace

TEST(ShapeConditions, WorkedExamples)
{
    const std::vector<int> all{1, 2, 3, 4, 5, 6, 7};
    const Case cases[] = {
        // AC value: distinct signed differences, later minus earlier.
        {Rule::Ac, 3, all, {1, 2, 3}, 2},
        {Rule::Ac, 3, all, {3, 2, 1}, 2},
        {Rule::Ac, 3, all, {1, 3, 2}, 3},
        {Rule::Ac, 3, all, {5, 5, 5}, 1},
        {Rule::Ac, 7, all, {0, 1, 2, 3, 4, 5, 6}, 6},
        {Rule::Ac, 7, all, {7, 7, 7, 7, 7, 7, 7}, 1},
        {Rule::Ac, 3, {}, {1, 3, 2}, 0},
        {Rule::Ac, 3, {2}, {1, 3, 2}, 0},
        {Rule::Ac, 3, {1, 3}, {4, 9, 6}, 1},
        {Rule::Ac, 3, {1, 2}, {7, 7, 1}, 1},
        // An empty cell is left out; a column the table lacks counts as 0.
        {Rule::Ac, 3, all, {1, -1, 3}, 1},
        {Rule::Ac, 5, all, {1, 2, 3}, 6, 3},
        // Spread of the digits.
        {Rule::Spread, 4, all, {3, 8, 1, 5}, 7},
        {Rule::Spread, 4, {2, 4}, {3, 8, 1, 5}, 3},
        {Rule::Spread, 3, all, {5, 5, 5}, 0},
        {Rule::Spread, 3, {1, 2}, {0, 9, 4}, 9},
        {Rule::Spread, 3, {3}, {0, 9, 4}, 0},
        {Rule::Spread, 3, {2}, {0, 9, 4}, 0},
        {Rule::Spread, 3, {1}, {0, 9, 4}, 0},
        {Rule::Spread, 3, {}, {0, 9, 4}, -9},
        {Rule::Spread, 7, all, {2, 6, 4, 3, 5, 2, 9}, 7},
        {Rule::Spread, 3, all, {-1, 2, -1}, 0},
        {Rule::Spread, 3, all, {-1, -1, -1}, -9},
        {Rule::Spread, 5, all, {6, 2, 4}, 4, 3},
        {Rule::Spread, 5, {4, 5}, {6, 2, 4}, -9, 3},
        // Distinct digits.
        {Rule::Distinct, 3, all, {1, 1, 2}, 2},
        {Rule::Distinct, 7, all, {0, 1, 2, 3, 4, 5, 6}, 7},
        {Rule::Distinct, 5, all, {8, 8, 8, 8, 8}, 1},
        {Rule::Distinct, 3, all, {3, -1, 3}, 1},
        {Rule::Distinct, 3, all, {-1, -1, -1}, 0},
        {Rule::Distinct, 3, {}, {1, 2, 3}, 0},
        {Rule::Distinct, 3, {2}, {1, 2, 3}, 1},
        {Rule::Distinct, 5, all, {1, 2, 1}, 2, 3},
        // Digit values that occur more than once.
        {Rule::Repeated, 7, all, {1, 1, 1, 2, 2, 3, 4}, 2},
        {Rule::Repeated, 7, all, {1, 1, 2, 2, 3, 3, 4}, 3},
        {Rule::Repeated, 7, all, {4, 4, 4, 4, 1, 2, 3}, 1},
        {Rule::Repeated, 7, all, {5, 5, 5, 5, 5, 5, 5}, 1},
        {Rule::Repeated, 7, all, {0, 1, 2, 3, 4, 5, 6}, 0},
        {Rule::Repeated, 7, {2, 4, 6}, {1, 2, 1, 3, 1, 5, 1}, 0},
        {Rule::Repeated, 7, {1, 3}, {1, 2, 1, 3, 1, 5, 1}, 1},
        {Rule::Repeated, 3, all, {7, 7, 0}, 1},
        {Rule::Repeated, 3, {}, {7, 7, 7}, 0},
        {Rule::Repeated, 3, {1}, {7, 7, 7}, 0},
        {Rule::Repeated, 3, all, {7, -1, 7}, 1},
        {Rule::Repeated, 5, all, {7, 1, 7}, 1, 3},
        // Omission spread, with the counts of workedOmission().
        {Rule::OmissionSpread, 3, all, {4, 1, 7}, 15},
        {Rule::OmissionSpread, 3, all, {8, 1, 7}, 12},
        {Rule::OmissionSpread, 3, {1, 2}, {8, 1, 7}, 3},
        {Rule::OmissionSpread, 3, {2}, {8, 1, 7}, 0},
        {Rule::OmissionSpread, 3, {1}, {4, 1, 7}, 0},
        {Rule::OmissionSpread, 5, {4, 5}, {0, 0, 0, 5, 6}, 31},  // 120 and 130
        {Rule::OmissionSpread, 5, {4, 5}, {0, 0, 0, 2, 6}, 31},  // 99 and 130
        {Rule::OmissionSpread, 5, {4, 5}, {0, 0, 0, 3, 6}, 32},  // 98 and 130
        {Rule::OmissionSpread, 5, {4}, {0, 0, 0, 5, 6}, 21},     // 120 alone
        {Rule::OmissionSpread, 3, {}, {4, 1, 7}, -99},
        {Rule::OmissionSpread, 3, all, {-1, -1, -1}, -99},
        {Rule::OmissionSpread, 3, all, {4, -1, 7}, 15},
        {Rule::OmissionSpread, 5, all, {8, 1, 7}, 12, 3},
    };
    const OmissionTable omission = workedOmission();
    for (const Case& c : cases) {
        CandidateTable t(c.digitColumns);
        t.appendRow(candidateRow(c.digits));
        const auto v = valuesOf(c.rule, contextFor(c.positions, c.ticked), t, omission);
        ASSERT_EQ(v.size(), 1u);
        EXPECT_EQ(v[0], NullableInt(c.expected)) << nameOf(c.rule) << " of " << ::testing::PrintToString(
            std::vector<int>(c.digits)) << " got " << v[0].valueOr(-1000);
    }
}

TEST(ShapeConditions, GameSizeOutsideThreeToSevenComputesNothing)
{
    CandidateTable t = candidateTable({{1, 2, 3}});
    for (Rule r : {Rule::Ac, Rule::OmissionSpread, Rule::Spread, Rule::Distinct, Rule::Repeated}) {
        QString why;
        EXPECT_FALSE(rule(r, contextFor(8, {1, 2, 3}), {}, t, &why)) << nameOf(r);
        EXPECT_FALSE(why.isEmpty());
    }
}

// With every position ticked a candidate gets the value the history gives a draw
// with the same digits (and, for the omission spread, the value it would get as
// the next draw while one of its counts is below 100).
TEST(ShapeConditions, EveryPositionTickedMatchesTheDrawStatistics)
{
    std::mt19937 rng(17);
    std::uniform_int_distribution<int> digit(0, 9), count(0, 98);
    for (int n = 3; n <= 7; ++n) {
        std::vector<int> all;
        for (int p = 1; p <= n; ++p)
            all.push_back(p);
        const ConditionContext ctx = contextFor(n, all);
        OmissionTable omission{};
        for (auto& d : omission)
            for (int& c : d)
                c = count(rng);
        CandidateTable t(7);
        std::vector<DrawDigits> draws;
        for (int i = 0; i < 2000; ++i) {
            DrawDigits draw{};
            RowDigits r;
            for (int p = 1; p <= n; ++p) {
                draw[size_t(p)] = digit(rng);
                r.d[size_t(p - 1)] = uint8_t(draw[size_t(p)]);
            }
            t.appendRow(r);
            draws.push_back(draw);
        }
        GameRules rules;
        rules.positionCount = n;
        const struct {
            Rule rule;
            Stat::Column column;
        } pairs[] = {{Rule::Ac, Stat::Cpxnum},
                     {Rule::Spread, Stat::intZfnum},
                     {Rule::Distinct, Stat::Casenum},
                     {Rule::Repeated, Stat::Thsnum},
                     {Rule::OmissionSpread, Stat::YlZfnum}};
        for (const auto& pair : pairs) {
            const auto v = valuesOf(pair.rule, ctx, t, omission);
            ASSERT_EQ(v.size(), draws.size());
            for (size_t i = 0; i < draws.size(); ++i) {
                const StatRow s = computeDrawStatistics(draws[i], nullptr, omission, rules, StatRow{});
                ASSERT_EQ(v[i], NullableInt(int(s[pair.column])))
                    << nameOf(pair.rule) << " row " << i << " of a " << n << "-position game";
            }
        }
    }
}

namespace {

// The rules as the conditions state them, one row at a time, for comparison.
int referenceValue(Rule r, const RowDigits& row, int digitColumns, const std::vector<int>& ticked,
                   const OmissionTable& omission)
{
    // -1: no digit; the AC value reads a missing column as 0.
    auto digitAt = [&](int p) { return p > digitColumns ? -2 : (row.has(p) ? int(row.d[size_t(p - 1)]) : -1); };
    switch (r) {
    case Rule::Ac: {
        std::vector<int> d;
        for (int p : ticked) {
            const int v = digitAt(p);
            if (v == -2)
                d.push_back(0);
            else if (v >= 0)
                d.push_back(v);
        }
        std::vector<int> diffs;
        for (size_t k = 1; k < d.size(); ++k)
            for (size_t j = 0; j < k; ++j)
                diffs.push_back(d[k] - d[j]);
        int value = int(diffs.size());
        for (size_t i = 1; i < diffs.size(); ++i)
            for (size_t j = 0; j < i; ++j)
                if (diffs[i] == diffs[j]) {
                    --value;
                    break;
                }
        return value;
    }
    case Rule::OmissionSpread: {
        int largest = 0, smallest = 99;
        for (int p : ticked) {
            const int v = digitAt(p);
            if (v < 0)
                continue;
            const int c = omission[size_t(v)][size_t(p)];
            if (c > largest)
                largest = c;
            if (c < smallest)
                smallest = c;
        }
        return largest - smallest;
    }
    case Rule::Spread: {
        int largest = 0, smallest = 9;
        for (int p : ticked) {
            const int v = digitAt(p);
            if (v < 0)
                continue;
            if (v > largest)
                largest = v;
            if (v < smallest)
                smallest = v;
        }
        return largest - smallest;
    }
    case Rule::Distinct:
    case Rule::Repeated: {
        bool seen[10] = {}, counted[10] = {};
        int distinct = 0, repeated = 0;
        for (int p : ticked) {
            const int v = digitAt(p);
            if (v < 0)
                continue;
            if (!seen[v])
                ++distinct;
            else if (!counted[v]) {
                ++repeated;
                counted[v] = true;
            }
            seen[v] = true;
        }
        return r == Rule::Distinct ? distinct : repeated;
    }
    }
    return 0;
}

} // namespace

// Random tables (some with fewer digit columns than the game, some cells
// without a digit), random ticks and omission counts around 99: the column
// pass gives every row the value a plain walk over the rows gives.
TEST(ShapeConditions, ColumnPassAgreesWithAPlainRowWalk)
{
    std::mt19937 rng(1717);
    for (int round = 0; round < 4; ++round) {
        const int n = 3 + round + (round == 3 ? 1 : 0);
        const int digitColumns = round == 1 ? 3 : 7;
        std::vector<int> ticked;
        for (int p = 1; p <= n; ++p)
            if (rng() % 4 != 0)
                ticked.push_back(p);
        OmissionTable omission{};
        for (auto& d : omission)
            for (int& c : d)
                c = int(rng() % 140);
        CandidateTable t(digitColumns);
        for (int i = 0; i < 25000; ++i) {
            RowDigits r;
            for (int p = 1; p <= 7; ++p)
                r.d[size_t(p - 1)] = rng() % 12 == 0 ? RowDigits::kEmpty : uint8_t(rng() % 10);
            t.appendRow(r);
        }
        const ConditionContext ctx = contextFor(n, ticked);
        for (Rule r : {Rule::Ac, Rule::OmissionSpread, Rule::Spread, Rule::Distinct, Rule::Repeated}) {
            const auto v = valuesOf(r, ctx, t, omission);
            ASSERT_EQ(v.size(), t.rowCount());
            for (size_t i = 0; i < t.rowCount(); ++i)
                ASSERT_EQ(v[i], NullableInt(referenceValue(r, t.rowDigits(i), digitColumns, ticked, omission)))
                    << nameOf(r) << " row " << i << " round " << round;
        }
    }
}
