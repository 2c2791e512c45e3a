#include "platform/Isolated.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include <algorithm>
#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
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

[[noreturn]] void childMain(int fd, const std::function<QByteArray()>& work, const Limits& limits)
{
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
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(fds[0]);
        childMain(fds[1], work, limits);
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
