/*
 * Checks five conditions that turn the digits at a candidate's ticked positions into one integer.
 * The table tests fetch a rule's block function from ConditionRegistry, run it over a
 * CandidateTable and read the result back through canshu(). They compare it with hand-worked
 * examples, with computeDrawStatistics() on the same digits, and with referenceValue(), a plain
 * row-by-row version of the rules. The session tests send the same conditions through
 * FilterSession and look at what follows from the values: kept rows, removal reasons, failure
 * counts and relist requests. Positions count from 1 throughout, while table rows and RowDigits::d
 * count from 0.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "../FilterFixture.h"
#include "../super/SuperTestUtil.h"
#include "ValueRuleTesting.h"
#include "filter/conditions/ConditionRegistry.h"

namespace {

using Rule = ConditionId;

std::string nameOf(Rule r)
{
    return ConditionRegistry::descriptor(r).caption.toStdString();
}

// The refusal tests and the random comparison loop over this list. A rule added here also needs
// its own branch in referenceValue(), whose default returns 0 and would make the comparison
// meaningless.
const Rule kShapeRules[] = {Rule::AcValue, Rule::OmissionAmplitude, Rule::Amplitude, Rule::DistinctDigits,
                            Rule::SameDigitCount};

// Ticks are indexed by the position itself, so position 1 sets ticked[1]. A tick may lie beyond
// the game size; the worked examples tick 1 to 7 in three-position games too.
ConditionContext contextFor(int positions, const std::vector<int>& ticked)
{
    ConditionContext c;
    c.rules.positionCount = positions;
    for (int p : ticked)
        c.ticked[size_t(p)] = true;
    return c;
}

// The context is taken by value, so the omission table can be put into it without changing the
// caller's copy. An empty result means that the rule refused, and then why holds the reason.
std::optional<BlockValues> rule(Rule r, ConditionContext ctx, const OmissionTable& omission, const CandidateTable& t,
                                QString* why)
{
    ctx.omission = omission;
    return ConditionRegistry::descriptor(r).makeValues(ctx, t, why);
}

// canshu of every row after the rule has run on the table.
std::vector<NullableInt> valuesOf(Rule r, const ConditionContext& ctx, CandidateTable& t,
                                  const OmissionTable& omission = {})
{
    QString why;
    const auto values = rule(r, ctx, omission, t, &why);
    EXPECT_TRUE(values) << why.toStdString();
    // EXPECT_TRUE records a failure but does not leave the function, so the empty optional has to
    // be caught before it is dereferenced below. The callers compare the size of the result with
    // their row count, which stops them from indexing the empty vector.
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
    // An initializer_list only refers to the values in its braces. They live as long as the cases
    // array in the test, so a Case copied out of that scope would be left with dangling digits.
    std::initializer_list<int> digits;
    int expected;
    // Digit columns of the table, which may be fewer than the game's positions. Most cases leave
    // it at 7; those that test a narrow table give 3 as the last value.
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
    // The digit is the first index and the position the second. Digits 4 1 7 therefore read 0, 3
    // and 15, a spread of 15, and 8 1 7 read 6, 3 and 15, a spread of 12.
    o[4][1] = 0;
    o[8][1] = 6;
    o[1][2] = 3;
    o[7][3] = 15;
    o[5][4] = 120;
    o[6][5] = 130;
    // These two sit just below the 100 from which the smallest count starts, so they still lower
    // it: 130 - 99 is 31 and 130 - 98 is 32. With 120 in their place the smallest stays at 100 and
    // the spread is 30.
    o[2][4] = 99;
    o[3][4] = 98;
    return o;
}

} // namespace

// The signs matter for the AC value: 1 3 2 gives 2, 1 and -1, three distinct differences, while 3
// 2 1 gives -1, -2 and -1, which makes two. Cases without a usable digit pin down the value that
// results from the starting bounds: -9 for the digit spread, -100 for the omission spread and 0
// for the other three rules.
TEST(ShapeConditions, WorkedExamples)
{
    // Cases whose table has three digit columns tick explicit positions instead of using this
    // list, because a tick at 4 would make the rule refuse.
    const std::vector<int> all{1, 2, 3, 4, 5, 6, 7};
    const Case cases[] = {
        // AC value: distinct signed differences, later minus earlier.
        {Rule::AcValue, 3, all, {1, 2, 3}, 2},
        {Rule::AcValue, 3, all, {3, 2, 1}, 2},
        {Rule::AcValue, 3, all, {1, 3, 2}, 3},
        {Rule::AcValue, 3, all, {5, 5, 5}, 1},
        {Rule::AcValue, 7, all, {0, 1, 2, 3, 4, 5, 6}, 6},
        {Rule::AcValue, 7, all, {7, 7, 7, 7, 7, 7, 7}, 1},
        {Rule::AcValue, 3, {}, {1, 3, 2}, 0},
        {Rule::AcValue, 3, {2}, {1, 3, 2}, 0},
        {Rule::AcValue, 3, {1, 3}, {4, 9, 6}, 1},
        {Rule::AcValue, 3, {1, 2}, {7, 7, 1}, 1},
        // An empty cell is left out; a table without the unticked positions 4 and 5 computes.
        {Rule::AcValue, 3, all, {1, -1, 3}, 1},
        {Rule::AcValue, 5, {1, 2, 3}, {1, 2, 3}, 2, 3},
        // Spread of the digits.
        {Rule::Amplitude, 4, all, {3, 8, 1, 5}, 7},
        {Rule::Amplitude, 4, {2, 4}, {3, 8, 1, 5}, 3},
        {Rule::Amplitude, 3, all, {5, 5, 5}, 0},
        {Rule::Amplitude, 3, {1, 2}, {0, 9, 4}, 9},
        {Rule::Amplitude, 3, {3}, {0, 9, 4}, 0},
        {Rule::Amplitude, 3, {2}, {0, 9, 4}, 0},
        {Rule::Amplitude, 3, {1}, {0, 9, 4}, 0},
        {Rule::Amplitude, 3, {}, {0, 9, 4}, -9},
        {Rule::Amplitude, 7, all, {2, 6, 4, 3, 5, 2, 9}, 7},
        {Rule::Amplitude, 3, all, {-1, 2, -1}, 0},
        {Rule::Amplitude, 3, all, {-1, -1, -1}, -9},
        {Rule::Amplitude, 5, {1, 2, 3}, {6, 2, 4}, 4, 3},
        // Distinct digits.
        {Rule::DistinctDigits, 3, all, {1, 1, 2}, 2},
        {Rule::DistinctDigits, 7, all, {0, 1, 2, 3, 4, 5, 6}, 7},
        {Rule::DistinctDigits, 5, all, {8, 8, 8, 8, 8}, 1},
        {Rule::DistinctDigits, 3, all, {3, -1, 3}, 1},
        {Rule::DistinctDigits, 3, all, {-1, -1, -1}, 0},
        {Rule::DistinctDigits, 3, {}, {1, 2, 3}, 0},
        {Rule::DistinctDigits, 3, {2}, {1, 2, 3}, 1},
        {Rule::DistinctDigits, 5, {1, 2, 3}, {1, 2, 1}, 2, 3},
        // Digit values that occur more than once.
        {Rule::SameDigitCount, 7, all, {1, 1, 1, 2, 2, 3, 4}, 2},
        {Rule::SameDigitCount, 7, all, {1, 1, 2, 2, 3, 3, 4}, 3},
        {Rule::SameDigitCount, 7, all, {4, 4, 4, 4, 1, 2, 3}, 1},
        {Rule::SameDigitCount, 7, all, {5, 5, 5, 5, 5, 5, 5}, 1},
        {Rule::SameDigitCount, 7, all, {0, 1, 2, 3, 4, 5, 6}, 0},
        {Rule::SameDigitCount, 7, {2, 4, 6}, {1, 2, 1, 3, 1, 5, 1}, 0},
        {Rule::SameDigitCount, 7, {1, 3}, {1, 2, 1, 3, 1, 5, 1}, 1},
        {Rule::SameDigitCount, 3, all, {7, 7, 0}, 1},
        {Rule::SameDigitCount, 3, {}, {7, 7, 7}, 0},
        {Rule::SameDigitCount, 3, {1}, {7, 7, 7}, 0},
        {Rule::SameDigitCount, 3, all, {7, -1, 7}, 1},
        {Rule::SameDigitCount, 5, {1, 3}, {7, 1, 7}, 1, 3},
        // Omission spread, with the counts of workedOmission().
        {Rule::OmissionAmplitude, 3, all, {4, 1, 7}, 15},
        {Rule::OmissionAmplitude, 3, all, {8, 1, 7}, 12},
        {Rule::OmissionAmplitude, 3, {1, 2}, {8, 1, 7}, 3},
        {Rule::OmissionAmplitude, 3, {2}, {8, 1, 7}, 0},
        {Rule::OmissionAmplitude, 3, {1}, {4, 1, 7}, 0},
        {Rule::OmissionAmplitude, 5, {4, 5}, {0, 0, 0, 5, 6}, 30},  // 120 and 130: 130 - 100
        {Rule::OmissionAmplitude, 5, {4, 5}, {0, 0, 0, 2, 6}, 31},  // 99 and 130
        {Rule::OmissionAmplitude, 5, {4, 5}, {0, 0, 0, 3, 6}, 32},  // 98 and 130
        // The smallest starts at 100, as the history counts it.
        {Rule::OmissionAmplitude, 5, {4}, {0, 0, 0, 5, 6}, 20},     // 120 alone
        {Rule::OmissionAmplitude, 5, {5}, {0, 0, 0, 5, 6}, 30},     // 130 alone
        {Rule::OmissionAmplitude, 5, {4}, {0, 0, 0, 2, 6}, 0},      // 99 alone
        {Rule::OmissionAmplitude, 3, {}, {4, 1, 7}, -100},
        {Rule::OmissionAmplitude, 3, all, {-1, -1, -1}, -100},
        {Rule::OmissionAmplitude, 3, all, {4, -1, 7}, 15},
        {Rule::OmissionAmplitude, 5, {1, 2, 3}, {8, 1, 7}, 12, 3},
    };
    const OmissionTable omission = workedOmission();
    for (const Case& c : cases) {
        CandidateTable t(c.digitColumns);
        t.appendRow(SuperTest::row(c.digits));
        const auto v = valuesOf(c.rule, contextFor(c.positions, c.ticked), t, omission);
        // Must stop the test here, since a refused rule returns an empty vector and v[0] below
        // would read past its end.
        ASSERT_EQ(v.size(), 1u);
        EXPECT_EQ(v[0], NullableInt(c.expected)) << nameOf(c.rule) << " of " << ::testing::PrintToString(
            std::vector<int>(c.digits)) << " got " << v[0].valueOr(-1000);
    }
}

TEST(ShapeConditions, ATickedPositionTheTableLacksComputesNothing)
{
    // Three digit columns in a five-position game: a tick at 4 or 5 refuses.
    CandidateTable t(3);
    t.appendRow(SuperTest::row({1, 2, 3}));
    for (Rule r : kShapeRules) {
        // The message names the lowest ticked position the table lacks: with 1 to 5 ticked and
        // three columns that is 4, although 5 is lacking too.
        for (const auto& [ticked, missing] : {std::pair{std::vector<int>{1, 2, 3, 4, 5}, 4}, {{2, 5}, 5}}) {
            QString why;
            EXPECT_FALSE(rule(r, contextFor(5, ticked), workedOmission(), t, &why)) << nameOf(r);
            EXPECT_EQ(why, QStringLiteral("该组号表没有第%1位号码，无法计算此条件。").arg(missing)) << nameOf(r);
        }
    }
}

TEST(ShapeConditions, GameSizeOutsideThreeToSevenComputesNothing)
{
    CandidateTable t = SuperTest::tableOf({{1, 2, 3}});
    for (Rule r : kShapeRules) {
        QString why;
        // The table has digits at the three ticked positions, so it is the game size of 8 that
        // makes the rule refuse. The wording of the reason is left open; it just must not be
        // empty.
        EXPECT_FALSE(rule(r, contextFor(8, {1, 2, 3}), {}, t, &why)) << nameOf(r);
        EXPECT_FALSE(why.isEmpty());
    }
}

// With every position ticked a candidate gets the value the history gives a draw
// with the same digits (for the omission spread, the value it would get as the
// next draw, counts of 100 and more included).
TEST(ShapeConditions, EveryPositionTickedMatchesTheDrawStatistics)
{
    std::mt19937 rng(17);
    std::uniform_int_distribution<int> digit(0, 9), count(0, 140);
    for (int n = 3; n <= 7; ++n) {
        std::vector<int> all;
        for (int p = 1; p <= n; ++p)
            all.push_back(p);
        const ConditionContext ctx = contextFor(n, all);
        OmissionTable omission{};
        // Counts from 0 to 140 fall on both sides of 100, so rows occur in which the smallest
        // count is below that starting bound and rows in which it stays there.
        for (auto& d : omission)
            for (int& c : d)
                c = count(rng);
        CandidateTable t(7);
        // The digits come back in row order, so draws[i] and v[i] below belong to the same
        // candidate.
        const std::vector<DrawDigits> draws = ValueRuleTesting::appendRandomRows(t, n, 2000, rng);
        GameRules rules;
        rules.positionCount = n;
        const struct {
            Rule rule;
            Stat::Column column;
        } pairs[] = {{Rule::AcValue, Stat::Cpxnum},
                     {Rule::Amplitude, Stat::intZfnum},
                     {Rule::DistinctDigits, Stat::Casenum},
                     {Rule::SameDigitCount, Stat::Thsnum},
                     {Rule::OmissionAmplitude, Stat::YlZfnum}};
        for (const auto& pair : pairs) {
            const auto v = valuesOf(pair.rule, ctx, t, omission);
            ASSERT_EQ(v.size(), draws.size());
            for (size_t i = 0; i < draws.size(); ++i) {
                // Each draw is computed from the same omission table and a fresh StatRow, so no
                // row's statistics build on those of the row before.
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
    // -1: no digit. A ticked column the table lacks gives no value at all.
    auto digitAt = [&](int p) {
        // The caller skips the tick sets that reach beyond the table, so a failure here points to
        // the test's own setup and not to a rule.
        EXPECT_LE(p, digitColumns);
        return row.has(p) ? int(row.d[size_t(p - 1)]) : -1;
    };
    switch (r) {
    case Rule::AcValue: {
        std::vector<int> d;
        // Digits are collected in ascending position order, which the signed differences depend
        // on, and empty cells close up: 1, empty, 3 leaves the single difference 2.
        for (int p : ticked) {
            if (const int v = digitAt(p); v >= 0)
                d.push_back(v);
        }
        std::vector<int> diffs;
        for (size_t k = 1; k < d.size(); ++k)
            for (size_t j = 0; j < k; ++j)
                diffs.push_back(d[k] - d[j]);
        // Starts from the number of differences and takes one off for each that equals an earlier
        // one. The break keeps that to one: 5 5 5 gives 0, 0, 0 and so 3 - 2 = 1, whereas without
        // it the third zero would match twice and the value would drop to 0. With fewer than two
        // digits there are no differences and the value is 0.
        int value = int(diffs.size());
        for (size_t i = 1; i < diffs.size(); ++i)
            for (size_t j = 0; j < i; ++j)
                if (diffs[i] == diffs[j]) {
                    --value;
                    break;
                }
        return value;
    }
    case Rule::OmissionAmplitude: {
        // The smallest starts at 100 although counts can be higher, so a lone count of 120 gives
        // 120 - 100 = 20 and not 0. If no digit is found the starting values remain and the result
        // is -100.
        int largest = 0, smallest = 100;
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
    case Rule::Amplitude: {
        // 0 and 9 are the limits of a digit, so one digit is enough to replace them with real
        // bounds; without a digit they give -9.
        int largest = 0, smallest = 9;
        for (int p : ticked) {
            const int v = digitAt(p);
            if (v < 0)
                continue;
            if (v > largest)
                largest = v;
            // A separate test and not an else branch, because a single digit has to set both ends:
            // a lone 5 becomes largest and smallest, for a spread of 0.
            if (v < smallest)
                smallest = v;
        }
        return largest - smallest;
    }
    case Rule::DistinctDigits:
    case Rule::SameDigitCount: {
        // A value raises repeated at its second occurrence, and counted keeps further ones from
        // raising it again. Digits 1 1 1 2 2 3 4 give 4 distinct values and 2 repeated ones.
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
        return r == Rule::DistinctDigits ? distinct : repeated;
    }
    default:
        return 0;
    }
}

} // namespace

// Random tables (some with fewer digit columns than the game, some cells
// without a digit), random ticks and omission counts around 100: the column
// pass gives every row the value a plain walk over the rows gives, and a tick
// at a position the table lacks computes nothing.
TEST(ShapeConditions, ColumnPassAgreesWithAPlainRowWalk)
{
    std::mt19937 rng(1717);
    const struct {
        int positions, digitColumns;
    } rounds[] = {{3, 7}, {4, 3}, {5, 7}, {7, 7}, {5, 3}, {7, 5}, {7, 4}, {5, 4}};
    // Rounds 4 and 6 have narrow tables but tick within their columns, so they compute values.
    // Rounds 1, 5 and 7 may tick beyond their 3, 5 and 4 columns and then check the refusal
    // instead.
    for (int round = 0; round < int(std::size(rounds)); ++round) {
        const int n = rounds[round].positions;
        const int digitColumns = rounds[round].digitColumns;
        // Narrow tables: every other round ticks only the positions the table holds.
        const int tickable = round % 2 == 0 ? std::min(n, digitColumns) : n;
        std::vector<int> ticked;
        for (int p = 1; p <= tickable; ++p)
            if (rng() % 4 != 0)
                ticked.push_back(p);
        OmissionTable omission{};
        for (auto& d : omission)
            for (int& c : d)
                c = int(rng() % 140);
        CandidateTable t(digitColumns);
        for (int i = 0; i < 25000; ++i) {
            RowDigits r;
            // Digits are drawn for seven positions whatever the table's width. The reference later
            // reads the row back with rowDigits(), so it works from what the table stored and not
            // from this row.
            for (int p = 1; p <= 7; ++p)
                r.d[size_t(p - 1)] = rng() % 12 == 0 ? RowDigits::kEmpty : uint8_t(rng() % 10);
            t.appendRow(r);
        }
        const ConditionContext ctx = contextFor(n, ticked);
        // The ticks were added in ascending order, so the last is the highest and decides alone
        // whether one lies beyond the table. An empty set has no last element; it goes on to the
        // comparison, where the rules give their values for no position.
        if (!ticked.empty() && ticked.back() > digitColumns) {
            for (Rule r : kShapeRules) {
                QString why;
                EXPECT_FALSE(rule(r, ctx, omission, t, &why)) << nameOf(r) << " round " << round;
            }
            continue;
        }
        for (Rule r : kShapeRules) {
            const auto v = valuesOf(r, ctx, t, omission);
            ASSERT_EQ(v.size(), t.rowCount());
            // The assertion ends the test at the first differing row, so one wrong rule does not
            // print thousands of failures.
            for (size_t i = 0; i < t.rowCount(); ++i)
                ASSERT_EQ(v[i], NullableInt(referenceValue(r, t.rowDigits(i), digitColumns, ticked, omission)))
                    << nameOf(r) << " row " << i << " round " << round;
        }
    }
}

namespace {

class ShapeSessionTest : public FilterFixture {
protected:
    // Range runs use low and high, list runs use list. The caption comes from the registry because
    // the removal reasons checked below begin with it.
    static ConditionRun runOf(Rule r, bool keep, QString low, QString high, QString list = {}, bool listMode = false)
    {
        ConditionRun run;
        run.keep = keep;
        run.listMode = listMode;
        run.caption = ConditionRegistry::descriptor(r).caption;
        run.lowText = low;
        run.highText = high;
        run.listText = list;
        return run;
    }
    // 27 candidates: every digit of {0, 1, 2} at three positions.
    std::shared_ptr<CandidateTable> built(FilterSession& s)
    {
        // The last position runs fastest, so candidate abc has the row index 9a + 3b + c: 012 is
        // row 5, 111 row 13 and 112 row 14.
        return s.build({std::vector<int>{0, 1, 2}, {0, 1, 2}, {0, 1, 2}}, 3);
    }
    std::vector<std::pair<FilterSession::Listing, QString>> listings;
    // Call it before the action whose relist is to be recorded. The lambda writes to this fixture
    // for as long as the session exists, so the session must not outlive the fixture; the tests
    // keep it as a local variable.
    void watch(FilterSession& s)
    {
        QObject::connect(&s, &FilterSession::relistRequested,
                         [this](FilterSession::Listing l, const QString& title) { listings.push_back({l, title}); });
    }
};

} // namespace

TEST_F(ShapeSessionTest, NoTickedPositionGivesEveryRowTheSentinel)
{
    FilterSession s(CandidateTableName::Zuhe, env);
    watch(s);
    auto t = built(s);
    const PositionTicks none{};

    // Spread -9 lies outside 0~9: keeping the range removes every row.
    ASSERT_TRUE(s.runCondition(Rule::Amplitude, runOf(Rule::Amplitude, true, "0", "9"), none).computed);
    EXPECT_EQ(t->keptCount(), 0u);
    EXPECT_EQ(t->fliter(13), "振幅极差大小:-9 保留0~9");
    // The signal was already being watched when the table was built, so a size of 1 also shows
    // that building asks for no relist.
    ASSERT_EQ(listings.size(), 1u);
    EXPECT_EQ(listings[0].first, FilterSession::Listing::KeptWithValue);
    EXPECT_EQ(listings[0].second, "振幅极差");

    // The omission amplitude's -100 is a list item like any other value.
    s.resetAll();
    // Needs the reset before it: the range run above left no row kept, and this one is expected to
    // keep 27.
    s.runCondition(Rule::OmissionAmplitude, runOf(Rule::OmissionAmplitude, true, {}, {}, "-100", true), none);
    EXPECT_EQ(t->keptCount(), 27u);
    EXPECT_EQ(t->canshu(5), NullableInt(-100));
    // Runs without a reset because the run before it removed nothing. The reason checked below
    // quotes the list text as entered, with its outer blanks.
    s.runCondition(Rule::OmissionAmplitude, runOf(Rule::OmissionAmplitude, false, {}, {}, " 3 -100 ", true), none);
    EXPECT_EQ(t->keptCount(), 0u);
    EXPECT_EQ(t->fliter(5), "遗漏振幅大小:-100 排除 3 -100 ");
    EXPECT_EQ(listings.back().second, "遗漏振幅");

    // The AC value of no position is 0, inside 0~99: excluding removes every row.
    s.resetAll();
    s.runCondition(Rule::AcValue, runOf(Rule::AcValue, false, "0", "99"), none);
    EXPECT_EQ(t->keptCount(), 0u);
    EXPECT_EQ(listings.back().second, "数字复杂度");
}

TEST_F(ShapeSessionTest, CountingModeMarksEveryFailingRowAndRemovesNone)
{
    FilterSession s(CandidateTableName::Zuhe, env);
    watch(s);
    auto t = built(s);
    PositionTicks all{};
    all.fill(true);
    // 000 removed beforehand keeps its reason and gets the new one appended.
    ASSERT_TRUE(s.toggleRow(1));
    // Failure counts add up over runs, so they are cleared first; otherwise the exact 1 and 0
    // expected below would depend on what ran before.
    t->zeroErrnum();
    // Taken after the row was toggled, so that a relist caused by the toggle is not charged to the
    // counting run.
    const size_t before = listings.size();
    ConditionRun run = runOf(Rule::DistinctDigits, true, "3", "3");
    run.mode = ConditionRun::Mode::Integrated;
    const ConditionOutcome out = s.runCondition(Rule::DistinctDigits, run, all);
    // 27 - 6 = 21, which includes 000 although it was removed beforehand. The 26 kept rows below
    // are the 27 without that one.
    EXPECT_EQ(out.failed, 21u); // all but the six orders of 012
    EXPECT_EQ(listings.size(), before);
    EXPECT_EQ(t->keptCount(), 26u);
    EXPECT_EQ(t->errnum(0), NullableInt(1));
    // Row 1 of toggleRow() is index 0 here, as that call counts rows from 1.
    EXPECT_EQ(t->fliter(0), "手工删除数字个数大小:1 保留3~3");
    EXPECT_EQ(t->errnum(5), NullableInt(0)); // 012
    EXPECT_EQ(t->canshu(14), NullableInt(2)); // 112
}

// The values a condition gives a candidate with every position ticked are the
// statistics the history stored for a draw with the same digits, which is what
// suggests the condition's range.
TEST_F(ShapeSessionTest, ValuesMatchTheStatisticsTheHistoryStored)
{
    addDraws({{1, 2, 3}, {7, 7, 0}, {9, 0, 9}, {5, 5, 5}, {3, 8, 1}});
    FilterSession s(CandidateTableName::Zuhe, env);
    auto t = s.build({std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
                      {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
                     3);
    PositionTicks all{};
    all.fill(true);
    // The omission spread is not among these, since it depends on the omission counts as well as
    // on the digits.
    const struct {
        Rule rule;
        const char* column;
    } pairs[] = {{Rule::AcValue, "Cpxnum"},
                 {Rule::Amplitude, "intZfnum"},
                 {Rule::DistinctDigits, "Casenum"},
                 {Rule::SameDigitCount, "Thsnum"}};
    for (const auto& pair : pairs) {
        // The range is wider than the values these four rules can give for three digits, so the
        // runs remove nothing and serve to fill the value column.
        ConditionRun run = runOf(pair.rule, true, "-99", "99");
        ASSERT_TRUE(s.runCondition(pair.rule, run, all).computed);
        for (int row = 1; row <= history.drawCount(); ++row) {
            // The table holds the 1000 candidates from 000 to 999 in numeric order. The draw 7 7 0
            // gives row number 771, and the subtraction below turns that into index 770.
            const int idx = 100 * history.digit(row, 1) + 10 * history.digit(row, 2) + history.digit(row, 3) + 1;
            EXPECT_EQ(t->canshu(size_t(idx - 1)), NullableInt(int(history.stat(row, QString::fromLatin1(pair.column)))))
                << pair.column << " of draw " << row;
        }
    }
}
