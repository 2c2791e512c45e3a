#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <QProcess>

#include <sched.h>

#include "TestEnv.h"
#include "candidates/ColumnVector.h"
#include "candidates/RowBlocks.h"

namespace {

std::vector<int> allowedCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cpus;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &set))
                cpus.push_back(c);
    return cpus;
}

// The thread count a fresh process settles on when it may run on `cpus` only.
int poolThreadsOn(const std::vector<int>& cpus)
{
    QProcess child;
    child.setChildProcessModifier([cpus] {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (int c : cpus)
            CPU_SET(c, &set);
        sched_setaffinity(0, sizeof set, &set);
    });
    child.start(TestEnv::besideProgram(QStringLiteral("candidates_crash_helper")), {QStringLiteral("threads")});
    if (!child.waitForFinished(30000) || child.exitCode() != 0)
        return -1;
    return child.readAllStandardOutput().trimmed().toInt();
}

} // namespace

TEST(RowBlocks, ThePoolStartsOneThreadForEachCoreTheProcessMayUse)
{
    const std::vector<int> cpus = allowedCpus();
    ASSERT_FALSE(cpus.empty());
    EXPECT_EQ(RowBlocks::usableCores(), int(cpus.size()));

    // Held to one core, then to two (where the machine lets it have two): the pool
    // follows the affinity, not the machine's core count.
    EXPECT_EQ(poolThreadsOn({cpus.front()}), 1);
    if (cpus.size() >= 2) {
        EXPECT_EQ(poolThreadsOn({cpus[0], cpus[1]}), 2);
    }
    EXPECT_EQ(poolThreadsOn(cpus), int(cpus.size()));
}

namespace {
// Runs the test with the pool at `threads` threads, then as it was.
struct PoolThreads {
    explicit PoolThreads(int threads)
        : before(RowBlocks::threadCount())
    {
        RowBlocks::setThreadCount(threads);
    }
    ~PoolThreads() { RowBlocks::setThreadCount(before); }
    int before;
};
} // namespace

// A thread that the machine stops in the middle of a pass (here: the first range
// to start waits until every other row is done) holds up the pass by its one
// range: the other threads take every other range, and that range is a small
// share of the rows, so the pass ends soon after the thread goes on.
TEST(RowBlocks, AThreadHeldUpInARangeLeavesTheRestOfThePassToTheOthers)
{
    for (int threads : {2, 4, 8}) {
        PoolThreads pool(threads);
        const size_t rows = size_t(1) << 20;
        std::vector<std::atomic<int>> worked(rows);
        std::atomic<size_t> done{0};
        std::atomic<bool> heldTaken{false};
        std::atomic<size_t> heldRows{0};
        std::atomic<bool> othersFinished{false};
        RowBlocks::run(rows, 64, [&](size_t first, size_t end) {
            const bool held = !heldTaken.exchange(true);
            for (size_t i = first; i < end; ++i)
                worked[i].fetch_add(1);
            if (!held) {
                done += end - first;
                return;
            }
            heldRows = end - first;
            // Held until the others have done every other row (a pass that
            // left more than this range to the held thread would wait forever:
            // the wait gives up after ten seconds).
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (done.load() < rows - (end - first) && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            othersFinished = done.load() == rows - (end - first);
            done += end - first;
        });
        EXPECT_TRUE(othersFinished) << threads << " threads";
        EXPECT_EQ(done.load(), rows) << threads << " threads";
        for (size_t i = 0; i < rows; ++i)
            ASSERT_EQ(worked[i].load(), 1) << "row " << i << ", " << threads << " threads";
        // What the held thread still has to do once it goes on: at most a 16th of
        // its share of the rows.
        EXPECT_LE(heldRows.load(), rows / size_t(threads) / 16) << threads << " threads";
    }
}

// Passes that follow each other at once, of every size, some started from inside
// a range and some after the pool changed its number of threads: every row is
// worked once, by one call, in ranges that keep to the grain.
TEST(RowBlocks, PassesBackToBackWorkEveryRowOnce)
{
    const int before = RowBlocks::threadCount();
    std::vector<std::atomic<int>> worked(200000);
    for (int pass = 0; pass < 3000; ++pass) {
        if (pass % 500 == 0)
            RowBlocks::setThreadCount(2 + pass / 500);
        const size_t rows = size_t(pass * 7919 % 200000) + 1, grain = pass % 3 == 0 ? 64 : 1;
        for (size_t i = 0; i < rows; ++i)
            worked[i] = 0;
        std::atomic<bool> badRange{false};
        RowBlocks::run(rows, grain, [&](size_t first, size_t end) {
            if (first % grain != 0 || end <= first || end > rows || (end % grain != 0 && end != rows))
                badRange = true;
            if (pass % 100 == 0 && first == 0) // a pass from inside a range runs on this thread
                RowBlocks::run(64, 1, [&](size_t, size_t) {});
            for (size_t i = first; i < end; ++i)
                worked[i].fetch_add(1, std::memory_order_relaxed);
        });
        ASSERT_FALSE(badRange) << "pass " << pass;
        for (size_t i = 0; i < rows; ++i)
            ASSERT_EQ(worked[i].load(std::memory_order_relaxed), 1) << "pass " << pass << ", row " << i;
    }
    RowBlocks::setThreadCount(before);
}

// Columns made whole touch their fresh memory on every core: made on the thread
// that runs passes, inside a range of a pass (where the touching runs on that
// thread) and on a thread of their own while passes run, each comes out as asked
// and none waits for another for good. Sizes differ, so that each is fresh memory
// rather than a column given back before.
TEST(RowBlocks, ColumnsMadeWholeWhilePassesRunComeOutAsAsked)
{
    auto makeAndCheck = [](size_t megabytes, uint8_t value) {
        const size_t bytes = (megabytes << 20) + 12345;
        ColumnVector<uint8_t> column;
        {
            WholeColumnWrite whole;
            column.assign(bytes, value);
        }
        return std::all_of(column.begin(), column.end(), [value](uint8_t v) { return v == value; });
    };
    std::atomic<bool> otherWrong{false}, stop{false};
    std::thread other([&] {
        for (size_t round = 0; !stop.load() || round < 4; ++round)
            if (!makeAndCheck(3 + round % 5, uint8_t(round)))
                otherWrong = true;
    });
    std::atomic<int> insideWrong{0};
    for (size_t round = 0; round < 6; ++round) {
        EXPECT_TRUE(makeAndCheck(9 + round, 0x5A)) << "round " << round;
        RowBlocks::run(4, 1, [&](size_t first, size_t) {
            if (!makeAndCheck(4 + round * 4 + first, uint8_t(first)))
                ++insideWrong;
        });
    }
    stop = true;
    other.join();
    EXPECT_EQ(insideWrong.load(), 0);
    EXPECT_FALSE(otherWrong.load());
}
