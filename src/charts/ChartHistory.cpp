#include "ChartHistory.h"

#include "history/HistoryStore.h"

namespace Chart {

bool loadHistoryIfNeeded(HistoryStore& store)
{
    if (store.isLoaded())
        return false;
    // A failed load leaves the held draws as they were; the chart draws those.
    store.load(store.historyDatabase(), store.rules());
    return true;
}

} // namespace Chart
