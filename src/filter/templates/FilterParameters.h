#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "filter/conditions/ConditionRegistry.h"

// The filter window's settings as stored columns: every range, list and
// tolerance box, the odd and even ticks, the list-mode switch, and for an
// integrated-filter step its condition ticks and its two switches. One table
// serves the named settings (`Canshu`), the integrated-filter template step
// (`moban`), the step viewer and the settings load; the box of a condition comes
// from its descriptor in the condition registry.
//
// A record maps a column name to its stored value. Writing a record back leaves
// a control alone when its column is absent or null; an empty text empties a box.
namespace FilterParameters {

// Where a column belongs, which also fixes when it is written back.
enum class Set {
    Mode,           // opt36: the list-mode switch "最值查询"
    Range,          // a condition's low or high box
    ParityTick,     // an odd or even tick of a position, stored negated
    List,           // a condition's value list
    Tolerance,      // RCperct, RCcount
    Switch,         // ljh, baoliu: a pair of options, stored as -1 / 0
    IntegratedTick, // chk<i>: the condition takes part in the integrated filter; RCchk: the tolerance applies
    PositionTick,   // ChkBt<p>: the conditions count position p; a position the game has not is left alone
};

struct Column {
    QString name;          // the stored column, e.g. "sh_1", "1j", "opt36"
    Set set;
    QString control;       // the control's objectName, e.g. "txtSh(0)", "Check2(4)"
    QString offControl{};  // for a switch: the option chosen when the column is false
    std::optional<ConditionId> condition{}; // the condition a box or tick belongs to
};

using Record = QVariantMap;

// The 113 columns of a named setting after `Name`, in the order a save writes them.
const std::vector<Column>& savedColumns();
// The columns an integrated-filter step adds: chk0..chk31, ljh, baoliu, RCchk
// (the tick "整合过滤容错比") and ChkBt1..ChkBt7 (the positions counted).
const std::vector<Column>& integratedColumns();
// Every column, in the order a record is written back into a window: the
// switches, the mode, the range boxes and ticks, the value lists, the tolerance
// (percent before count) and last the condition ticks.
const std::vector<Column>& writeOrder();
// The column of that name (any letter case), or nullptr.
const Column* find(const QString& name);

// Stored values.
// A switch or tick as the database keeps a truth value: -1 on, 0 off.
inline int storedFlag(bool on) { return on ? -1 : 0; }
// A truth value read back: any non-zero number, or "true"/"false"; nothing for a
// null or unreadable value.
std::optional<bool> flagOf(const QVariant& value);
// A tick's state from its stored value (negated for the parity ticks): 0 or 1,
// nothing for null or any other number.
std::optional<bool> tickOf(const QVariant& value, bool negated);
// A box's text; nothing for null.
std::optional<QString> textOf(const QVariant& value);

// Whether a record's column is written back while the window is in that mode
// (list mode writes the value lists, range mode the ranges and parity ticks).
bool writtenInMode(const Column& column, bool listMode);

} // namespace FilterParameters
