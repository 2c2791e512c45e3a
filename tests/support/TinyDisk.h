#pragma once

#include <algorithm>

#include <sys/mount.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// A small filesystem of its own over a folder (the superuser only; mounted()
// says whether it could be made), filled to a few bytes when asked. What the
// folder held before stays hidden under it while it lives.
class TinyDisk {
public:
    TinyDisk(const QString& folder, qint64 bytes)
        : m_path(folder)
    {
        QDir().mkpath(m_path);
        if (::geteuid() != 0 || qEnvironmentVariableIsSet("ORVANE_TEST_NO_MOUNT"))
            return;
        const QByteArray options = "size=" + QByteArray::number(bytes);
        m_mounted = ::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~TinyDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    }
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;

    bool mounted() const { return m_mounted; }
    // Fills the disk, then frees `free` bytes of the filling again.
    bool fillLeaving(qint64 free)
    {
        QFile filler(fillerPath());
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
        const QByteArray chunk(4096, 'f');
        while (filler.write(chunk) == chunk.size() && filler.flush()) {
        }
        filler.close();
        const qint64 size = QFileInfo(filler.fileName()).size();
        return QFile::resize(filler.fileName(), std::max<qint64>(0, size - free));
    }
    void empty() { QFile::remove(fillerPath()); }
    QString fillerPath() const { return m_path + QStringLiteral("/.filler"); }

private:
    QString m_path;
    bool m_mounted = false;
};
