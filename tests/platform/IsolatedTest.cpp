#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <dirent.h>
#include <limits.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "TestEnv.h"
#include "platform/Isolated.h"

namespace {

// What each of this process's descriptors refers to, one a line.
QByteArray descriptorTargets()
{
    QByteArray lines;
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir)
        return "no listing\n";
    const int listing = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == listing)
            continue;
        char target[PATH_MAX];
        const QByteArray link = QByteArray("/proc/self/fd/") + entry->d_name;
        const ssize_t n = ::readlink(link.constData(), target, sizeof target);
        lines += QByteArray(entry->d_name) + ' ' + (n > 0 ? QByteArray(target, int(n)) : QByteArray("?")) + '\n';
    }
    ::closedir(dir);
    return lines;
}

// True once the process has ended (gone, or a zombie nobody has reaped yet).
bool ended(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.size() < close + 3 || line.at(close + 2) == 'Z';
}

bool waitFor(const std::function<bool()>& done, int milliseconds)
{
    QDeadlineTimer until(milliseconds);
    while (!done()) {
        if (until.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}

} // namespace

// The reader's child holds none of the program's files, databases or locks: only
// the pipe it answers through (its standard descriptors lead nowhere).
TEST(IsolatedChild, HoldsNothingOfTheParentButItsPipe)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile database(dir.filePath(QStringLiteral("filnum.mdb")));
    ASSERT_TRUE(database.open(QIODevice::ReadWrite));
    QLockFile lock(dir.filePath(QStringLiteral("instance.lock")));
    ASSERT_TRUE(lock.tryLock(0));

    const auto answer = Isolated::run(descriptorTargets);
    ASSERT_TRUE(answer);
    int pipes = 0;
    for (const QByteArray& line : answer->split('\n')) {
        if (line.isEmpty())
            continue;
        const QByteArray target = line.mid(line.indexOf(' ') + 1);
        if (target.startsWith("pipe:"))
            ++pipes;
        else
            EXPECT_EQ(target.toStdString(), "/dev/null") << line.constData();
    }
    EXPECT_EQ(pipes, 1) << answer->constData();
}

// Killed while a file is read, the program leaves no child behind, and its lock
// is free for the next start.
TEST(IsolatedChild, EndsWithItsParentAndHoldsNoLock)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString lockPath = dir.filePath(QStringLiteral("instance.lock"));
    const QString pidPath = dir.filePath(QStringLiteral("child.pid"));
    QProcess parent;
    parent.setStandardOutputFile(QProcess::nullDevice());
    parent.setStandardErrorFile(QProcess::nullDevice());
    parent.start(TestEnv::besideProgram(QStringLiteral("isolated_helper")), {lockPath, pidPath});
    ASSERT_TRUE(parent.waitForStarted());
    ASSERT_TRUE(waitFor([&] { return QFile::exists(pidPath) || parent.state() == QProcess::NotRunning; }, 60000));
    QFile pidFile(pidPath);
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly)) << "the helper ended with " << parent.exitCode();
    const qint64 child = pidFile.readAll().toLongLong();
    ASSERT_GT(child, 0);

    ::kill(pid_t(parent.processId()), SIGKILL);
    ASSERT_TRUE(parent.waitForFinished());
    const bool childEnded = waitFor([&] { return ended(child); }, 20000);
    if (!childEnded)
        ::kill(pid_t(child), SIGKILL);
    EXPECT_TRUE(childEnded);

    QLockFile again(lockPath);
    again.setStaleLockTime(0);
    EXPECT_TRUE(again.tryLock(0));
}
