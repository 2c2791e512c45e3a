#include <gtest/gtest.h>

#include <vector>

#include <QProcess>

#include <sched.h>

#include "TestEnv.h"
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
