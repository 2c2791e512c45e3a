#pragma once

#include <QString>
#include <QStringList>

// The 32 parameters of the filter window: the controls that hold each one's
// range, count and value list, the history column that suggests its values, the
// title of its value column and the names of its saved-settings fields.
struct FilterParameter {
    int index;           // also the index of its integrated-filter tick box
    QString caption;     // caption of its option button and tick box
    QString option;      // name of the option button, e.g. "OptSh" or "OptW(2)"
    QString box;         // name of the box array, e.g. "txtSh"
    int low, high, count, list; // indices of the low, high, count and list boxes in `box`
    QString countDesign; // design text of the count box
    QString lowDesign, highDesign;
    bool numberKeys;     // the boxes accept digits, point and blank only
    QString column;      // history statistic column
    int combo;           // index of its history-window chooser
    QString title;       // title of the value column after a run
    QString savedLow, savedHigh, savedList; // fields of the saved settings
};

namespace FilterParameters {
constexpr int kCount = 32;
const FilterParameter& at(int index);
// The order in which suggestions are filled: 0, 30, 31, then 1 to 29.
const QList<int>& suggestionOrder();
// The parameter served by a history-window chooser (-1 for the chooser of all).
int forCombo(int comboIndex);
// Full control name of one box, e.g. "txtSh(3)".
QString boxName(const FilterParameter& p, int boxIndex);
}
