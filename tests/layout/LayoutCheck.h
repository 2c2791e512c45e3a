#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

// Finds what a person would see as broken in a shown window: a visible control
// whose text does not fit in it (labels, buttons, check and option boxes, line
// edits, combo boxes, group box titles, the section texts of grid and list
// headers, chart texts, captions drawn as pictures of their text), a grid
// column cut at the grid's edge or lying under its scroll bar where the screen
// has room to show it, two visible sibling controls that cover each other, and
// a window larger, with its frame, than the screen's work area.
// Each finding is one line naming the control(s) by object name and class.
namespace LayoutCheck {

QStringList problems(QWidget* window);

// What a shown window covers on the screen, its frame included: the frame the
// window system reports, or, where it reports none (no window manager, as
// offscreen), the title bar and borders a window manager would add.
QRect framedGeometry(const QWidget* window);

// Where a shown window opened: a window whose frame, title bar included, is not
// wholly inside the work area of its screen (the screen less its panels) is one
// finding.
QStringList placementProblems(QWidget* window);

}
