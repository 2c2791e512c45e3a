#include "platform/Isolated.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QFile>

namespace Isolated {

namespace {

std::atomic<Fault> g_fault{Fault::None};
bool g_garbage = false;

// The answer's frame: a mark, the length, the bytes. Anything else is garbage.
constexpr char kMark[8] = {'O', 'R', 'V', 'C', 'H', 'L', 'D', '1'};

// The first argument of a child started by run(), and how many come before the
// child program's own.
constexpr char kChildMark[] = "--isolated-child";
constexpr int kOwnArguments = 6; // program, mark, parent, memory, seconds, fault

bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Leaves the child with its standard descriptors only: not the parent's
// databases, not the single-instance lock (a lock held through an inherited
// descriptor outlives a killed parent), not its display connection. The parent
// starts it so already; this holds where the system could not close them then.
void dropInheritedDescriptors()
{
#ifdef SYS_close_range
    if (::syscall(SYS_close_range, 3U, ~0U, 0U) == 0)
        return;
#endif
    // Without close_range (older kernels): the open descriptors as listed by the system.
    std::vector<int> inherited;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        const int listing = ::dirfd(dir);
        while (const dirent* entry = ::readdir(dir)) {
            char* end = nullptr;
            const long n = std::strtol(entry->d_name, &end, 10);
            if (end != entry->d_name && *end == '\0' && n > 2 && n != listing)
                inherited.push_back(int(n));
        }
        ::closedir(dir);
    }
    for (const int n : inherited)
        ::close(n);
}

qint64 millisecondsNow()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Starts `argv` with a pipe as its standard output, whose reading end goes to
// `*out`; its standard input and error lead nowhere, and it gets no other
// descriptor. The program is executed afresh: nothing of this process's memory
// goes with it.
pid_t spawn(const std::vector<char*>& argv, int* out)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    // The child's end must not be one of the standard descriptors it replaces.
    if (fds[1] <= STDERR_FILENO) {
        const int moved = ::fcntl(fds[1], F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        ::close(fds[1]);
        fds[1] = moved;
    }
    pid_t child = -1;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
    // A clean signal state: this program's threads may block or catch signals.
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const bool started
        = fds[1] >= 0 && ::posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (fds[1] >= 0)
        ::close(fds[1]);
    if (!started) {
        ::close(fds[0]);
        return -1;
    }
    *out = fds[0];
    return child;
}

} // namespace

void setFaultForTests(Fault fault)
{
    g_fault = fault;
}

QStringList childArguments(int argc, char** argv)
{
    if (argc < kOwnArguments || std::strcmp(argv[1], kChildMark) != 0)
        _exit(2);
    // The child ends with its parent: killed while a file is read, the program
    // leaves nothing behind. The parent may have ended before this was asked.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != pid_t(std::strtoll(argv[2], nullptr, 10)))
        _exit(1);
    dropInheritedDescriptors();
#if !defined(__SANITIZE_ADDRESS__)
    // The address sanitizer reserves far more address space than any limit allows.
    const auto memoryBytes = rlim_t(std::strtoull(argv[3], nullptr, 10));
    const rlimit memory{memoryBytes, memoryBytes};
    setrlimit(RLIMIT_AS, &memory);
#endif
    const auto seconds = rlim_t(std::strtoull(argv[4], nullptr, 10));
    const rlimit cpu{seconds, seconds + 1};
    setrlimit(RLIMIT_CPU, &cpu);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);

    switch (Fault(std::atoi(argv[5]))) {
    case Fault::Crash: std::raise(SIGSEGV); break;
    case Fault::Hang:
        for (;;)
            pause();
    case Fault::Exhaust: {
        std::vector<char*> held;
        for (;;) {
            char* p = static_cast<char*>(std::malloc(64 * 1024 * 1024));
            if (!p)
                std::abort();
            std::memset(p, 1, 64 * 1024 * 1024);
            held.push_back(p);
        }
    }
    case Fault::Garbage: g_garbage = true; break;
    case Fault::None: break;
    }
    QStringList arguments;
    for (int i = kOwnArguments; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    return arguments;
}

bool answer(const QByteArray& bytes)
{
    if (g_garbage)
        return writeAll(STDOUT_FILENO, "not an answer", 13);
    const quint64 size = quint64(bytes.size());
    return writeAll(STDOUT_FILENO, kMark, sizeof kMark)
        && writeAll(STDOUT_FILENO, reinterpret_cast<const char*>(&size), sizeof size)
        && writeAll(STDOUT_FILENO, bytes.constData(), size_t(bytes.size()));
}

std::optional<QByteArray> run(const QString& program, const QStringList& arguments, const Limits& limits,
                              Report* report, const Waiting& waiting)
{
    Report ended;
    const auto finish = [&](Ending ending) {
        ended.ending = ending;
        if (report)
            *report = ended;
        if (waiting && ending != Ending::NotStarted)
            waiting(-1);
    };
    std::vector<QByteArray> words{QFile::encodeName(program),
                                  kChildMark,
                                  QByteArray::number(qint64(::getpid())),
                                  QByteArray::number(limits.memoryBytes),
                                  QByteArray::number(limits.seconds),
                                  QByteArray::number(int(g_fault.load()))};
    for (const QString& a : arguments)
        words.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    int fd = -1;
    const qint64 startedAt = millisecondsNow();
    const pid_t child = spawn(argv, &fd);
    if (child < 0) {
        finish(Ending::NotStarted);
        return std::nullopt;
    }
    ended.pid = child;

    // Read until the child closes its end, the output grows beyond its cap, the
    // time is up or the caller stops waiting; then the child is ended for certain
    // and reaped. A caller that waits is asked often enough to keep its window
    // answering.
    const qint64 deadline = startedAt + qint64(limits.seconds) * 1000;
    const int turnMs = waiting ? 50 : 1000;
    QByteArray got;
    bool whole = false;
    bool timedOut = false;
    bool cancelled = false;
    bool tooMuch = false;
    char buffer[65536];
    for (;;) {
        const qint64 now = millisecondsNow();
        if (waiting && !waiting(now - startedAt)) {
            cancelled = true;
            break;
        }
        const qint64 left = deadline - now;
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, int(std::min<qint64>(left, turnMs)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            break;
        if (ready == 0)
            continue;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            whole = n == 0;
            break;
        }
        if (got.size() + n > limits.outputBytes + qint64(sizeof kMark + sizeof(quint64))) {
            tooMuch = true;
            break;
        }
        got.append(buffer, n);
    }
    ::close(fd);
    // A child that closed its output goes on being timed, and may still be stopped.
    int status = 0;
    pid_t reaped = 0;
    while (whole && (reaped = ::waitpid(child, &status, WNOHANG)) == 0) {
        if (millisecondsNow() >= deadline) {
            timedOut = true;
            break;
        }
        if (waiting && !waiting(millisecondsNow() - startedAt)) {
            cancelled = true;
            break;
        }
        ::poll(nullptr, 0, 10);
    }
    if (reaped != child) {
        whole = false;
        ::kill(child, SIGKILL);
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (cancelled) {
        finish(Ending::Cancelled);
        return std::nullopt;
    }
    // The processor-time limit ends the child with SIGXCPU: its time was up too.
    if (timedOut || (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU)) {
        finish(Ending::TimedOut);
        return std::nullopt;
    }
    if (reaped == child && WIFSIGNALED(status)) {
        ended.signal = WTERMSIG(status);
        finish(Ending::Crashed);
        return std::nullopt;
    }
    if (reaped == child && WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        ended.exitCode = WEXITSTATUS(status);
        finish(Ending::Crashed);
        return std::nullopt;
    }
    if (!whole || tooMuch) {
        finish(Ending::NoAnswer);
        return std::nullopt;
    }

    const qsizetype head = qsizetype(sizeof kMark + sizeof(quint64));
    quint64 size = 0;
    if (got.size() >= head)
        std::memcpy(&size, got.constData() + sizeof kMark, sizeof size);
    if (got.size() < head || std::memcmp(got.constData(), kMark, sizeof kMark) != 0
        || size != quint64(got.size() - head)) {
        finish(Ending::NoAnswer);
        return std::nullopt;
    }
    finish(Ending::Answered);
    return got.mid(head);
}

} // namespace Isolated
