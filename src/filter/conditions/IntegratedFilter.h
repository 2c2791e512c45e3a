#pragma once

#include <array>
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
    // The "奇"/"偶" boxes of positions 1..7 (index 0 unused).
    std::array<bool, 8> oddTicked{true, true, true, true, true, true, true, true};
    std::array<bool, 8> evenTicked{true, true, true, true, true, true, true, true};
};

struct Outcome {
    bool ran = false;
    int tolerance = 0;    // the failures a row may have and stay
    size_t removed = 0;   // rows kept before the run and removed by it
};

// The tolerance of the count box: its leading number rounded half to even; 0 when
// that is outside the 16-bit range.
int toleranceOf(const QString& countText);

// The run, as one undoable step: Errnum := 0, the undo copy, the ticked conditions
// in their order in counting mode, the removal of rows whose count is above the
// tolerance (0 unless the tolerance box is ticked), the inversion of the rows kept
// before when the two switches differ, then one store and one listing.
Outcome run(FilterSession& session, const Settings& settings);

// The template record of a run (step code 0): the list mode, the conditions'
// range or list texts, the odd/even ticks (range mode), the tolerance texts, the
// ticks and the two switches, by `moban` column.
QVariantMap record(const Settings& settings);

} // namespace IntegratedFilter
