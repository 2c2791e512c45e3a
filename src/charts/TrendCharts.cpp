/*
 * Turns per-draw statistics into drawings and holds the tables that say which statistic stands in
 * which box of which window. layout() hands out one window's table, and drawWindow() narrows it to
 * the game with shownBoxes(), fetches each remaining box's series and passes it to pulseRow() or,
 * on the scale boxScale() works out, to lineChart(). The tables are built on the first call of
 * layout() and only read after that. Series count draws from 1 with slot 0 unused; box places are
 * in twips, while drawings use scale units with y growing downward.
 */
#include "TrendCharts.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "ChartSeries.h"
#include "DigitTables.h"
#include "GameScale.h"
#include "history/HistoryStore.h"

namespace TrendCharts {

// The grid goes down first so that the blue line and dots lie over it. A series with one draw or
// none leaves the bare grid, because a stroke needs two neighbouring draws.
Chart::Drawing lineChart(double height, const std::vector<GridPass>& grid, const std::vector<int>& values)
{
    Chart::Drawing d(kScaleWidth, height);
    d.setLineWidth(1);
    for (const GridPass& pass : grid)
        for (int y = pass.first; y <= pass.last; y += 2)
            d.line(0, y, kScaleWidth, y, pass.color);
    // The size is cast before the subtraction, so an empty vector gives -1 and then 0 instead of
    // wrapping round as an unsigned number.
    const int count = std::max(0, int(values.size()) - 1);
    const int shown = std::min(count, kLineSpan);
    for (int k = 1; k < shown; ++k) {
        // Draw a lies at x = k - 1 and draw b at x = k. With 150 draws held, shown is 101, so k =
        // 1 joins draws 50 and 51 and k = 100 ends at draw 150 on the right edge.
        const int a = count - shown + k;
        const int b = a + 1;
        // The dot of the previous turn left the width at 3, so it must go back to 1 before each
        // stroke.
        d.setLineWidth(1);
        d.line(k - 1, height - values[size_t(a)], k, height - values[size_t(b)], Chart::kBlue);
        d.setLineWidth(3);
        d.dot(k, height - values[size_t(b)], Chart::kBlue);
    }
    return d;
}

// Each draw gets one level stroke, and a vertical edge is added only where two neighbouring flags
// differ. Without draws the row stays blank.
Chart::Drawing pulseRow(const std::vector<bool>& flags, bool lowWhenTrue, EdgeRule rule)
{
    Chart::Drawing d(kScaleWidth, kPulseHeight);
    const int count = std::max(0, int(flags.size()) - 1);
    const int shown = std::min(count, kPulseSpan);
    // With exactly 100 draws the row still looks back; the 101st draw switches it to looking
    // ahead.
    const bool ahead = rule == EdgeRule::LookAheadWhenFull && count > kPulseSpan;
    // Beyond either end of the history a flag counts as false.
    const auto flag = [&](int row) { return row >= 1 && row <= count && flags[size_t(row)]; };
    for (int j = 1; j <= shown; ++j) {
        // With 150 draws held, j = 1 is draw 51 and j = 100 is draw 150.
        const int r = count - shown + j;
        // The comparison covers both polarities: a true flag with lowWhenTrue set and a false flag
        // with it clear both land on the lower level.
        const double level = flag(r) == lowWhenTrue ? kLowerLevel : kUpperLevel;
        d.line(j, level, j - 1, level, Chart::kBlue);
        if (ahead) {
            // For the newest draw flag(r + 1) is false, so a true newest flag closes with an edge
            // at x = 100.
            if (flag(r) != flag(r + 1))
                d.line(j, kUpperLevel, j, kLowerLevel, Chart::kBlue);
        } else if (flag(r) != flag(r - 1)) {
            // For the first draw of the history flag(r - 1) is false, so a true first flag opens
            // with an edge at x = 0. Where older draws exist beyond the row, the comparison uses
            // the real one.
            d.line(j - 1, kUpperLevel, j - 1, kLowerLevel, Chart::kBlue);
        }
    }
    return d;
}

namespace {

constexpr int kBoxWidth = 11295;
constexpr int kScaleLabelHeight = 255;

// Name label at the left of the box along its height, centred in the margin;
// scale labels at its right, spread evenly from its top edge to its bottom edge.
void placeLabels(BoxLayout& box, int labelWidth)
{
    const QRect& p = box.place;
    // With a margin of 360 a label 255 wide starts at 52. One 375 wide would start left of the
    // window, so it starts at 0 and is cut to 360.
    const int left = std::max(0, (p.left() - labelWidth) / 2);
    box.nameLabelPlace = QRect(left, p.top(), std::min(labelWidth, p.left() - left), p.height());
    const int n = int(box.scaleLabels.size());
    // The label's own height comes off, so the last label ends at the box's bottom edge: in a box
    // 1575 high two labels stand 0 and 1320 below its top. The places are appended, so a caller
    // that changes the labels must clear the old places before calling again.
    const int span = p.height() - kScaleLabelHeight;
    for (int i = 0; i < n; ++i)
        box.scaleLabelPlaces.emplace_back(p.left() + p.width(), p.top() + (n > 1 ? span * i / (n - 1) : 0),
                                          labelWidth, kScaleLabelHeight);
}

// Starts with two scale labels, the height and 0. For a line chart boxScale() later replaces
// labels and places with those of the game and takes over only the width of the first place.
BoxLayout lineBox(int index, QRect place, double height, Stat::Column column, std::vector<GridPass> grid,
                  const QString& name, int labelWidth)
{
    BoxLayout b;
    b.name = QStringLiteral("Picture%1").arg(index);
    b.place = place;
    b.scaleHeight = height;
    b.column = column;
    b.grid = std::move(grid);
    b.nameLabel = name;
    b.scaleLabels = {QString::number(height), QStringLiteral("0")};
    placeLabels(b, labelWidth);
    return b;
}

// A row of a pulse window: the box array element `index` at `top`.
BoxLayout pulseBox(int index, int top, Stat::Column flag, bool lowWhenTrue, const QString& name,
                   const QStringList& scaleLabels)
{
    // The index doubles as the digit position, which shownBoxes() uses to leave out rows; index 0
    // therefore shows in every game.
    BoxLayout b;
    b.name = QStringLiteral("Picture1(%1)").arg(index);
    b.place = QRect(360, top, kBoxWidth, 1050);
    b.position = index;
    b.scaleHeight = kPulseHeight;
    b.column = flag;
    b.pulse = true;
    b.lowWhenTrue = lowWhenTrue;
    b.nameLabel = name;
    b.scaleLabels = scaleLabels;
    // The labels keep clear of the box and of the next row.
    b.nameLabelPlace = index == 0 ? QRect(120, 120, 240, 960) : QRect(120, top, 240, 975);
    // The second label ends 1080 below the row's top, exactly where the next row starts in the
    // window with the tightest spacing.
    b.scaleLabelPlaces = {QRect(360 + kBoxWidth, top, 255, kScaleLabelHeight),
                          QRect(360 + kBoxWidth, top + 825, 255, kScaleLabelHeight)};
    return b;
}

// Adding an offset to an enumerator gives an int, which this turns back into a column. The callers
// rely on the columns of one group having consecutive values.
Stat::Column col(int c)
{
    return Stat::Column(c);
}

// The edge rule is left at its default, LookAheadWhenFull; a window that needs the other rule sets
// it afterwards.
WindowLayout window(const QString& name, const QString& caption, int width, int height, bool centred, double points)
{
    WindowLayout w;
    w.name = name;
    w.caption = caption + QStringLiteral("（鼠标右键可以选择打印）");
    w.widthTwips = width;
    w.heightTwips = height;
    w.centredOnScreen = centred;
    w.nameLabelPoints = points;
    return w;
}

std::map<QString, WindowLayout> makeLayouts()
{
    using namespace Chart;
    std::map<QString, WindowLayout> out;

    {
        WindowLayout w = window(QStringLiteral("Frmtec1"), QStringLiteral("参数走势"), 11880, 8595, true, 10.5);
        const std::vector<GridPass> grid{{kGreen, 1, 5}, {kWhite, 2, 6}};
        const Stat::Column cols[] = {Stat::Jnum, Stat::Onum, Stat::Bignum, Stat::Smlnum, Stat::Casenum};
        const char* names[] = {"奇数个数走势", "偶数个数走势", "大数个数走势", "小数个数走势", "出现数字个数走势"};
        for (int i = 0; i < 5; ++i)
            w.boxes.push_back(lineBox(i + 1, QRect(360, 120 + 1680 * i, kBoxWidth, 1575), 7, cols[i], grid,
                                      QString::fromUtf8(names[i]), 255));
        out.emplace(w.name, w);
    }
    {
        WindowLayout w = window(QStringLiteral("Frmtec2"), QStringLiteral("和数参数走势"), 11880, 8595, true, 12);
        BoxLayout sum = lineBox(1, QRect(360, 120, kBoxWidth, 5655), 70, Stat::Sumnum, {{kWhite, 1, 69}, {kGreen, 2, 70}},
                                QStringLiteral("各期号码之和走势"), 255);
        sum.scaleLabels.clear();
        for (int v = 70; v >= 0; v -= 10)
            sum.scaleLabels << QString::number(v);
        // lineBox() already placed two labels; without the clear the eight new places would follow
        // those two and no longer match the labels by index.
        sum.scaleLabelPlaces.clear();
        placeLabels(sum, 255);
        BoxLayout cpx = lineBox(2, QRect(360, 6000, kBoxWidth, 2415), 20, Stat::Cpxnum, {{kGreen, 2, 20}, {kWhite, 1, 19}},
                                QStringLiteral("各期号码复杂度走势"), 255);
        cpx.scaleLabels = QStringList{QStringLiteral("20"), QStringLiteral("10"), QStringLiteral("0")};
        cpx.scaleLabelPlaces.clear();
        placeLabels(cpx, 255);
        w.boxes = {sum, cpx};
        out.emplace(w.name, w);
    }
    {
        WindowLayout w = window(QStringLiteral("Frmtec3"), QStringLiteral("顺同走势"), 11880, 8595, false, 0);
        const std::vector<GridPass> grid{{kGreen, 2, 6}, {kWhite, 1, 5}};
        const Stat::Column cols[] = {Stat::Seqnum, Stat::Hisequnum, Stat::Arrnum,
                                     Stat::Hiarrnum, Stat::Farrnum, Stat::Hifarrnum};
        const char* names[] = {"连同号走势", "高阶连同号走势", "连顺号走势", "高阶连顺号走势", "逆顺号走势", "高阶逆顺号走势"};
        for (int i = 0; i < 6; ++i)
            w.boxes.push_back(lineBox(i + 1, QRect(360, 1400 * i, 11175, 1380), 6, cols[i], grid,
                                      QString::fromUtf8(names[i]), 255));
        out.emplace(w.name, w);
    }
    {
        WindowLayout w = window(QStringLiteral("Frmtec4"), QStringLiteral("高级参数走势"), 11880, 8070, false, 10.5);
        w.edgeRule = EdgeRule::LookBack;
        const std::vector<GridPass> grid{{kWhite, 2, 6}, {kGreen, 1, 5}};
        w.boxes.push_back(lineBox(1, QRect(360, 120, kBoxWidth, 1695), 9, Stat::Sumgwnum, {{kWhite, 0, 8}, {kGreen, 1, 9}},
                                  QStringLiteral("和数个位数走势"), 375));
        // Built as a line box and then turned into a pulse row. Its two texts replace two others,
        // so the places made by lineBox() still match and need no new call of placeLabels().
        BoxLayout parity = lineBox(2, QRect(360, 1920, kBoxWidth, 1410), kPulseHeight, Stat::Sumjonum, {},
                                   QStringLiteral("和数奇偶脉冲"), 375);
        parity.pulse = true;
        parity.lowWhenTrue = true; // an even sum stands low, beside "偶"
        parity.scaleLabels = QStringList{QStringLiteral("奇"), QStringLiteral("偶")};
        w.boxes.push_back(parity);
        w.boxes.push_back(lineBox(3, QRect(360, 3480, kBoxWidth, 1455), 7, Stat::Equlnum, grid,
                                  QStringLiteral("重上期号走势"), 375));
        w.boxes.push_back(lineBox(4, QRect(360, 5040, kBoxWidth, 1455), 7, Stat::HiEqulnum, grid,
                                  QStringLiteral("高阶重号走势"), 375));
        w.boxes.push_back(lineBox(5, QRect(360, 6600, kBoxWidth, 1455), 7, Stat::Thsnum, grid,
                                  QStringLiteral("同号个数走势"), 375));
        out.emplace(w.name, w);
    }
    {
        WindowLayout w = window(QStringLiteral("FrmDiv3"), QStringLiteral("除三分析"), 11880, 8595, false, 12);
        for (int i = 0; i < 3; ++i)
            w.boxes.push_back(lineBox(i + 1, QRect(720, 2760 * i, 10815, 2600), 7, col(Stat::Div30 + i),
                                      {{kGreen, 1, 5}, {kWhite, 2, 6}}, QStringLiteral("除 3 余%1").arg(i), 255));
        out.emplace(w.name, w);
    }
    {
        WindowLayout w = window(QStringLiteral("FrmDiv5"), QStringLiteral("除五分析"), 11880, 8595, false, 12);
        for (int i = 0; i < 5; ++i)
            w.boxes.push_back(lineBox(i + 1, QRect(840, 1680 * i, 10815, 1516), 7, col(Stat::Div50 + i),
                                      {{kWhite, 2, 6}, {kGreen, 1, 5}}, QStringLiteral("除 5 余 %1").arg(i), 255));
        out.emplace(w.name, w);
    }
    {
        WindowLayout w = window(QStringLiteral("Frmjo"), QStringLiteral("各位奇偶脉冲走势"), 11880, 8640, true, 0);
        const QStringList levels{QStringLiteral("偶"), QStringLiteral("奇")};
        // An odd sum (flag false) stands low, beside "奇".
        w.boxes.push_back(pulseBox(0, 0, Stat::Sumjonum, false, QStringLiteral("码和奇偶性"), levels));
        w.boxes.back().position = 0;
        // The flags here have the opposite sense to the sum row's: a set flag means odd and stands
        // low, so both kinds of row can share the same level labels.
        for (int p = 1; p <= 7; ++p)
            w.boxes.push_back(pulseBox(p, 1080 * p, col(Stat::Bitj1 + p - 1), true,
                                       QStringLiteral("%1 位奇偶性").arg(p), levels));
        out.emplace(w.name, w);
    }
    {
        WindowLayout w = window(QStringLiteral("Frmbm"), QStringLiteral("各位大小脉冲走势"), 11880, 8595, false, 0);
        for (int p = 1; p <= 7; ++p)
            w.boxes.push_back(pulseBox(p, 1200 * (p - 1), col(Stat::Bitsml1 + p - 1), true,
                                       QStringLiteral("%1 位大小性").arg(p),
                                       {QStringLiteral("大"), QStringLiteral("小")}));
        out.emplace(w.name, w);
    }
    return out;
}

} // namespace

// The map is never changed once built, so the returned pointer stays valid while the program runs
// and a window can keep a reference to its layout.
const WindowLayout* layout(const QString& window)
{
    static const std::map<QString, WindowLayout> layouts = makeLayouts();
    const auto it = layouts.find(window);
    return it == layouts.end() ? nullptr : &it->second;
}

// The pointers refer into `layout`, which must outlive them. In a game of 5 positions Frmjo keeps
// the sum row and rows 1 to 5.
std::vector<const BoxLayout*> shownBoxes(const WindowLayout& layout, int positions)
{
    std::vector<const BoxLayout*> out;
    for (const BoxLayout& box : layout.boxes)
        if (box.position <= positions)
            out.push_back(&box);
    return out;
}

// A pulse box is copied as designed. For a line box the grid is converted from y to values, fitted
// to the game's height and converted back, so that a colour stays on its parity even when the
// height changes from odd to even.
BoxScale boxScale(const BoxLayout& box, int positions)
{
    BoxScale out;
    if (box.pulse) {
        out.height = box.scaleHeight;
        out.grid = box.grid;
        out.labels = box.scaleLabels;
        out.labelPlaces = box.scaleLabelPlaces;
        return out;
    }
    const double designHeight = box.scaleHeight;
    const int top = Chart::largestValue(box.column, positions).value_or(int(designHeight));
    out.height = top;
    // A pass marks the values of one parity between a gap above the bottom edge
    // and a gap below the top edge; it keeps both gaps on the game's scale.
    const auto parityOf = [](int v) { return ((v % 2) + 2) % 2; };
    // Example: a design height of 7 with a pass from 1 to 5 marks the values 6, 4 and 2. On a game
    // height of 6, low is 2 and high is 5, which drops to 4 to stay even; the new pass runs from y
    // = 2 to y = 4 and marks 4 and 2.
    const int designTop = int(designHeight);
    for (const GridPass& pass : box.grid) {
        const int parity = parityOf(designTop - pass.first);
        int low = designTop - pass.last;
        int high = top - pass.first;
        if (parityOf(low) != parity)
            ++low;
        if (parityOf(high) != parity)
            --high;
        // On a very low scale nothing may be left between the two gaps, and the pass is dropped.
        // The highest value gives the smallest y, so it becomes `first`.
        if (low <= high)
            out.grid.push_back({pass.color, top - high, top - low});
    }
    const int span = box.place.height() - kScaleLabelHeight;
    const int labelWidth = box.scaleLabelPlaces.empty() ? 255 : box.scaleLabelPlaces.front().width();
    for (const int v : Chart::scaleLabelValues(top)) {
        out.labels << QString::number(v);
        // In a box 1575 high with top 5, the label for 3 stands 1320 × 2 / 5 = 528 below the box's
        // top. A top of 0 would divide by zero, so its label goes to the bottom.
        const int offset = top > 0 ? int(std::lround(double(span) * (top - v) / top)) : span;
        out.labelPlaces.emplace_back(box.place.left() + box.place.width(), box.place.top() + offset, labelWidth,
                                     kScaleLabelHeight);
    }
    return out;
}

// TrendChartWindow pairs drawings with its picture boxes by index, so both must come from
// shownBoxes() with the same number of positions.
std::vector<Chart::Drawing> drawWindow(const WindowLayout& layout, const HistoryStore& history)
{
    const int positions = Chart::gamePositions(history);
    std::vector<Chart::Drawing> out;
    for (const BoxLayout* shown : shownBoxes(layout, positions)) {
        const BoxLayout& box = *shown;
        // When no series is returned, the fallback holds just the unused slot 0: a line chart then
        // shows only its grid and a pulse row stays blank.
        const std::vector<int> values =
            Chart::columnSeries(history, Stat::nameOf(box.column)).value_or(std::vector<int>(1, 0));
        if (box.pulse) {
            std::vector<bool> flags(values.size());
            for (size_t r = 1; r < values.size(); ++r)
                flags[r] = values[r] != 0;
            // A position's big/small split is the size rule of the statistics,
            // which splits the special number at its own middle.
            if (box.column >= Stat::Bitsml1 && box.column <= Stat::Bitsml7) {
                // These flags overwrite the ones taken from the column, whose series now only
                // supplies the number of draws. The column's distance from Bitsml1 gives the
                // position, so Bitsml3 reads digit 3.
                const GameRules& rules = history.rules();
                const int p = box.column - Stat::Bitsml1 + 1;
                for (size_t r = 1; r < values.size(); ++r)
                    flags[r] = isSmallForSize(history.digit(int(r), p), p, rules);
            }
            out.push_back(pulseRow(flags, box.lowWhenTrue, layout.edgeRule));
        } else {
            // The window sizes its picture with the same boxScale() call, which keeps the drawing
            // and the labels beside it on one scale.
            const BoxScale scale = boxScale(box, positions);
            out.push_back(lineChart(scale.height, scale.grid, values));
        }
    }
    return out;
}

} // namespace TrendCharts
