#pragma once

#include <vector>

#include <QRect>
#include <QString>
#include <QStringList>

#include "Drawing.h"
#include "history/DrawStatistics.h"

class HistoryStore;

// The statistic trend charts and the pulse charts: picture boxes of scale width
// 100 that show one per-draw statistic of the newest draws each.
//
// A line chart shows the newest 101 draws (all when fewer are held), the oldest
// at x = 0, as a blue line with a 3-pixel dot on every draw but the first, over
// a grid of green and white horizontal lines. A pulse row shows a true/false
// property of the newest 100 draws as a square wave: draw j is a stroke from
// x = j - 1 to j on the upper (y = 0.1) or lower (y = 1.1) level of a box 1.2
// high, with a vertical edge where the property changes.
namespace TrendCharts {

constexpr double kScaleWidth = 100;
constexpr int kLineSpan = 101;
constexpr int kPulseSpan = 100;
constexpr double kPulseHeight = 1.2;
constexpr double kUpperLevel = 0.1;
constexpr double kLowerLevel = 1.1;

// Horizontal grid lines across a box at y = first, first + 2, ..., last.
struct GridPass {
    QRgb color;
    int first;
    int last;
};

// A line chart of `values` (indexed 1..n, index 0 unused) in a box of scale
// height `height`: the grid passes in order, then per pair of neighbouring
// draws a 1-pixel line and the 3-pixel dot of the newer draw, the value v drawn
// at y = height - v.
Chart::Drawing lineChart(double height, const std::vector<GridPass>& grid, const std::vector<int>& values);

// Where a pulse row compares each draw to find its edges.
enum class EdgeRule {
    // With the previous draw, the edge on the draw's left; the first draw of
    // the history compares with false.
    LookBack,
    // As LookBack while 100 draws or fewer are held; with more, with the next
    // draw, the edge on the draw's right, the newest draw comparing with false.
    LookAheadWhenFull,
};

// A pulse row of `flags` (indexed 1..n, index 0 unused); `lowWhenTrue` puts a
// true flag on the lower level.
Chart::Drawing pulseRow(const std::vector<bool>& flags, bool lowWhenTrue, EdgeRule rule);

// ---- the windows ----

// One picture box of a window, in twips, with the statistic it shows.
struct BoxLayout {
    QString name;
    QRect place;
    int position = 0; // the digit position a per-position row shows; 0 for the whole draw
    double scaleHeight = 7;
    Stat::Column column = Stat::Jnum; // the series, or the flag of a pulse row
    bool pulse = false;
    bool lowWhenTrue = false;          // pulse rows
    std::vector<GridPass> grid;        // line charts
    QString nameLabel;
    QStringList scaleLabels;           // top to bottom
    QRect nameLabelPlace;
    std::vector<QRect> scaleLabelPlaces;
};

struct WindowLayout {
    QString name;
    QString caption;
    int widthTwips = 0;
    int heightTwips = 0;
    bool centredOnScreen = false;
    double nameLabelPoints = 0; // 0: the window's own font
    EdgeRule edgeRule = EdgeRule::LookAheadWhenFull;
    std::vector<BoxLayout> boxes;
};

// The layout of Frmtec1..Frmtec4, FrmDiv3, FrmDiv5, Frmjo or Frmbm; nullptr for
// another name.
const WindowLayout* layout(const QString& window);

// The boxes of a window that a game of `positions` positions shows: a row of a
// position beyond the game would only draw the 0 held there.
std::vector<const BoxLayout*> shownBoxes(const WindowLayout& layout, int positions);

// The scale of a box in a game of `positions` positions. A line chart runs from
// 0 to the largest value its statistic can take in that game (the layout's
// height where the game does not bound it); its grid keeps the design's passes
// (green lines at even values, white at odd ones, as far from the edges as
// designed) and its labels name the values scaleLabelValues() gives, each at
// its height beside the box. A pulse row keeps its design.
struct BoxScale {
    double height = 0;
    std::vector<GridPass> grid;
    QStringList labels;              // top to bottom
    std::vector<QRect> labelPlaces;  // in twips, on the window
};
BoxScale boxScale(const BoxLayout& box, int positions);

// The drawing of every shown box of a window from the history as held, in the
// order of shownBoxes() for the history's game.
std::vector<Chart::Drawing> drawWindow(const WindowLayout& layout, const HistoryStore& history);

} // namespace TrendCharts
