#pragma once

#include <vector>

#include "filter/templates/FilterParameters.h"

class QWidget;

// The filter window's side of the stored settings: reads its boxes, ticks and
// switches into a record and writes a record back, finding each control by its
// objectName under `window`.
namespace FilterParameterControls {

// The stored value of every column in `columns` whose control the window holds:
// box texts as they stand, parity ticks and switches as -1 / 0, condition ticks
// as 1 / 0.
FilterParameters::Record read(const QWidget& window, const std::vector<FilterParameters::Column>& columns);
// The named setting's 113 columns.
FilterParameters::Record readSaved(const QWidget& window);

// Writes `record` into the window in FilterParameters::writeOrder(). A column that
// is absent, null or unreadable leaves its control; an empty text empties its box.
// The list-mode switch is set first (a false value clears it and chooses neither
// of the other two modes); then the window's mode as it now stands decides
// whether the value lists or the ranges with the parity ticks are written. Each
// condition tick is set in turn, so that the window recounts its tolerance after
// every change, as a click would.
void write(QWidget& window, const FilterParameters::Record& record);

} // namespace FilterParameterControls
