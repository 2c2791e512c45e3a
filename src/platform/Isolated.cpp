#include "platform/Isolated.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include <algorithm>
#include <cstdlib>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace Isolated {

namespace {

std::atomic<Fault> g_fault{Fault::None};

// The answer's frame: a mark, the length, the bytes. Anything else is garbage.
constexpr char kMark[8] = {'O', 'R', 'V', 'C', 'H', 'L', 'D', '1'};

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

// Leaves the child with its pipe and nothing else of the parent: not its
// databases, not the single-instance lock (a lock held through an inherited
// descriptor outlives a killed parent), not its display connection. The standard
// descriptors read and write nothing. Returns the pipe's descriptor, which may move.
int dropInheritedDescriptors(int pipe)
{
    const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (pipe <= 2) {
        const int moved = ::fcntl(pipe, F_DUPFD_CLOEXEC, 3);
        if (moved < 0)
            _exit(1);
        pipe = moved;
    }
    for (int standard = 0; standard <= 2; ++standard) {
        if (nothing < 0)
            ::close(standard);
        else if (nothing != standard)
            ::dup2(nothing, standard);
    }
#ifdef SYS_close_range
    const auto closeRange = [](unsigned first, unsigned last) {
        return first > last || ::syscall(SYS_close_range, first, last, 0U) == 0;
    };
    if (closeRange(3, unsigned(pipe) - 1) && closeRange(unsigned(pipe) + 1, ~0U))
        return pipe;
#endif
    // Without close_range (older kernels): the open descriptors as listed by the system.
    std::vector<int> inherited;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        const int listing = ::dirfd(dir);
        while (const dirent* entry = ::readdir(dir)) {
            char* end = nullptr;
            const long n = std::strtol(entry->d_name, &end, 10);
            if (end != entry->d_name && *end == '\0' && n > 2 && n != pipe && n != listing)
                inherited.push_back(int(n));
        }
        ::closedir(dir);
    } else {
        rlimit files{};
        const int highest = ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY
                                ? int(std::min<rlim_t>(files.rlim_cur, 1 << 20)) : 65536;
        for (int n = 3; n < highest; ++n)
            if (n != pipe)
                ::close(n);
    }
    for (const int n : inherited)
        ::close(n);
    return pipe;
}

[[noreturn]] void childMain(int fd, pid_t parent, const std::function<QByteArray()>& work, const Limits& limits)
{
    // The child ends with its parent: killed while a file is read, the program
    // leaves nothing behind. The parent may have ended before this was asked.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)
        _exit(1);
    fd = dropInheritedDescriptors(fd);
#if !defined(__SANITIZE_ADDRESS__)
    // The address sanitizer reserves far more address space than any limit allows.
    const rlimit memory{rlim_t(limits.memoryBytes), rlim_t(limits.memoryBytes)};
    setrlimit(RLIMIT_AS, &memory);
#endif
    const rlimit cpu{rlim_t(limits.seconds), rlim_t(limits.seconds) + 1};
    setrlimit(RLIMIT_CPU, &cpu);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);

    QByteArray out;
    switch (g_fault.load()) {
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
    case Fault::Garbage: out = QByteArray("not an answer"); break;
    case Fault::None: out = work(); break;
    }
    if (g_fault.load() == Fault::Garbage) {
        writeAll(fd, out.constData(), size_t(out.size()));
        _exit(0);
    }
    const quint64 size = quint64(out.size());
    const bool ok = writeAll(fd, kMark, sizeof kMark)
        && writeAll(fd, reinterpret_cast<const char*>(&size), sizeof size)
        && writeAll(fd, out.constData(), size_t(out.size()));
    _exit(ok ? 0 : 1);
}

qint64 millisecondsNow()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

} // namespace

void setFaultForTests(Fault fault)
{
    g_fault = fault;
}

std::optional<QByteArray> run(const std::function<QByteArray()>& work, const Limits& limits)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return std::nullopt;
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(fds[0]);
        childMain(fds[1], parent, work, limits);
    }
    ::close(fds[1]);

    // Read until the child closes its end, the output grows beyond its cap or
    // the time is up; then the child is ended for certain and reaped.
    const qint64 deadline = millisecondsNow() + qint64(limits.seconds) * 1000;
    QByteArray got;
    bool whole = false;
    char buffer[65536];
    for (;;) {
        const qint64 left = deadline - millisecondsNow();
        if (left <= 0)
            break;
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, int(std::min<qint64>(left, 1000)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            break;
        if (ready == 0)
            continue;
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            whole = n == 0;
            break;
        }
        if (got.size() + n > limits.outputBytes + qint64(sizeof kMark + sizeof(quint64)))
            break;
        got.append(buffer, n);
    }
    ::close(fds[0]);
    if (!whole)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!whole || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;

    const qsizetype head = qsizetype(sizeof kMark + sizeof(quint64));
    if (got.size() < head || std::memcmp(got.constData(), kMark, sizeof kMark) != 0)
        return std::nullopt;
    quint64 size = 0;
    std::memcpy(&size, got.constData() + sizeof kMark, sizeof size);
    if (size != quint64(got.size() - head))
        return std::nullopt;
    return got.mid(head);
}

} // namespace Isolated
