// The charts of a game draw on that game's scales: the top of every scale is
// the largest value its statistic can take in the game, and the special
// number is measured against its own mean.

#include <cmath>
#include <set>

#include <QLabel>
#include <QPushButton>

#include "ChartWindowFixture.h"
#include "charts/AnalysisMenus.h"
#include "charts/EnlargedTrend.h"
#include "charts/FrmBigb.h"
#include "charts/FrmBigg.h"
#include "charts/GameScale.h"
#include "charts/PictureBox.h"
#include "charts/TrendWindows.h"
#include "charts/frm3Dtec.h"
#include "charts/frmBigt.h"
#include "charts/frmGl.h"
#include "charts/StatGrid.h"
#include "charts/ChartSeries.h"
#include "charts/ParamList.h"
#include "charts/PositionTrend.h"
#include "candidates/CandidateTable.h"
#include "filter/conditions/ConditionRegistry.h"
#include "filter/super/HistoryFilters.h"
#include "platform/Numbers.h"

using Chart::Step;

namespace {

class GameScaleWindowsTest : public ChartWindowFixture {
protected:
    // A game of `positions` positions with draws of its size, the newest one all 0.
    void useGame(int positions)
    {
        setPositions(positions);
        std::vector<DrawDigits> draws = someDraws(30);
        for (DrawDigits& d : draws)
            for (int p = positions + 1; p <= 7; ++p)
                d[size_t(p)] = 0;
        draws.push_back(draw(24100, {0, 0, 0, 0, 0, 0, 0}));
        setDraws(draws);
    }
    std::unique_ptr<QDialog> open(const QString& name, const QString& column = {})
    {
        ChartContext context;
        context.history = &store;
        context.rules = store.rules();
        context.column = column;
        std::unique_ptr<QDialog> d(ChartCatalog::make(name, context, nullptr));
        EXPECT_NE(d, nullptr) << name.toStdString();
        if (d)
            d->show();
        return d;
    }
};

// A box of a window and the top of its scale in a game of three and of five positions.
struct ScaleCase {
    const char* window;
    const char* column; // frm3Dtec: the statistic shown
    int box;
    int three;
    int five;
};

const ScaleCase kScales[] = {
    // 标准参数走势: the odd, even, big, small and distinct digits
    {"Frmtec1", "", 0, 3, 5}, {"Frmtec1", "", 1, 3, 5}, {"Frmtec1", "", 2, 3, 5},
    {"Frmtec1", "", 3, 3, 5}, {"Frmtec1", "", 4, 3, 5},
    // 和数参数走势: the sum, the AC value
    {"Frmtec2", "", 0, 27, 45}, {"Frmtec2", "", 1, 3, 10},
    // 顺同走势: pairs of neighbours
    {"Frmtec3", "", 0, 2, 4}, {"Frmtec3", "", 1, 2, 4}, {"Frmtec3", "", 2, 2, 4},
    {"Frmtec3", "", 3, 2, 4}, {"Frmtec3", "", 4, 2, 4}, {"Frmtec3", "", 5, 2, 4},
    // 高级参数走势: the sum's unit digit, repeats of the previous draw, digits held twice
    {"Frmtec4", "", 0, 9, 9}, {"Frmtec4", "", 2, 3, 5}, {"Frmtec4", "", 3, 3, 5}, {"Frmtec4", "", 4, 1, 2},
    // 除三分析, 除五分析
    {"FrmDiv3", "", 0, 3, 5}, {"FrmDiv3", "", 1, 3, 5}, {"FrmDiv3", "", 2, 3, 5},
    {"FrmDiv5", "", 0, 3, 5}, {"FrmDiv5", "", 1, 3, 5}, {"FrmDiv5", "", 2, 3, 5},
    {"FrmDiv5", "", 3, 3, 5}, {"FrmDiv5", "", 4, 3, 5},
    // the enlarged sum
    {"frmBigt", "", 0, 27, 45},
    // 参数走势 of each statistic the menus chart that the game's size bounds
    {"frm3Dtec", "intZfnum", 0, 9, 9}, {"frm3Dtec", "ZnumJ", 0, 27, 45}, {"frm3Dtec", "ZnumO", 0, 24, 40},
    {"frm3Dtec", "ZnumD", 0, 27, 45}, {"frm3Dtec", "ZnumX", 0, 12, 20}, {"frm3Dtec", "CnumJo", 0, 3, 5},
    {"frm3Dtec", "CnumDx", 0, 3, 5}, {"frm3Dtec", "CnumSj", 0, 2, 4},
};

// The top of a box's scale and the text of its highest scale label.
struct ShownScale {
    double height = -1;
    QString topLabel;
};

ShownScale shownScale(QDialog* d, int box)
{
    ShownScale out;
    if (auto* w = qobject_cast<TrendChartWindow*>(d)) {
        out.height = w->boxes().at(size_t(box))->drawing().scaleHeight();
        out.topLabel = w->scaleLabels(box).front()->text();
    } else if (auto* w = qobject_cast<frm3Dtec*>(d)) {
        out.height = w->Picture1()->drawing().scaleHeight();
        // The highest value label shown.
        int top = 0;
        for (int k = 0; k <= 30; ++k)
            if (w->valueLabel(k)->isVisibleTo(w))
                top = std::max(top, w->valueLabel(k)->text().toInt());
        out.topLabel = QString::number(top);
    } else if (auto* w = qobject_cast<frmBigt*>(d)) {
        out.height = w->Picture1()->drawing().scaleHeight();
        out.topLabel = QString::number(out.height);
    }
    return out;
}

} // namespace

TEST_F(GameScaleWindowsTest, EveryScaleTopsAtTheLargestValueOfTheGame)
{
    for (int positions : {3, 5}) {
        SCOPED_TRACE(positions);
        useGame(positions);
        for (const ScaleCase& c : kScales) {
            SCOPED_TRACE(std::string(c.window) + " " + c.column + " box " + std::to_string(c.box));
            auto d = open(QString::fromLatin1(c.window), QString::fromLatin1(c.column));
            ASSERT_NE(d, nullptr);
            const int expected = positions == 3 ? c.three : c.five;
            const ShownScale s = shownScale(d.get(), c.box);
            EXPECT_EQ(s.height, expected);
            EXPECT_EQ(s.topLabel, QString::number(expected));
        }
    }
}

// The table above covers every line chart of the trend windows and every
// statistic the menus chart in 参数走势 whose largest value the game sets.
TEST_F(GameScaleWindowsTest, TheTableCoversEveryBoundedChart)
{
    useGame(5);
    std::set<std::pair<std::string, int>> listed;
    std::set<std::string> trendColumns;
    for (const ScaleCase& c : kScales) {
        listed.insert({c.window, c.box});
        if (std::string(c.window) == "frm3Dtec")
            trendColumns.insert(c.column);
    }
    for (const char* name : {"Frmtec1", "Frmtec2", "Frmtec3", "Frmtec4", "FrmDiv3", "FrmDiv5", "Frmjo", "Frmbm"}) {
        const TrendCharts::WindowLayout* layout = TrendCharts::layout(QString::fromLatin1(name));
        ASSERT_NE(layout, nullptr);
        const auto boxes = TrendCharts::shownBoxes(*layout, 5);
        for (size_t i = 0; i < boxes.size(); ++i)
            EXPECT_EQ(listed.count({name, int(i)}), boxes[i]->pulse ? 0u : 1u) << name << " box " << i;
    }
    for (const AnalysisMenus::Item* item : AnalysisMenus::actions()) {
        if (item->window != QStringLiteral("frm3Dtec"))
            continue;
        const bool bounded = Chart::largestValue(item->column, 5).has_value();
        EXPECT_EQ(trendColumns.count(item->column.toStdString()), bounded ? 1u : 0u) << item->column.toStdString();
    }
}

// A value of 0 or of the top of the scale shows its whole dot: the scale lies
// a little inside the box, so the dot's lower half is not cut off at the edge.
TEST_F(GameScaleWindowsTest, PointsAtTheEdgesOfTheScaleShowWhole)
{
    useGame(3);
    for (const char* name : {"Frmtec1", "Frmtec3", "FrmDiv3", "frmBigt"}) {
        SCOPED_TRACE(name);
        auto d = open(QString::fromLatin1(name));
        ASSERT_NE(d, nullptr);
        PictureBox* box = nullptr;
        if (auto* w = qobject_cast<TrendChartWindow*>(d.get()))
            box = w->boxes().front();
        else if (auto* w = qobject_cast<frmBigt*>(d.get()))
            box = w->Picture1();
        ASSERT_NE(box, nullptr);
        const QImage& img = box->image();
        // The newest draw is 0: its dot stands on the scale's bottom.
        int lowestBlue = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) & 0xffffff) == (Chart::kBlue & 0xffffff))
                    lowestBlue = y;
        const double zeroY = box->plotArea().bottom();
        EXPECT_GE(lowestBlue, zeroY) << "the dot is cut at its centre";
        EXPECT_LT(lowestBlue, img.height() - 1) << "the dot touches the box's edge";
    }
}

// A five-position game whose last position is a special number of 0 to 4: the
// trend of that position draws its ideal mean at 2, its big/small row splits
// at 2, its deviations count from 2, as the statistics window shows it.
TEST_F(GameScaleWindowsTest, TheSpecialNumberIsMeasuredAgainstHalfItsHighestDigit)
{
    rules.specialExists = true;
    rules.specialMax = 4;
    setPositions(5);
    const int specials[] = {0, 4, 1, 2, 3, 0, 4, 4, 1, 2};
    std::vector<DrawDigits> draws;
    for (int i = 0; i < 10; ++i)
        draws.push_back(draw(25001 + i, {i % 10, (i * 3) % 10, (i * 7) % 10, (i + 5) % 10, specials[i]}));
    setDraws(draws);

    auto gl = open(QStringLiteral("frmGl"));
    ASSERT_NE(gl, nullptr);
    EXPECT_EQ(qobject_cast<frmGl*>(gl.get())->MSFlexGrid1()->text(1, 5), QStringLiteral("2"));

    // 理想均值: a yellow line across at the height of the mean.
    const auto idealLineAt = [](const Chart::Drawing& d) {
        for (const Step& s : d.stepsOf(Step::Kind::Line))
            if (s.color == EnlargedTrend::kYellow)
                return EnlargedTrend::kScaleHeight - s.y1;
        return -1.0;
    };
    auto bigb = open(QStringLiteral("FrmBigb"));
    ASSERT_NE(bigb, nullptr);
    auto* trend = qobject_cast<FrmBigb*>(bigb.get());
    trend->chartButton(5)->click();
    EXPECT_DOUBLE_EQ(idealLineAt(trend->Picture1()->drawing()), 2.0);
    trend->chartButton(4)->click();
    EXPECT_DOUBLE_EQ(idealLineAt(trend->Picture1()->drawing()), 4.5);

    // 大小脉冲: 0 and 1 small, 2 to 4 big, never flat.
    auto bm = open(QStringLiteral("Frmbm"));
    ASSERT_NE(bm, nullptr);
    auto* pulses = qobject_cast<TrendChartWindow*>(bm.get());
    ASSERT_EQ(pulses->boxes().size(), 5u);
    std::vector<bool> small(11);
    for (int i = 0; i < 10; ++i)
        small[size_t(i + 1)] = specials[i] < 2;
    EXPECT_EQ(pulses->boxes()[4]->drawing(),
              TrendCharts::pulseRow(small, true, pulses->layout().edgeRule));
    std::vector<bool> fourth(11);
    for (int i = 0; i < 10; ++i)
        fourth[size_t(i + 1)] = (i + 5) % 10 <= 4;
    EXPECT_EQ(pulses->boxes()[3]->drawing(), TrendCharts::pulseRow(fourth, true, pulses->layout().edgeRule));

    // 标准差: the special number's deviations from 2, the others' from 4.5.
    auto bigg = open(QStringLiteral("FrmBigg"));
    ASSERT_NE(bigg, nullptr);
    auto* deviation = qobject_cast<FrmBigg*>(bigg.get());
    const std::vector<double> special = deviation->deviations(5);
    const std::vector<double> first = deviation->deviations(1);
    for (int i = 0; i < 10; ++i) {
        EXPECT_DOUBLE_EQ(special[size_t(i + 1)], specials[i] - 2.0) << i;
        EXPECT_DOUBLE_EQ(first[size_t(i + 1)], i % 10 - 4.5) << i;
    }
}

namespace {

// Whether a digit is in the small class of its position as a person reads the
// game's rules: the special number of a five- to seven-position game up to
// (SpecialMax - 1) / 2, the rest up to 4.
bool smallClassAsTheRulesRead(int digit, int position, const GameRules& g)
{
    if (g.specialExists && g.positionCount >= 5 && position == g.positionCount)
        return digit <= (g.specialMax - 1) / 2;
    return digit <= 4;
}

// Whether a digit counts as small in the size counts and sums: as its class,
// but position 1 of a five-position game whose first position runs to 6 only up to 3.
bool smallAsTheRulesRead(int digit, int position, const GameRules& g)
{
    if (g.positionCount == 5 && g.firstPositionMax == 6 && position == 1)
        return digit <= 3;
    return smallClassAsTheRulesRead(digit, position, g);
}

// The values a condition gives the candidates of `table` with every position
// ticked, `latest` being the latest draw.
std::vector<NullableInt> conditionValues(ConditionId id, const GameRules& rules, CandidateTable& table,
                                         const DrawDigits& latest = {})
{
    ConditionContext ctx;
    ctx.rules = rules;
    ctx.latest = latest;
    for (int p = 1; p <= 7; ++p)
        ctx.ticked[size_t(p)] = true;
    QString why;
    const std::optional<BlockValues> values = ConditionRegistry::descriptor(id).makeValues(ctx, table, &why);
    EXPECT_TRUE(values) << why.toStdString();
    if (!values)
        return {};
    table.computeValueBlocks(*values);
    std::vector<NullableInt> out;
    for (size_t r = 0; r < table.rowCount(); ++r)
        out.push_back(table.canshu(r));
    return out;
}

} // namespace

// One size rule in every game: the draw statistics (and 参数分布's 历史大数统计 on
// them), the per-position flags and 大小同上期, the conditions on them, 历史大小检索,
// the big/small pulses, and the special number's ideal mean and caption in the
// charts all split the last position alike.
TEST_F(GameScaleWindowsTest, StatisticsConditionsAndChartsSplitTheSpecialNumberAlike)
{
    const struct Shape {
        const char* name;
        int positions;
        bool special;
        int specialMax;
        int firstMax;
    } shapes[] = {
        {"five, special 0-4", 5, true, 4, 9},
        {"five, special 0-6, first position 0-6", 5, true, 6, 6},
        {"six, special 0-4", 6, true, 4, 9},
        {"six, special 0-1", 6, true, 1, 9},
        {"six, special 0-9", 6, true, 9, 9},
        {"seven, special 0-4", 7, true, 4, 9},
        {"seven, special 0-7", 7, true, 7, 9},
        {"seven, switched from special 0-4 to none", 7, false, 4, 9},
        {"five without special", 5, false, 4, 9},
        {"three with the special item chosen", 3, true, 4, 9},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const int n = shape.positions;
        rules = GameRules{};
        rules.positionCount = n;
        rules.specialExists = shape.special;
        rules.specialMax = shape.specialMax;
        rules.firstPositionMax = shape.firstMax;
        setPositions(n);
        const bool hasSpecial = shape.special && n >= 5;
        const int lastHigh = hasSpecial ? shape.specialMax : 9;

        // Ten draws whose last digit runs through its range.
        std::vector<DrawDigits> draws;
        CandidateTable candidates(7);
        for (int i = 0; i < 10; ++i) {
            DrawDigits d{};
            d[0] = 26001 + i;
            RowDigits row;
            for (int p = 1; p <= n; ++p) {
                d[size_t(p)] = p == n ? i % (lastHigh + 1) : (3 * i + 2 * p) % (p == 1 ? shape.firstMax + 1 : 10);
                row.d[size_t(p - 1)] = uint8_t(d[size_t(p)]);
            }
            draws.push_back(d);
            candidates.appendRow(row);
        }
        setDraws(draws);

        const std::vector<NullableInt> bigCounts = conditionValues(ConditionId::BigCount, rules, candidates);
        const std::vector<NullableInt> bigSums = conditionValues(ConditionId::BigSum, rules, candidates);
        const std::vector<NullableInt> smallSums = conditionValues(ConditionId::SmallSum, rules, candidates);
        const std::vector<NullableInt> sizesAsLatest =
            conditionValues(ConditionId::SizeAsLatest, rules, candidates, draws.back());
        ASSERT_EQ(bigCounts.size(), draws.size());
        ASSERT_EQ(bigSums.size(), draws.size());
        ASSERT_EQ(smallSums.size(), draws.size());
        ASSERT_EQ(sizesAsLatest.size(), draws.size());
        // Positions in the small class of the latest draw's there, for 大小同上期.
        const auto sameClasses = [&](const DrawDigits& a, const DrawDigits& b) {
            int same = 0;
            for (int p = 1; p <= n; ++p)
                same += smallClassAsTheRulesRead(a[size_t(p)], p, rules) ==
                        smallClassAsTheRulesRead(b[size_t(p)], p, rules);
            return same;
        };
        std::vector<std::vector<bool>> smallClass(size_t(n) + 1, std::vector<bool>(draws.size() + 1));
        const std::vector<int> spread = Chart::columnSeries(store, QStringLiteral("Bignum")).value_or(std::vector<int>{});
        ASSERT_EQ(spread.size(), draws.size() + 1);
        std::vector<bool> lastSmall(draws.size() + 1);
        for (int r = 1; r <= int(draws.size()); ++r) {
            int big = 0, bigSum = 0, smallSum = 0;
            for (int p = 1; p <= n; ++p) {
                const int d = draws[size_t(r - 1)][size_t(p)];
                const bool small = smallAsTheRulesRead(d, p, rules);
                big += !small;
                (small ? smallSum : bigSum) += d;
                smallClass[size_t(p)][size_t(r)] = smallClassAsTheRulesRead(d, p, rules);
                EXPECT_EQ(store.stat(r, Stat::Column(Stat::Bitsml1 + p - 1)), smallClass[size_t(p)][size_t(r)] ? -1 : 0)
                    << "Bitsml" << p << ", draw " << r;
            }
            const DrawDigits& draw = draws[size_t(r - 1)];
            EXPECT_EQ(store.stat(r, Stat::CnumDx), r > 1 ? sameClasses(draw, draws[size_t(r - 2)]) : 0)
                << "大小同上期, draw " << r;
            EXPECT_EQ(sizesAsLatest[size_t(r - 1)], NullableInt(sameClasses(draw, draws.back())))
                << "大小同上期 condition, draw " << r;
            lastSmall[size_t(r)] = smallAsTheRulesRead(draws[size_t(r - 1)][size_t(n)], n, rules);
            EXPECT_EQ(store.stat(r, Stat::Bignum), big) << "大数个数, draw " << r;
            EXPECT_EQ(store.stat(r, Stat::Smlnum), n - big) << "小数个数, draw " << r;
            EXPECT_EQ(store.stat(r, Stat::ZnumD), bigSum) << "大数和值, draw " << r;
            EXPECT_EQ(store.stat(r, Stat::ZnumX), smallSum) << "小数和值, draw " << r;
            EXPECT_EQ(spread[size_t(r)], big) << "历史大数统计, draw " << r;
            EXPECT_EQ(bigCounts[size_t(r - 1)], NullableInt(big)) << "大数个数 condition, draw " << r;
            EXPECT_EQ(bigSums[size_t(r - 1)], NullableInt(bigSum)) << "大数和 condition, draw " << r;
            EXPECT_EQ(smallSums[size_t(r - 1)], NullableInt(smallSum)) << "小数和 condition, draw " << r;
        }

        // 历史大小检索 of the latest draw: its own class at every position, the
        // last digit run through the range.
        CandidateTable searched(7);
        QStringList expectedRemoved;
        for (int last = 0; last <= lastHigh; ++last) {
            RowDigits row;
            for (int p = 1; p <= n; ++p)
                row.d[size_t(p - 1)] = uint8_t(p == n ? last : draws.back()[size_t(p)]);
            searched.appendRow(row);
            if (smallClassAsTheRulesRead(last, n, rules) == smallClass[size_t(n)][draws.size()])
                expectedRemoved << QString::number(last);
        }
        HistoryFilterArgs args;
        args.positionCount = n;
        args.count = QStringLiteral("1");
        args.rules = rules;
        HeldDraws held(draws.begin(), draws.end());
        ASSERT_TRUE(HistoryFilters::apply(searched, HistoryFilterKind::BigSmall, held, args).applied);
        QStringList removed;
        for (size_t r = 0; r < searched.rowCount(); ++r)
            if (searched.unslt(r))
                removed << QString::number(searched.digit(r, n));
        EXPECT_EQ(removed, expectedRemoved) << "历史大小检索";

        // 大小脉冲: the stored flags of every position, the last one's split
        // as the size counts split it.
        auto bm = open(QStringLiteral("Frmbm"));
        ASSERT_NE(bm, nullptr);
        auto* pulses = qobject_cast<TrendChartWindow*>(bm.get());
        ASSERT_EQ(pulses->boxes().size(), size_t(n));
        EXPECT_EQ(pulses->boxes()[size_t(n - 1)]->drawing(),
                  TrendCharts::pulseRow(lastSmall, true, pulses->layout().edgeRule));
        for (int p = 1; p <= n; ++p)
            EXPECT_EQ(pulses->boxes()[size_t(p - 1)]->drawing(),
                      TrendCharts::pulseRow(smallClass[size_t(p)], true, pulses->layout().edgeRule))
                << "大小脉冲 " << p;

        // The ideal mean: half the highest special digit for the special number,
        // 4.5 otherwise; the small digits are exactly those below it.
        const double ideal = hasSpecial ? shape.specialMax / 2.0 : 4.5;
        for (int d = 0; d <= lastHigh; ++d)
            EXPECT_EQ(d < ideal, smallAsTheRulesRead(d, n, rules)) << "digit " << d;
        auto gl = open(QStringLiteral("frmGl"));
        ASSERT_NE(gl, nullptr);
        EXPECT_EQ(qobject_cast<frmGl*>(gl.get())->MSFlexGrid1()->text(1, n), Numbers::format(ideal));
        auto bigb = open(QStringLiteral("FrmBigb"));
        ASSERT_NE(bigb, nullptr);
        auto* trend = qobject_cast<FrmBigb*>(bigb.get());
        trend->chartButton(n)->click();
        double idealLine = -1;
        for (const Step& s : trend->Picture1()->drawing().stepsOf(Step::Kind::Line))
            if (s.color == EnlargedTrend::kYellow)
                idealLine = EnlargedTrend::kScaleHeight - s.y1;
        EXPECT_DOUBLE_EQ(idealLine, ideal);
        EXPECT_EQ(trend->windowTitle().contains(QStringLiteral("特别号")), hasSpecial)
            << trend->windowTitle().toStdString();
        auto bigg = open(QStringLiteral("FrmBigg"));
        ASSERT_NE(bigg, nullptr);
        const std::vector<double> deviations = qobject_cast<FrmBigg*>(bigg.get())->deviations(n);
        if (hasSpecial) {
            for (int r = 1; r <= int(draws.size()); ++r)
                EXPECT_DOUBLE_EQ(deviations[size_t(r)], draws[size_t(r - 1)][size_t(n)] - ideal) << r;
        }
    }
}

// A seven-position game switched from 特别号0~4 to 无特别号: position 7 is an
// ordinary position again, measured against 4.5 and called 第七位.
TEST_F(GameScaleWindowsTest, ASeventhPositionWithoutSpecialNumberKeepsTheCommonMean)
{
    rules.specialExists = true;
    rules.specialMax = 4;
    setPositions(7);
    setDraws(someDraws(20));
    const auto trendOfSeventh = [this](double* idealLine) {
        auto bigb = open(QStringLiteral("FrmBigb"));
        auto* trend = qobject_cast<FrmBigb*>(bigb.get());
        trend->chartButton(7)->click();
        for (const Step& s : trend->Picture1()->drawing().stepsOf(Step::Kind::Line))
            if (s.color == EnlargedTrend::kYellow)
                *idealLine = EnlargedTrend::kScaleHeight - s.y1;
        return trend->windowTitle();
    };
    const auto idealCell = [this] {
        auto gl = open(QStringLiteral("frmGl"));
        return qobject_cast<frmGl*>(gl.get())->MSFlexGrid1()->text(1, 7);
    };
    double ideal = -1;
    EXPECT_EQ(trendOfSeventh(&ideal), PositionTrend::positionCaption(7, true));
    EXPECT_DOUBLE_EQ(ideal, 2.0);
    EXPECT_EQ(idealCell(), QStringLiteral("2"));

    rules.specialExists = false;
    store.setRules(rules);
    EXPECT_EQ(trendOfSeventh(&ideal), PositionTrend::positionCaption(7, false));
    EXPECT_TRUE(trendOfSeventh(&ideal).contains(QStringLiteral("第七位")));
    EXPECT_DOUBLE_EQ(ideal, 4.5);
    EXPECT_EQ(idealCell(), QStringLiteral("4.5"));
    // The deviation trend measures it from the same mean.
    auto bigg = open(QStringLiteral("FrmBigg"));
    const std::vector<double> deviations = qobject_cast<FrmBigg*>(bigg.get())->deviations(7);
    for (int r = 1; r <= store.drawCount(); ++r)
        EXPECT_DOUBLE_EQ(deviations[size_t(r)], store.digit(r, 7) - 4.5) << "draw " << r;
    // So does the parameter list's 7位标准差, at once and after a fresh load.
    for (const bool reloaded : {false, true}) {
        SCOPED_TRACE(reloaded ? "reloaded" : "changed");
        if (reloaded) {
            ASSERT_TRUE(store.load(db(), rules));
        }
        const std::optional<ParamList::Table> list = ParamList::read(db(), 7);
        ASSERT_TRUE(list);
        const int column = int(list->headers.indexOf(QStringLiteral("7位标准差")));
        ASSERT_GE(column, 0);
        ASSERT_EQ(int(list->rows.size()), store.drawCount());
        for (int r = 1; r <= store.drawCount(); ++r)
            EXPECT_DOUBLE_EQ(list->rows[size_t(r - 1)][size_t(column)].toDouble(), store.digit(r, 7) - 4.5)
                << "draw " << r;
    }
}

// After a change of the special number the charts of the statistics it decides
// show what they show after a fresh load of the same history under the new rules.
TEST_F(GameScaleWindowsTest, ARulesChangeShowsTheChartsAFreshLoadShows)
{
    rules.specialExists = true;
    rules.specialMax = 4;
    setPositions(7);
    setDraws(someDraws(40));
    // The pictures of the windows showing the size statistics, and the deviations.
    const auto shown = [this](HistoryStore& history) {
        std::vector<QImage> pictures;
        ChartContext context;
        context.history = &history;
        context.rules = history.rules();
        const std::pair<const char*, const char*> windows[] = {
            {"Frmbm", ""},           {"frm3Dtec", "Bignum"}, {"frm3Dtec", "Smlnum"}, {"frm3Dtec", "ZnumD"},
            {"frm3Dtec", "ZnumX"},   {"frm3Dtec", "CnumDx"}, {"frm3Dtj", "Smlnum"},  {"frm3Dtj", "CnumDx"},
        };
        for (const auto& [name, column] : windows) {
            context.column = QString::fromLatin1(column);
            std::unique_ptr<QDialog> w(ChartCatalog::make(QString::fromLatin1(name), context, nullptr));
            w->show();
            pictures.push_back(w->grab().toImage());
        }
        std::unique_ptr<QDialog> bigg(ChartCatalog::make(QStringLiteral("FrmBigg"), context, nullptr));
        std::vector<std::vector<double>> deviations;
        for (int p = 1; p <= 7; ++p)
            deviations.push_back(qobject_cast<FrmBigg*>(bigg.get())->deviations(p));
        return std::pair{pictures, deviations};
    };
    for (const auto& [special, specialMax] : {std::pair{false, 4}, std::pair{true, 4}, std::pair{true, 9}}) {
        SCOPED_TRACE(specialMax);
        rules.specialExists = special;
        rules.specialMax = specialMax;
        store.setRules(rules);
        HistoryStore fresh;
        ASSERT_TRUE(fresh.load(db(), rules));
        const auto now = shown(store);
        const auto loaded = shown(fresh);
        for (size_t i = 0; i < now.first.size(); ++i)
            EXPECT_TRUE(now.first[i] == loaded.first[i]) << "window " << i;
        EXPECT_EQ(now.second, loaded.second);
    }
}

// Every chart and statistics window, on every statistic the analysis menus
// offer, shows after a change of the rules what it shows after a fresh load of
// the same history under them, in games of five and seven positions.
TEST_F(GameScaleWindowsTest, EveryWindowAfterARulesChangeShowsWhatAFreshLoadShows)
{
    // Each opening of the menus: a window and its column or follow kind.
    std::vector<std::tuple<QString, QString, int>> openings;
    for (const AnalysisMenus::Item* item : AnalysisMenus::actions())
        if (item->kind == AnalysisMenus::Item::Kind::OpenWindow && ChartCatalog::has(item->window))
            openings.emplace_back(item->window, item->column, item->lag);
    ASSERT_GT(openings.size(), 20u);
    const auto shown = [&openings](HistoryStore& history) {
        std::vector<QImage> pictures;
        ChartContext context;
        context.history = &history;
        context.rules = history.rules();
        for (const auto& [name, column, lag] : openings) {
            if (column.startsWith(QLatin1String("fig")) && column.mid(3).toInt() > history.rules().positionCount)
                continue;
            context.column = column;
            context.followLag = lag;
            std::unique_ptr<QDialog> w(ChartCatalog::make(name, context, nullptr));
            w->show();
            pictures.push_back(w->grab().toImage());
        }
        return pictures;
    };
    struct Rules {
        int positions;
        bool special;
        int specialMax;
    };
    const std::vector<std::pair<Rules, std::vector<Rules>>> games = {
        {{5, true, 9}, {{5, true, 4}, {5, false, 4}, {5, true, 2}, {7, true, 2}}},
        {{7, false, 9}, {{7, true, 4}, {7, false, 4}, {7, true, 9}, {5, true, 9}}},
    };
    for (const auto& [first, changes] : games) {
        rules.positionCount = first.positions;
        rules.specialExists = first.special;
        rules.specialMax = first.specialMax;
        setPositions(first.positions);
        std::vector<DrawDigits> draws = someDraws(40);
        for (DrawDigits& d : draws) {
            d[size_t(first.positions)] %= 5; // drawable under every special range tried
            for (int p = first.positions + 1; p <= 7; ++p)
                d[size_t(p)] = 0;
        }
        setDraws(draws);
        for (const Rules& r : changes) {
            SCOPED_TRACE(testing::Message() << first.positions << " positions to " << r.positions << ", special "
                                            << r.special << " max " << r.specialMax);
            rules.positionCount = r.positions;
            rules.specialExists = r.special;
            rules.specialMax = r.specialMax;
            store.setRules(rules);
            HistoryStore fresh;
            ASSERT_TRUE(fresh.load(db(), rules));
            const std::vector<QImage> now = shown(store);
            const std::vector<QImage> loaded = shown(fresh);
            ASSERT_EQ(now.size(), loaded.size());
            size_t i = 0;
            for (const auto& [name, column, lag] : openings) {
                if (column.startsWith(QLatin1String("fig")) && column.mid(3).toInt() > rules.positionCount)
                    continue;
                EXPECT_TRUE(now[i] == loaded[i]) << name.toStdString() << " " << column.toStdString() << " " << lag;
                ++i;
            }
        }
    }
}
