#include "platform/XlsxWriterChild.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>

#include "platform/XlsxWriterProtocol.h"

namespace P = XlsxWriterProtocol;

namespace {

// Cells go to the writer in batches of about this many bytes.
constexpr size_t kBatchBytes = 64 * 1024;

// Starts `program` with one end of a socket as its standard input and output
// and `file` as its descriptor 3; the other end goes to `*socket`. Its standard
// error is this program's, and it gets no other descriptor.
pid_t spawnConnected(const QString& program, int file, int* socket)
{
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return -1;
    // The child's end must not be one of the descriptors it replaces.
    if (fds[1] <= 3) {
        const int moved = ::fcntl(fds[1], F_DUPFD_CLOEXEC, 4);
        ::close(fds[1]);
        fds[1] = moved;
    }
    const QByteArray path = QFile::encodeName(program);
    char* argv[] = {const_cast<char*>(path.constData()), nullptr};
    pid_t child = -1;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, file, 3);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    posix_spawn_file_actions_addclosefrom_np(&actions, 4);
#endif
    // A clean signal state: this program's threads may block or catch signals.
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const bool started = fds[1] >= 0 && ::posix_spawn(&child, argv[0], &actions, &attributes, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (fds[1] >= 0)
        ::close(fds[1]);
    if (!started) {
        ::close(fds[0]);
        return -1;
    }
    *socket = fds[0];
    return child;
}

} // namespace

XlsxWriterChild::XlsxWriterChild(const QString& program, int file)
{
    // The file must not be one of the descriptors the child's socket takes.
    if (file >= 0 && file <= STDOUT_FILENO)
        return;
    m_pid = file >= 0 ? spawnConnected(program, file, &m_socket) : -1;
    m_out.reserve(kBatchBytes + 64);
}

XlsxWriterChild::~XlsxWriterChild()
{
    finish();
}

void XlsxWriterChild::finish()
{
    // The writer ends when its input does; it is waited for so that it leaves nothing behind.
    if (m_socket >= 0) {
        ::close(m_socket);
        m_socket = -1;
    }
    if (m_pid > 0) {
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }
}

void XlsxWriterChild::put(const void* data, size_t size)
{
    m_out.append(static_cast<const char*>(data), size);
}

void XlsxWriterChild::putBytes(const char* data, size_t size)
{
    putValue(std::uint32_t(size));
    put(data, size);
}

bool XlsxWriterChild::flush()
{
    const char* p = m_out.data();
    size_t left = m_out.size();
    while (left > 0 && m_socket >= 0) {
        // MSG_NOSIGNAL: a writer that has ended is a failed write, not a signal.
        const ssize_t n = ::send(m_socket, p, left, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(m_socket);
            m_socket = -1;
            break;
        }
        p += n;
        left -= size_t(n);
    }
    m_out.clear();
    return m_socket >= 0;
}

bool XlsxWriterChild::readAll(void* data, size_t size)
{
    char* p = static_cast<char*>(data);
    while (size > 0 && m_socket >= 0) {
        const ssize_t n = ::recv(m_socket, p, size, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(m_socket);
            m_socket = -1;
            return false;
        }
        p += n;
        size -= size_t(n);
    }
    return m_socket >= 0;
}

bool XlsxWriterChild::await(std::uint8_t tag, std::int32_t* value)
{
    if (!flush())
        return false;
    while (true) {
        std::uint8_t got = 0;
        if (!readAll(&got, 1) || !readAll(value, sizeof *value))
            return false;
        if (got == tag)
            return true;
        if (got != P::CellFailed) {
            finish();
            return false;
        }
        if (m_cellError == 0)
            m_cellError = *value;
    }
}

void XlsxWriterChild::takeUnasked()
{
    // Only a failed cell comes unasked, and only once.
    pollfd p{m_socket, POLLIN, 0};
    if (m_socket < 0 || m_cellError != 0 || ::poll(&p, 1, 0) != 1)
        return;
    std::uint8_t got = 0;
    std::int32_t value = 0;
    if (readAll(&got, 1) && got == P::CellFailed && readAll(&value, sizeof value))
        m_cellError = value;
}

bool XlsxWriterChild::open(const std::string& path, bool constantMemory, const std::string& stagingFolder)
{
    putValue(std::uint8_t(P::Open));
    putValue(std::uint8_t(constantMemory ? 1 : 0));
    putBytes(path.data(), path.size());
    putBytes(stagingFolder.data(), stagingFolder.size());
    std::int32_t ok = 0;
    return await(P::Opened, &ok) && ok == 1;
}

bool XlsxWriterChild::addSheet(const std::string& name)
{
    putValue(std::uint8_t(P::Sheet));
    putBytes(name.data(), name.size());
    std::int32_t ok = 0;
    if (!await(P::SheetAdded, &ok) || ok != 1)
        return false;
    m_sent.emplace_back();
    return true;
}

void XlsxWriterChild::count(std::uint32_t row)
{
    if (m_sent.empty())
        return;
    SheetSent& sheet = m_sent.back();
    ++sheet.cells;
    sheet.lastRow = std::max(sheet.lastRow, row + 1);
}

bool XlsxWriterChild::addTextFormat()
{
    putValue(std::uint8_t(P::TextFormat));
    std::int32_t ok = 0;
    return await(P::FormatAdded, &ok) && ok == 1;
}

void XlsxWriterChild::number(std::uint32_t row, std::uint16_t column, double value)
{
    putValue(std::uint8_t(P::Number));
    putValue(row);
    putValue(column);
    putValue(value);
    count(row);
    if (m_out.size() >= kBatchBytes && flush())
        takeUnasked();
}

void XlsxWriterChild::text(std::uint32_t row, std::uint16_t column, const char* utf8, bool asText)
{
    putValue(std::uint8_t(P::Text));
    putValue(row);
    putValue(column);
    putValue(std::uint8_t(asText ? 1 : 0));
    const size_t length = std::strlen(utf8);
    putBytes(utf8, length);
    // The library makes no cell of an empty text without a format, and a blank
    // cell of one with the text format.
    if (length > 0 || asText)
        count(row);
    if (m_out.size() >= kBatchBytes && flush())
        takeUnasked();
}

int XlsxWriterChild::cellError()
{
    return m_cellError;
}

XlsxWriterChild::Result XlsxWriterChild::close()
{
    Result r;
    putValue(std::uint8_t(P::Close));
    std::int32_t cell = 0;
    std::int32_t closed = 0;
    std::int32_t systemError = 0;
    if (await(P::Closed, &cell) && readAll(&closed, sizeof closed) && readAll(&systemError, sizeof systemError)) {
        r.answered = true;
        r.cellError = m_cellError != 0 ? m_cellError : cell;
        r.closeError = closed;
        r.systemError = systemError;
    }
    finish();
    return r;
}
