#include "RowBlocks.h"

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <sched.h>

namespace RowBlocks {

namespace {

thread_local bool insideRange = false;

// Spins a moment on a value that is about to change: passes follow each other
// within microseconds, and a thread put to sleep and woken again costs more than
// that, most of all on a busy machine, where the waker may wait for a core.
template <class Done> bool spinUntil(const Done& done)
{
    for (int i = 0; i < 4000; ++i) {
        if (done())
            return true;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#else
        std::this_thread::yield();
#endif
    }
    return done();
}

// Workers started once and kept for the life of the program; a pass hands them
// its ranges and works on them itself until none is left.
class Pool {
public:
    static Pool& instance()
    {
        static Pool pool;
        return pool;
    }

    int threads() const { return m_threads.load(); }
    void setThreads(int n)
    {
        std::lock_guard lock(m_runMutex);
        m_threads = std::clamp(n, 1, 256);
    }

    void run(size_t rows, size_t grain, const std::function<void(size_t, size_t)>& work)
    {
        grain = std::max<size_t>(grain, 1);
        const size_t pieces = (rows + grain - 1) / grain;
        const int threads = m_threads.load();
        if (rows == 0)
            return;
        if (threads <= 1 || pieces <= 1 || insideRange) {
            work(0, rows);
            return;
        }
        std::lock_guard runLock(m_runMutex); // one pass at a time uses the workers
        startWorkers(threads - 1);
        // Many small ranges a thread, handed out one at a time: a thread that the
        // rest of the machine stops, or that wakes late, holds up the pass by one
        // small range at most, and the others share what it would have done.
        const size_t perRange = std::max<size_t>(1, pieces / (size_t(threads) * kRangesPerThread));
        Job job;
        job.rows = rows;
        job.rangeRows = perRange * grain;
        job.ranges = (rows + job.rangeRows - 1) / job.rangeRows;
        job.work = &work;
        m_job.store(&job);
        m_generation.fetch_add(1);
        if (m_sleeping.load() > 0)
            m_generation.notify_all();
        workOn(job);
        // Every range is taken by now, each by this thread or a worker counted as
        // busy: once none is, every range is done and no worker still holds the
        // job, which lives here. A worker that comes later finds no job.
        m_job.store(nullptr);
        if (!spinUntil([&] { return m_busy.load() == 0; }))
            for (int busy; (busy = m_busy.load()) != 0;)
                m_busy.wait(busy);
    }

private:
    static constexpr size_t kRangesPerThread = 16;

    struct Job {
        size_t rows = 0, rangeRows = 0, ranges = 0;
        const std::function<void(size_t, size_t)>* work = nullptr;
        std::atomic<size_t> next{0};
    };

    Pool()
        : m_threads(usableCores())
    {
    }
    ~Pool()
    {
        m_stopping.store(true);
        m_generation.fetch_add(1);
        m_generation.notify_all();
        for (std::thread& t : m_workers)
            t.join();
    }

    void startWorkers(int wanted)
    {
        // A new worker takes part from the pass about to start: it may start
        // running only after that pass is handed out.
        while (int(m_workers.size()) < wanted)
            m_workers.emplace_back([this, seen = m_generation.load()] { workerLoop(seen); });
    }

    static void workOn(Job& job)
    {
        insideRange = true;
        for (size_t r; (r = job.next.fetch_add(1)) < job.ranges;) {
            const size_t first = r * job.rangeRows;
            (*job.work)(first, std::min(job.rows, first + job.rangeRows));
        }
        insideRange = false;
    }

    void workerLoop(uint32_t seen)
    {
        while (true) {
            if (!spinUntil([&] { return m_generation.load() != seen; })) {
                m_sleeping.fetch_add(1);
                m_generation.wait(seen);
                m_sleeping.fetch_sub(1);
            }
            seen = m_generation.load();
            if (m_stopping.load())
                return;
            // Counted busy before the job is looked at, so that the pass that
            // owns it waits for this thread once it has it.
            m_busy.fetch_add(1);
            if (Job* job = m_job.load())
                workOn(*job);
            if (m_busy.fetch_sub(1) == 1)
                m_busy.notify_all();
        }
    }

    std::atomic<int> m_threads;
    std::mutex m_runMutex;
    std::vector<std::thread> m_workers;
    std::atomic<Job*> m_job{nullptr};
    std::atomic<int> m_busy{0};          // workers that may hold the job
    std::atomic<int> m_sleeping{0};      // workers waiting for the next pass
    std::atomic<uint32_t> m_generation{0}; // one more at each pass
    std::atomic<bool> m_stopping{false};
};

} // namespace

int usableCores()
{
    // The process may be held to fewer cores than the machine has (taskset, a
    // container's cpuset); more threads than those only take turns.
    for (int size = 1024; size <= 65536; size *= 4) {
        cpu_set_t* set = CPU_ALLOC(size_t(size));
        if (!set)
            break;
        const size_t bytes = CPU_ALLOC_SIZE(size_t(size));
        CPU_ZERO_S(bytes, set);
        const int got = sched_getaffinity(0, bytes, set);
        const int count = got == 0 ? CPU_COUNT_S(bytes, set) : 0;
        CPU_FREE(set);
        if (got == 0 && count > 0)
            return count;
        if (got != 0 && errno != EINVAL)
            break;
    }
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

void run(size_t rows, size_t grain, const std::function<void(size_t first, size_t end)>& work)
{
    Pool::instance().run(rows, grain, work);
}

int threadCount()
{
    return Pool::instance().threads();
}

void setThreadCount(int threads)
{
    Pool::instance().setThreads(threads);
}

} // namespace RowBlocks
