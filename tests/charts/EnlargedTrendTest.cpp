/*
 * Checks the enlarged trend charts at three levels: computed values (the K line, means and
 * weighted averages), label placement, and the sequence of recorded drawing steps, still or
 * animated. Rows count from 1, so the vectors carry a slot 0 that is no draw. The pictures use a
 * scale 41 wide and 9 high, where a deviation v lies at y = 4.5 - v and a digit d at y = 9 - d. At
 * most the latest 41 draws show, joined by up to 40 segments. The K line is seeded with the number
 * of draws before it is computed.
 */
#include <gtest/gtest.h>

#include "charts/ChartRenderer.h"
#include "charts/DeviationTrend.h"
#include "charts/PositionTrend.h"

using Chart::Step;
using EnlargedTrend::TraceAnimation;
using EnlargedTrend::ValueLabel;

namespace {

// Deviations by row, index 1..n.
std::vector<double> devs(std::initializer_list<double> values)
{
    // The leading 0 fills slot 0, so devs({}) has size 1 and means no draws at all.
    std::vector<double> v{0};
    v.insert(v.end(), values);
    return v;
}

std::vector<double> constant(int n, double value)
{
    return std::vector<double>(size_t(n) + 1, value);
}

std::vector<double> wave(int n)
{
    std::vector<double> v{0};
    // 7 and 10 share no factor, so ten rows running take each value from -4.5 to 4.5 once, and
    // neighbours always differ: row 1 gives 2.5, row 2 gives -0.5.
    for (int r = 1; r <= n; ++r)
        v.push_back(double((r * 7) % 10) - 4.5);
    return v;
}

std::vector<int> ints(std::initializer_list<int> values)
{
    std::vector<int> v{0};
    v.insert(v.end(), values);
    return v;
}

// Draws by row, index 1..n; position p of row r is digit(r, p).
std::vector<DrawDigits> drawsOf(int n, int (*digit)(int row, int position))
{
    std::vector<DrawDigits> out(size_t(n) + 1, DrawDigits{});
    for (int r = 1; r <= n; ++r)
        for (int p = 1; p <= 7; ++p)
            out[size_t(r)][size_t(p)] = digit(r, p);
    return out;
}

int mixed(int r, int p)
{
    // The integer division r / 7 adds one more every seven rows, so the pattern does not simply
    // repeat every ten draws. Row 1, position 1 gives (3 + 5 + 0) % 10 = 8.
    return (r * 3 + p * 5 + r / 7) % 10;
}

// Draws whose position 1 runs through `firsts`; the other positions follow it.
std::vector<DrawDigits> position1(std::initializer_list<int> firsts)
{
    std::vector<DrawDigits> out(1, DrawDigits{});
    for (int d : firsts) {
        DrawDigits row{};
        // A first digit of 4 gives the row 4, 5, 6, 7, 8, 9, 0, wrapping past 9.
        for (int p = 1; p <= 7; ++p)
            row[size_t(p)] = (d + p - 1) % 10;
        out.push_back(row);
    }
    return out;
}

std::vector<Step> linesOf(const Chart::Drawing& d, QRgb color)
{
    std::vector<Step> out;
    for (const Step& s : d.stepsOf(Step::Kind::Line))
        if (s.color == color)
            out.push_back(s);
    return out;
}

std::vector<ValueLabel> ofArray(const std::vector<ValueLabel>& labels, int array)
{
    std::vector<ValueLabel> out;
    for (const ValueLabel& l : labels)
        if (l.array == array)
            out.push_back(l);
    return out;
}

std::vector<Step> labelSteps(const std::vector<ValueLabel>& labels)
{
    // The expected label steps come from drawLabels itself on an empty drawing. Comparing with
    // them proves which labels a chart draws and in what order, while the label values are checked
    // separately.
    Chart::Drawing d(41, 9);
    EnlargedTrend::drawLabels(d, labels);
    return d.steps();
}

Step line(double x1, double y1, double x2, double y2, QRgb c, int w)
{
    return {Step::Kind::Line, x1, y1, x2, y2, c, w, {}, 0};
}

Step dot(double x, double y, QRgb c, int w)
{
    return {Step::Kind::Dot, x, y, x, y, c, w, {}, 0};
}

} // namespace

// ---- the K line of the deviations ----

TEST(DeviationKLine, WorkedExamples)
{
    // Up to draw 10 the expected sum grows by j times the deviation of draw j and is rounded after
    // every addition, halves going to the even integer. For 4.5 that is 4.5 -> 4, then 4 + 9 = 13,
    // then 13 + 13.5 -> 26. Dividing by the weights so far and rounding gives K: 26 / 6 -> 4.
    struct Case {
        const char* name;
        std::vector<double> dev;
        std::vector<int> k;
        std::vector<int> sums; // empty: not checked
    } cases[] = {
        {"-4.5 alone", devs({-4.5}), ints({-4}), {}},
        {"0.5 alone", devs({0.5}), ints({0}), {}},
        {"2.5 alone", devs({2.5}), ints({2}), {}},
        {"3.5 alone", devs({3.5}), ints({4}), {}},
        {"4.5 alone", devs({4.5}), ints({4}), {}},
        {"all 0.5", constant(12, 0.5), ints({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}),
         ints({0, 1, 2, 4, 6, 9, 12, 16, 20, 25, 30, 30})},
        {"all 4.5", constant(12, 4.5), ints({4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5}),
         ints({4, 13, 26, 44, 66, 93, 124, 160, 200, 245, 250, 250})},
        {"all 1.5", constant(11, 1.5), ints({2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1}), {}},
        {"alternating 4.5, -4.5", devs({4.5, -4.5, 4.5, -4.5, 4.5, -4.5, 4.5, -4.5, 4.5, -4.5, 4.5, -4.5, 4.5}),
         ints({4, -2, 1, -1, 1, -1, 1, -1, 0, 0, 0, 0, 0}), {}},
    };
    for (const Case& c : cases) {
        DeviationTrend::KLine k;
        const int n = int(c.dev.size()) - 1;
        k.seed(n);
        k.compute(c.dev, 3);
        EXPECT_EQ(k.values(3), c.k) << c.name;
        // From draw 11 on the expected sums match adding the last ten draws from the newest,
        // weight 10, back to weight 1, with the same rounding at each step. For 0.5 this runs 5,
        // 10, 14, 18, 21, 24, 26, 28, 29, 30, while draw 10, added from the oldest, ends at 25. K
        // therefore goes from 25 / 55 -> 0 to 30 / 55 -> 1. An empty sums vector skips the loop.
        for (size_t j = 1; j < c.sums.size(); ++j)
            EXPECT_EQ(k.sum(int(j), 3), c.sums[j]) << c.name << " draw " << j;
        EXPECT_EQ(k.weightTotal(), n >= 10 ? 55 : n * (n + 1) / 2) << c.name;
    }
    // Sums of the 1.5 case at draws 10 and 11, and of the alternating case from draw 11 on.
    DeviationTrend::KLine k;
    k.seed(11);
    k.compute(constant(11, 1.5), 1);
    // 85 / 55 = 1.55 gives the K value 2 at draw 10 and 80 / 55 = 1.45 gives 1 at draw 11,
    // although the input is constant. The order of the rounded additions alone makes the
    // difference.
    EXPECT_EQ(k.sum(10, 1), 85);
    EXPECT_EQ(k.sum(11, 1), 80);
    const std::vector<double> alternating = devs({4.5, -4.5, 4.5, -4.5, 4.5, -4.5, 4.5, -4.5, 4.5, -4.5, 4.5, -4.5});
    k.seed(12);
    k.compute(alternating, 1);
    // From the newest back the total runs 45, 4, 40, 8, 35, 12, 30, 16, 25, 20. Draw 12 has every
    // sign reversed, and rounding halves to even is symmetric about zero, hence -20.
    EXPECT_EQ(k.sum(11, 1), 20);
    EXPECT_EQ(k.sum(12, 1), -20);
}

TEST(DeviationKLine, WeightSeedWindowAndRepeatedClicks)
{
    DeviationTrend::KLine k;
    struct Seed {
        int draws, weight;
    } seeds[] = {{0, 0}, {1, 1}, {10, 10}, {11, 55}, {4096, 55}};
    // Before compute the total is the plain draw count up to 10 and 55 beyond it, so 10 draws
    // start at 10 and 11 draws at 55, the sum of the weights 1 to 10.
    for (const Seed& s : seeds) {
        k.seed(s.draws);
        EXPECT_EQ(k.weightTotal(), s.weight) << s.draws;
    }

    // No draw: nothing computed, the weight stays 0.
    k.seed(0);
    k.compute(devs({}), 1);
    EXPECT_EQ(k.weightTotal(), 0);
    EXPECT_EQ(k.values(1), ints({}));

    // From draw 11 on a K value reads draws j - 9 .. j only.
    std::vector<double> a = wave(30);
    k.seed(30);
    k.compute(a, 2);
    const std::vector<int> before = k.values(2);
    a[5] = 4.5 - a[5];
    k.seed(30);
    k.compute(a, 2);
    EXPECT_EQ(k.value(15, 2), before[15]);
    // Draw 15 reads draws 6 to 15 and misses the changed one, but draw 14 reads 5 to 14. There
    // draw 5 has weight 1, and its move from 0.5 to 4 shifts the sum from 0 to 3, which over 55
    // still rounds to 0.
    EXPECT_EQ(k.value(14, 2), before[14]);

    // Positions 1, 2 and 1 again: the same K line of position 1, the other kept.
    const std::vector<double> one = wave(25), two = constant(25, 2.5);
    // One seed serves all three computes below, as they cover the same 25 draws.
    k.seed(25);
    k.compute(one, 1);
    const std::vector<int> first = k.values(1);
    k.compute(two, 2);
    k.compute(one, 1);
    EXPECT_EQ(k.values(1), first);
    EXPECT_EQ(k.value(25, 2), 3); // sum 140 after rounding every term up to the even: 140 / 55
}

// ---- the deviation chart ----

TEST(DeviationChart, LabelsByIndexAndPlace)
{
    EXPECT_TRUE(DeviationTrend::labels(devs({})).empty());
    // One draw: Label14(1) at x = 0.
    EXPECT_EQ(DeviationTrend::labels(devs({1.5})), (std::vector<ValueLabel>{{0, 1, "1.5", 0, 3 - 0.5}}));
    // Next higher: below its point; equal or lower: above. The newest: above when
    // it rose, below when equal or lower.
    EXPECT_EQ(DeviationTrend::labels(devs({-2.5, 3, 3, 0.5, 1.5})),
              (std::vector<ValueLabel>{{0, 1, "-2.5", 0, 7 + 0.5},
                                       {0, 2, "3", 1, 1.5 - 0.5},
                                       {0, 3, "3", 2, 1.5 - 0.5},
                                       {0, 4, "0.5", 3, 4 + 0.5},
                                       {0, 5, "1.5", 4, 3 - 0.5}}));
    EXPECT_EQ(DeviationTrend::labels(devs({1.5, 1.5})).back(), (ValueLabel{0, 2, "1.5", 1, 3 + 0.5}));
    EXPECT_EQ(DeviationTrend::labels(devs({1.5, -0.5})).back(), (ValueLabel{0, 2, "-0.5", 1, 5 + 0.5}));
    // At the ends of the scale the labels stay inside the picture, the minus sign with them.
    EXPECT_EQ(DeviationTrend::labels(devs({-4.5, 4.5, -4.5})),
              (std::vector<ValueLabel>{{0, 1, "-4.5", 0, 9 - EnlargedTrend::kLabelRoom},
                                       {0, 2, "4.5", 1, 0},
                                       {0, 3, "-4.5", 2, 9 - EnlargedTrend::kLabelRoom}}));

    // Above 40 draws, rows n - 40 to n show, so 100 draws start at row 60. With exactly 40 the
    // label indices begin at 1, and index 0 comes into use with the 41st draw.
    struct Span {
        int n;
        size_t shown;
        int firstIndex, firstRow;
    } spans[] = {{40, 40, 1, 1}, {41, 41, 0, 1}, {100, 41, 0, 60}, {4096, 41, 0, 4056}};
    for (const Span& s : spans) {
        const std::vector<double> v = wave(s.n);
        const auto l = DeviationTrend::labels(v);
        ASSERT_EQ(l.size(), s.shown) << s.n;
        EXPECT_EQ(l.front().index, s.firstIndex) << s.n;
        EXPECT_EQ(l.front().caption, QString::number(v[size_t(s.firstRow)])) << s.n;
        EXPECT_EQ(l.front().points, s.firstIndex == 0 ? 5.25 : 6) << s.n;
        EXPECT_EQ(l.back().index, 40) << s.n;
        EXPECT_EQ(l.back().left, 39) << s.n;
        EXPECT_EQ(l.back().caption, QString::number(v[size_t(s.n)])) << s.n;
        // The label before the newest stays at its own point: x = 38 with 40 shown and x = 39 with
        // 41. In the second case it shares its left edge with the newest, which is held at 39
        // although its point lies at x = 40.
        EXPECT_EQ(l[size_t(s.shown) - 2].left, double(s.shown) - 2) << s.n;
    }
}

TEST(DeviationChart, SegmentsDotsAndTheirOrder)
{
    const std::vector<double> v = devs({1.5, -0.5, 2.5});
    const std::vector<int> k = ints({2, 0, 1});
    const Chart::Drawing d = DeviationTrend::chart(v, k);
    EXPECT_EQ(d.scaleWidth(), 41);
    EXPECT_EQ(d.scaleHeight(), 9);
    // Each segment records the blue line, the green line, then a blue and a green dot at its right
    // end. The K values 2, 0, 1 lie at y = 2.5, 4.5 and 3.5.
    const std::vector<Step> expected{
        line(0, 3, 1, 5, Chart::kBlue, 1),   line(0, 2.5, 1, 4.5, Chart::kGreen, 1),
        dot(1, 5, Chart::kBlue, 4),          dot(1, 4.5, Chart::kGreen, 4),
        line(1, 5, 2, 2, Chart::kBlue, 1),   line(1, 4.5, 2, 3.5, Chart::kGreen, 1),
        dot(2, 2, Chart::kBlue, 4),          dot(2, 3.5, Chart::kGreen, 4),
    };
    ASSERT_EQ(d.steps().size(), expected.size() + 3);
    EXPECT_EQ(std::vector<Step>(d.steps().begin(), d.steps().begin() + long(expected.size())), expected);
    EXPECT_EQ(d.stepsOf(Step::Kind::Label), labelSteps(DeviationTrend::labels(v)));

    EXPECT_TRUE(DeviationTrend::chart(devs({}), ints({})).isEmpty());
    const Chart::Drawing one = DeviationTrend::chart(devs({2}), ints({2}));
    EXPECT_EQ(one.steps().size(), 1u);
    EXPECT_EQ(one.steps()[0].kind, Step::Kind::Label);

    struct Span {
        int n;
        size_t segments;
        double lastX;
    } spans[] = {{2, 1, 1}, {40, 39, 39}, {41, 40, 40}, {4096, 40, 40}};
    // There are min(n, 41) - 1 segments, and x counts from the first shown draw, so 40 draws end
    // at x = 39 and 41 or more at x = 40.
    for (const Span& s : spans) {
        const std::vector<double> w = wave(s.n);
        DeviationTrend::KLine kl;
        kl.seed(s.n);
        kl.compute(w, 1);
        const Chart::Drawing c = DeviationTrend::chart(w, kl.values(1));
        const auto blue = linesOf(c, Chart::kBlue);
        ASSERT_EQ(blue.size(), s.segments) << s.n;
        EXPECT_EQ(linesOf(c, Chart::kGreen).size(), s.segments) << s.n;
        EXPECT_EQ(blue.front().x1, 0) << s.n;
        EXPECT_EQ(blue.back().x2, s.lastX) << s.n;
        EXPECT_EQ(blue.back().y2, 4.5 - w[size_t(s.n)]) << s.n;
        EXPECT_EQ(c.stepsOf(Step::Kind::Dot).front().x1, 1) << s.n; // x = 0 has no dot
    }

    // Where the K line meets the deviation the green dot lies on top.
    const Chart::Drawing meet = DeviationTrend::chart(devs({0.5, 2}), ints({0, 2}));
    const QImage img = Chart::renderImage(meet, QSize(410, 90), Qt::white);
    // At 10 pixels per unit both dots are centred at (10, 25), since 4.5 - 2 = 2.5. The sampled
    // pixel is just left of that centre, where the green dot, recorded later, covers the blue one.
    EXPECT_EQ(img.pixel(9, 25), Chart::kGreen);
}

// ---- the animations ----

TEST(TrendAnimation, DeviationFramesAndEndState)
{
    const std::vector<double> v = wave(60);
    const TraceAnimation a = DeviationTrend::animation(v);
    ASSERT_EQ(a.segments(), 40);
    // Frame 0 is the thin line, frames 1 to 2000 grow 40 segments in 50 steps each, frame 2001
    // adds the labels, and frames 2002 to 2019 are the 18 flashes.
    EXPECT_EQ(a.frameCount(), 1 + 40 * 50 + 1 + 18);

    // Frame 0: the thin line with a dot at every point but the first.
    Chart::Drawing d(41, 9);
    // The same drawing is passed through all the frames in ascending order. During the growth the
    // last step in it is the stroke of the current frame.
    a.apply(0, d);
    EXPECT_EQ(d.stepsOf(Step::Kind::Line).size(), 40u);
    EXPECT_EQ(d.stepsOf(Step::Kind::Dot).size(), 40u);
    // With 60 draws the first one shown is row 20, so point k belongs to row 20 + k and the dot at
    // x = 1 to row 21.
    EXPECT_EQ(d.steps()[1], dot(1, 4.5 - v[21], Chart::kBlue, 4));

    // The growth: each step a thick line from the segment's left point; the
    // fiftieth ends on the right point; no label yet.
    for (int f = 1; f <= 40 * 50; ++f) {
        a.apply(f, d);
        const Step& s = d.steps().back();
        const int k = (f - 1) / 50;
        ASSERT_EQ(s.width, 2);
        ASSERT_EQ(s.x1, k);
        ASSERT_EQ(s.y1, 4.5 - v[size_t(20 + k)]);
        if (f % 50 == 0) {
            // The end of a segment is compared as float, because fractional steps need not land on
            // the right point to the last bit of a double.
            EXPECT_FLOAT_EQ(float(s.x2), float(k + 1));
            EXPECT_FLOAT_EQ(float(s.y2), float(4.5 - v[size_t(21 + k)]));
        }
    }
    EXPECT_TRUE(d.stepsOf(Step::Kind::Label).empty());
    a.apply(40 * 50 + 1, d);
    EXPECT_EQ(d.stepsOf(Step::Kind::Label), labelSteps(DeviationTrend::labels(v)));

    // The flashes alternate thin and thick, thin first, each the whole line alone.
    std::vector<int> widths;
    for (int f = 40 * 50 + 2; f < a.frameCount(); ++f) {
        a.apply(f, d);
        const auto lines = d.stepsOf(Step::Kind::Line);
        // A flash leaves nothing of the strokes before it: the 2000 growth lines and the dots of
        // frame 0 are gone, and one line per segment remains.
        ASSERT_EQ(lines.size(), 40u);
        widths.push_back(lines.front().width);
        EXPECT_TRUE(d.stepsOf(Step::Kind::Dot).empty());
    }
    EXPECT_EQ(widths, (std::vector<int>{1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2}));

    // The end: the still chart's deviation line twice as thick, its labels, no K line.
    DeviationTrend::KLine k;
    k.seed(60);
    k.compute(v, 1);
    const Chart::Drawing still = DeviationTrend::chart(v, k.values(1));
    std::vector<Step> thick = linesOf(still, Chart::kBlue);
    for (Step& s : thick)
        s.width = 2;
    const Chart::Drawing end = a.endState();
    // endState must equal what playing every frame has left in d, so jumping to the end and
    // watching to the end give the same picture.
    EXPECT_EQ(end, d);
    EXPECT_EQ(end.stepsOf(Step::Kind::Line), thick);
    EXPECT_EQ(end.stepsOf(Step::Kind::Label), still.stepsOf(Step::Kind::Label));

    // One draw: nothing to trace, one label at the end; no draw: an empty picture.
    const TraceAnimation single = DeviationTrend::animation(devs({-1.5}));
    // One start frame, no growth, one label frame and 18 flashes make 20.
    EXPECT_EQ(single.frameCount(), 20);
    EXPECT_EQ(single.endState().steps(), labelSteps(DeviationTrend::labels(devs({-1.5}))));
    EXPECT_TRUE(DeviationTrend::animation(devs({})).endState().isEmpty());
    // Equal neighbours grow a level line.
    const TraceAnimation level = DeviationTrend::animation(devs({1.5, 1.5}));
    EXPECT_EQ(level.stepY(0, 25), 3);
}

TEST(TrendAnimation, PositionTracingPointsAndLabels)
{
    // A segment from digit 2 (y = 7) to digit 7 (y = 2).
    const TraceAnimation a = PositionTrend::animation(position1({4, 2, 7}), 1);
    struct Point {
        int step;
        double x, y;
    } points[] = {{10, 1.2, 6}, {25, 1.5, 4.5}, {50, 2, 2}};
    // Step s lies s / 50 along the segment: step 10 gives x = 1 + 0.2 and y = 7 - 0.2 * 5 = 6.
    for (const Point& p : points) {
        EXPECT_FLOAT_EQ(float(a.stepX(1, p.step)), float(p.x)) << p.step;
        EXPECT_FLOAT_EQ(float(a.stepY(1, p.step)), float(p.y)) << p.step;
    }

    // The labels are the position's own, placed as in the overview, in blue.
    const std::vector<DrawDigits> draws = drawsOf(45, mixed);
    for (int p : {1, 4, 7}) {
        std::vector<ValueLabel> expected = ofArray(PositionTrend::overviewLabels(draws), p);
        for (ValueLabel& l : expected)
            l.color = Chart::kBlue;
        const Chart::Drawing end = PositionTrend::animation(draws, p).endState();
        EXPECT_EQ(end.stepsOf(Step::Kind::Label), labelSteps(expected)) << p;
        const auto lines = end.stepsOf(Step::Kind::Line);
        ASSERT_EQ(lines.size(), 40u);
        // 45 draws show rows 5 to 45, so the last segment joins rows 44 and 45 between x = 39 and
        // x = 40. Its width 2 is that of the last, thick flash.
        EXPECT_EQ(lines.back(), line(39, 9 - draws[44][size_t(p)], 40, 9 - draws[45][size_t(p)], Chart::kBlue, 2));
        EXPECT_TRUE(end.stepsOf(Step::Kind::Dot).empty());
    }
    // A vector of size 1 holds just the unused row 0 and counts as no draws.
    EXPECT_TRUE(PositionTrend::animation(std::vector<DrawDigits>(1), 3).endState().isEmpty());
}

// ---- the digit trends ----

TEST(PositionTrend, SampleMeansAndMovingAverage)
{
    const std::vector<DrawDigits> two = position1({1, 2});
    EXPECT_DOUBLE_EQ(PositionTrend::sampleMeans(two)[1], 1.5);
    EXPECT_DOUBLE_EQ(PositionTrend::sampleMeans(two)[3], 3.5);
    const std::vector<DrawDigits> one = position1({8});
    EXPECT_DOUBLE_EQ(PositionTrend::sampleMeans(one)[7], 4);
    // Without draws every mean is 0; there is no division by a zero count.
    EXPECT_EQ(PositionTrend::sampleMeans(std::vector<DrawDigits>(1)), (std::array<double, 8>{}));

    // The third value is (1 * 1 + 1 * 2 + 0 * 3) / 6 = 0.5, which goes to the even 0.
    EXPECT_EQ(PositionTrend::weightedAverageLine(position1({1, 1, 0}), 1), ints({1, 1, 0}));
    EXPECT_EQ(PositionTrend::weightedAverageLine(position1({5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}), 1).back(), 5);
}

TEST(PositionTrend, OverviewLabelPlaces)
{
    // A label sits at its point, y = 9 - d, when the next digit is higher, and 0.2 above it
    // otherwise. The newest looks back instead: at its point when it rose, 0.5 below when it did
    // not. So 5 then 3 gives 4 - 0.2 and 6 + 0.5. The top is then held between 0 and 9 -
    // kLabelRoom, which moves a 9 followed by a 0 from -0.2 to 0.
    struct Case {
        const char* name;
        std::vector<DrawDigits> draws;
        std::vector<ValueLabel> position1;
    } cases[] = {
        {"one draw", position1({6}), {{1, 1, "6", 0, 3 - 0.2, Chart::kWhite}}},
        // Two draws: the first against the second, the newest against the first.
        {"two draws, rising", position1({3, 5}), {{1, 1, "3", 0, 6, Chart::kWhite}, {1, 2, "5", 1, 4, Chart::kWhite}}},
        {"two draws, falling", position1({5, 3}),
         {{1, 1, "5", 0, 4 - 0.2, Chart::kWhite}, {1, 2, "3", 1, 6 + 0.5, Chart::kWhite}}},
        {"equal neighbours", position1({4, 4, 4}),
         {{1, 1, "4", 0, 5 - 0.2, Chart::kWhite},
          {1, 2, "4", 1, 5 - 0.2, Chart::kWhite},
          {1, 3, "4", 2, 5 + 0.5, Chart::kWhite}}},
        // The labels of 9 and 0 stay inside the picture's top and bottom edges.
        {"digit 9 and 0", position1({9, 0, 1}),
         {{1, 1, "9", 0, 0, Chart::kWhite},
          {1, 2, "0", 1, 9 - EnlargedTrend::kLabelRoom, Chart::kWhite},
          {1, 3, "1", 2, 8, Chart::kWhite}}},
        {"newest 0", position1({3, 0}), {{1, 1, "3", 0, 6 - 0.2, Chart::kWhite}, {1, 2, "0", 1, 9 - EnlargedTrend::kLabelRoom, Chart::kWhite}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ofArray(PositionTrend::overviewLabels(c.draws), 1), c.position1) << c.name;

    // Every position in its colour; seven labels for every shown draw.
    const auto two = PositionTrend::overviewLabels(position1({3, 5}));
    ASSERT_EQ(two.size(), 14u);
    const QRgb colors[] = {Chart::kWhite, Chart::kBlue, EnlargedTrend::kCyan, Chart::kGreen,
                           EnlargedTrend::kYellow, EnlargedTrend::kMagenta, Chart::kRed};
    for (int p = 1; p <= 7; ++p)
        EXPECT_EQ(two[size_t(p - 1)].color, colors[p - 1]) << p;

    // Which draws and indices show, and the newest labels' left edge.
    struct Span {
        int n;
        size_t shown;
        int firstIndex;
        int rowAtFive; // the draw whose labels stand at x = 5
    } spans[] = {{40, 40, 1, 6}, {41, 41, 0, 6}, {65, 41, 0, 30}, {4096, 41, 0, 4061}};
    for (const Span& s : spans) {
        const std::vector<DrawDigits> draws = drawsOf(s.n, mixed);
        for (int p = 1; p <= 7; ++p) {
            const auto l = ofArray(PositionTrend::overviewLabels(draws), p);
            ASSERT_EQ(l.size(), s.shown) << s.n;
            EXPECT_EQ(l.front().index, s.firstIndex) << s.n;
            EXPECT_EQ(l.back().index, 40) << s.n;
            EXPECT_EQ(l.back().left, 39) << s.n;
            // The sixth label stands at x = 5 whether the indices begin at 0 or 1, since the left
            // edge counts shown draws. For 65 draws the first row is 25, hence row 30 here.
            const ValueLabel& five = l[5];
            const int d = draws[size_t(s.rowAtFive)][size_t(p)];
            const int next = draws[size_t(s.rowAtFive + 1)][size_t(p)];
            EXPECT_EQ(five.left, 5);
            EXPECT_EQ(five.caption, QString::number(d));
            const auto inside = [](double top) { return std::clamp(top, 0.0, 9 - EnlargedTrend::kLabelRoom); };
            EXPECT_EQ(five.top, inside(d >= next ? 9 - d - 0.2 : 9 - d)) << s.n << " " << p;
            // Exactly 40: the newest stands at its own x = 39, placed against draw 39.
            const int newest = draws[size_t(s.n)][size_t(p)];
            const int before = draws[size_t(s.n - 1)][size_t(p)];
            EXPECT_EQ(l.back().top, inside(before >= newest ? 9 - newest + 0.5 : 9 - newest)) << s.n;
        }
    }
}

TEST(PositionTrend, OverviewSegmentsAndDots)
{
    const std::vector<DrawDigits> draws = position1({3, 5, 4});
    const Chart::Drawing d = PositionTrend::overview(draws);
    const auto& steps = d.steps();
    // Each of the two segments takes 14 steps, seven lines and seven dots, and seven labels for
    // each of three draws add 21.
    ASSERT_EQ(steps.size(), 2u * 14 + 21);
    // Segment 0: the seven lines, then the seven dots at x = 1; position 7 last.
    for (int p = 1; p <= 7; ++p) {
        const QRgb c = PositionTrend::positionColor(p);
        EXPECT_EQ(steps[size_t(p - 1)], line(0, 9 - draws[1][size_t(p)], 1, 9 - draws[2][size_t(p)], c, 1)) << p;
        EXPECT_EQ(steps[size_t(6 + p)], dot(1, 9 - draws[2][size_t(p)], c, 3)) << p;
        EXPECT_EQ(steps[size_t(13 + p)].x2, 2) << p;
    }
    EXPECT_EQ(d.stepsOf(Step::Kind::Label), labelSteps(PositionTrend::overviewLabels(draws)));
    EXPECT_TRUE(PositionTrend::overview(std::vector<DrawDigits>(1)).isEmpty());
    const Chart::Drawing many = PositionTrend::overview(drawsOf(4096, mixed));
    EXPECT_EQ(many.stepsOf(Step::Kind::Line).size(), 7u * 40);
    EXPECT_EQ(many.stepsOf(Step::Kind::Line).back().x2, 40);

    // All positions alike: only position 7's red shows.
    std::vector<DrawDigits> alike(3, DrawDigits{});
    for (int p = 1; p <= 7; ++p) {
        alike[1][size_t(p)] = 2;
        alike[2][size_t(p)] = 2;
    }
    // On a grey background the white line of position 1 would show up if it were on top. Digit 2
    // lies at y = 7, that is 70 pixels, and position 7 is drawn last, over the others.
    const QImage img = Chart::renderImage(PositionTrend::overview(alike), QSize(410, 90), Qt::lightGray);
    EXPECT_EQ(img.pixel(7, 70), Chart::kRed);
}

TEST(PositionTrend, OnePositionChart)
{
    const std::vector<DrawDigits> draws = position1({1, 1, 0});
    // The sample mean is passed in and drawn as given: 0.75 puts the red line at 9 - 0.75 = 8.25,
    // although these digits average 0.67. Both mean lines are recorded first, so the curves lie
    // over them.
    const Chart::Drawing d = PositionTrend::positionChart(draws, 1, 0.75);
    const std::vector<Step> expected{
        line(0, 8.25, 40, 8.25, Chart::kRed, 1),      line(0, 4.5, 40, 4.5, EnlargedTrend::kYellow, 1),
        line(0, 8, 1, 8, Chart::kBlue, 1),            line(0, 8, 1, 8, Chart::kGreen, 1),
        dot(1, 8, Chart::kBlue, 3),                   dot(1, 8, Chart::kGreen, 3),
        line(1, 8, 2, 9, Chart::kBlue, 1),            line(1, 8, 2, 9, Chart::kGreen, 1),
        dot(2, 9, Chart::kBlue, 3),                   dot(2, 9, Chart::kGreen, 3),
    };
    ASSERT_EQ(d.steps().size(), expected.size() + 3);
    EXPECT_EQ(std::vector<Step>(d.steps().begin(), d.steps().begin() + long(expected.size())), expected);
    // An equal next digit counts as not higher: the label 0.2 above its point,
    // as far as the picture's bottom edge lets it.
    EXPECT_EQ(PositionTrend::positionLabels(draws, 1),
              (std::vector<ValueLabel>{{1, 1, "1", 0, 8 - 0.2, Chart::kBlue},
                                       {1, 2, "1", 1, 8 - 0.2, Chart::kBlue},
                                       {1, 3, "0", 2, 9 - EnlargedTrend::kLabelRoom, Chart::kBlue}}));
    // No draws: the two mean lines alone.
    const Chart::Drawing none = PositionTrend::positionChart(std::vector<DrawDigits>(1), 4, 0);
    EXPECT_EQ(none.steps(), (std::vector<Step>{line(0, 9, 40, 9, Chart::kRed, 1),
                                                line(0, 4.5, 40, 4.5, EnlargedTrend::kYellow, 1)}));
    // One draw: its label 0.2 above, nothing else.
    EXPECT_EQ(PositionTrend::positionLabels(position1({7}), 1),
              (std::vector<ValueLabel>{{1, 1, "7", 0, 2 - 0.2, Chart::kBlue}}));

    // From 40 draws on the newest label stands at x = 39, at its point when it rose.
    for (int n : {40, 41, 300}) {
        std::vector<DrawDigits> many = drawsOf(n, mixed);
        // The last two digits of position 2 are set to 3 and 6 so that the newest rises for every
        // n. The 6 puts its label at y = 3.
        many[size_t(n - 1)][2] = 3;
        many[size_t(n)][2] = 6;
        auto l = PositionTrend::positionLabels(many, 2);
        ASSERT_EQ(l.size(), size_t(std::min(n, 41))) << n;
        EXPECT_EQ(l.front().index, n > 40 ? 0 : 1);
        // The array number is 1 here although these are the labels of position 2; in the overview
        // it names the position instead.
        EXPECT_EQ(l.back(), (ValueLabel{1, 40, "6", 39, 3, Chart::kBlue})) << n;
        many[size_t(n - 1)][2] = 6;
        EXPECT_EQ(PositionTrend::positionLabels(many, 2).back().top, 3.5) << n;
        const auto blue = linesOf(PositionTrend::positionChart(many, 2, 4), Chart::kBlue);
        // The mean lines are red and yellow, so the blue filter counts the segments of the digit
        // line alone.
        EXPECT_EQ(blue.size(), size_t(std::min(n, 41) - 1)) << n;
    }

    EXPECT_EQ(PositionTrend::positionCaption(1, false),
              QStringLiteral("历史号码第一位走势观察放大图(黄线为理想均值,红线为样本均值,绿线为加权平均K线走势)"));
    // The flag changes the wording for position 7 from "seventh position" to "special number". The
    // rest of the caption, which explains the yellow, red and green lines, stays the same.
    EXPECT_EQ(PositionTrend::positionCaption(7, true),
              QStringLiteral("历史号码特别号走势观察放大图(黄线为理想均值,红线为样本均值,绿线为加权平均K线走势)"));
    EXPECT_EQ(PositionTrend::positionCaption(7, false),
              QStringLiteral("历史号码第七位走势观察放大图(黄线为理想均值,红线为样本均值,绿线为加权平均K线走势)"));
}
