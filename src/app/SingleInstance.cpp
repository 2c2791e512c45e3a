#include "SingleInstance.h"

#include <cerrno>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>

namespace {
// True when `folder` is a folder (not a link) of this account that no other
// account may enter.
bool isPrivateFolder(const QString& folder)
{
    struct stat st{};
    return !folder.isEmpty() && ::lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode)
        && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// The folder of this login's socket and lock: the login's runtime folder, else a
// folder of the program's own in the account's cache folder, never a name in the
// shared temporary folder that another account could take first. Empty when
// there is none.
QString runtimeFolder()
{
    const QString login = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    if (isPrivateFolder(login))
        return login;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (cache.isEmpty() || !QDir().mkpath(cache))
        return {};
    const QString own = cache + QStringLiteral("/runtime");
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    return isPrivateFolder(own) ? own : QString();
}

QString runtimeLockPath(const QString& key)
{
    const QString dir = runtimeFolder();
    return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + key + QStringLiteral(".lock");
}

// The link in the data folder that leads to the running instance's socket.
QString socketLinkIn(const QString& dataFolder)
{
    return dataFolder.isEmpty() ? QString() : QDir(dataFolder).filePath(QStringLiteral(".orvane.socket"));
}

// A lock that is stale only when its owner is gone (QLockFile checks the process).
std::unique_ptr<QLockFile> lockAt(const QString& path)
{
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    return lock;
}

// Whether the program that holds `lock` is gone, as QLockFile judges it: a lock
// of this machine naming a process that no longer runs, or a process of another
// program. QLockFile takes such a lock over only where it can make a file beside
// it, which a full or read-only folder refuses.
bool ownerGone(const QLockFile& lock)
{
    qint64 pid = 0;
    QString host;
    QString app;
    if (!lock.getLockInfo(&pid, &host, &app) || pid <= 0)
        return false;
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return false;
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return true;
    const QString running =
        QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid))).fileName();
    return !running.isEmpty() && !app.isEmpty() && running != QFileInfo(app).fileName();
}
}

SingleInstance::SingleInstance(const QString& dataFolder, QObject* parent)
    : QObject(parent)
    , m_folder(dataFolder)
    , m_key(keyFor(dataFolder))
{
}

SingleInstance::~SingleInstance()
{
    // The link goes with the socket it leads to, unless a later instance took it.
    if (!m_socketLink.isEmpty() && m_server && QFile::symLinkTarget(m_socketLink) == m_server->fullServerName())
        QFile::remove(m_socketLink);
}

QString SingleInstance::socketPath() const
{
    return m_server && m_server->isListening() ? m_server->fullServerName() : QString();
}

QString SingleInstance::lockFileIn(const QString& dataFolder)
{
    return dataFolder.isEmpty() ? QString() : QDir(dataFolder).filePath(QStringLiteral(".orvane.lock"));
}

QString SingleInstance::keyFor(const QString& dataFolder)
{
    // The same folder by any path (a link, "..") gives the same name.
    const QString canonical = QFileInfo(dataFolder).canonicalFilePath();
    const QByteArray folder = QFile::encodeName(canonical.isEmpty() ? QDir::cleanPath(QDir(dataFolder).absolutePath()) : canonical);
    return QStringLiteral("orvane-") + QString::number(static_cast<qulonglong>(::getuid())) + QLatin1Char('-')
        + QString::fromLatin1(QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(16));
}

bool SingleInstance::claim()
{
    if (m_server)
        return true;
    // The lock decides (it survives a crashed owner through its stale check); the
    // socket only carries the request to come to the front.
    const QString inData = lockFileIn(m_folder);
    std::unique_ptr<QLockFile> lock;
    if (!inData.isEmpty()) {
        lock = lockAt(inData);
        if (!lock->tryLock(0)) {
            // A lock left by a killed program in a folder that takes no new file
            // now is treated as that folder: it cannot be taken over there.
            if (lock->error() == QLockFile::LockFailedError && !ownerGone(*lock))
                return false;
            lock.reset();
        }
    }
    const bool lockedInData = lock != nullptr;
    // This login's runtime folder keeps at least one program of this login off
    // the folder when the data folder takes no file now; held in every case, so
    // that a program that started so keeps a later start out once the data
    // folder takes files again.
    std::unique_ptr<QLockFile> inRuntime;
    if (!runtimeLockPath(m_key).isEmpty()) {
        inRuntime = lockAt(runtimeLockPath(m_key));
        if (!inRuntime->tryLock(0)) {
            if (inRuntime->error() == QLockFile::LockFailedError)
                return false;
            inRuntime.reset();
        }
    }
    m_lock = std::move(lock);
    m_runtimeLock = std::move(inRuntime);
    listen();
    if (lockedInData && !socketPath().isEmpty()) {
        // Made beside and renamed over the link a crashed run left.
        const QString link = socketLinkIn(m_folder);
        const QString made = link + QStringLiteral(".new");
        QFile::remove(made);
        if (QFile::link(socketPath(), made)
            && ::rename(QFile::encodeName(made).constData(), QFile::encodeName(link).constData()) == 0)
            m_socketLink = link;
        else
            QFile::remove(made);
    }
    return true;
}

void SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    const QString folder = runtimeFolder();
    if (folder.isEmpty())
        return; // no folder of this account's own: nothing to bring this one forward
    const QString path = folder + QLatin1Char('/') + m_key;
    QLocalServer::removeServer(path); // a socket left by a crashed run
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
    m_server->listen(path);
}

bool SingleInstance::activateRunning()
{
    // This login's socket, or the one the running instance's link leads to (in
    // another login's runtime folder), if it lies in a folder of this account's own.
    QStringList sockets;
    if (const QString folder = runtimeFolder(); !folder.isEmpty())
        sockets << folder + QLatin1Char('/') + m_key;
    if (const QString linked = QFile::symLinkTarget(socketLinkIn(m_folder)); !linked.isEmpty() && !sockets.contains(linked))
        sockets << linked;
    for (const QString& path : std::as_const(sockets)) {
        if (!isPrivateFolder(QFileInfo(path).absolutePath()))
            continue;
        QLocalSocket socket;
        socket.connectToServer(path);
        if (!socket.waitForConnected(1000))
            continue;
        socket.write("raise\n");
        const bool sent = socket.waitForBytesWritten(1000);
        socket.disconnectFromServer();
        if (sent)
            return true;
    }
    return false;
}

void SingleInstance::onConnection()
{
    while (QLocalSocket* s = m_server->nextPendingConnection()) {
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        emit activationRequested();
    }
}
