#pragma once

#include <QString>

#include "conditions/ConditionRegistry.h"

// One run of a parameter condition on a table. In normal mode the condition
// writes its value for every row, takes the undo copy and removes the kept rows
// that fail its range or list with a reason; called by the integrated filter it
// writes its values, then adds one to the failure count of every failing row and
// appends its reason, leaving the removal flags alone.
struct ConditionRun {
    enum class Mode { Normal, Integrated };
    Mode mode = Mode::Normal;
    bool keep = true;      // keep (true) or exclude the rows in range or list
    bool listMode = false; // test the value list instead of the range
    QString caption;       // heads the reason
    QString lowText, highText, listText;
    // The "奇" and "偶" boxes of a per-position condition.
    bool oddTicked = true, evenTicked = true;
};

struct ConditionOutcome {
    bool computed = false; // false: the value could not be computed, nothing changed
    QString why;           // why not
    size_t failed = 0;     // rows removed (normal) or counted (integrated)
};

namespace ConditionRunner {
// The reason text a failing row gets, and how it is made from the value.
QString reason(const ConditionRun& run, NullableInt value);
ReasonPattern reasonPattern(const ConditionRun& run);
// The condition's values by its value rule, then its test. A condition without a
// rule, or whose rule cannot compute for the table, changes nothing.
ConditionOutcome run(CandidateTable& table, ConditionId id, const ConditionContext& ctx, const ConditionRun& run);
}
