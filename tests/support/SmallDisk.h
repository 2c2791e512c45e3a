#pragma once

#include <algorithm>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

// A small filesystem of its own (a tmpfs, when the test may mount one) that can
// be filled up to a few bytes. Without it (not the superuser, mounting refused,
// or ORVANE_TEST_NO_MOUNT set) a test makes the writes fail as a full disk
// makes them fail, through the write-failure hook of the code under test.
class SmallDisk {
public:
    explicit SmallDisk(const QString& folder, qint64 bytes)
        : m_path(folder)
    {
        QDir().mkpath(m_path);
        if (geteuid() != 0 || qEnvironmentVariableIsSet("ORVANE_TEST_NO_MOUNT"))
            return;
        const QByteArray options = "size=" + QByteArray::number(bytes);
        m_mounted = ::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    QString path() const { return m_path; }

    // Fills the disk, then frees `free` bytes of the filling again.
    void fillLeaving(qint64 free)
    {
        QFile filler(fillerPath());
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Append));
        const QByteArray chunk(64 * 1024, 'f');
        while (filler.write(chunk) == chunk.size() && filler.flush()) {
        }
        filler.close();
        const qint64 size = QFileInfo(filler.fileName()).size();
        ASSERT_TRUE(QFile::resize(filler.fileName(), std::max<qint64>(0, size - free)));
    }
    void empty() { QFile::remove(fillerPath()); }
    QString fillerPath() const { return m_path + QStringLiteral("/filler"); }

private:
    QString m_path;
    bool m_mounted = false;
};
