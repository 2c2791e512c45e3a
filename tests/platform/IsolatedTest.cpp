#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <optional>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDataStream>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include "TestEnv.h"
#include "platform/Database.h"
#include "platform/Isolated.h"
#include "platform/XlsAnswer.h"

namespace {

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

// The child of `parent` that runs the .xls reader (0 while there is none: the
// child runs the parent's own program until the reader takes its place).
qint64 readerChildOf(qint64 parent)
{
    const QString reader = QFileInfo(TestEnv::xlsReader()).canonicalFilePath();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == parent
            && QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() == reader)
            return pid;
    }
    return 0;
}

QByteArray lines(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What each descriptor of `pid` refers to, one a line.
QByteArray descriptorTargets(qint64 pid)
{
    QByteArray out;
    const QString folder = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString& fd : QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)) {
        char target[PATH_MAX];
        const QByteArray link = QFile::encodeName(folder + QLatin1Char('/') + fd);
        const ssize_t n = ::readlink(link.constData(), target, sizeof target);
        out += fd.toUtf8() + ' ' + (n > 0 ? QByteArray(target, int(n)) : QByteArray("?")) + '\n';
    }
    return out;
}

// The .xls reader started as the program starts it, on a named pipe: it waits
// in the middle of its read, its libraries loaded and the "file" open, until
// finish() writes the file.
class WaitingReader {
public:
    explicit WaitingReader(const QString& folder)
        : m_pipe(folder + QStringLiteral("/waits.xls"))
    {
        EXPECT_EQ(::mkfifo(QFile::encodeName(m_pipe).constData(), 0600), 0);
        m_thread = std::thread([this] {
            m_answer = Isolated::run(TestEnv::xlsReader(),
                                     {QStringLiteral("sheets"), QStringLiteral("1024"), QStringLiteral("1000"), m_pipe});
        });
        waitFor([this] { return (m_pid = readerChildOf(::getpid())) != 0; }, 20000);
        // Opening the writing end succeeds once the reader opens the reading end;
        // the reader then waits for the file's first bytes.
        waitFor([this] {
            m_writer = ::open(QFile::encodeName(m_pipe).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            return m_writer >= 0;
        }, 20000);
        waitFor([this] { return lines(QStringLiteral("/proc/%1/stat").arg(m_pid)).contains(") S "); }, 20000);
    }
    ~WaitingReader() { finish(); }
    qint64 pid() const { return m_pid; }
    // Hands the reader bytes that are no workbook; its answer.
    std::optional<QByteArray> finish()
    {
        if (m_writer >= 0) {
            EXPECT_EQ(::write(m_writer, "no workbook", 11), 11);
            ::close(m_writer);
            m_writer = -1;
        }
        if (m_thread.joinable())
            m_thread.join();
        return m_answer;
    }

private:
    QString m_pipe;
    std::thread m_thread;
    qint64 m_pid = 0;
    int m_writer = -1;
    std::optional<QByteArray> m_answer;
};

// The candidate database open with its write-ahead log, as a filter window
// holds it, and a shared memory segment, as the display connection maps them.
class SharedMemoryOfTheProgram {
public:
    explicit SharedMemoryOfTheProgram(const QString& folder)
    {
        const QString database = folder + QStringLiteral("/filnum.mdb");
        EXPECT_TRUE(Database::create(database, {QStringLiteral("CREATE TABLE t (a INTEGER)")}));
        EXPECT_EQ(Database::open(database, kConnection), Database::OpenStatus::Ok);
        QSqlQuery q(Database::get(kConnection));
        EXPECT_TRUE(q.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
        EXPECT_TRUE(q.exec(QStringLiteral("INSERT INTO t VALUES (1)")));
        const int segment = ::shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0600);
        if (segment >= 0) {
            m_segment = ::shmat(segment, nullptr, 0);
            ::shmctl(segment, IPC_RMID, nullptr);
        }
    }
    ~SharedMemoryOfTheProgram()
    {
        if (m_segment != reinterpret_cast<void*>(-1))
            ::shmdt(m_segment);
        Database::close(kConnection);
    }

private:
    static inline const QString kConnection = QStringLiteral("held");
    void* m_segment = reinterpret_cast<void*>(-1);
};

} // namespace

// While it reads, the .xls reader shares no memory with the program: not the
// candidate database's write-ahead index, not a shared segment. A fault of the
// parser cannot write into them. What it reads goes on to answer as usual.
TEST(IsolatedChild, TheReaderSharesNoMemoryWithTheProgram)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SharedMemoryOfTheProgram held(dir.path());
    const QByteArray ownMaps = lines(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(ownMaps.contains("filnum.mdb-shm")) << "the test holds no write-ahead index to share";

    WaitingReader reader(dir.path());
    ASSERT_NE(reader.pid(), 0) << "the reader did not start";
    const QByteArray maps = lines(QStringLiteral("/proc/%1/maps").arg(reader.pid()));
    ASSERT_FALSE(maps.isEmpty());
    for (const QByteArray& line : maps.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2)
            continue;
        const QByteArray perms = fields[1];
        EXPECT_FALSE(perms.size() == 4 && perms[1] == 'w' && perms[3] == 's') << "writable shared mapping: " << line.constData();
        EXPECT_FALSE(line.contains("filnum.mdb")) << line.constData();
        EXPECT_FALSE(line.contains("SYSV")) << line.constData();
        EXPECT_FALSE(line.contains(QFile::encodeName(dir.path()))) << line.constData();
    }

    const auto answer = reader.finish();
    ASSERT_TRUE(answer);
    QDataStream s(*answer);
    qint32 outcome = -1;
    s >> outcome;
    EXPECT_EQ(outcome, qint32(XlsAnswer::Outcome::Unsupported));
}

// The reader holds none of the program's files, databases or locks: only the
// pipe it answers through (its standard input and error lead nowhere).
TEST(IsolatedChild, HoldsNothingOfTheParentButItsPipe)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile database(dir.filePath(QStringLiteral("filnum.mdb")));
    ASSERT_TRUE(database.open(QIODevice::ReadWrite));
    QLockFile lock(dir.filePath(QStringLiteral("instance.lock")));
    ASSERT_TRUE(lock.tryLock(0));

    WaitingReader reader(dir.path());
    ASSERT_NE(reader.pid(), 0) << "the reader did not start";
    const QByteArray fds = descriptorTargets(reader.pid());
    int pipes = 0;
    for (const QByteArray& line : fds.split('\n')) {
        if (line.isEmpty())
            continue;
        const QByteArray target = line.mid(line.indexOf(' ') + 1);
        if (target.startsWith("pipe:"))
            ++pipes;
        else
            EXPECT_TRUE(target == "/dev/null" || target == QFile::encodeName(dir.filePath(QStringLiteral("waits.xls"))))
                << line.constData();
    }
    EXPECT_EQ(pipes, 1) << fds.constData();
    EXPECT_TRUE(reader.finish());
}

// Killed while a file is read, the program leaves no reader behind, and its
// lock is free for the next start.
TEST(IsolatedChild, EndsWithItsParentAndHoldsNoLock)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString lockPath = dir.filePath(QStringLiteral("instance.lock"));
    const QString pipe = dir.filePath(QStringLiteral("waits.xls"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QProcess parent;
    parent.setStandardOutputFile(QProcess::nullDevice());
    parent.setStandardErrorFile(QProcess::nullDevice());
    parent.start(TestEnv::besideProgram(QStringLiteral("isolated_helper")), {lockPath, TestEnv::xlsReader(), pipe});
    ASSERT_TRUE(parent.waitForStarted());
    qint64 child = 0;
    ASSERT_TRUE(waitFor([&] { return (child = readerChildOf(parent.processId())) != 0 || parent.state() == QProcess::NotRunning; }, 60000));
    ASSERT_GT(child, 0) << "the helper ended with " << parent.exitCode();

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

// A reader that is not there is told as such, not as a damaged workbook.
TEST(IsolatedChild, AMissingProgramIsToldApartFromAFailedOne)
{
    Isolated::Report report;
    report.ending = Isolated::Ending::Answered;
    EXPECT_FALSE(Isolated::run(QStringLiteral("/no/such/reader"), {}, {}, &report));
    EXPECT_EQ(report.ending, Isolated::Ending::NotStarted);
}

// Each way a child misbehaves is told as what happened to it: a hang as its time
// being up, a crash with its signal, garbage as no answer; a child that answers
// is told so. The caller that waits gets its turns while the child works, and
// the word that it is over once.
TEST(IsolatedChild, HowTheChildEndedIsTold)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("none.xls"));
    TestEnv::writeFile(path, "no workbook");
    Isolated::Limits limits;
    limits.seconds = 1;
    limits.memoryBytes = 256LL * 1024 * 1024;
#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer catches the crash and ends the child with exit code 1.
    const int crashSignal = 0, crashExit = 1;
#else
    const int crashSignal = SIGSEGV, crashExit = 0;
#endif
    const struct {
        Isolated::Fault fault;
        Isolated::Ending ending;
        int signal;
        int exitCode;
    } cases[] = {
        {Isolated::Fault::None, Isolated::Ending::Answered, 0, 0},
        {Isolated::Fault::Crash, Isolated::Ending::Crashed, crashSignal, crashExit},
        {Isolated::Fault::Hang, Isolated::Ending::TimedOut, 0, 0},
        {Isolated::Fault::Garbage, Isolated::Ending::NoAnswer, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.fault));
        Isolated::setFaultForTests(c.fault);
        Isolated::Report report;
        int turns = 0, overs = 0;
        const auto answer = Isolated::run(
            TestEnv::xlsReader(), {QStringLiteral("sheets"), QStringLiteral("1"), QStringLiteral("1"), path}, limits,
            &report, [&](qint64 ms) {
                (ms < 0 ? overs : turns)++;
                return true;
            });
        Isolated::setFaultForTests(Isolated::Fault::None);
        EXPECT_EQ(report.ending, c.ending);
        EXPECT_EQ(report.signal, c.signal);
        EXPECT_EQ(report.exitCode, c.exitCode);
        EXPECT_EQ(bool(answer), c.ending == Isolated::Ending::Answered);
        EXPECT_EQ(overs, 1);
        EXPECT_GE(turns, 1);
        if (c.fault == Isolated::Fault::Hang) {
            EXPECT_GE(turns, 10); // a turn about every 50 ms of the second
        }
    }
}

// A caller that stops waiting ends a hung child at once: the run returns within
// a turn, and the child is gone (killed and reaped), long before its time is up.
TEST(IsolatedChild, StoppingTheWaitEndsTheChildAtOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("none.xls"));
    TestEnv::writeFile(path, "no workbook");
    Isolated::Limits limits;
    limits.seconds = 60;
    Isolated::setFaultForTests(Isolated::Fault::Hang);
    Isolated::Report report;
    QElapsedTimer clock;
    clock.start();
    qint64 stoppedAt = -1;
    const auto answer = Isolated::run(
        TestEnv::xlsReader(), {QStringLiteral("sheets"), QStringLiteral("1"), QStringLiteral("1"), path}, limits,
        &report, [&](qint64 ms) {
            if (ms >= 0 && ms < 300)
                return true;
            if (ms >= 0 && stoppedAt < 0)
                stoppedAt = clock.elapsed();
            return ms < 0;
        });
    const qint64 returnedAt = clock.elapsed();
    Isolated::setFaultForTests(Isolated::Fault::None);
    EXPECT_FALSE(answer);
    EXPECT_EQ(report.ending, Isolated::Ending::Cancelled);
    ASSERT_GT(report.pid, 0);
    ASSERT_GE(stoppedAt, 0);
    EXPECT_LT(returnedAt - stoppedAt, 500);
    errno = 0;
    EXPECT_EQ(::kill(pid_t(report.pid), 0), -1);
    EXPECT_EQ(errno, ESRCH);
}
