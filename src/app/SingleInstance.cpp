#include "SingleInstance.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace {
QString runtimeLockPath(const QString& key)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QLatin1Char('/') + key + QStringLiteral(".lock");
}

// A lock that is stale only when its owner is gone (QLockFile checks the process).
std::unique_ptr<QLockFile> lockAt(const QString& path)
{
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    return lock;
}
}

SingleInstance::SingleInstance(const QString& dataFolder, QObject* parent)
    : QObject(parent)
    , m_folder(dataFolder)
    , m_key(keyFor(dataFolder))
{
}

SingleInstance::~SingleInstance() = default;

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
            if (lock->error() == QLockFile::LockFailedError)
                return false;
            lock.reset();
        }
    }
    if (!lock) {
        // The data folder takes no file now: this login's runtime folder keeps
        // at least one program of this login off the folder.
        lock = lockAt(runtimeLockPath(m_key));
        if (!lock->tryLock(0) && lock->error() == QLockFile::LockFailedError)
            return false;
    }
    m_lock = std::move(lock);
    listen();
    return true;
}

void SingleInstance::listen()
{
    QLocalServer::removeServer(m_key); // a socket left by a crashed run
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
    m_server->listen(m_key);
}

bool SingleInstance::activateRunning()
{
    QLocalSocket socket;
    socket.connectToServer(m_key);
    if (!socket.waitForConnected(1000))
        return false;
    socket.write("raise\n");
    const bool sent = socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    return sent;
}

void SingleInstance::onConnection()
{
    while (QLocalSocket* s = m_server->nextPendingConnection()) {
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        emit activationRequested();
    }
}
