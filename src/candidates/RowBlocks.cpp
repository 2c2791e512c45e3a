#include "RowBlocks.h"

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <sched.h>

namespace RowBlocks {

namespace {

thread_local bool insideRange = false;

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
        // About four ranges a thread, so that a thread slowed by the rest of the
        // machine leaves its share to the others.
        const size_t perRange = std::max<size_t>(1, pieces / (size_t(threads) * 4));
        Job job;
        job.rows = rows;
        job.rangeRows = perRange * grain;
        job.ranges = (rows + job.rangeRows - 1) / job.rangeRows;
        job.work = &work;
        {
            std::lock_guard lock(m_mutex);
            m_job = &job;
            ++m_generation;
        }
        m_wake.notify_all();
        workOn(job);
        // Every range done and no worker still holding the job, which lives here.
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [&] { return job.finished == job.ranges && m_busy == 0; });
        m_job = nullptr;
    }

private:
    struct Job {
        size_t rows = 0, rangeRows = 0, ranges = 0;
        const std::function<void(size_t, size_t)>* work = nullptr;
        std::atomic<size_t> next{0};
        size_t finished = 0; // under m_mutex
    };

    Pool()
        : m_threads(usableCores())
    {
    }
    ~Pool()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (std::thread& t : m_workers)
            t.join();
    }

    void startWorkers(int wanted)
    {
        while (int(m_workers.size()) < wanted)
            m_workers.emplace_back([this] { workerLoop(); });
    }

    void workOn(Job& job)
    {
        insideRange = true;
        size_t mine = 0;
        for (size_t r; (r = job.next.fetch_add(1)) < job.ranges; ++mine) {
            const size_t first = r * job.rangeRows;
            (*job.work)(first, std::min(job.rows, first + job.rangeRows));
        }
        insideRange = false;
        if (mine) {
            std::lock_guard lock(m_mutex);
            job.finished += mine;
        }
    }

    void workerLoop()
    {
        uint64_t seen = 0;
        std::unique_lock lock(m_mutex);
        while (true) {
            m_wake.wait(lock, [&] { return m_stopping || (m_job && m_generation != seen); });
            if (m_stopping)
                return;
            seen = m_generation;
            Job* job = m_job;
            ++m_busy;
            lock.unlock();
            workOn(*job);
            lock.lock();
            if (--m_busy == 0)
                m_done.notify_all();
        }
    }

    std::atomic<int> m_threads;
    std::mutex m_runMutex;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    std::vector<std::thread> m_workers;
    Job* m_job = nullptr;
    int m_busy = 0; // workers inside the job
    uint64_t m_generation = 0;
    bool m_stopping = false;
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
