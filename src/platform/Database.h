#pragma once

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

enum class OpenStatus { Ok, Missing, NotDatabase };

// Opens an existing database file under `connection` (replacing an older
// connection of that name), with every commit synced to the disk before it
// returns. On failure the connection is removed again.
OpenStatus open(const QString& path, const QString& connection);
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

// What stopped a write, as far as the person can act on it.
enum class WriteFailure { None, DiskFull, DiskError, Locked, NoPermission, Damaged, Other };
// The kind of a failed statement's, commit's or open's error (None for no error).
WriteFailure failureOf(const QSqlError& error);
// The kind of a failed file operation, from the device's error (None when it has none).
WriteFailure failureOf(const QFileDevice& file);
// The kind of a failed system call's errno (ENOSPC, EIO, EACCES, ...).
WriteFailure failureOfErrno(int error);
// The kind of what stops a new file from being written into `folder` right now:
// missing permission or a full disk (None when a small file can be written there).
WriteFailure folderFailure(const QString& folder);
// The cause in the person's words: "磁盘已满", "磁盘读写错误", "文件被其他程序占用",
// "没有写入权限", "已损坏"; empty for None and Other.
QString causeText(WriteFailure failure);
// The cause of a failed store for a message, always in Chinese: the named cause,
// or for anything else "读写出错" with the driver's or system's own words after it.
QString causeOf(const QSqlError& error);
QString causeOf(const QFileDevice& file);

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
// The same when the disk is too full (or failing) to open it: the file is not
// damaged, and the person can do something about it.
inline QString candidateDatabaseUnopenedMessage(WriteFailure failure)
{
    if (failure == WriteFailure::DiskFull)
        return QStringLiteral("磁盘已满，候选号码数据库(filnum.mdb)无法打开，此窗口不能打开。请腾出磁盘空间后再打开此窗口。"
                              "程序继续运行，您的其他数据没有改变。");
    if (failure == WriteFailure::DiskError)
        return QStringLiteral("磁盘读写错误，候选号码数据库(filnum.mdb)无法打开，此窗口不能打开。请检查磁盘后再打开此窗口。"
                              "程序继续运行，您的其他数据没有改变。");
    return candidateDatabaseUnreadableMessage();
}

} // namespace Database
