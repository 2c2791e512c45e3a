/*
 * Keeps named filter settings as rows of one SQL table and creates, lists, looks up, saves, loads,
 * deletes and renames them. The column list comes from FilterParameters::savedColumns(), which
 * drives both the table definition and the insert, so the two agree on names and types. Saving
 * creates the table when it is missing; the other operations take a missing table as one without
 * settings. Failures come back as false or as an empty optional, with the cause put in `error`
 * where the caller passes one.
 */
#include "CanshuTable.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "platform/Database.h"

namespace CanshuTable {
namespace {

using FilterParameters::Column;
using FilterParameters::Set;

// The quotes are needed because some saved names start with a digit, such as 1j, which SQL does
// not accept as a bare identifier.
QString quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Decides the declared type in ensure() and the bound type in save(), so the two cannot drift
// apart. The mode and the fourteen parity ticks are numbers; ranges, lists and tolerances are
// text.
bool isNumberColumn(const Column& c)
{
    return c.set == Set::Mode || c.set == Set::ParityTick;
}

// The result is false in every case, so a caller can report the cause and leave in one return
// statement.
bool failed(QSqlQuery& q, QString* error)
{
    if (error)
        *error = Database::causeOf(q.lastError());
    return false;
}

} // namespace

const QStringList& columns()
{
    static const QStringList names = [] {
        QStringList n{QStringLiteral("Name")};
        for (const Column& c : FilterParameters::savedColumns())
            n << c.name;
        return n;
    }();
    return names;
}

bool ensure(QSqlDatabase& db, QString* error)
{
    // An existing table is accepted by its name alone; its columns are not compared with
    // savedColumns().
    if (Database::hasTable(db, QString::fromLatin1(kTable)))
        return true;
    QStringList defs{QStringLiteral("Name TEXT COLLATE NOCASE")};
    for (const Column& c : FilterParameters::savedColumns())
        defs << quoted(c.name) + (isNumberColumn(c) ? QStringLiteral(" INTEGER") : QStringLiteral(" TEXT"));
    return Database::execAll(
        db, {QStringLiteral("CREATE TABLE Canshu (%1)").arg(defs.join(QStringLiteral(", ")))}, error);
}

std::optional<QStringList> names(const QSqlDatabase& db)
{
    if (!Database::hasTable(db, QString::fromLatin1(kTable)))
        return QStringList{};
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT Name FROM Canshu ORDER BY rowid")))
        return std::nullopt;
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

std::optional<bool> contains(const QSqlDatabase& db, const QString& name)
{
    if (!Database::hasTable(db, QString::fromLatin1(kTable)))
        return false;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM Canshu WHERE Name = ? COLLATE NOCASE LIMIT 1"));
    q.addBindValue(name);
    if (!q.exec())
        return std::nullopt;
    return q.next();
}

bool save(QSqlDatabase& db, const QString& name, const FilterParameters::Record& record, QString* error)
{
    if (!ensure(db, error))
        return false;
    Database::Transaction tx(db);
    if (!tx.ok()) {
        if (error)
            *error = Database::causeOf(db.lastError());
        return false;
    }
    // The old rows must go before the insert: the new row bears the same name and would be deleted
    // with them.
    QSqlQuery drop(db);
    drop.prepare(QStringLiteral("DELETE FROM Canshu WHERE Name = ? COLLATE NOCASE"));
    drop.addBindValue(name);
    if (!drop.exec())
        return failed(drop, error);

    QStringList names, marks;
    for (const QString& c : columns()) {
        names << quoted(c);
        marks << QStringLiteral("?");
    }
    QSqlQuery insert(db);
    // The statement lists the column names, so their order in an existing table does not matter.
    insert.prepare(QStringLiteral("INSERT INTO Canshu (%1) VALUES (%2)")
                       .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    // Values are bound by position: the name first, then savedColumns() in its own order, the same
    // sequence in which columns() gave the 114 names and marks.
    insert.addBindValue(name);
    for (const Column& c : FilterParameters::savedColumns()) {
        const QVariant v = record.value(c.name);
        // A column the record lacks is bound as a typed null, which load() leaves out again, so it
        // is still absent after a round trip.
        if (v.isNull())
            insert.addBindValue(QVariant(isNumberColumn(c) ? QMetaType(QMetaType::Int) : QMetaType(QMetaType::QString)));
        else
            insert.addBindValue(isNumberColumn(c) ? QVariant(v.toInt()) : QVariant(v.toString()));
    }
    if (!insert.exec())
        return failed(insert, error);
    if (!tx.commit()) {
        if (error)
            *error = Database::causeOf(db.lastError());
        return false;
    }
    return true;
}

std::optional<FilterParameters::Record> load(const QSqlDatabase& db, const QString& name)
{
    if (!Database::hasTable(db, QString::fromLatin1(kTable)))
        return std::nullopt;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT * FROM Canshu WHERE Name = ? COLLATE NOCASE ORDER BY rowid LIMIT 1"));
    q.addBindValue(name);
    if (!q.exec() || !q.next())
        return std::nullopt;
    const QSqlRecord row = q.record();
    FilterParameters::Record record;
    for (int i = 0; i < row.count(); ++i) {
        const QString field = row.fieldName(i);
        if (row.isNull(i) || field.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
            continue;
        // The key comes from the column definition and not from the database field, so a field
        // spelled OPT36 is still stored as opt36. Fields that find() does not know are dropped.
        if (const Column* c = FilterParameters::find(field))
            record.insert(c->name, row.value(i));
    }
    return record;
}

bool remove(QSqlDatabase& db, const QString& name, QString* error)
{
    if (!Database::hasTable(db, QString::fromLatin1(kTable)))
        return true;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("DELETE FROM Canshu WHERE Name = ? COLLATE NOCASE"));
    q.addBindValue(name);
    // failed() runs only when exec() returns false; a name without rows deletes nothing and still
    // counts as success.
    return q.exec() || failed(q, error);
}

bool rename(QSqlDatabase& db, const QString& oldName, const QString& newName, QString* error)
{
    if (!Database::hasTable(db, QString::fromLatin1(kTable)))
        return true;
    Database::Transaction tx(db);
    if (!tx.ok()) {
        if (error)
            *error = Database::causeOf(db.lastError());
        return false;
    }
    // A name stands for one setting: the rows already under the new name give
    // way, unless the new name is the old one in other letters.
    if (newName.compare(oldName, Qt::CaseInsensitive) != 0) {
        QSqlQuery drop(db);
        drop.prepare(QStringLiteral("DELETE FROM Canshu WHERE Name = ? COLLATE NOCASE"));
        drop.addBindValue(newName);
        if (!drop.exec())
            return failed(drop, error);
    }
    QSqlQuery q(db);
    // An update leaves the rowid alone, so names() keeps a renamed setting in its place in the
    // order.
    q.prepare(QStringLiteral("UPDATE Canshu SET Name = ? WHERE Name = ? COLLATE NOCASE"));
    q.addBindValue(newName);
    q.addBindValue(oldName);
    if (!q.exec())
        return failed(q, error);
    if (!tx.commit()) {
        if (error)
            *error = Database::causeOf(db.lastError());
        return false;
    }
    return true;
}

} // namespace CanshuTable
