#include <set>
#include <gtest/gtest.h>

#include "charts/ChartRenderer.h"
#include "charts/TrendCharts.h"

using Chart::Step;
using TrendCharts::EdgeRule;

namespace {

// Values 1..n of a ramp that wraps below 8, index 0 unused.
std::vector<int> series(int n)
{
    std::vector<int> v{0};
    for (int r = 1; r <= n; ++r)
        v.push_back(r % 8);
    return v;
}

std::vector<Step> blueLines(const Chart::Drawing& d)
{
    std::vector<Step> out;
    for (const Step& s : d.stepsOf(Step::Kind::Line))
        if (s.color == Chart::kBlue)
            out.push_back(s);
    return out;
}

Step line(double x1, double y1, double x2, double y2, QRgb color = Chart::kBlue)
{
    return Step{Step::Kind::Line, x1, y1, x2, y2, color, 1, {}, 0};
}

Step dot(double x, double y)
{
    return Step{Step::Kind::Dot, x, y, x, y, Chart::kBlue, 3, {}, 0};
}

// A pulse row split into its level strokes and its vertical edges (by x).
struct Pulse {
    std::vector<Step> strokes;
    std::vector<double> edges;
};

Pulse split(const Chart::Drawing& d)
{
    Pulse p;
    for (const Step& s : d.stepsOf(Step::Kind::Line)) {
        EXPECT_EQ(s.color, Chart::kBlue);
        EXPECT_EQ(s.width, 1);
        if (s.x1 == s.x2) {
            EXPECT_EQ(s.y1, TrendCharts::kUpperLevel);
            EXPECT_EQ(s.y2, TrendCharts::kLowerLevel);
            p.edges.push_back(s.x1);
        } else {
            p.strokes.push_back(s);
        }
    }
    return p;
}

std::vector<bool> flags(std::initializer_list<bool> values)
{
    std::vector<bool> f{false};
    f.insert(f.end(), values);
    return f;
}

} // namespace

TEST(TrendCharts, LineChartDrawsGridThenLineAndDotPerDraw)
{
    const std::vector<TrendCharts::GridPass> grid{{Chart::kGreen, 1, 5}, {Chart::kWhite, 2, 6}};
    const Chart::Drawing d = TrendCharts::lineChart(7, grid, {0, 7, 0, 3});
    const std::vector<Step> expected{
        line(0, 1, 100, 1, Chart::kGreen), line(0, 3, 100, 3, Chart::kGreen), line(0, 5, 100, 5, Chart::kGreen),
        line(0, 2, 100, 2, Chart::kWhite), line(0, 4, 100, 4, Chart::kWhite), line(0, 6, 100, 6, Chart::kWhite),
        // A value of 7 lies on the top edge, 0 on the bottom edge; the first
        // draw gets no dot.
        line(0, 0, 1, 7), dot(1, 7), line(1, 7, 2, 4), dot(2, 4),
    };
    EXPECT_EQ(d.steps(), expected);
    EXPECT_EQ(d.scaleWidth(), 100);
    EXPECT_EQ(d.scaleHeight(), 7);
}

// Which draws are shown and where: the newest 101, the oldest at x = 0.
TEST(TrendCharts, LineChartSpan)
{
    struct Case {
        int draws;
        size_t lines;    // blue lines (and dots)
        int firstDraw;   // the draw at x = 0
    } cases[] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 1}, {100, 99, 1}, {101, 100, 1}, {102, 100, 2}, {4096, 100, 3996}};
    for (const Case& c : cases) {
        const std::vector<int> v = series(c.draws);
        const Chart::Drawing d = TrendCharts::lineChart(7, {{Chart::kGreen, 1, 5}}, v);
        const std::vector<Step> lines = blueLines(d);
        const std::vector<Step> dots = d.stepsOf(Step::Kind::Dot);
        ASSERT_EQ(lines.size(), c.lines) << c.draws;
        ASSERT_EQ(dots.size(), c.lines) << c.draws;
        EXPECT_EQ(d.stepsOf(Step::Kind::Line).size() - lines.size(), 3u); // the grid alone otherwise
        if (c.lines == 0)
            continue;
        EXPECT_EQ(lines.front(), line(0, 7 - v[size_t(c.firstDraw)], 1, 7 - v[size_t(c.firstDraw) + 1])) << c.draws;
        // The newest draw's dot ends the chart, at x = shown draws - 1.
        EXPECT_EQ(dots.back(), dot(double(c.lines), 7 - v[size_t(c.draws)])) << c.draws;
        for (size_t k = 0; k < dots.size(); ++k)
            EXPECT_EQ(dots[k].x1, double(k + 1));
    }
}

// Every window's grid: green lines at even values, white at odd ones, the
// passes in the order of the window's design.
TEST(TrendCharts, WindowGrids)
{
    struct Case {
        const char* window;
        size_t box;
        size_t lines;
        Step first; // the first line of the first pass
    } cases[] = {
        {"Frmtec1", 4, 6, line(0, 1, 100, 1, Chart::kGreen)},
        {"Frmtec2", 0, 70, line(0, 1, 100, 1, Chart::kWhite)},
        {"Frmtec2", 1, 20, line(0, 2, 100, 2, Chart::kGreen)},
        {"Frmtec3", 5, 6, line(0, 2, 100, 2, Chart::kGreen)},
        {"Frmtec4", 0, 10, line(0, 0, 100, 0, Chart::kWhite)},
        {"Frmtec4", 2, 6, line(0, 2, 100, 2, Chart::kWhite)},
        {"FrmDiv3", 2, 6, line(0, 1, 100, 1, Chart::kGreen)},
        {"FrmDiv5", 3, 6, line(0, 2, 100, 2, Chart::kWhite)},
    };
    for (const Case& c : cases) {
        const TrendCharts::WindowLayout* w = TrendCharts::layout(QString::fromLatin1(c.window));
        ASSERT_NE(w, nullptr) << c.window;
        const TrendCharts::BoxLayout& box = w->boxes.at(c.box);
        const Chart::Drawing d = TrendCharts::lineChart(box.scaleHeight, box.grid, {0});
        const std::vector<Step> lines = d.stepsOf(Step::Kind::Line);
        ASSERT_EQ(lines.size(), c.lines) << c.window << c.box;
        EXPECT_EQ(lines.front(), c.first) << c.window << c.box;
        for (const Step& s : lines) {
            const int value = int(box.scaleHeight - s.y1);
            EXPECT_EQ(s.color, value % 2 == 0 ? Chart::kGreen : Chart::kWhite) << c.window << c.box << " y " << s.y1;
        }
    }
    // On the scale of any game the grid keeps its colours: green at even values,
    // white at odd ones, every line inside the box, and as far from the edges as
    // designed (Frmtec1's first box: 1 to 6 of 7; 1 to 2 of 3).
    for (const char* window : {"Frmtec1", "Frmtec2", "Frmtec3", "Frmtec4", "FrmDiv3", "FrmDiv5"})
        for (const TrendCharts::BoxLayout& box : TrendCharts::layout(QString::fromLatin1(window))->boxes)
            for (int positions : {3, 5, 7}) {
                if (box.pulse)
                    continue;
                const TrendCharts::BoxScale scale = TrendCharts::boxScale(box, positions);
                const Chart::Drawing d = TrendCharts::lineChart(scale.height, scale.grid, {0});
                for (const Step& s : d.stepsOf(Step::Kind::Line)) {
                    const int value = int(scale.height - s.y1);
                    EXPECT_GE(value, 0) << window << positions;
                    EXPECT_LE(value, scale.height) << window << positions;
                    EXPECT_EQ(s.color, value % 2 == 0 ? Chart::kGreen : Chart::kWhite) << window << positions;
                }
            }
    const auto values = [](int positions) {
        const TrendCharts::BoxScale scale =
            TrendCharts::boxScale(TrendCharts::layout(QStringLiteral("Frmtec1"))->boxes[0], positions);
        std::set<int> out;
        for (const Step& s : TrendCharts::lineChart(scale.height, scale.grid, {0}).stepsOf(Step::Kind::Line))
            out.insert(int(scale.height - s.y1));
        return out;
    };
    EXPECT_EQ(values(7), (std::set<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(values(3), (std::set<int>{1, 2}));
    // The pulse boxes have no grid.
    EXPECT_TRUE(TrendCharts::layout(QStringLiteral("Frmtec4"))->boxes[1].grid.empty());
    EXPECT_EQ(TrendCharts::layout(QStringLiteral("NoSuchWindow")), nullptr);
}

TEST(TrendCharts, PulseRowLevelsAndEdgesWithFewDraws)
{
    EXPECT_TRUE(TrendCharts::pulseRow({false}, true, EdgeRule::LookAheadWhenFull).isEmpty());

    // One true flag drawn low: its stroke on the lower level and an edge at 0,
    // since before the first draw the flag counts as false.
    Pulse p = split(TrendCharts::pulseRow(flags({true}), true, EdgeRule::LookAheadWhenFull));
    EXPECT_EQ(p.strokes, (std::vector<Step>{line(1, 1.1, 0, 1.1)}));
    EXPECT_EQ(p.edges, (std::vector<double>{0}));

    // The same flag drawn high: the edge does not depend on the level.
    p = split(TrendCharts::pulseRow(flags({true}), false, EdgeRule::LookBack));
    EXPECT_EQ(p.strokes, (std::vector<Step>{line(1, 0.1, 0, 0.1)}));
    EXPECT_EQ(p.edges, (std::vector<double>{0}));

    p = split(TrendCharts::pulseRow(flags({false, false, true, true, false}), true, EdgeRule::LookAheadWhenFull));
    EXPECT_EQ(p.strokes, (std::vector<Step>{line(1, 0.1, 0, 0.1), line(2, 0.1, 1, 0.1), line(3, 1.1, 2, 1.1),
                                            line(4, 1.1, 3, 1.1), line(5, 0.1, 4, 0.1)}));
    EXPECT_EQ(p.edges, (std::vector<double>{2, 4}));

    // 100 draws fill the box; the newest true flag draws no edge at 100.
    std::vector<bool> f(101, false);
    f[100] = true;
    p = split(TrendCharts::pulseRow(f, true, EdgeRule::LookAheadWhenFull));
    ASSERT_EQ(p.strokes.size(), 100u);
    EXPECT_EQ(p.strokes.front(), line(1, 0.1, 0, 0.1));
    EXPECT_EQ(p.strokes.back(), line(100, 1.1, 99, 1.1));
    EXPECT_EQ(p.edges, (std::vector<double>{99}));
}

// With more than 100 draws the newest 100 are shown; the pulse windows look at
// the next draw (the newest one at false), the sum-parity row of the advanced
// window at the previous one (the first shown at the draw before the span).
TEST(TrendCharts, PulseRowEdgesWhenTheSpanIsFull)
{
    struct Case {
        int draws;
        std::vector<int> trueRows;
        EdgeRule rule;
        std::vector<double> edges;
    } cases[] = {
        // 101 draws show draws 2..101.
        {101, {}, EdgeRule::LookAheadWhenFull, {}},
        {101, {1}, EdgeRule::LookAheadWhenFull, {}},             // no edge at x = 0
        {101, {1}, EdgeRule::LookBack, {0}},                      // draws 1 and 2 differ
        {101, {1, 2}, EdgeRule::LookBack, {1}},
        {101, {2}, EdgeRule::LookAheadWhenFull, {1}},             // edge on draw 2's right
        {101, {101}, EdgeRule::LookAheadWhenFull, {99, 100}},     // the newest true: edge at 100
        {101, {101}, EdgeRule::LookBack, {99}},
        {101, {50, 51}, EdgeRule::LookAheadWhenFull, {48, 50}},
        {101, {50, 51}, EdgeRule::LookBack, {48, 50}},            // same edges between shown draws
        // 4096 draws show 3997..4096.
        {4096, {3996}, EdgeRule::LookAheadWhenFull, {}},
        {4096, {3996}, EdgeRule::LookBack, {0}},
        {4096, {4096}, EdgeRule::LookAheadWhenFull, {99, 100}},
    };
    for (const Case& c : cases) {
        std::vector<bool> f(size_t(c.draws) + 1, false);
        for (int r : c.trueRows)
            f[size_t(r)] = true;
        const Pulse p = split(TrendCharts::pulseRow(f, true, c.rule));
        EXPECT_EQ(p.edges, c.edges) << c.draws << " " << int(c.rule) << " " << c.trueRows.size();
        ASSERT_EQ(p.strokes.size(), 100u);
        EXPECT_EQ(p.strokes.front().x2, 0);
        EXPECT_EQ(p.strokes.back().x1, 100);
        const int newest = c.trueRows.empty() ? 0 : c.trueRows.back();
        EXPECT_EQ(p.strokes.back().y1, newest == c.draws ? 1.1 : 0.1);
    }
}

TEST(TrendCharts, RenderShowsGridLineDotAndPulse)
{
    const QSize size(753, 105);
    const Chart::Drawing d = TrendCharts::lineChart(7, {{Chart::kGreen, 1, 5}, {Chart::kWhite, 2, 6}}, {0, 3, 3, 3});
    const QImage img = Chart::renderImage(d, size, Qt::gray);
    const Chart::ScaleMap map(d, QRectF(QPointF(0, 0), QSizeF(size)));
    const auto at = [&](double x, double y) { return img.pixel(map.toPixels(x, y).toPoint()); };
    EXPECT_EQ(at(50, 1), Chart::kGreen);
    EXPECT_EQ(at(50, 2), Chart::kWhite);
    EXPECT_EQ(at(1.5, 4), Chart::kBlue);
    EXPECT_EQ(at(2, 4), Chart::kBlue);
    EXPECT_EQ(at(50, 3.5), QColor(Qt::gray).rgb());

    const Chart::Drawing pulse = TrendCharts::pulseRow(flags({true, false}), true, EdgeRule::LookBack);
    const QSize psize(800, 120); // whole pixels for the levels and edges
    const QImage pimg = Chart::renderImage(pulse, psize, Qt::gray);
    const Chart::ScaleMap pmap(pulse, QRectF(QPointF(0, 0), QSizeF(psize)));
    const auto pat = [&](double x, double y) { return pimg.pixel(pmap.toPixels(x, y).toPoint()); };
    EXPECT_EQ(pat(0.5, 1.1), Chart::kBlue);
    EXPECT_EQ(pat(0.5, 0.1), QColor(Qt::gray).rgb());
    EXPECT_EQ(pat(1.5, 0.1), Chart::kBlue);
    EXPECT_EQ(pat(1, 0.6), Chart::kBlue); // the edge between the two draws
    EXPECT_EQ(pat(5, 0.6), QColor(Qt::gray).rgb());
}
