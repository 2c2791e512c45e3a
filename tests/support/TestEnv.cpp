#include "TestEnv.h"

#include <cerrno>
#include <cstring>

#include <sys/mount.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/Paths.h"

namespace {
QString g_root;
int g_counter = 0;
}

namespace TestEnv {

void setRoot(const QString& root)
{
    g_root = root;
}

QString useFreshFolders()
{
    const QString base = g_root + QStringLiteral("/env%1").arg(++g_counter);
    QDir().mkpath(base + QStringLiteral("/data"));
    QDir().mkpath(base + QStringLiteral("/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(base + QStringLiteral("/data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(base + QStringLiteral("/config")));
    return base;
}

QString dataDir()
{
    return Paths::dataRoot();
}

void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QString besideProgram(const QString& relative)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(relative);
}

ReadOnlyFolder::ReadOnlyFolder(const QString& folder) : m_folder(QFileInfo(folder).absoluteFilePath())
{
    const QByteArray path = QFile::encodeName(m_folder);
    if (geteuid() != 0) {
        m_permissionsTaken = QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (!m_permissionsTaken)
            m_problem = QStringLiteral("cannot change the permissions of ") + m_folder;
    } else if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0) {
        m_problem = QStringLiteral("no read-only mount for the superuser: ") + QString::fromLocal8Bit(std::strerror(errno));
    } else {
        m_mounted = true;
        if (::mount(nullptr, path.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            m_problem = QStringLiteral("the mount stays writable: ") + QString::fromLocal8Bit(std::strerror(errno));
    }
    if (m_problem.isEmpty()) {
        // Checked, not assumed.
        QFile probe(m_folder + QStringLiteral("/.write-probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            m_problem = QStringLiteral("the folder can still be written");
        }
    }
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    release();
}

void ReadOnlyFolder::release()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    if (m_permissionsTaken)
        QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_mounted = false;
    m_permissionsTaken = false;
}

} // namespace TestEnv
