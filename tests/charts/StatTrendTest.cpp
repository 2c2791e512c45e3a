/*
 * Checks the trend chart of up to 240 draws in two stages: scaleFor picks the height, labels and
 * grid for a largest value, and build turns values and periods, both indexed by draw from 1, into
 * a drawing with its labels. The tests mostly filter the drawing's steps by kind and colour, so
 * they depend on exact coordinates but need no rendering; the last one renders and samples pixels.
 * In the drawing y counts down from the top edge, so a value v lies at scale height minus v.
 */
#include <gtest/gtest.h>

#include "charts/ChartRenderer.h"
#include "charts/StatTrend.h"

using Chart::Step;

namespace {

// Values 1..n by draw and periods 1001..; index 0 unused.
struct Series {
    std::vector<int> values, periods;
    explicit Series(int n, int value = 3)
        : values(size_t(n) + 1, value)
        , periods(size_t(n) + 1, 0)
    {
        // The fill above also covers slot 0, so it is set back to 0 and the real draws start at 1.
        values[0] = 0;
        for (int r = 1; r <= n; ++r)
            periods[size_t(r)] = 1000 + r;
    }
};

// Collects the y of each full-width line of one colour, in drawing order. The ends 0 and 240 tell
// grid lines from level pieces of the trend line, which are one unit wide.
std::vector<double> horizontalAt(const Chart::Drawing& d, QRgb color)
{
    std::vector<double> ys;
    for (const Step& s : d.stepsOf(Step::Kind::Line))
        if (s.color == color && s.y1 == s.y2 && s.x1 == 0 && s.x2 == 240)
            ys.push_back(s.y1);
    return ys;
}

// Both ends are included when the distance is a multiple of the step: 5, 235, 10 gives 24 values.
// Whole-number steps add up exactly in a double, so the results can be compared with ==.
std::vector<double> steps(double from, double to, double by)
{
    std::vector<double> v;
    for (double y = from; y <= to; y += by)
        v.push_back(y);
    return v;
}

} // namespace

TEST(StatTrend, ScaleRows)
{
    // In each row labels times step gives the height, for example 20 * 5 = 100. The inputs sit on
    // both sides of several limits: 5 keeps height 5 while 6 moves to 10, and 160 keeps 160 while
    // 161 moves to 200. Zero and negative maxima take the lowest scale, and 999 stays on the
    // highest, 200.
    struct Case {
        int max, height, labels, step, grid;
        double spacing;
    } cases[] = {
        {-4, 5, 5, 1, 2, 1592},     {0, 5, 5, 1, 2, 1592},     {5, 5, 5, 1, 2, 1592},   {6, 10, 10, 1, 2, 796},
        {7, 10, 10, 1, 2, 796},     {20, 20, 20, 1, 2, 398},   {30, 30, 30, 1, 2, 265}, {31, 40, 20, 2, 2, 398},
        {60, 60, 30, 2, 2, 265},    {61, 80, 20, 4, 4, 398},   {85, 100, 20, 5, 4, 398}, {101, 120, 30, 4, 4, 265},
        {160, 160, 16, 10, 10, 497.5}, {161, 200, 20, 10, 10, 398}, {999, 200, 20, 10, 10, 398},
    };
    for (const Case& c : cases) {
        const StatTrend::Scale s = StatTrend::scaleFor(c.max);
        EXPECT_EQ(s.height, c.height) << c.max;
        EXPECT_EQ(s.labelCount, c.labels) << c.max;
        EXPECT_EQ(s.labelStep, c.step) << c.max;
        EXPECT_EQ(s.gridStep, c.grid) << c.max;
        EXPECT_EQ(s.labelSpacing, c.spacing) << c.max;
    }
}

// A largest value of 85: labels every 5 up to 100, grid lines every 4, so the
// two do not coincide.
TEST(StatTrend, LabelsAndGridOfTheHundredScale)
{
    Series s(30);
    s.values[17] = 85;
    const StatTrend::Chart c = StatTrend::build(s.values, s.periods);
    EXPECT_EQ(c.columnMax, 85);
    EXPECT_EQ(c.drawing.scaleHeight(), 100);
    EXPECT_EQ(c.drawing.scaleWidth(), 241);
    ASSERT_EQ(c.valueLabels.size(), 20u);
    // Labels are listed from the bottom up, each one spacing higher: the first top is 7522 and the
    // twentieth is -40.
    EXPECT_EQ(c.valueLabels[0], (StatTrend::ValueLabel{QStringLiteral("5"), 7920 - 398}));
    EXPECT_EQ(c.valueLabels[19], (StatTrend::ValueLabel{QStringLiteral("100"), 7920 - 20 * 398}));
    EXPECT_EQ(horizontalAt(c.drawing, Chart::kGreen), steps(0, 100, 4));
    EXPECT_EQ(horizontalAt(c.drawing, Chart::kWhite), steps(2, 98, 4));

    std::vector<double> whiteX, greenX;
    // Only verticals over the full height count. Trend segments advance one unit in x, so they
    // cannot get in here.
    for (const Step& st : c.drawing.stepsOf(Step::Kind::Line))
        if (st.x1 == st.x2 && st.y1 == 0 && st.y2 == 100)
            (st.color == Chart::kWhite ? whiteX : greenX).push_back(st.x1);
    EXPECT_EQ(whiteX, steps(5, 235, 10));
    EXPECT_EQ(greenX, steps(10, 240, 10));
}

TEST(StatTrend, HeightFiveGridMarksOddAndEvenValues)
{
    Series s(10, 2);
    const StatTrend::Chart c = StatTrend::build(s.values, s.periods);
    EXPECT_EQ(c.drawing.scaleHeight(), 5);
    // These are y positions, not values: on height 5, y 0, 2 and 4 are the values 5, 3 and 1, so
    // green marks the odd values here.
    EXPECT_EQ(horizontalAt(c.drawing, Chart::kGreen), (std::vector<double>{0, 2, 4}));
    EXPECT_EQ(horizontalAt(c.drawing, Chart::kWhite), (std::vector<double>{1, 3, 5}));
}

// The trend line: one segment and one dot per draw; where it starts and which
// periods stand under it depend on whether 240 draws are held.
TEST(StatTrend, LineAndPeriodLabelsAroundTheSpan)
{
    // With 300 draws, draw 60 stands at x = 0 and draws 61 to 300 at x = 1 to 240. With exactly
    // 240 the line still starts at the value 0, so draw 1 keeps its own segment. Labels are 20
    // units apart and stay blank where no draw exists, as at x = 240 with 239 draws.
    struct Case {
        int draws;
        int firstOnLine; // draw at x = 0 (0: a start at the value 0)
        std::array<int, 13> labelDraws; // 0: blank
    } cases[] = {
        {239, 0, {0, 20, 40, 60, 80, 100, 120, 140, 160, 180, 200, 220, 0}},
        {240, 0, {0, 20, 40, 60, 80, 100, 120, 140, 160, 180, 200, 220, 240}},
        {300, 60, {60, 80, 100, 120, 140, 160, 180, 200, 220, 240, 260, 280, 300}},
        {5, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Series s(c.draws);
        for (int r = 1; r <= c.draws; ++r)
            s.values[size_t(r)] = r % 7;
        const StatTrend::Chart chart = StatTrend::build(s.values, s.periods);
        const double h = chart.drawing.scaleHeight();
        for (int k = 0; k <= 12; ++k)
            EXPECT_EQ(chart.periodLabels[size_t(k)],
                      c.labelDraws[size_t(k)] ? QString::number(1000 + c.labelDraws[size_t(k)]) : QString())
                << c.draws << " label " << k;

        std::vector<Step> line;
        for (const Step& st : chart.drawing.stepsOf(Step::Kind::Line))
            if (st.color == Chart::kBlue)
                line.push_back(st);
        const auto dots = chart.drawing.stepsOf(Step::Kind::Dot);
        const int shown = std::min(c.draws, 240);
        // These must stop the test on a mismatch, because line[0], line.back() and dots.back()
        // below need non-empty lists.
        ASSERT_EQ(int(line.size()), shown) << c.draws;
        ASSERT_EQ(int(dots.size()), shown) << c.draws;
        const int first = c.firstOnLine;
        EXPECT_EQ(line[0].x1, 0);
        // For 300 draws the largest shown value is 6, so the height is 10; draw 60 holds 60 % 7 =
        // 4 and the line starts at y = 6.
        EXPECT_EQ(line[0].y1, h - (first ? first % 7 : 0)) << c.draws;
        EXPECT_EQ(line.back().x2, shown);
        EXPECT_EQ(line.back().y2, h - c.draws % 7);
        EXPECT_EQ(line.back().width, 1);
        EXPECT_EQ(dots.back(), (Step{Step::Kind::Dot, double(shown), h - c.draws % 7, double(shown),
                                     h - c.draws % 7, Chart::kBlue, 3, {}, 0}));
    }
}

// The maximum leaves out the draw at x = 0: a high value there starts the line
// above the top edge.
TEST(StatTrend, MaximumLeavesOutTheDrawAtTheStart)
{
    Series s(250, 3);
    // With 250 draws the one at x = 0 is 250 - 240 = 10, so the 50 is left out of the maximum and
    // the height stays 5.
    s.values[10] = 50;
    const StatTrend::Chart c = StatTrend::build(s.values, s.periods);
    EXPECT_EQ(c.columnMax, 3);
    const auto lines = c.drawing.stepsOf(Step::Kind::Line);
    // Grid lines are in the same list, so the start of the trend line is found by its colour.
    const auto firstBlue = std::find_if(lines.begin(), lines.end(), [](const Step& st) { return st.color == Chart::kBlue; });
    ASSERT_NE(firstBlue, lines.end());
    EXPECT_EQ(firstBlue->y1, 5 - 50);
}

TEST(StatTrend, NoDrawsGiveTheLowestScaleAndNoLine)
{
    // Only the unused slot 0 is passed, which means zero draws.
    const StatTrend::Chart c = StatTrend::build({0}, {0});
    EXPECT_EQ(c.drawing.scaleHeight(), 5);
    EXPECT_TRUE(c.drawing.stepsOf(Step::Kind::Dot).empty());
    for (const QString& p : c.periodLabels)
        EXPECT_TRUE(p.isEmpty());
}

// One render: the dots are blue, the grid green and white.
TEST(StatTrend, RenderedColours)
{
    Series s(240, 4);
    const StatTrend::Chart c = StatTrend::build(s.values, s.periods);
    const QImage img = Chart::renderImage(c.drawing, QSize(723, 500), QColor(Qt::lightGray)); // 3 px a unit
    const Chart::ScaleMap map(c.drawing, QRectF(0, 0, 723, 500));
    // A white grid line also runs at y = 1 on this scale, so blue here shows that the trend line
    // is painted over the grid.
    EXPECT_EQ(img.pixel(map.toPixels(123, 1).toPoint()), Chart::kBlue); // value 4 of 5 on the line
    // y = 3.5 lies between the horizontal lines at 3 and 4 and away from the trend line at 1, so
    // only the vertical can colour the pixel.
    EXPECT_EQ(img.pixel(map.toPixels(100, 3.5).toPoint()), Chart::kGreen); // vertical at x = 100
    EXPECT_EQ(img.pixel(map.toPixels(95, 3.5).toPoint()), Chart::kWhite);  // vertical at x = 95
}
