#pragma once

#include <memory>

#include <optional>

#include <QFileDevice>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>

// SQLite files through Qt SQL. Opening never creates a file: a missing file is
// told apart from a file that is not a database, so that callers can recover.
namespace Database {

// What stopped a write, as far as the person can act on it.
enum class WriteFailure { None, DiskFull, DiskError, Locked, NoPermission, Damaged, Other };

// NotDatabase: the file opened and is not a sound database (damaged). Failed:
// something else stopped the open (a full or failing disk, a lock, missing
// permission, or no file but a folder in its place); the file is as it was.
enum class OpenStatus { Ok, Missing, NotDatabase, Failed };

// Opens an existing database file under `connection` (replacing an older
// connection of that name), with every commit synced to the disk before it
// returns. On failure the connection is removed again, and `failure` (when
// given) receives what stopped it: Damaged for NotDatabase.
OpenStatus open(const QString& path, const QString& connection, WriteFailure* failure = nullptr);
// The file of a connection, whether named by its path or by a "file:" URI.
QString fileOf(const QSqlDatabase& db);
// Keeps the connection's sorts, temporary tables and statement journals in
// memory; every connection open() and create() make does so already.
void keepTemporaryDataInMemory(QSqlDatabase& db);
// The open connection of that name (invalid when none).
QSqlDatabase get(const QString& connection);
void close(const QString& connection);
// True when the database has a table of that name (any letter case).
bool hasTable(const QSqlDatabase& db, const QString& table);
// The names of the triggers the database holds. The program makes none: one
// found in a file came from elsewhere and could change what a write stores.
QStringList triggerNames(const QSqlDatabase& db);
// Drops every trigger; false when one could not be dropped.
bool dropTriggers(QSqlDatabase& db);
// Creates a new database file and runs `statements` in one transaction.
// Refuses to overwrite an existing file. Returns false on any failure and
// leaves no partial file behind.
bool create(const QString& path, const QStringList& statements);
// A whole number read from a query: empty for NULL or a value outside 32 bits.
std::optional<int> intOf(const QVariant& v);
// Runs statements in one transaction; false (and rolled back) on the first failure.
// `error`, when given, receives the cause in Chinese (causeOf).
bool execAll(QSqlDatabase& db, const QStringList& statements, QString* error = nullptr);

// The kind of a failed statement's, commit's or open's error (None for no error).
WriteFailure failureOf(const QSqlError& error);
// The kind of a failed system call's errno (ENOSPC, EIO, EACCES, ...).
WriteFailure failureOfErrno(int error);
// The kind of what stops a new file from being written into `folder` right now:
// missing permission or a full disk (None when a small file can be written there).
WriteFailure folderFailure(const QString& folder);
// What stopped a write into `folder` that just failed: as folderFailure, and a
// disk left with too little room for the write (under 1 MB) counts as full.
WriteFailure failedWriteIn(const QString& folder);
// The cause in the person's words: "磁盘已满", "磁盘读写错误", "文件被其他程序占用",
// "没有写入权限", "已损坏"; empty for None and Other.
QString causeText(WriteFailure failure);
// The cause of a failed store for a message, always in Chinese: the named cause,
// or for anything else "读写出错" with the driver's or system's own words after it.
QString causeOf(const QSqlError& error);
// The named cause, or "读写出错" for anything else.
QString causeOf(WriteFailure failure);
// What stopped a write through `db` when the failing statement's own error is not
// at hand: the connection's last error when it names a cause, else what stops a
// write to the database file right now (a full disk, missing permission, another
// program holding the file). The driver's words follow "读写出错" otherwise.
WriteFailure failureOfWrite(const QSqlDatabase& db);
QString causeOfWrite(const QSqlDatabase& db);
// What stopped a write of `file` that just failed, given the errno the failing
// call left when it is at hand: the system's error when it names a cause, else
// what stops a write into the file's folder now (failedWriteIn). The device keeps
// only words, which the program's translations change: they are shown, never read.
WriteFailure failureOfWrite(const QFileDevice& file, int systemError = 0);
QString causeOfWrite(const QFileDevice& file, int systemError = 0);
// What stopped opening or reading `file` that just failed: the system's error
// met by opening and reading the file again.
WriteFailure failureOfRead(const QFileDevice& file);
QString causeOfRead(const QFileDevice& file);
// Gives `from` the name `to`, which must not exist yet, in one step (no copy).
// Empty when removed, else the cause in the person's words.
QString removeFile(const QString& path);
// Empty when renamed, else the cause in the person's words.
QString renameFile(const QString& from, const QString& to);
// Writes `content` to `path` through a new file that replaces the old one only
// once it is written whole and on the disk: a failure leaves no part of it, and
// the old file exactly as it was. Returns empty when written, else the cause in
// the person's words ("磁盘已满", ...).
QString writeWhole(const QString& path, const QByteArray& content);

// A file's new content, written whole and on the disk under a name of its own
// beside the file (".<name>.part-<id>"), that takes the file's name only when
// committed: until then the old file stays exactly as it was, and a copy dropped
// uncommitted is removed. A copy left by a kill or a power cut is removed at the
// next start (removeUnfinishedWrites). A link is followed: the file it leads to
// is the one replaced, and the new file keeps that file's permissions.
class StagedFile {
public:
    // Empty, with the cause in the person's words, when it could not be written.
    static std::unique_ptr<StagedFile> write(const QString& path, const QByteArray& content, QString* cause);
    ~StagedFile();
    // The file the copy replaces.
    const QString& fileName() const { return m_target; }
    // Gives the copy the file's name. Empty when done, else the cause; a failed
    // commit removes the copy.
    QString commit();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

private:
    friend class StagedStream;
    StagedFile(QString temp, QString target)
        : m_temp(std::move(temp)), m_target(std::move(target)) {}
    QString m_temp;
    QString m_target;
    bool m_done = false;
};
// The name of a new copy of `target` beside it (".<name>.part-<id>"), as
// StagedFile writes it: a name of its own at every call, which the clean-ups
// below know as an unfinished copy.
QString stagedCopyPath(const QString& target);
// True when `fileName` is such a copy's name.
bool isStagedCopyName(const QString& fileName);

// A staged copy (as StagedFile) written a piece at a time, for content too large
// to hold whole: finish() makes it the StagedFile to commit. Dropped unfinished,
// the copy is removed and the old file stays exactly as it was.
class StagedStream {
public:
    // Empty, with the cause in the person's words, when the copy cannot be made.
    static std::unique_ptr<StagedStream> create(const QString& path, QString* cause);
    ~StagedStream();
    StagedStream(const StagedStream&) = delete;
    StagedStream& operator=(const StagedStream&) = delete;

    // Appends; false once a write failed (every later one does nothing).
    bool write(const char* data, size_t size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), size_t(bytes.size())); }
    // Writes over bytes already written, at `offset` (a header filled in at the end).
    bool writeAt(qint64 offset, const char* data, size_t size);
    // The bytes appended so far.
    qint64 size() const { return m_size; }
    // The copy whole and on the disk, ready to commit; empty with the cause when
    // any write failed.
    std::unique_ptr<StagedFile> finish(QString* cause);

private:
    StagedStream(int fd, QString temp, QString target)
        : m_fd(fd), m_temp(std::move(temp)), m_target(std::move(target)) {}
    int m_fd;
    QString m_temp;
    QString m_target;
    qint64 m_size = 0;
    int m_error = 0;
};
// Removes the copies that writes cut off by a kill or a power cut left in
// `folder` (the data folder), in every folder directly inside it, in every
// folder inside those (a user's record folder), and in the folders elsewhere
// where copies were made (a print to a file of the person's choice); links are
// not followed and nothing else is touched. Only while no other program writes
// there (at start).
void removeUnfinishedWrites(const QString& folder);
// True when another connection holds the database file against writing right
// now, as a connection of its own finds at once (no wait). Only meaningful with
// this program's own connections to the file closed.
bool lockedByAnother(const QString& path);

// A transaction that rolls back unless committed. A failed commit leaves its own
// error as the connection's last error: SQLite may have rolled back already (a
// full disk, an I/O error), and a second rollback's error would replace it.
class Transaction {
public:
    explicit Transaction(QSqlDatabase db);
    ~Transaction();
    bool ok() const { return m_started; }
    bool commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    QSqlDatabase m_db;
    bool m_started = false;
    bool m_done = false;
};

// What a window says when the candidate database (`filnum.mdb`) cannot be
// opened or read: the window stays closed and the rest of the program goes on.
inline QString candidateDatabaseUnreadableMessage()
{
    return QStringLiteral("候选号码数据库(filnum.mdb)已损坏或无法读取，此窗口不能打开。程序继续运行，您的其他数据没有改变。");
}
// The same when something else stopped it (a full or failing disk, another
// program holding it, missing permission): the file is whole, and the person can
// do something about it. Only a damaged file is told as the message above.
inline QString candidateDatabaseUnopenedMessage(WriteFailure failure)
{
    QString remedy;
    switch (failure) {
    case WriteFailure::Damaged:
    case WriteFailure::None:
        return candidateDatabaseUnreadableMessage();
    case WriteFailure::DiskFull:
        remedy = QStringLiteral("请腾出磁盘空间");
        break;
    case WriteFailure::DiskError:
        remedy = QStringLiteral("请检查磁盘");
        break;
    case WriteFailure::Locked:
        remedy = QStringLiteral("请关闭占用该文件的其他程序");
        break;
    case WriteFailure::NoPermission:
        remedy = QStringLiteral("请检查用户文件夹和该文件的读写权限");
        break;
    case WriteFailure::Other:
        remedy = QStringLiteral("请排除此问题");
        break;
    }
    return QStringLiteral("%1，候选号码数据库(filnum.mdb)无法打开，此窗口不能打开。%2后再打开此窗口。"
                          "程序继续运行，您的其他数据没有改变。")
        .arg(causeOf(failure), remedy);
}

} // namespace Database
