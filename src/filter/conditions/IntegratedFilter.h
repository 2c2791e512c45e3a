#pragma once

#include <array>
#include <functional>
#include <optional>

#include <QString>
#include <QVariantMap>

#include "ConditionRegistry.h"
#include "filter/ConditionRunner.h"

class FilterSession;

// The integrated filter: every ticked parameter condition counts its failures in
// `Errnum`, then the rows that failed more of them than the tolerance are removed.
// "保留"/"排除" and "逻辑和"/"逻辑或" give the four ways of combining the conditions.
namespace IntegratedFilter {

// One run's settings as the window's boxes hold them.
struct Settings {
    std::array<bool, ConditionRegistry::kCount> ticked{}; // Check1(i)
    // Each condition's run as a press would make it (caption, list mode, box texts,
    // the odd and even ticks of the per-position conditions); mode and keep are set
    // by the integrated run.
    std::array<ConditionRun, ConditionRegistry::kCount> runs{};
    bool keep = true;                                    // Option1(0) "保留"
    bool logicalAnd = true;                              // Option37(0) "逻辑和"
    bool toleranceOn = false;                            // Check3
    QString toleranceCount = QStringLiteral("1");        // TxtRc(0)
    QString tolerancePercent = QStringLiteral("10");     // TxtRc(1)
    bool listMode = false;                               // Option36 "最值查询"
    PositionTicks positions{};                           // ChkBt(1..7): the positions counted
};

// The settings of a window as it opens: every condition with its caption and its
// boxes' first texts, every position counted, nothing ticked.
Settings designSettings();

struct Outcome {
    bool ran = false;     // false: no ticked condition could compute, nothing changed
    int tolerance = 0;    // the failures a row may have and stay
    size_t removed = 0;   // rows kept before the run and removed by it
};

// The tolerance of the count box: its leading number rounded half to even; 0 when
// that is outside the 16-bit range.
int toleranceOf(const QString& countText);

// Runs one ticked condition in counting mode on the table; true when it could
// compute (false: it counted nothing).
using ConditionFn = std::function<bool(ConditionId id, const ConditionRun& run)>;

// The run on a table: Errnum := 0, the ticked conditions in their order in
// counting mode, the undo copy, the removal of rows whose count is above the
// tolerance (0 unless the tolerance box is ticked), and the inversion of the rows
// kept before when the two switches differ. When conditions were ticked and none
// could compute, it stops after counting: the kept rows and the undo copy stay
// as they were. Neither stores nor lists.
Outcome applyToTable(CandidateTable& table, const Settings& settings, const ConditionFn& runCondition);

// The run on the session's table as one undoable step, then one store and one listing.
Outcome run(FilterSession& session, const Settings& settings);

// The template record of a run (step code 0): the list mode, the conditions'
// range or list texts, the odd/even ticks (range mode), the tolerance texts and
// whether the count applies, the ticks, the two switches and the positions
// counted, by `moban` column.
QVariantMap record(const Settings& settings);

// The settings a record gives, over `base` for what it does not hold (the other
// mode's boxes; the tolerance tick and the positions of a step recorded before
// they were kept) and for any column that is empty or holds a value its
// control cannot take. The recorded count is the tolerance, whatever the ticks
// would make of the percentage.
Settings fromRecord(const QVariantMap& values, Settings base);

} // namespace IntegratedFilter
