#include <gtest/gtest.h>

#include "filter/conditions/ConditionRegistry.h"
#include "filter/Suggestions.h"
#include "filter/Tolerance.h"

TEST(Suggestions, HotValuesMostFrequentFirstThenAscending)
{
    const std::vector<double> sums{10, 12, 12, 15};
    EXPECT_EQ(Suggestions::hotValues(sums, 3), " 12 10 15 ");
    EXPECT_EQ(Suggestions::hotValues(sums, 5), " 12 10 15 11 13 ");
    EXPECT_EQ(Suggestions::hotValues(sums, 0), " ");
    EXPECT_EQ(Suggestions::hotValues(sums, -2), " ");
    EXPECT_EQ(Suggestions::hotValues({}, 3), " ");
    EXPECT_EQ(Suggestions::hotValues({7, 7, 7}, 4), " 7 ");
    // Calling twice gives the same text, not a longer one.
    EXPECT_EQ(Suggestions::hotValues(sums, 3), Suggestions::hotValues(sums, 3));
}

TEST(Suggestions, RangeBounds)
{
    EXPECT_FALSE(Suggestions::rangeBounds({}, false, "100").has_value());
    auto r = Suggestions::rangeBounds({10, 12, 12, 15}, false, "100");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->first, "10");
    EXPECT_EQ(r->second, "15");

    // Mean 31.5, smallest 8, largest 55.
    const std::vector<double> v{8, 55, 31.5, 31.5};
    const struct {
        const char* percent;
        const char* low;
        const char* high;
    } cases[] = {
        {"100", "8", "55"},
        {"50", "19.75", "43.25"},
        {"66", "15.9899997711182", "47.0100002288818"},
        {"abc", "31.5", "31.5"},
        {"99999", "31.5", "31.5"},
    };
    for (const auto& c : cases) {
        auto b = Suggestions::rangeBounds(v, true, QString::fromLatin1(c.percent));
        ASSERT_TRUE(b);
        EXPECT_EQ(b->first, c.low) << c.percent;
        EXPECT_EQ(b->second, c.high) << c.percent;
    }
}

TEST(Suggestions, WindowStart)
{
    EXPECT_EQ(Suggestions::windowStart(100, 0), 0);
    EXPECT_EQ(Suggestions::windowStart(100, 10), 90);
    EXPECT_EQ(Suggestions::windowStart(5, 10), -5);
}

TEST(ConditionRegistry, TableAndChoosers)
{
    using namespace ConditionRegistry;
    EXPECT_EQ(at(0).historyColumn, "Sumnum");
    EXPECT_EQ(at(8).optionName, "OptW(2)");
    EXPECT_EQ(at(8).listBoxName(), "txtW(16)");
    EXPECT_EQ(at(30).gridTitle, "各位数和个位");
    EXPECT_EQ(at(26).gridTitle, "奇偶重上期");
    EXPECT_EQ(forChooser(19), ConditionId(19));
    EXPECT_EQ(forChooser(20), std::nullopt);
    EXPECT_EQ(forChooser(21), ConditionId(20));
    EXPECT_EQ(at(20).historyChooser, 21);
    EXPECT_EQ(suggestionOrder().size(), 32);
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(at(i).index(), i);
        // Every chooser but the one of all conditions serves the condition that names it.
        EXPECT_EQ(forChooser(at(i).historyChooser), ConditionId(i));
    }
}

TEST(Tolerance, RecountAfterTicks)
{
    const struct {
        int ticked;
        const char* percent;
        std::optional<int> count;
    } cases[] = {
        {0, "10", std::nullopt}, {4, "10", std::nullopt}, {5, "10", 1}, {14, "10", 1}, {15, "10", 2},
        {32, "10", 3}, {3, "50", 2}, {8, "12.5", 1}, {1, "50", 1}, {5, "", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tolerance::recount(c.ticked, QString::fromLatin1(c.percent)), c.count) << c.ticked << " " << c.percent;
}

TEST(Tolerance, Conversions)
{
    EXPECT_EQ(Tolerance::percentFromCount(3, "1"), QString("33"));
    EXPECT_EQ(Tolerance::countFromPercent(3, "33"), QString("0"));
    EXPECT_EQ(Tolerance::percentFromCount(5, "23"), QString("460"));
    EXPECT_EQ(Tolerance::countFromPercent(4, "12.5"), QString("0"));
    EXPECT_EQ(Tolerance::countFromPercent(20, "10"), QString("2"));
    EXPECT_EQ(Tolerance::countFromPercent(15, "10"), QString("1"));
    // Nothing ticked: nothing changes, no division by zero.
    EXPECT_EQ(Tolerance::percentFromCount(0, "3"), std::nullopt);
    EXPECT_EQ(Tolerance::countFromPercent(0, "3"), std::nullopt);
}

TEST(Tolerance, SortParamDigitsSortsOnlyTheCountedEntries)
{
    int a[] = {7, 2, 5, 1};
    sortParamDigits(a, 3);
    EXPECT_EQ(std::vector<int>(a, a + 4), (std::vector<int>{2, 5, 7, 1}));
    int b[] = {12, 3};
    sortParamDigits(b, 2);
    EXPECT_EQ(std::vector<int>(b, b + 2), (std::vector<int>{3, 12}));
}
