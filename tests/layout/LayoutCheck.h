#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Finds what a person would see as broken in a shown window: a visible control
// whose text does not fit in it (labels, buttons, check and option boxes, line
// edits, combo boxes, group box titles, the section texts of grid and list
// headers, chart texts, captions drawn as pictures of their text), a grid
// column cut at the grid's edge or lying under its scroll bar where the screen
// has room to show it, two visible sibling controls that cover each other, and
// a window larger than the screen's work area.
// Each finding is one line naming the control(s) by object name and class.
namespace LayoutCheck {

QStringList problems(QWidget* window);

// Where a shown window opened: a window that is not wholly inside the work area
// of its screen (the screen less its panels) is one finding.
QStringList placementProblems(QWidget* window);

}
