#include "Database.h"

#include <climits>

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

namespace Database {

OpenStatus open(const QString& path, const QString& connection)
{
    close(connection);
    const QFileInfo info(path);
    if (!info.exists())
        return OpenStatus::Missing;
    if (!info.isFile())
        return OpenStatus::NotDatabase;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        // SQLITE_OPEN_CREATE is left out: a file removed between the check and the open
        // must not come back as an empty database.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
        db.setDatabaseName(QStringLiteral("file:%1?mode=rw").arg(
            QString::fromUtf8(QUrl::toPercentEncoding(info.absoluteFilePath(), "/"))));
        bool good = db.open();
        if (good) {
            QSqlQuery q(db);
            good = q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) && q.next();
            // A commit that returns is on the disk: with a rollback journal that
            // takes syncing the folder once the journal is gone, which EXTRA adds
            // to FULL (with a write-ahead log the two are the same).
            if (good)
                q.exec(QStringLiteral("PRAGMA synchronous=EXTRA"));
        }
        if (good)
            return OpenStatus::Ok;
    }
    close(connection);
    return OpenStatus::NotDatabase;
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
            *error = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    for (const QString& s : statements) {
        if (!q.exec(s)) {
            if (error)
                *error = q.lastError().text() + QStringLiteral(" [") + s + QLatin1Char(']');
            return false;
        }
    }
    return t.commit();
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
    const QString text = error.databaseText();
    if ((numbered && code == 13) || text.contains(QLatin1String("database or disk is full")))
        return WriteFailure::DiskFull;
    if ((numbered && code == 10) || text.contains(QLatin1String("disk I/O error")))
        return WriteFailure::DiskError;
    return WriteFailure::Other;
}

QString causeText(WriteFailure failure)
{
    switch (failure) {
    case WriteFailure::DiskFull:
        return QStringLiteral("磁盘已满");
    case WriteFailure::DiskError:
        return QStringLiteral("磁盘读写错误");
    case WriteFailure::None:
    case WriteFailure::Other:
        break;
    }
    return {};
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
