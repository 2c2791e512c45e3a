#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QVariantMap>

#include "SuperFilters.h"

class FilterSession;
struct SuperFilterState;

// The super filters as steps of a filter window's session: the questions of a
// press on their option buttons, the runs on the session's table (what the
// template replay calls with the inputs of a step), and the recording of a step.
// Cancel or an empty answer at any question ends the press with nothing changed.
namespace SuperFilterSteps {

using SuperFilters::GroupOutcome;
using SuperFilters::Outcome;
using SuperFilters::SetKind;
using SuperFilters::SetOutcome;

// Step codes of the template.
enum StepCode { SetConflict = 10, SetGeneration = 11, SetKeep = 12, ConflictGroups = 13, KeepGroups = 14, PoolA = 18 };

// --- questions; each writes the session's inputs once every question is
// answered and returns true, and leaves them as they were otherwise. Each names
// the range it takes; the counts the game bounds follow its `positions`.
bool askGroups(SuperFilterState& state, bool conflict, int positions);
bool askSet(SuperFilterState& state, int positions);

// The sorted-digit keys of the order-free matching (the choice "否"): they are
// worked out from the digits at every run, so getting them ready only checks
// that the table has the game's digit columns, and records that they are ready.
// False, with the reason told once, when the table lacks a digit column.
bool prepareSortedKeys(FilterSession& session);

// --- runs: on the session's table with the inputs the session holds, then
// stored and listed; a filter that cannot run says why once.
GroupOutcome applyGroups(FilterSession& session, bool conflict, bool orderFree);
SetOutcome applySet(FilterSession& session, SetKind kind, bool orderFree);
Outcome applyPoolExclusion(FilterSession& session);

// --- a press on an option button: the questions, then a run (left or middle
// button) or the recording of a step (right button). `orderFree` is the order
// choice "否", `orderYes` its "是" (a step records the latter).
// False when a question was ended (nothing ran, nothing was offered to record).
enum class Press { Apply, Record };
bool pressGroups(FilterSession& session, bool conflict, Press press, bool orderFree, bool orderYes);
bool pressSet(FilterSession& session, SetKind kind, Press press, bool orderFree, bool orderYes);
void pressPoolExclusion(FilterSession& session, Press press);

// --- the two filters that ask and run in one press and record nothing; false
// when a question (or the file dialog) was ended.
bool repeatedDigits(FilterSession& session);
// `ticked` are the ticked position boxes among positions 1..positions.
bool patternFile(FilterSession& session, const std::vector<int>& ticked);

// --- recording: the template pop-up, and on its item one step with the code
// and the inputs of that code. Returns the new step's number.
QVariantMap groupColumns(const SuperFilterState& state, bool orderYes);
QVariantMap setColumns(const SuperFilterState& state, bool orderYes);
std::optional<qint64> recordStep(FilterSession& session, int code, const QVariantMap& columns);

} // namespace SuperFilterSteps
