/*
 * Checks the statistics computed for a single lottery draw against values worked out by hand. A
 * test builds a draw as 1-based digits, a set of game rules and an omission table, hands them to
 * computeDrawStatistics and reads the returned row by column. The larger tests are tables of
 * examples whose expectations are keyed by column name and turned into indexes by Stat::columnOf,
 * so the order of the columns has a test of its own. A previous draw is passed just where a
 * comparison is wanted, and a carried row just where old values must survive.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "history/DrawStatistics.h"
#include "platform/Templates.h"

namespace {

// Positions count from 1, so the first digit goes to index 1. Slot 0 and the slots after the last
// given digit stay zero: {1, 3, 2} gives d[1] = 1, d[2] = 3, d[3] = 2 and zeros elsewhere.
DrawDigits digitsOf(std::initializer_list<int> ds)
{
    DrawDigits d{};
    int i = 1;
    for (int v : ds)
        d[i++] = v;
    return d;
}

// Sets the position count and leaves the other rules at their defaults; a test that needs another
// rule changes the returned object, as the one with firstPositionMax = 6 does.
GameRules rulesFor(int n)
{
    GameRules r;
    r.positionCount = n;
    return r;
}

// The table is indexed by digit, then by position. Each digit's row is filled whole, so the unused
// slot 0 holds the value too.
OmissionTable uniform(int v)
{
    OmissionTable t{};
    for (auto& row : t)
        row.fill(v);
    return t;
}

// An empty `previous` means that no draw came before, which is different from a previous draw of
// zeros. Columns missing from `expected` are not checked.
struct Case {
    const char* name;
    std::vector<int> draw;
    std::optional<std::vector<int>> previous;
    std::map<std::string, double> expected;
};

// Gives the same 1-based layout as digitsOf, for draws held in a vector. The vector must not have
// more digits than DrawDigits has positions.
DrawDigits toDigits(const std::vector<int>& v)
{
    DrawDigits d{};
    for (size_t i = 0; i < v.size(); ++i)
        d[i + 1] = v[i];
    return d;
}

} // namespace

TEST(DrawStatistics, ColumnNumbersFollowTheTableOrder)
{
    const QStringList& cols = Templates::figStatColumns();
    // Fatal on purpose: with another number of columns the index comparisons in the loop would
    // mean nothing.
    ASSERT_EQ(cols.size(), Stat::Count);
    for (int i = 0; i < cols.size(); ++i) {
        EXPECT_EQ(Stat::columnOf(cols[i]), i) << cols[i].toStdString();
        EXPECT_EQ(Stat::nameOf(i), cols[i]);
    }
    // Letter case does not matter in a lookup. An unknown name gives -1 and not 0, because 0 is
    // the number of a real column.
    EXPECT_EQ(Stat::columnOf(QStringLiteral("sumnum")), Stat::Sumnum);
    EXPECT_EQ(Stat::columnOf(QStringLiteral("nosuch")), -1);
}

// The worked examples of the statistics, each in a game of as many positions as
// the draw has digits, with the default rules otherwise.
TEST(DrawStatistics, WorkedExamples)
{
    // Cpxnum counts the different signed differences, later digit minus earlier: {1, 2, 3} has 1,
    // 2, 1 and so 2, while {1, 3, 2} has 2, 1, -1 and so 3. Equlnum counts the positions equal to
    // the previous draw and HiEqulnum their longest unbroken run: 12735 after 12435 gives 4 and 2.
    const std::vector<Case> cases = {
        {"ac 123", {1, 2, 3}, {}, {{"Cpxnum", 2}}},
        {"ac 132", {1, 3, 2}, {}, {{"Cpxnum", 3}}},
        {"ac 131", {1, 3, 1}, {}, {{"Cpxnum", 3}}},
        {"ac 31415", {3, 1, 4, 1, 5}, {}, {{"Cpxnum", 7}}},
        {"555", {5, 5, 5}, {},
         {{"Cpxnum", 1}, {"Thsnum", 1}, {"Casenum", 1}, {"Seqnum", 2}, {"Hisequnum", 2}, {"intZfnum", 0}}},
        {"11223", {1, 1, 2, 2, 3}, {}, {{"Thsnum", 2}}},
        {"777", {7, 7, 7}, {}, {{"Thsnum", 1}}},
        {"11222", {1, 1, 2, 2, 2}, {}, {{"Thsnum", 2}, {"Casenum", 2}}},
        {"01234", {0, 1, 2, 3, 4}, {}, {{"Thsnum", 0}, {"Casenum", 5}}},
        {"1234", {1, 2, 3, 4}, {}, {{"Arrnum", 3}, {"Hiarrnum", 3}}},
        {"1256", {1, 2, 5, 6}, {}, {{"Arrnum", 2}, {"Hiarrnum", 1}}},
        {"12356", {1, 2, 3, 5, 6}, {}, {{"Arrnum", 3}, {"Hiarrnum", 2}}},
        {"65443", {6, 5, 4, 4, 3}, {}, {{"Farrnum", 3}, {"Hifarrnum", 2}}},
        {"33355", {3, 3, 3, 5, 5}, {}, {{"Seqnum", 3}, {"Hisequnum", 2}}},
        {"sum 20", {9, 9, 2}, {}, {{"Sumnum", 20}, {"Sumjonum", -1}, {"Sumgwnum", 0}}},
        {"seven nines", {9, 9, 9, 9, 9, 9, 9}, {},
         {{"Sumnum", 63}, {"Sumgwnum", 3}, {"Sumjonum", 0}, {"intZfnum", 0}}},
        {"tsq per position", {1, 1, 2}, std::vector<int>{1, 5, 6}, {{"TsqNum", 2}}},
        {"equal run 125", {1, 2, 5}, std::vector<int>{1, 2, 3},
         {{"Equlnum", 2}, {"HiEqulnum", 2}, {"TsqNum", 2}}},
        {"equal broken 103", {1, 0, 3}, std::vector<int>{1, 2, 3}, {{"Equlnum", 2}, {"HiEqulnum", 1}}},
        {"five against previous", {1, 2, 7, 3, 5}, std::vector<int>{1, 2, 4, 3, 5},
         {{"Equlnum", 4}, {"HiEqulnum", 2}, {"TsqNum", 4}, {"CnumJo", 4}, {"CnumDx", 4}, {"CnumSj", 4}}},
        {"steps 255", {2, 5, 5}, std::vector<int>{1, 3, 3}, {{"CnumSj", 2}}},
        {"steps 522", {5, 2, 2}, std::vector<int>{1, 3, 3}, {{"CnumSj", 1}}},
        {"555 after 512", {5, 5, 5}, std::vector<int>{5, 1, 2}, {{"TsqNum", 3}, {"Equlnum", 1}}},
        {"first draw compares with nothing", {1, 2, 3}, {},
         {{"Equlnum", 0}, {"HiEqulnum", 0}, {"TsqNum", 0}, {"CnumSj", 0}, {"CnumJo", 0}, {"CnumDx", 0}}},
        {"counts and sums", {1, 2, 3, 4, 5, 6, 7}, {},
         {{"Onum", 3}, {"Jnum", 4}, {"ZnumJ", 16}, {"ZnumO", 12}, {"Bignum", 3}, {"Smlnum", 4},
          {"ZnumD", 18}, {"ZnumX", 10}, {"Div30", 2}, {"Div31", 3}, {"Div32", 2},
          {"Div50", 1}, {"Div51", 2}, {"Div52", 2}, {"Div53", 1}, {"Div54", 1},
          {"Bitsml4", -1}, {"Bitsml5", 0}, {"Bitj1", -1}, {"Bitj2", 0}, {"Lcz1", -3.5}, {"Lcz7", 2.5}}},
    };
    for (const Case& c : cases) {
        const DrawDigits d = toDigits(c.draw);
        DrawDigits p{};
        if (c.previous)
            p = toDigits(*c.previous);
        // The game gets as many positions as the draw has digits. The null pointer is what says
        // "first draw"; passing the zeroed p instead would make zeros in the draw count as
        // repeated.
        const StatRow s = computeDrawStatistics(d, c.previous ? &p : nullptr, uniform(1),
                                                rulesFor(int(c.draw.size())), StatRow{});
        // The keys must be real column names, as columnOf answers -1 for others and the answer is
        // used as an index.
        for (const auto& [col, want] : c.expected)
            EXPECT_DOUBLE_EQ(s[Stat::columnOf(QString::fromStdString(col))], want) << c.name << " " << col;
    }
}

TEST(DrawStatistics, DifferencesBehindTheAcValueKeepTheirSign)
{
    // The pairs run (1,2), (1,3), (2,3), giving 3-1 = 2, 2-1 = 1 and 2-3 = -1 from index 1 on.
    // Three positions have three pairs, so the fourth entry stays 0. Without the sign, 1 and -1
    // would fall together and the count of different values would be 2 instead of 3.
    DigitDiffRow diffs{};
    computeDrawStatistics(digitsOf({1, 3, 2}), nullptr, uniform(0), rulesFor(3), StatRow{}, &diffs);
    EXPECT_EQ(diffs[1], 2);
    EXPECT_EQ(diffs[2], 1);
    EXPECT_EQ(diffs[3], -1);
    EXPECT_EQ(diffs[4], 0);
}

// The size rule and the plain classes differ by game.
TEST(DrawStatistics, GameRuleVariants)
{
    // Like Case, but with complete rules for each example and no previous draw.
    struct Variant {
        const char* name;
        GameRules rules;
        std::vector<int> draw;
        std::map<std::string, double> expected;
    };
    auto rules = [](int n, bool special, int specialMax, int base, int firstMax) {
        GameRules r;
        r.positionCount = n;
        r.specialExists = special;
        r.specialMax = specialMax;
        r.digitBase = base;
        r.firstPositionMax = firstMax;
        return r;
    };
    const std::vector<Variant> variants = {
        // Special digit 2 is big under SpecialMax 4 (bound 1.5) but still <= 4.
        {"special max 4", rules(7, true, 4, 0, 9), {0, 0, 0, 0, 0, 0, 2},
         {{"Bignum", 1}, {"ZnumD", 2}, {"Smlnum", 6}, {"Bitsml7", -1}, {"Lcz7", 0}}},
        {"special max 4 digit 1 small", rules(7, true, 4, 0, 9), {0, 0, 0, 0, 0, 0, 1},
         {{"Bignum", 0}, {"ZnumX", 1}}},
        {"special max 6 digit 2 small", rules(7, true, 6, 0, 9), {0, 0, 0, 0, 0, 0, 2},
         {{"Bignum", 0}, {"Lcz7", -1}}},
        {"special max 6 digit 3 big", rules(7, true, 6, 0, 9), {0, 0, 0, 0, 0, 0, 3},
         {{"Bignum", 1}, {"ZnumD", 3}}},
        {"special max 9 digit 4 small", rules(7, true, 9, 0, 9), {0, 0, 0, 0, 0, 0, 4}, {{"Bignum", 0}}},
        {"special max 9 digit 5 big", rules(7, true, 9, 0, 9), {0, 0, 0, 0, 0, 0, 5}, {{"Bignum", 1}}},
        // Without a special number the last position follows the plain rule.
        {"no special max 4", rules(7, false, 4, 0, 9), {0, 0, 0, 0, 0, 0, 2}, {{"Bignum", 0}}},
        // Five positions with a first position of 0..6: 4 is big there only for the size rule.
        {"first position 0..6", rules(5, false, 9, 0, 6), {4, 4, 0, 0, 0},
         {{"Bignum", 1}, {"ZnumD", 4}, {"Smlnum", 4}, {"Bitsml1", -1}, {"Bitsml2", -1}}},
        {"first position 0..6 digit 3", rules(5, false, 9, 0, 6), {3, 0, 0, 0, 0}, {{"Bignum", 0}}},
        // Special number in a five- or six-position game: split as in seven.
        {"five with special", rules(5, true, 4, 0, 9), {0, 0, 0, 0, 3}, {{"Bignum", 1}, {"ZnumD", 3}}},
        {"five with special digit 1 small", rules(5, true, 4, 0, 9), {0, 0, 0, 0, 1}, {{"Bignum", 0}}},
        {"six with special max 6 digit 3", rules(6, true, 6, 0, 9), {0, 0, 0, 0, 0, 3}, {{"Bignum", 1}}},
        // Three positions never have a special number.
        {"three with special set", rules(3, true, 4, 0, 9), {0, 0, 3}, {{"Bignum", 0}, {"ZnumX", 3}}},
        {"five positions deviations", rules(5, false, 9, 0, 9), {0, 0, 0, 0, 7},
         {{"Lcz5", 2.5}, {"Lcz7", 2.5}}},
        {"digit base 1", rules(5, false, 9, 1, 9), {8, 1, 1, 1, 3}, {{"Lcz1", 3}, {"Lcz5", -2}, {"Lcz7", -1.5}}},
    };
    // The deviations in the table show which middle applies. With digit base 1, {8, 1, 1, 1, 3}
    // gives Lcz1 = 8-5 = 3 and Lcz5 = 3-5 = -2, while Lcz7 takes the last digit against 4.5 and
    // gives -1.5. A special number is measured from half its maximum: 2 gives 0 under 4 and -1
    // under 6.
    for (const Variant& v : variants) {
        const StatRow s = computeDrawStatistics(toDigits(v.draw), nullptr, uniform(1), v.rules, StatRow{});
        for (const auto& [col, want] : v.expected)
            EXPECT_DOUBLE_EQ(s[Stat::columnOf(QString::fromStdString(col))], want) << v.name << " " << col;
    }
}

TEST(DrawStatistics, CnumDxUsesThePlainClassInTheShortFirstPositionGame)
{
    GameRules r = rulesFor(5);
    r.firstPositionMax = 6;
    const DrawDigits prev = digitsOf({3, 0, 0, 0, 0});
    const StatRow s = computeDrawStatistics(digitsOf({4, 0, 0, 0, 0}), &prev, uniform(1), r, StatRow{});
    // The size rule of this game splits the first position between 3 and 4, so using it here would
    // give 4 instead of 5.
    EXPECT_EQ(s[Stat::CnumDx], 5); // 3 and 4 are both below 5
}

TEST(DrawStatistics, OmissionValuesAndTheirUpdate)
{
    GameRules r = rulesFor(3);
    OmissionTable before = uniform(7);
    before[1][1] = 0;   // fell last draw
    before[2][2] = 150; // long absent
    before[3][3] = 120;
    StatRow s = computeDrawStatistics(digitsOf({1, 2, 3}), nullptr, before, r, StatRow{});
    // The counts of the drawn digits in their own positions are summed: 0 + 150 + 120 = 270. The
    // 7s belong to digits that were not drawn.
    EXPECT_EQ(s[Stat::ZnumY], 270);
    EXPECT_EQ(s[Stat::YlZfnum], 150); // smallest 0
    // Here all three counts are above 100. The smallest, 120, is taken as 100, so the spread is
    // 150-100 = 50 and not 30.
    OmissionTable high = uniform(7);
    high[1][1] = 130;
    high[2][2] = 150;
    high[3][3] = 120;
    s = computeDrawStatistics(digitsOf({1, 2, 3}), nullptr, high, r, StatRow{});
    EXPECT_EQ(s[Stat::YlZfnum], 50); // the smallest counts as 100

    // Within the three positions a drawn digit falls to 0 and the others go from 3 to 4. The 9s in
    // positions 4 to 7 must have no effect.
    OmissionTable t = uniform(3);
    advanceOmission(t, digitsOf({1, 2, 3, 9, 9, 9, 9}), 3);
    EXPECT_EQ(t[1][1], 0);
    EXPECT_EQ(t[2][2], 0);
    EXPECT_EQ(t[0][1], 4);
    EXPECT_EQ(t[9][4], 3); // positions beyond the game are not advanced
}

// Positions beyond the game's count keep what the row held.
TEST(DrawStatistics, PositionsBeyondTheGameKeepTheirValues)
{
    // Values that a three-position game does not compute, so they can come out only if they were
    // carried over.
    StatRow carried{};
    carried[Stat::Lcz5] = 1.25;
    carried[Stat::Bitsml6] = -1;
    carried[Stat::Bitj7] = -1;
    const StatRow s = computeDrawStatistics(digitsOf({5, 6, 7}), nullptr, uniform(1), rulesFor(3), carried);
    EXPECT_EQ(s[Stat::Lcz5], 1.25);
    EXPECT_EQ(s[Stat::Bitsml6], -1);
    EXPECT_EQ(s[Stat::Bitj7], -1);
    // Lcz7 is written even in a three-position game: it takes the last digit, 7, against 4.5.
    EXPECT_EQ(s[Stat::Lcz7], 7 - 4.5);
}
