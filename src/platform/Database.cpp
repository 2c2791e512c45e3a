#include "Database.h"

#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QUrl>
#include <QUuid>

#include "Paths.h"

namespace Database {

void keepTemporaryDataInMemory(QSqlDatabase& db)
{
    // By default SQLite spills large sorts, temporary tables and statement
    // journals into the system's temporary folder, and a full one there fails a
    // read of the user's own database.
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA temp_store=MEMORY"));
}

namespace {
// A database kept with a write-ahead log needs room for its index (32 KB) even
// to be read; SQLite tells the lack of it as an I/O error.
constexpr qint64 kRoomToOpen = 64 * 1024;

// What stopped the open of an existing file, when it was not the file's content.
WriteFailure openFailure(const QFileInfo& info, const QSqlError& error)
{
    WriteFailure failure = failureOf(error);
    if (failure == WriteFailure::Damaged || failure == WriteFailure::Locked)
        return failure;
    if (!info.isReadable())
        return WriteFailure::NoPermission;
    const QString folder = info.absolutePath();
    const WriteFailure there = folderFailure(folder);
    if (there == WriteFailure::DiskFull || there == WriteFailure::NoPermission)
        return there;
    const QStorageInfo storage(folder);
    if ((failure == WriteFailure::DiskError || failure == WriteFailure::Other) && storage.isValid()
        && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < kRoomToOpen)
        return WriteFailure::DiskFull;
    return failure == WriteFailure::None ? WriteFailure::Other : failure;
}
} // namespace

OpenStatus open(const QString& path, const QString& connection, WriteFailure* failure)
{
    close(connection);
    if (failure)
        *failure = WriteFailure::None;
    const QFileInfo info(path);
    if (!info.exists())
        return OpenStatus::Missing;
    if (!info.isFile()) {
        if (failure)
            *failure = WriteFailure::Other;
        return OpenStatus::Failed;
    }
    QSqlError error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        // SQLITE_OPEN_CREATE is left out: a file removed between the check and the open
        // must not come back as an empty database.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
        db.setDatabaseName(QStringLiteral("file:%1?mode=rw").arg(
            QString::fromUtf8(QUrl::toPercentEncoding(info.absoluteFilePath(), "/"))));
        bool good = db.open();
        if (!good)
            error = db.lastError();
        if (good) {
            QSqlQuery q(db);
            good = q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) && q.next();
            if (!good)
                error = q.lastError();
            // A commit that returns is on the disk: with a rollback journal that
            // takes syncing the folder once the journal is gone, which EXTRA adds
            // to FULL (with a write-ahead log the two are the same).
            if (good)
                q.exec(QStringLiteral("PRAGMA synchronous=EXTRA"));
        }
        if (good)
            keepTemporaryDataInMemory(db);
        if (good)
            return OpenStatus::Ok;
    }
    close(connection);
    // Only a file that opened and is not a sound database is damaged: whatever
    // else stopped it leaves the file whole.
    const WriteFailure why = openFailure(info, error);
    if (failure)
        *failure = why;
    return why == WriteFailure::Damaged ? OpenStatus::NotDatabase : OpenStatus::Failed;
}

QSqlDatabase get(const QString& connection)
{
    return QSqlDatabase::database(connection, false);
}

void close(const QString& connection)
{
    if (!QSqlDatabase::contains(connection))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

bool hasTable(const QSqlDatabase& db, const QString& table)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND lower(name)=lower(?)"));
    q.addBindValue(table);
    return q.exec() && q.next();
}

QStringList triggerNames(const QSqlDatabase& db)
{
    QStringList names;
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='trigger'")))
        while (q.next())
            names << q.value(0).toString();
    return names;
}

bool dropTriggers(QSqlDatabase& db)
{
    const QStringList names = triggerNames(db);
    if (names.isEmpty())
        return true;
    QStringList statements;
    for (QString name : names)
        statements << QStringLiteral("DROP TRIGGER IF EXISTS \"%1\"").arg(name.replace(QLatin1Char('"'), QStringLiteral("\"\"")));
    return execAll(db, statements) && triggerNames(db).isEmpty();
}

std::optional<int> intOf(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (!ok || n < INT_MIN || n > INT_MAX)
        return std::nullopt;
    return static_cast<int>(n);
}

bool execAll(QSqlDatabase& db, const QStringList& statements, QString* error)
{
    Transaction t(db);
    if (!t.ok()) {
        if (error)
            *error = causeOf(db.lastError());
        return false;
    }
    QSqlQuery q(db);
    for (const QString& s : statements) {
        if (!q.exec(s)) {
            if (error)
                *error = causeOf(q.lastError());
            return false;
        }
    }
    if (t.commit())
        return true;
    if (error)
        *error = causeOf(db.lastError());
    return false;
}

bool create(const QString& path, const QStringList& statements)
{
    if (QFileInfo::exists(path))
        return false;
    const QString tmp = path + QStringLiteral(".part");
    QFile::remove(tmp);
    const QString conn = QStringLiteral("create-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool good = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(tmp);
        if (db.open()) {
            keepTemporaryDataInMemory(db);
            good = execAll(db, statements);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(conn);
    if (good)
        good = QFile::rename(tmp, path);
    if (!good)
        QFile::remove(tmp);
    return good;
}

WriteFailure failureOf(const QSqlError& error)
{
    if (error.type() == QSqlError::NoError)
        return WriteFailure::None;
    // SQLite's primary result codes, and its own texts for them where the driver
    // passes the text only (a failed commit).
    bool numbered = false;
    const int code = error.nativeErrorCode().toInt(&numbered) & 0xFF;
    const QString text = error.databaseText() + QLatin1Char(' ') + error.driverText();
    const auto is = [&](int c, const char* words) { return (numbered && code == c) || text.contains(QLatin1String(words)); };
    if (is(13, "database or disk is full"))
        return WriteFailure::DiskFull;
    if (is(10, "disk I/O error"))
        return WriteFailure::DiskError;
    if (is(5, "database is locked") || is(6, "database table is locked"))
        return WriteFailure::Locked;
    // A database that is open but cannot make its journal beside it: the folder
    // refuses new files.
    if (is(8, "attempt to write a readonly database") || is(3, "access permission denied")
        || is(23, "authorization denied") || is(14, "unable to open database file"))
        return WriteFailure::NoPermission;
    if (is(11, "database disk image is malformed") || is(26, "file is not a database"))
        return WriteFailure::Damaged;
    return WriteFailure::Other;
}

WriteFailure failureOfErrno(int error)
{
    switch (error) {
    case 0:
        return WriteFailure::None;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return WriteFailure::DiskFull;
    case EIO:
        return WriteFailure::DiskError;
    case EACCES:
    case EPERM:
    case EROFS:
        return WriteFailure::NoPermission;
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
        return WriteFailure::Locked;
    default:
        return WriteFailure::Other;
    }
}

namespace {
// A named cause, or Other for a failure the person cannot act on.
WriteFailure failedWith(int error)
{
    const WriteFailure failure = failureOfErrno(error);
    return failure == WriteFailure::None ? WriteFailure::Other : failure;
}

// write(2) until all of `size` is written; false with errno set (ENOSPC for a
// write that stops short).
bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

int openFile(const QString& path, int flags, mode_t mode = 0)
{
    int fd;
    do
        fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Makes a rename or a removal in `folder` reach the disk.
void syncFolder(const QString& folder)
{
    const int fd = openFile(folder, O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
} // namespace

WriteFailure folderFailure(const QString& folder)
{
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir())
        return WriteFailure::Other;
    // Written through the system's own calls: their error numbers are the cause.
    const QString probe = QDir(folder).filePath(QStringLiteral(".write-probe-") + QUuid::createUuid().toString(QUuid::Id128));
    const int fd = openFile(probe, O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return failedWith(errno);
    static const char bytes[4096] = {};
    const int error = writeAll(fd, bytes, sizeof bytes) ? 0 : errno;
    ::close(fd);
    ::unlink(QFile::encodeName(probe).constData());
    return error == 0 ? WriteFailure::None : failedWith(error);
}

QString causeText(WriteFailure failure)
{
    switch (failure) {
    case WriteFailure::DiskFull:
        return QStringLiteral("磁盘已满");
    case WriteFailure::DiskError:
        return QStringLiteral("磁盘读写错误");
    case WriteFailure::Locked:
        return QStringLiteral("文件被其他程序占用");
    case WriteFailure::NoPermission:
        return QStringLiteral("没有写入权限");
    case WriteFailure::Damaged:
        return QStringLiteral("已损坏");
    case WriteFailure::None:
    case WriteFailure::Other:
        break;
    }
    return {};
}

namespace {
QString causeOrWords(WriteFailure failure, const QString& words)
{
    const QString cause = causeText(failure);
    if (!cause.isEmpty())
        return cause;
    const QString trimmed = words.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("读写出错") : QStringLiteral("读写出错（%1）").arg(trimmed);
}
} // namespace

QString causeOf(const QSqlError& error)
{
    return causeOrWords(failureOf(error), error.databaseText().isEmpty() ? error.driverText() : error.databaseText());
}

QString causeOf(WriteFailure failure)
{
    return causeOrWords(failure, QString());
}

QString fileOf(const QSqlDatabase& db)
{
    const QString name = db.databaseName();
    if (!name.startsWith(QLatin1String("file:")))
        return name;
    return QUrl(name).path(QUrl::FullyDecoded);
}

namespace {
// What keeps a write out of the file right now, as a connection of its own
// finds it: a file that is no sound database, or (with `checkLock`) a lock.
WriteFailure probeWrite(const QString& path, bool checkLock)
{
    const QString conn = QStringLiteral("write-probe-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    WriteFailure failure = WriteFailure::None;
    {
        QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        probe.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=0"));
        probe.setDatabaseName(QStringLiteral("file:%1?mode=rw").arg(QString::fromUtf8(QUrl::toPercentEncoding(path, "/"))));
        if (probe.open()) {
            keepTemporaryDataInMemory(probe);
            QSqlQuery q(probe);
            if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !q.next())
                failure = failureOf(q.lastError());
            q.finish();
            if (failure == WriteFailure::None && checkLock) {
                if (q.exec(QStringLiteral("BEGIN IMMEDIATE")))
                    q.exec(QStringLiteral("ROLLBACK"));
                else
                    failure = failureOf(q.lastError());
            }
            probe.close();
        }
    }
    QSqlDatabase::removeDatabase(conn);
    return failure;
}

// Less room than this left after a failed write: the disk is taken as full.
constexpr qint64 kRoomToWrite = 1024 * 1024;
} // namespace

WriteFailure failedWriteIn(const QString& folder)
{
    const WriteFailure there = folderFailure(folder);
    if (there != WriteFailure::None)
        return there;
    const QStorageInfo storage(folder);
    if (storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < kRoomToWrite)
        return WriteFailure::DiskFull;
    return WriteFailure::None;
}

WriteFailure failureOfWrite(const QSqlDatabase& db)
{
    const WriteFailure last = failureOf(db.lastError());
    if (last != WriteFailure::None && last != WriteFailure::Other)
        return last;
    const QString file = fileOf(db);
    if (file.isEmpty() || file == QLatin1String(":memory:"))
        return WriteFailure::Other;
    const WriteFailure there = failedWriteIn(QFileInfo(file).absolutePath());
    if (there != WriteFailure::None && there != WriteFailure::Other)
        return there;
    if (QFileInfo(file).isFile() && !QFileInfo(file).isWritable())
        return WriteFailure::NoPermission;
    if (QFileInfo(file).isFile()) {
        // Only with no transaction of its own open may a lock found be blamed on
        // another connection: it could be this connection's.
        QSqlQuery own(db);
        const bool ownTransaction = !own.exec(QStringLiteral("BEGIN"));
        if (!ownTransaction)
            own.exec(QStringLiteral("ROLLBACK"));
        const WriteFailure found = probeWrite(file, !ownTransaction);
        if (found == WriteFailure::Locked || found == WriteFailure::Damaged)
            return found;
    }
    return WriteFailure::Other;
}

bool lockedByAnother(const QString& path)
{
    return QFileInfo(path).isFile() && probeWrite(path, true) == WriteFailure::Locked;
}

QString causeOfWrite(const QSqlDatabase& db)
{
    const WriteFailure failure = failureOfWrite(db);
    return failure == WriteFailure::Other ? causeOf(db.lastError()) : causeText(failure);
}

WriteFailure failureOfWrite(const QFileDevice& file, int systemError)
{
    const auto named = [](WriteFailure f) { return f != WriteFailure::None && f != WriteFailure::Other; };
    WriteFailure failure = failureOfErrno(systemError);
    if (!named(failure) && !file.fileName().isEmpty())
        failure = failedWriteIn(QFileInfo(file.fileName()).absolutePath());
    return named(failure) ? failure : WriteFailure::Other;
}

QString causeOfWrite(const QFileDevice& file, int systemError)
{
    return causeOrWords(failureOfWrite(file, systemError), file.errorString());
}

WriteFailure failureOfRead(const QFileDevice& file)
{
    if (file.fileName().isEmpty())
        return WriteFailure::Other;
    const int fd = openFile(file.fileName(), O_RDONLY);
    if (fd < 0)
        return failedWith(errno);
    char byte;
    ssize_t n;
    do
        n = ::read(fd, &byte, 1);
    while (n < 0 && errno == EINTR);
    const int error = n < 0 ? errno : 0;
    ::close(fd);
    return error == 0 ? WriteFailure::Other : failedWith(error);
}

QString causeOfRead(const QFileDevice& file)
{
    return causeOrWords(failureOfRead(file), file.errorString());
}

namespace {
QString systemWords(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The cause of a write that failed with `error` in `folder`.
QString causeOfFailedWrite(int error, const QString& folder)
{
    WriteFailure failure = failureOfErrno(error);
    if (failure == WriteFailure::None || failure == WriteFailure::Other)
        failure = failedWriteIn(folder);
    return causeOrWords(failure == WriteFailure::None ? WriteFailure::Other : failure, systemWords(error));
}
} // namespace

QString removeFile(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (::unlink(QFile::encodeName(path).constData()) == 0) {
        syncFolder(folder);
        return QString();
    }
    return causeOfFailedWrite(errno, folder);
}

QString renameFile(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    int result = ::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
    if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A filesystem that cannot refuse an existing name by itself.
        if (QFileInfo::exists(to) || QFileInfo(to).isSymLink()) {
            errno = EEXIST;
        } else {
            result = ::rename(source.constData(), target.constData());
        }
    }
    const int error = errno;
    const QString folder = QFileInfo(to).absolutePath();
    if (result == 0) {
        syncFolder(folder);
        return QString();
    }
    return causeOfFailedWrite(error, folder);
}

QString writeWhole(const QString& path, const QByteArray& content)
{
    QString cause;
    const std::unique_ptr<StagedFile> staged = StagedFile::write(path, content, &cause);
    return staged ? staged->commit() : cause;
}

QString stagedCopyPath(const QString& target)
{
    const QFileInfo info(target);
    return QDir(info.absolutePath()).filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".part-")
                                              + QUuid::createUuid().toString(QUuid::Id128));
}

bool isStagedCopyName(const QString& fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.part-[0-9a-f]{32}$"));
    return pattern.match(fileName).hasMatch();
}

namespace {
void removeStagedIn(const QDir& dir)
{
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks))
        if (isStagedCopyName(f.fileName()))
            ::unlink(QFile::encodeName(f.absoluteFilePath()).constData());
}

// The folders outside those the start-up clean-up walks (a print to a file of
// the person's choice) where copies were made, one a line, in the data folder.
QString elsewhereList(const QString& dataRoot)
{
    return QDir(dataRoot).filePath(QStringLiteral(".staged-elsewhere"));
}

// True when the clean-up of `dataRoot` walks `folder` (both canonical).
bool walkedByCleanUp(const QString& dataRoot, const QString& folder)
{
    const QString relative = QDir(dataRoot).relativeFilePath(folder);
    if (relative == QLatin1String("."))
        return true;
    return !relative.startsWith(QLatin1String("..")) && !QDir::isAbsolutePath(relative)
        && relative.count(QLatin1Char('/')) <= 1;
}

// Notes `folder` for the next start's clean-up when it would not walk there.
void rememberForCleanUp(const QString& folder)
{
    const QString root = QDir(Paths::dataRoot()).canonicalPath();
    const QString canonical = QDir(folder).canonicalPath();
    if (root.isEmpty() || canonical.isEmpty() || canonical.contains(QLatin1Char('\n'))
        || walkedByCleanUp(root, canonical))
        return;
    const QByteArray line = QFile::encodeName(canonical) + '\n';
    QFile listed(elsewhereList(root));
    if (listed.open(QIODevice::ReadOnly) && listed.readAll().split('\n').contains(line.chopped(1)))
        return;
    const int fd = openFile(elsewhereList(root), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0)
        return;
    if (writeAll(fd, line.constData(), size_t(line.size())))
        ::fsync(fd);
    ::close(fd);
}
} // namespace

std::unique_ptr<StagedFile> StagedFile::write(const QString& path, const QByteArray& content, QString* cause)
{
    // Every step is a system call of its own, so that its error number gives the cause.
    const QFileInfo link(path);
    const QFileInfo info(link.isSymLink() ? link.symLinkTarget() : path);
    const QString target = info.absoluteFilePath();
    const QString folder = info.absolutePath();
    if (info.exists() && !info.isWritable()) {
        *cause = causeText(WriteFailure::NoPermission);
        return nullptr;
    }
    const QString temp = stagedCopyPath(target);
    rememberForCleanUp(folder);
    const int fd = openFile(temp, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0) {
        *cause = causeOfFailedWrite(errno, folder);
        return nullptr;
    }
    struct stat old{};
    bool ok = writeAll(fd, content.constData(), size_t(content.size()));
    // The new file keeps the permissions of the one it replaces.
    ok = ok && (::stat(QFile::encodeName(target).constData(), &old) != 0 || ::fchmod(fd, old.st_mode & 07777) == 0);
    ok = ok && ::fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(QFile::encodeName(temp).constData());
        *cause = causeOfFailedWrite(error, folder);
        return nullptr;
    }
    return std::unique_ptr<StagedFile>(new StagedFile(temp, target));
}

namespace {
// The name beside `path` a staged copy is written under, and the file it replaces
// (a link's target). False with the cause when the file may not be replaced.
bool stagedNames(const QString& path, QString* temp, QString* target, QString* cause)
{
    const QFileInfo link(path);
    const QFileInfo info(link.isSymLink() ? link.symLinkTarget() : path);
    if (info.exists() && !info.isWritable()) {
        *cause = causeText(WriteFailure::NoPermission);
        return false;
    }
    *target = info.absoluteFilePath();
    *temp = stagedCopyPath(*target);
    rememberForCleanUp(info.absolutePath());
    return true;
}
} // namespace

std::unique_ptr<StagedStream> StagedStream::create(const QString& path, QString* cause)
{
    QString temp, target;
    if (!stagedNames(path, &temp, &target, cause))
        return nullptr;
    const int fd = openFile(temp, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0) {
        *cause = causeOfFailedWrite(errno, QFileInfo(target).absolutePath());
        return nullptr;
    }
    return std::unique_ptr<StagedStream>(new StagedStream(fd, temp, target));
}

StagedStream::~StagedStream()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(QFile::encodeName(m_temp).constData());
    }
}

bool StagedStream::write(const char* data, size_t size)
{
    if (m_error != 0)
        return false;
    if (!writeAll(m_fd, data, size)) {
        m_error = errno;
        return false;
    }
    m_size += qint64(size);
    return true;
}

bool StagedStream::writeAt(qint64 offset, const char* data, size_t size)
{
    if (m_error != 0)
        return false;
    while (size > 0) {
        const ssize_t n = ::pwrite(m_fd, data, size, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_error = n == 0 ? ENOSPC : errno;
            return false;
        }
        data += n;
        size -= size_t(n);
        offset += n;
    }
    return true;
}

std::unique_ptr<StagedFile> StagedStream::finish(QString* cause)
{
    const QString folder = QFileInfo(m_target).absolutePath();
    struct stat old{};
    bool ok = m_error == 0;
    int error = m_error;
    // The new file keeps the permissions of the one it replaces.
    if (ok && ::stat(QFile::encodeName(m_target).constData(), &old) == 0 && ::fchmod(m_fd, old.st_mode & 07777) != 0) {
        ok = false;
        error = errno;
    }
    if (ok && ::fsync(m_fd) != 0) {
        ok = false;
        error = errno;
    }
    if (::close(m_fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    m_fd = -1;
    if (!ok) {
        ::unlink(QFile::encodeName(m_temp).constData());
        *cause = causeOfFailedWrite(error, folder);
        return nullptr;
    }
    return std::unique_ptr<StagedFile>(new StagedFile(m_temp, m_target));
}

StagedFile::~StagedFile()
{
    if (!m_done)
        ::unlink(QFile::encodeName(m_temp).constData());
}

QString StagedFile::commit()
{
    if (m_done)
        return QString();
    m_done = true;
    const QString folder = QFileInfo(m_target).absolutePath();
    if (::rename(QFile::encodeName(m_temp).constData(), QFile::encodeName(m_target).constData()) != 0) {
        const int error = errno;
        ::unlink(QFile::encodeName(m_temp).constData());
        return causeOfFailedWrite(error, folder);
    }
    syncFolder(folder);
    return QString();
}

void removeUnfinishedWrites(const QString& folder)
{
    if (folder.isEmpty())
        return;
    // Two levels down: the users' folders, and the folders of their records.
    removeStagedIn(QDir(folder));
    for (const QString& each : Paths::folderAndItsFolders(folder).mid(1))
        for (const QString& inside : Paths::folderAndItsFolders(each))
            removeStagedIn(QDir(inside));
    // And the folders elsewhere where copies were made.
    QFile listed(elsewhereList(folder));
    if (!listed.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray& line : listed.readAll().split('\n')) {
        const QFileInfo elsewhere(QFile::decodeName(line));
        if (!line.isEmpty() && elsewhere.isDir() && !elsewhere.isSymLink())
            removeStagedIn(QDir(elsewhere.absoluteFilePath()));
    }
    listed.close();
    ::unlink(QFile::encodeName(listed.fileName()).constData());
}

namespace {
// Rolls back through a query of its own, so that the connection's last error
// stays what made the transaction fail; a transaction SQLite already ended
// makes it fail harmlessly.
void rollBack(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("ROLLBACK"));
}
} // namespace

Transaction::Transaction(QSqlDatabase db)
    : m_db(db)
{
    m_started = m_db.transaction();
}

Transaction::~Transaction()
{
    if (m_started && !m_done)
        rollBack(m_db);
}

bool Transaction::commit()
{
    if (!m_started || m_done)
        return false;
    m_done = true;
    if (m_db.commit())
        return true;
    rollBack(m_db);
    return false;
}

} // namespace Database
