#include <numeric>

#include "ChartFixture.h"
#include "charts/DigitTables.h"

using namespace Chart;

namespace {


// A small history written out by hand, newest draw last.
const std::vector<std::vector<int>> kHistory{
    {1, 2, 3, 4, 5, 6, 7}, {0, 0, 9, 9, 1, 2, 3}, {5, 5, 5, 0, 8, 8, 1},
    {3, 1, 4, 1, 5, 9, 2}, {6, 5, 3, 5, 8, 9, 7}, {9, 3, 2, 3, 8, 4, 6},
};

} // namespace

class DigitTablesTest : public ChartFixture {
protected:
    void setHistory(const std::vector<std::vector<int>>& rows)
    {
        std::vector<DrawDigits> draws;
        int period = 25001;
        for (const auto& r : rows) {
            DrawDigits d{};
            d[0] = period++;
            for (size_t p = 0; p < r.size(); ++p)
                d[p + 1] = r[p];
            draws.push_back(d);
        }
        setDraws(draws);
    }
};

TEST_F(DigitTablesTest, LinesAndPieCountsFollowTheHeldDigits)
{
    setHistory({{3, 1, 0, 0, 0, 0, 9}, {3, 2, 0, 0, 0, 0, 9}, {7, 3, 0, 0, 0, 0, 8}});
    const auto lines = digitLines(store);
    EXPECT_EQ(lines[0], (std::vector<int>{3, 3, 7}));
    EXPECT_EQ(lines[1], (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(lines[6], (std::vector<int>{9, 9, 8}));
    const DigitCounts c = digitCounts(store);
    EXPECT_EQ(c[0], (std::array<int, 10>{0, 0, 0, 2, 0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(c[6][9], 2);
    for (const auto& pie : c)
        EXPECT_EQ(std::accumulate(pie.begin(), pie.end(), 0), 3);

    setDraws({});
    EXPECT_TRUE(digitLines(store)[0].empty());
    for (const auto& pie : digitCounts(store))
        EXPECT_EQ(std::accumulate(pie.begin(), pie.end(), 0), 0);
}

TEST_F(DigitTablesTest, PairCountsMatchADirectCount)
{
    setHistory(kHistory);
    // Counted cell by cell: for each pair of digits, the position pairs that hold them.
    const auto direct = [&](std::optional<int> holding) {
        DigitTable t{};
        for (int a = 0; a <= 9; ++a)
            for (int b = 0; b <= a; ++b)
                for (const auto& d : kHistory) {
                    if (holding && std::find(d.begin(), d.end(), *holding) == d.end())
                        continue;
                    for (size_t j = 0; j < 7; ++j)
                        for (size_t k = j + 1; k < 7; ++k)
                            if ((d[j] == a && d[k] == b) || (d[j] == b && d[k] == a))
                                ++t[size_t(a)][size_t(b)];
                }
        return t;
    };
    EXPECT_EQ(pairCounts(store), direct(std::nullopt));
    EXPECT_EQ(tableSum(pairCounts(store)), 21 * 6);
    // A few cells worked by hand: 5 with 5 three times in draw 3 and once in draw 5;
    // 9 with 0 twice in draw 2.
    EXPECT_EQ(pairCounts(store)[5][5], 4);
    EXPECT_EQ(pairCounts(store)[9][0], 4);
    for (int d = 0; d <= 9; ++d) {
        const int holding = int(std::count_if(kHistory.begin(), kHistory.end(), [d](const auto& r) {
            return std::find(r.begin(), r.end(), d) != r.end();
        }));
        EXPECT_EQ(pairCounts(store, d), direct(d)) << d;
        EXPECT_EQ(tableSum(pairCounts(store, d)), 21 * holding) << d;
    }
}

TEST_F(DigitTablesTest, PairGridShowsTheLowerTriangle)
{
    setHistory({{1, 2, 3, 4, 5, 6, 7}});
    TextGrid g = pairGrid(pairCounts(store));
    ASSERT_EQ(g.size(), 11u);
    EXPECT_EQ(g[0][0], QStringLiteral("相关参数"));
    EXPECT_EQ(g[0][1], QStringLiteral("0"));
    EXPECT_EQ(g[10][0], QStringLiteral("9"));
    for (int r = 1; r <= 10; ++r)
        for (int c = 1; c <= 10; ++c) {
            const int a = r - 1, b = c - 1;
            const QString expected = c > r ? QString() : (1 <= b && b < a && a <= 7) ? "1" : "0";
            EXPECT_EQ(g[size_t(r)][c], expected) << r << "," << c;
        }

    setHistory({{5, 5, 5, 5, 5, 5, 5}});
    g = pairGrid(pairCounts(store));
    EXPECT_EQ(g[6][6], QStringLiteral("21"));
    EXPECT_EQ(tableSum(pairCounts(store)), 21);
    // No draw holds 8.
    EXPECT_EQ(tableSum(pairCounts(store, 8)), 0);
}

TEST_F(DigitTablesTest, FollowCountsMatchADirectCount)
{
    setHistory(kHistory);
    for (int lag : {0, 1}) {
        DigitTable direct{};
        for (size_t t = size_t(lag) + 1; t < kHistory.size(); ++t)
            for (int a : kHistory[t - 1 - size_t(lag)])
                for (int b : kHistory[t])
                    ++direct[size_t(a)][size_t(b)];
        EXPECT_EQ(followCounts(store, lag), direct) << lag;
        EXPECT_EQ(tableSum(followCounts(store, lag)), 49 * (6 - 1 - lag)) << lag;
    }
    // Worked by hand: 5 after 5 is three 5s before one (draws 3, 4) and one before two
    // (draws 4, 5); 1 after 5 is one before one (draws 1, 2) and three before two (3, 4).
    EXPECT_EQ(followCounts(store, 0)[5][5], 3 + 2);
    EXPECT_EQ(followCounts(store, 0)[5][1], 1 + 6);
}

TEST_F(DigitTablesTest, FollowGridRowsBelongToTheSourceDraw)
{
    setHistory({{1, 1, 1, 1, 1, 1, 1}, {2, 2, 2, 2, 2, 2, 2}});
    DigitTable f = followCounts(store, 0);
    EXPECT_EQ(f[1][2], 49);
    EXPECT_EQ(tableSum(f), 49);
    TextGrid g = followGrid(store, f, 0);
    ASSERT_EQ(g.size(), 21u);
    EXPECT_EQ(g[0][0], QStringLiteral("前期\\下期"));
    EXPECT_EQ(g[2][3], QStringLiteral("49"));
    EXPECT_EQ(g[11], QStringList(11, QString()));
    EXPECT_EQ(g[12][0], QStringLiteral("上1期跟随"));
    EXPECT_EQ(g[20][0], QStringLiteral("上1期总跟随"));
    for (int p = 1; p <= 7; ++p) {
        EXPECT_EQ(g[size_t(12 + p)][0], QStringLiteral("2"));
        for (int c = 1; c <= 10; ++c)
            EXPECT_EQ(g[size_t(12 + p)][c], QStringLiteral("0"));
    }
    // Jump statistics over two draws count nothing, and their rows show the older draw.
    f = followCounts(store, 1);
    EXPECT_EQ(tableSum(f), 0);
    g = followGrid(store, f, 1);
    EXPECT_EQ(g[12][0], QStringLiteral("上2期跟随"));
    EXPECT_EQ(g[20][0], QStringLiteral("上2期总跟随"));
    EXPECT_EQ(g[13][0], QStringLiteral("1"));

    // Jump statistics over three draws pair only the first with the third.
    setHistory({{1, 1, 1, 1, 1, 1, 1}, {2, 2, 2, 2, 2, 2, 2}, {3, 3, 3, 3, 3, 3, 3}});
    f = followCounts(store, 1);
    EXPECT_EQ(f[1][3], 49);
    EXPECT_EQ(tableSum(f), 49);

    // The total row is the sum of the per-position rows, a repeated digit counting
    // once per position.
    setHistory(kHistory);
    for (int lag : {0, 1}) {
        f = followCounts(store, lag);
        g = followGrid(store, f, lag);
        const auto& source = kHistory[kHistory.size() - 1 - size_t(lag)];
        for (int c = 1; c <= 10; ++c) {
            int sum = 0;
            for (int p = 1; p <= 7; ++p) {
                EXPECT_EQ(g[size_t(12 + p)][0], QString::number(source[size_t(p - 1)]));
                EXPECT_EQ(g[size_t(12 + p)][c], QString::number(f[size_t(source[size_t(p - 1)])][size_t(c - 1)]));
                sum += g[size_t(12 + p)][c].toInt();
            }
            EXPECT_EQ(g[20][c], QString::number(sum)) << lag << "," << c;
        }
    }

    // Without a source draw the per-position rows stay empty and the total is 0.
    setDraws({});
    g = followGrid(store, followCounts(store, 0), 0);
    EXPECT_EQ(g[13][0], QString());
    EXPECT_EQ(g[20][5], QStringLiteral("0"));
}

TEST_F(DigitTablesTest, SampleStatistics)
{
    // Four draws of 7 at every position: no spread about the mean; about 4.5 the
    // variance is 4 * 2.5^2 / 3.
    setHistory(std::vector<std::vector<int>>(4, {7, 7, 7, 7, 7, 7, 7}));
    SampleStatistics s = sampleStatistics(store, 9);
    const QStringList expected{"4.5", "7", "0", "0", "0", "0", "8.33333333333333", "6.25", "15.625"};
    for (int r = 0; r < 9; ++r)
        EXPECT_EQ(statisticText(s[size_t(r)][0]), expected[r]) << r;
    EXPECT_EQ(sampleStatisticCaptions().size(), 9);
    EXPECT_EQ(sampleStatisticCaptions()[8], QStringLiteral("理想三阶中心矩"));

    // The ideal mean of the special number is half its highest digit; without a
    // special number position 7 keeps 4.5.
    EXPECT_EQ(statisticText(sampleStatistics(store, 4)[0][6]), QStringLiteral("4.5"));
    rules.specialExists = true;
    store.setRules(rules);
    EXPECT_EQ(statisticText(sampleStatistics(store, 4)[0][6]), QStringLiteral("2"));
    EXPECT_EQ(statisticText(sampleStatistics(store, 4)[0][5]), QStringLiteral("4.5"));
    rules.specialExists = false;
    store.setRules(rules);

    // Variance = second moment * N / (N - 1), about either mean.
    setHistory(kHistory);
    s = sampleStatistics(store, 9);
    for (size_t p = 0; p < 7; ++p) {
        EXPECT_NEAR(s[2][p], s[4][p] * 6 / 5, 1e-12);
        EXPECT_NEAR(s[6][p], s[7][p] * 6 / 5, 1e-12);
        EXPECT_NEAR(s[3][p] * s[3][p], s[2][p], 1e-12);
    }
    EXPECT_NEAR(s[1][0], (1 + 0 + 5 + 3 + 6 + 9) / 6.0, 1e-12);

    // One draw: the mean is its digit and the spread 0; no draw: only the ideal mean.
    setHistory({{3, 1, 4, 1, 5, 9, 2}});
    s = sampleStatistics(store, 9);
    EXPECT_EQ(statisticText(s[1][2]), QStringLiteral("4"));
    for (size_t r = 2; r < 9; ++r)
        EXPECT_EQ(s[r][2], 0.0);
    setDraws({});
    s = sampleStatistics(store, 9);
    for (size_t r = 1; r < 9; ++r)
        EXPECT_EQ(statisticText(s[r][0]), QStringLiteral("0"));
}
