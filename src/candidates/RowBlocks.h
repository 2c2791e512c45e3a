#pragma once

#include <cstddef>
#include <functional>

// Passes over the rows of a candidate table run a range of rows at a time on
// every core of the machine. Each range is worked by one thread from its start
// to its end, and ranges never share a 64-row word of a flag column, so a pass
// gives the same result on any number of threads.
namespace RowBlocks {

// Calls work(first, end) for consecutive ranges covering [0, rows), each a
// multiple of `grain` rows long (the last one may be shorter), on the pool's
// threads and the caller's; returns once every range is done. Called from inside
// a range, it runs the ranges on the calling thread.
void run(size_t rows, size_t grain, const std::function<void(size_t first, size_t end)>& work);

// The cores this process may run on (its affinity), at least 1.
int usableCores();

// Threads a pass uses: the cores the process may run on unless set (1 runs every pass on the
// calling thread, the reference the others must match).
int threadCount();
void setThreadCount(int threads);

} // namespace RowBlocks
