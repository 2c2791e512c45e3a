/*
 * Sets up the surroundings a test runs in: fresh data and settings folders, small file helpers,
 * folders that refuse writes, and Qt's Chinese translations. useFreshFolders makes numbered
 * folders under the root given to setRoot and points the XDG variables at them, so setRoot has to
 * come first. The two folder guards change the system when constructed, try a write to prove it,
 * keep a failure in their problem text, and undo the change in release, which their destructors
 * call.
 */
#include "TestEnv.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTranslator>

#include "platform/Paths.h"
#include "platform/QtTranslations.h"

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
    // With the root r the first call gives r/env1. mkpath accepts folders that exist already, so
    // they are empty only if the root is new for this run.
    const QString base = g_root + QStringLiteral("/env%1").arg(++g_counter);
    QDir().mkpath(base + QStringLiteral("/data"));
    QDir().mkpath(base + QStringLiteral("/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(base + QStringLiteral("/data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(base + QStringLiteral("/config")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(base + QStringLiteral("/cache")));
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
    // A file that cannot be opened reads as empty; a test that must tell the two apart has to
    // check that the file exists.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QString besideProgram(const QString& relative)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(relative);
}

QString xlsReader()
{
    return QStringLiteral(ORVANE_TEST_XLS_READER);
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
        // Set before the remount, so that release takes the bind mount away even if the next call
        // fails. Two calls are needed because the first bind ignores a read-only flag.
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
    // Cleared so that the destructor does nothing more after an explicit release.
    m_mounted = false;
    m_permissionsTaken = false;
}

namespace {
// Gives the calling thread's power to write past file permissions up or back.
bool overridePermissions(bool allowed)
{
    // Version 3 spreads the capabilities over two data elements; pid 0 means the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    const unsigned bit = 1U << CAP_DAC_OVERRIDE;
    // Only the effective bit changes. The permitted set goes back as it was read, which lets a
    // later call raise the bit again.
    data[0].effective = allowed ? (data[0].effective | bit) : (data[0].effective & ~bit);
    return ::syscall(SYS_capset, &header, data) == 0;
}
} // namespace

DeniedFolder::DeniedFolder(const QString& folder)
    : m_folder(QFileInfo(folder).absoluteFilePath())
    , m_permissions(QFile::permissions(m_folder))
{
    m_taken = QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (!m_taken) {
        m_problem = QStringLiteral("cannot change the permissions of ") + m_folder;
        return;
    }
    if (geteuid() == 0) {
        m_overrideDropped = overridePermissions(false);
        if (!m_overrideDropped)
            m_problem = QStringLiteral("the superuser keeps writing past permissions: ") + QString::fromLocal8Bit(std::strerror(errno));
    }
    const QByteArray probe = QFile::encodeName(m_folder + QStringLiteral("/.write-probe"));
    // O_EXCL keeps the probe from opening a file that is already there. EACCES is the one refusal
    // that counts as success; for another errno, a problem noted earlier keeps its text.
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.constData());
        m_problem = QStringLiteral("the folder can still be written");
    } else if (errno != EACCES && m_problem.isEmpty()) {
        m_problem = QStringLiteral("a write is refused otherwise: ") + QString::fromLocal8Bit(std::strerror(errno));
    }
}

DeniedFolder::~DeniedFolder()
{
    release();
}

void DeniedFolder::release()
{
    // Capabilities belong to a thread, so this has to run in the thread that built the object.
    if (m_overrideDropped)
        overridePermissions(true);
    if (m_taken)
        QFile::setPermissions(m_folder, m_permissions);
    m_overrideDropped = false;
    m_taken = false;
}

ChineseQtTexts::ChineseQtTexts()
{
    m_installed = installQtTranslations(*QCoreApplication::instance());
}

ChineseQtTexts::~ChineseQtTexts()
{
    // Takes away every translator that is a direct child of the application, whoever installed it.
    // findChildren returns a separate list, so deleting does not disturb the loop.
    for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

} // namespace TestEnv
