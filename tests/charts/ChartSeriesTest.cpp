/*
 * Checks how a named column of the history becomes a series of values, and how a series is counted
 * into value and count pairs. Series here start at index 1, with slot 0 as filler. The menu test
 * runs on a real store, the distribution test on hand-made series.
 */
#include "ChartFixture.h"
#include "charts/AnalysisMenus.h"
#include "charts/ChartSeries.h"

using Chart::columnSeries;
using Chart::distribution;

namespace {
std::vector<int> series(std::initializer_list<int> values)
{
    std::vector<int> v{0};
    v.insert(v.end(), values);
    return v;
}
}

// Every column an analysis menu item charts is a column of the history; letter
// case does not matter; nothing else is accepted.
TEST_F(ChartFixture, MenuColumnsAreHistoryColumns)
{
    setDraws(someDraws(12));
    int columns = 0;
    for (const AnalysisMenus::Item* item : AnalysisMenus::actions()) {
        if (item->column.isEmpty())
            continue;
        ++columns;
        const auto values = columnSeries(store, item->column);
        ASSERT_TRUE(values.has_value()) << item->name.toStdString();
        // Twelve draws plus the unused slot 0.
        EXPECT_EQ(values->size(), 13u);
    }
    // Counts menu items, so a column charted by two items counts twice.
    EXPECT_EQ(columns, 10 + 7 + 24 + 3 + 5);
    EXPECT_EQ(columnSeries(store, QStringLiteral("CnumJo")), columnSeries(store, QStringLiteral("CnumJO")));
    EXPECT_EQ(columnSeries(store, QStringLiteral("fig3"))->at(5), store.digit(5, 3));
    EXPECT_EQ(columnSeries(store, QStringLiteral("Sumnum"))->at(12), int(store.stat(12, Stat::Sumnum)));
    for (const char* bad : {"fig0", "fig8", "idx", "Sumnum; DROP TABLE fig", ""})
        EXPECT_FALSE(columnSeries(store, QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(ChartSeries, Distribution)
{
    using Rows = std::vector<std::pair<int, int>>;
    // The rows run from the lowest to the highest value: 4 and 6 never occur but keep a row with
    // count 0, and the leading 0 is not counted.
    EXPECT_EQ(distribution(series({3, 7, 3, 5})), (Rows{{3, 2}, {4, 0}, {5, 1}, {6, 0}, {7, 1}}));
    EXPECT_EQ(distribution(series({4, 4, 4})), (Rows{{4, 3}}));
    EXPECT_EQ(distribution(series({})), Rows{});
    Rows digits;
    std::vector<int> all{0};
    for (int d = 9; d >= 0; --d) {
        all.push_back(d);
        digits.insert(digits.begin(), {d, 1});
    }
    EXPECT_EQ(distribution(all), digits);
}
