#pragma once

#include <vector>

#include <QWidget>

#include "filter/super/HistoryFilters.h"

class ConditionButton;
class FilterSession;
class SuperFilterFrame;

// The option buttons of the history filters in the "超级过滤" frame. A press asks
// for the number of recent draws to search, then applies the filter (any mouse
// button but the right one) or offers to record it as a template step (right).
// The pressed button is chosen; once the count is given its caption turns blue
// until the window closes.
class HistoryFilterOptions : public QWidget {
    Q_OBJECT
public:
    HistoryFilterOptions(FilterSession& session, SuperFilterFrame& frame);
    void resetToDesign();
    // The same-k filters that compare more positions than the game has are greyed.
    void applyPositionLimits(int positions);

private:
    void pressed(HistoryFilterKind kind, ConditionButton* button, Qt::MouseButton mouseButton);

    FilterSession& m_session;
    SuperFilterFrame& m_frame;
    std::vector<ConditionButton*> m_buttons; // in the order of HistoryFilters::all()
};
