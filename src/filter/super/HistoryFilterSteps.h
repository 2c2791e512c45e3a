#pragma once

#include <optional>

#include <QString>

#include "HistoryFilters.h"

class FilterSession;
class HistoryStore;

// The history filters as steps of a filter window's session: what a press on
// their option buttons and the template replay run.
namespace HistoryFilterSteps {

// The draws the history holds, oldest first.
HeldDraws heldDraws(const HistoryStore& history);

// Runs the filter on the session's table with the count as given, stores the
// result and asks for the listing; a filter that cannot run says why once. The
// same-k filters for 2 to 6 make the row that bounds their search the current
// cell of the main window's history grid.
HistoryFilterOutcome run(FilterSession& session, HistoryFilterKind kind, const QString& count, bool consecutive);

// Whether the filter compares neighbouring positions only when "历史同号限连续" is
// ticked: the same-k filters for 2 to 6.
bool followsConsecutiveTick(HistoryFilterKind kind);

// Records the filter as the next template step: its step code, the count as
// given (`sknum`) and, for a filter that follows it, whether "历史同号限连续" was
// ticked (`lianxu`, 1 or 0). False, with the template as it was, when it cannot be
// stored.
bool record(FilterSession& session, HistoryFilterKind kind, const QString& count, bool consecutive);

// The count question of the history filters, naming its range (0, which searches
// them all, to the draws loaded) and asked until the answer lies in it: the count
// taken, a whole number, or nothing when the person cancels, gives no answer, or
// (where the error messages offer it) cancels an error message. With no draws
// loaded it says so and asks nothing.
std::optional<QString> askCount(HistoryFilterKind kind, int drawCount);

} // namespace HistoryFilterSteps
