#pragma once

class HistoryStore;

namespace Chart {

// The chart windows that draw the statistics make sure the history is held
// before they read it: when it is not loaded (the stored history was replaced
// as a whole) it is loaded from its database. Returns true when a load ran.
bool loadHistoryIfNeeded(HistoryStore& store);

} // namespace Chart
