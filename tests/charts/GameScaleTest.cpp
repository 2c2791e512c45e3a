// How far the chart scales reach in a game of a given size.

#include <gtest/gtest.h>

#include <map>

#include "charts/GameScale.h"
#include "history/DrawStatistics.h"

namespace {

// The largest value of every statistic over every draw of `positions` digits,
// each compared with a previous draw equal to it (which gives every comparison
// with the previous draw its largest value).
std::map<int, int> largestOverEveryDraw(int positions)
{
    GameRules rules;
    rules.positionCount = positions;
    const OmissionTable before{};
    std::map<int, int> most;
    int total = 1;
    for (int p = 0; p < positions; ++p)
        total *= 10;
    for (int x = 0; x < total; ++x) {
        DrawDigits d{};
        for (int p = 1, y = x; p <= positions; ++p, y /= 10)
            d[size_t(p)] = y % 10;
        const StatRow s = computeDrawStatistics(d, &d, before, rules, StatRow{});
        for (int c = 0; c < Stat::Count; ++c) {
            auto [it, fresh] = most.emplace(c, int(s[size_t(c)]));
            if (!fresh)
                it->second = std::max(it->second, int(s[size_t(c)]));
        }
    }
    return most;
}

} // namespace

// Every statistic the game's size bounds reaches its largest value in some draw
// and no draw passes it; the statistics it does not bound have none.
TEST(GameScale, LargestValuesAreReachedByADrawAndNeverPassed)
{
    for (int positions : {3, 5}) {
        SCOPED_TRACE(positions);
        const std::map<int, int> most = largestOverEveryDraw(positions);
        int bounded = 0;
        for (int c = 0; c < Stat::Count; ++c) {
            const std::optional<int> top = Chart::largestValue(Stat::Column(c), positions);
            if (!top)
                continue;
            ++bounded;
            EXPECT_EQ(*top, most.at(c)) << Stat::nameOf(c).toStdString();
        }
        EXPECT_EQ(bounded, 34);
    }
    // By hand, for the sizes the drawings show.
    struct Case {
        const char* column;
        int three, five, seven;
    } cases[] = {
        {"Jnum", 3, 5, 7},    {"Casenum", 3, 5, 7},  {"Div32", 3, 5, 7},   {"Equlnum", 3, 5, 7},
        {"Seqnum", 2, 4, 6},  {"Hifarrnum", 2, 4, 6}, {"Thsnum", 1, 2, 3}, {"Sumnum", 27, 45, 63},
        {"ZnumO", 24, 40, 56}, {"ZnumX", 12, 20, 28}, {"Sumgwnum", 9, 9, 9}, {"Cpxnum", 3, 10, 18},
        {"fig2", 9, 9, 9},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.column);
        EXPECT_EQ(Chart::largestValue(name, 3), c.three) << c.column;
        EXPECT_EQ(Chart::largestValue(name, 5), c.five) << c.column;
        EXPECT_EQ(Chart::largestValue(name, 7), c.seven) << c.column;
    }
    for (const char* unbounded : {"ZnumY", "YlZfnum", "Lcz3", "Bitsml1", "Sumjonum", "NoSuchColumn"})
        EXPECT_FALSE(Chart::largestValue(QString::fromLatin1(unbounded), 3).has_value()) << unbounded;
}

TEST(GameScale, ScaleLabelsRunFromTheTopToZeroInRoundSteps)
{
    const std::map<int, QList<int>> cases{
        {1, {1, 0}},          {3, {3, 0}},
        {9, {9, 0}},          {10, {10, 5, 0}},
        {18, {18, 15, 10, 5, 0}}, {20, {20, 15, 10, 5, 0}},
        {27, {27, 20, 10, 0}}, {45, {45, 40, 30, 20, 10, 0}},
        {63, {63, 50, 40, 30, 20, 10, 0}}, {70, {70, 60, 50, 40, 30, 20, 10, 0}},
    };
    for (const auto& [top, labels] : cases)
        EXPECT_EQ(Chart::scaleLabelValues(top), labels) << top;
}

// The special number's mean is half its highest digit; its digits below that
// mean are small. Other positions keep 4.5, and so does the last position of a
// game without a special number, or of three or four positions.
TEST(GameScale, TheSpecialNumbersIdealMeanAndSizeSplit)
{
    struct Case {
        int position, positions;
        bool special;
        int specialMax;
        double mean;
        int largestSmall; // the largest digit counted small
    } cases[] = {
        {5, 5, true, 4, 2.0, 1},  {4, 5, true, 4, 4.5, 4}, {5, 5, false, 4, 4.5, 4},
        {3, 3, true, 6, 4.5, 4},  {7, 7, true, 9, 4.5, 4}, {7, 7, false, 9, 4.5, 4},
        {7, 7, false, 4, 4.5, 4}, {7, 7, true, 4, 2.0, 1}, {6, 6, true, 1, 0.5, 0},
    };
    for (const Case& c : cases) {
        GameRules rules;
        rules.positionCount = c.positions;
        rules.specialExists = c.special;
        rules.specialMax = c.specialMax;
        EXPECT_EQ(Chart::idealMean(c.position, rules), c.mean) << c.position;
        for (int d = 0; d <= 9; ++d)
            EXPECT_EQ(isSmallForSize(d, c.position, rules), d <= c.largestSmall) << c.position << " digit " << d;
    }
}
