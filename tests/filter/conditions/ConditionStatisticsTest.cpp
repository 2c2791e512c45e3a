// With every position ticked, a condition gives a candidate the value that the
// history stores for a draw of the same digits after the latest draw: the two fill
// the same boxes and must never disagree.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "ValueRuleTesting.h"

using namespace ValueRuleTesting;

// Each game gets one random latest draw and one omission table, shared by both sides: valuesOf
// works out a condition for the whole candidate table, computeDrawStatistics treats the same
// digits as a draw that follows that latest one. Each row is then compared for each pair.
TEST(ConditionsAndDrawStatistics, AgreeInEveryGameWithEveryPositionTicked)
{
    // A condition whose value is also stored as a draw statistic belongs here beside its column;
    // the order of the pairs has no effect.
    const struct {
        ConditionId id;
        Stat::Column column;
    } pairs[] = {
        {ConditionId::DigitSum, Stat::Sumnum},          {ConditionId::SumUnitsDigit, Stat::Sumgwnum},
        {ConditionId::BigCount, Stat::Bignum},          {ConditionId::OddCount, Stat::Jnum},
        {ConditionId::RepeatPairs, Stat::Seqnum},       {ConditionId::AscendingRuns, Stat::Arrnum},
        {ConditionId::DescendingRuns, Stat::Farrnum},   {ConditionId::OddSum, Stat::ZnumJ},
        {ConditionId::EvenSum, Stat::ZnumO},            {ConditionId::BigSum, Stat::ZnumD},
        {ConditionId::SmallSum, Stat::ZnumX},           {ConditionId::OmissionSum, Stat::ZnumY},
        {ConditionId::Remainder0Count, Stat::Div30},    {ConditionId::Remainder1Count, Stat::Div31},
        {ConditionId::Remainder2Count, Stat::Div32},    {ConditionId::DistinctDigits, Stat::Casenum},
        {ConditionId::AcValue, Stat::Cpxnum},           {ConditionId::RepeatsOfLatest, Stat::Equlnum},
        {ConditionId::SameDigitCount, Stat::Thsnum},    {ConditionId::Amplitude, Stat::intZfnum},
        {ConditionId::ParityAsLatest, Stat::CnumJo},    {ConditionId::SizeAsLatest, Stat::CnumDx},
        {ConditionId::TrendAsLatest, Stat::CnumSj},     {ConditionId::OmissionAmplitude, Stat::YlZfnum},
        {ConditionId::DigitsOfLatest, Stat::TsqNum},
    };
    // Positions, special number, highest special digit, digit base, highest first digit.
    using game = GameRules;
    // One game limits the first digit to 6, three cap the special number below 9 and two count
    // digits from base 1, so a rule applied on one side only can show up as a difference.
    const GameRules games[] = {game{3, false, 9, 0, 9}, game{4, false, 9, 0, 9}, game{5, false, 9, 0, 6},
                               game{5, true, 4, 0, 9},  game{6, false, 9, 1, 9}, game{7, false, 9, 0, 9},
                               game{7, true, 4, 0, 9},  game{7, true, 6, 0, 9},  game{7, true, 9, 1, 9}};
    // One generator with a fixed seed feeds the games in turn, so adding or reordering games
    // changes the data of those after it.
    std::mt19937 rng(41);
    for (const GameRules& g : games) {
        const int n = g.positionCount;
        ConditionContext ctx = contextFor(n);
        ctx.rules = g;
        // Positions count from 1: slot 0 and the slots past n stay 0.
        std::array<int, 8> latest{};
        std::uniform_int_distribution<int> digit(0, 9), count(0, 130);
        for (int p = 1; p <= n; ++p)
            latest[size_t(p)] = digit(rng);
        ctx.latest = latest;
        for (auto& d : ctx.omission)
            for (int& c : d)
                c = count(rng);
        CandidateTable t(7);
        const std::vector<DrawDigits> draws = appendRandomRows(t, n, 1500, rng);
        // Must hold the same digits as ctx.latest, or the conditions that compare with the latest
        // draw would differ from their statistics.
        const DrawDigits previous = latest;
        for (const auto& pair : pairs) {
            const std::string what = ConditionRegistry::descriptor(pair.id).caption.toStdString() + " in a "
                + std::to_string(n) + "-position game (special " + std::to_string(g.specialExists) + ", max "
                + std::to_string(g.specialMax) + ", first max " + std::to_string(g.firstPositionMax) + ")";
            QString why;
            const auto values = valuesOf(pair.id, ctx, t, &why);
            ASSERT_TRUE(values) << what << ": " << why.toStdString();
            for (size_t i = 0; i < draws.size(); ++i) {
                const StatRow s = computeDrawStatistics(draws[i], &previous, ctx.omission, g, StatRow{});
                // The statistic is cut to an int to match the condition's value; the first
                // mismatch ends the whole test.
                ASSERT_EQ((*values)[i], NullableInt(int(s[pair.column]))) << what << ", row " << i;
            }
        }
    }
}
