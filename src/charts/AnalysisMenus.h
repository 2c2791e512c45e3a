#pragma once

#include <vector>

#include <QString>

// The menu bar of the history analysis window: every chart and statistics window
// is opened from here. An item opens a window, after choosing the statistic
// column or the follow/jump kind that window shows; the picker items run the
// main window's frequency pickers; the table-trend items only remember a choice.
namespace AnalysisMenus {

struct Item {
    enum class Kind {
        Submenu,    // holds `children`
        OpenWindow, // opens `window`, with `column` or `lag` when it needs one
        Picker,     // runs the main window's picker named `window`
        TableTrend, // remembers `index`
    };
    Kind kind = Kind::OpenWindow;
    QString name;    // objectName; arrays as "mnuFljp(1)"
    QString caption;
    QString window;  // window or picker name
    QString column;  // statistic column of `fig` for frm3Dtec and frm3Dtj
    int lag = 0;     // 0 follow, 1 jump (FrmGs)
    int index = 0;   // table-trend index; a picker's position (0: every position)
    std::vector<Item> children;
};

// The headings of the menu bar, in order, each with its items.
const std::vector<Item>& menuBar();

// Every item that opens a window or runs a picker, depth first.
std::vector<const Item*> actions();

// What the statistic a window shows is called: the caption, without its
// shortcut, of the item that opens `window` on `column` (letter case aside),
// else of another item on that column; the column itself when no item has it.
QString statisticName(const QString& window, const QString& column);

// A window's title with the name of the statistic it shows.
QString titleWithStatistic(const QString& title, const QString& window, const QString& column);

} // namespace AnalysisMenus
