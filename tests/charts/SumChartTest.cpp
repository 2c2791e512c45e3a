#include <gtest/gtest.h>

#include "charts/ChartRenderer.h"
#include "charts/SumChart.h"

using Chart::Step;
using SumChart::Label;

namespace {

std::vector<int> series(std::initializer_list<int> values)
{
    std::vector<int> v{0};
    v.insert(v.end(), values);
    return v;
}

std::vector<int> ramp(int n, int first = 10)
{
    std::vector<int> v{0};
    for (int r = 1; r <= n; ++r)
        v.push_back(first + (r * 7) % 30);
    return v;
}

std::vector<Step> linesOf(const Chart::Drawing& d, QRgb color)
{
    std::vector<Step> out;
    for (const Step& s : d.stepsOf(Step::Kind::Line))
        if (s.color == color)
            out.push_back(s);
    return out;
}

} // namespace

TEST(SumChart, WeightedAverageLine)
{
    struct Case {
        std::vector<int> values;
        std::vector<int> expected;
    } cases[] = {
        {series({0, 0, 5}), series({0, 0, 2})}, // 15/6 = 2.5 goes to the even 2
        {series({0, 0, 7}), series({0, 0, 4})}, // 21/6 = 3.5 goes to the even 4
        {series({5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}), series({5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5})},
        // The eleventh draw weighs draws 2..11 by 1..10: (1*2 + 2*3 + ... + 10*11) / 55 = 8.
        {series({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), series({1, 2, 2, 3, 4, 4, 5, 6, 6, 7, 8})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SumChart::weightedAverageLine(c.values), c.expected);
}

// Which labels show and where: the newest 41 draws by place when more are held,
// else by draw; the newest one moved inside the picture once 40 are held.
TEST(SumChart, LabelPlaces)
{
    EXPECT_EQ(SumChart::labels(series({12})), (std::vector<Label>{{1, "12", 0, 70 - 12 - 1.2}}));
    // Under the dot only when the next sum is strictly higher.
    EXPECT_EQ(SumChart::labels(series({10, 11, 11, 9})),
              (std::vector<Label>{{1, "10", 0, 60.2}, {2, "11", 1, 59 - 1.2}, {3, "11", 2, 59 - 1.2},
                                  {4, "9", 3, 61 - 1.2}}));

    std::vector<int> forty = ramp(40);
    forty[39] = 20;
    forty[40] = 25;
    auto l = SumChart::labels(forty);
    ASSERT_EQ(l.size(), 40u);
    EXPECT_EQ(l.front().index, 1);
    EXPECT_EQ(l.back(), (Label{40, "25", 39, 70 - 25 - 1.2})); // the sum rose to it: above
    forty[39] = 25;
    EXPECT_EQ(SumChart::labels(forty).back(), (Label{40, "25", 39, 70 - 25 + 0.2})); // else below

    const std::vector<int> many = ramp(100);
    l = SumChart::labels(many);
    ASSERT_EQ(l.size(), 41u);
    EXPECT_EQ(l.front().index, 0);
    EXPECT_EQ(l.front().caption, QString::number(many[60]));
    EXPECT_EQ(l.back().index, 40);
    EXPECT_EQ(l.back().left, 39);
    EXPECT_EQ(l.back().caption, QString::number(many[100]));
}

TEST(SumChart, StillChartSegmentsAndDots)
{
    const std::vector<int> sums = series({10, 20, 15});
    const std::vector<int> k = SumChart::weightedAverageLine(sums); // 10, 17, 16
    const Chart::Drawing d = SumChart::stillChart(sums);
    EXPECT_EQ(d.scaleWidth(), 41);
    EXPECT_EQ(d.scaleHeight(), 70);
    const std::vector<Step> expected{
        {Step::Kind::Line, 0, 60, 1, 50, Chart::kBlue, 1, {}, 0},
        {Step::Kind::Line, 0, 70.0 - k[1], 1, 70.0 - k[2], Chart::kGreen, 1, {}, 0},
        {Step::Kind::Dot, 1, 50, 1, 50, Chart::kBlue, 4, {}, 0},
        {Step::Kind::Dot, 1, 70.0 - k[2], 1, 70.0 - k[2], Chart::kGreen, 4, {}, 0},
        {Step::Kind::Line, 1, 50, 2, 55, Chart::kBlue, 1, {}, 0},
        {Step::Kind::Line, 1, 70.0 - k[2], 2, 70.0 - k[3], Chart::kGreen, 1, {}, 0},
        {Step::Kind::Dot, 2, 55, 2, 55, Chart::kBlue, 4, {}, 0},
        {Step::Kind::Dot, 2, 70.0 - k[3], 2, 70.0 - k[3], Chart::kGreen, 4, {}, 0},
    };
    ASSERT_GE(d.steps().size(), expected.size());
    EXPECT_EQ(std::vector<Step>(d.steps().begin(), d.steps().begin() + long(expected.size())), expected);
    EXPECT_EQ(d.stepsOf(Step::Kind::Label).size(), 3u);

    // One draw: a label and nothing else; none: nothing.
    EXPECT_TRUE(SumChart::stillChart(series({9})).stepsOf(Step::Kind::Line).empty());
    EXPECT_TRUE(SumChart::stillChart(series({})).isEmpty());

    // 41 draws and more: 40 segments from x = 0 to 40.
    const Chart::Drawing big = SumChart::stillChart(ramp(500));
    const auto blue = linesOf(big, Chart::kBlue);
    ASSERT_EQ(blue.size(), 40u);
    EXPECT_EQ(blue.back().x2, 40);
}

// The animation traces the sum line in 50 steps a segment, flashes it and ends
// with the sum line alone, twice as thick, under the same labels as the still chart.
TEST(SumChart, AnimationFramesAndEndState)
{
    const std::vector<int> sums = ramp(60);
    const SumChart::Animation a(sums);
    EXPECT_EQ(a.frameCount(), 1 + 40 * 50 + 1 + 18);

    Chart::Drawing d(41, 70);
    // Frame 0 draws the line; frames 1..50 trace the first segment from k = 0 to 49.
    for (int i = 0; i <= 50 + 11; ++i)
        a.apply(i, d);
    // Step k = 10 of the second segment reaches a fifth of the way.
    const Step last = d.steps().back();
    const double ya = 70 - sums[21], yb = 70 - sums[22];
    EXPECT_EQ(last.width, 2);
    EXPECT_DOUBLE_EQ(last.x1, 1 + 10 / 50.0);
    EXPECT_DOUBLE_EQ(last.y1, ya + (yb - ya) * 10 / 50.0);
    EXPECT_EQ(last.x2, 1);
    EXPECT_EQ(last.y2, ya);
    EXPECT_TRUE(d.stepsOf(Step::Kind::Label).empty()); // hidden while tracing

    const Chart::Drawing end = a.endState();
    const Chart::Drawing still = SumChart::stillChart(sums);
    std::vector<Step> thick = linesOf(still, Chart::kBlue);
    for (Step& s : thick)
        s.width = 2;
    EXPECT_EQ(end.stepsOf(Step::Kind::Line), thick);
    EXPECT_TRUE(end.stepsOf(Step::Kind::Dot).empty());
    EXPECT_EQ(end.stepsOf(Step::Kind::Label), still.stepsOf(Step::Kind::Label));

    EXPECT_EQ(SumChart::Animation(series({})).frameCount(), 0);
}

TEST(SumChart, RenderedColours)
{
    const std::vector<int> sums = series({10, 40, 10, 40});
    const Chart::Drawing d = SumChart::stillChart(sums);
    const QSize size(820, 700); // 20 px a unit across, 10 down
    const QImage img = Chart::renderImage(d, size, QColor(Qt::lightGray));
    const Chart::ScaleMap map(d, QRectF(QPointF(0, 0), QSizeF(size)));
    const std::vector<int> k = SumChart::weightedAverageLine(sums);
    EXPECT_EQ(img.pixel(map.toPixels(1, 70 - 40).toPoint()), Chart::kBlue);
    EXPECT_EQ(img.pixel(map.toPixels(2, 70 - k[3]).toPoint()), Chart::kGreen);
}
