/*
 * Decides whether a database can serve as the main database, stopping at the first failed check
 * and giving its reason in `why`. The checks build on each other: replacementChecks looks at the
 * file as a whole, its triggers and its columns, then runs openingChecks, which in turn reads the
 * newest omission row through readLastOmission. Only then does it try a full load and read the
 * first and last periods. The expected columns come from the program's own schema, built once in
 * memory, so they follow the template without a second list.
 */
#include "history/HistoryCheck.h"

#include <cmath>
#include <optional>

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include "history/HistoryStore.h"
#include "platform/Database.h"
#include "platform/Numbers.h"
#include "platform/Templates.h"

namespace HistoryCheck {

namespace {

void setWhy(QString* why, const QString& text)
{
    if (why)
        *why = text;
}

// The columns of a table in the template main database (lower case).
QSet<QString> templateColumns(const QString& table)
{
    // Built on the first call and kept for the life of the program.
    static const QHash<QString, QSet<QString>> columns = [] {
        QHash<QString, QSet<QString>> out;
        const QString conn = QStringLiteral("HistoryCheckSchema");
        {
            // The inner block destroys the connection object and the query before removeDatabase,
            // which Qt requires to be called with neither in use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
            db.setDatabaseName(QStringLiteral(":memory:"));
            if (db.open()) {
                Database::keepTemporaryDataInMemory(db);
                QSqlQuery q(db);
                for (const QString& s : Templates::historySchema())
                    q.exec(s);
                // A table outside this list gets an empty set, and hasColumns would then require
                // nothing of it; a newly checked table has to be added here.
                for (const QString& t : {QStringLiteral("fig"), QStringLiteral("Ylqs"), QStringLiteral("Gailv")}) {
                    const QSqlRecord rec = db.record(t);
                    QSet<QString> names;
                    for (int i = 0; i < rec.count(); ++i)
                        names.insert(rec.fieldName(i).toLower());
                    out.insert(t.toLower(), names);
                }
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(conn);
        return out;
    }();
    return columns.value(table.toLower());
}

// Compares names without regard to case and ignores extra columns and column types. With several
// columns missing, the one named in the reason depends on the set's order.
bool hasColumns(const QSqlDatabase& db, const QString& table, QString* why)
{
    if (!Database::hasTable(db, table)) {
        setWhy(why, QStringLiteral("缺少数据表%1").arg(table));
        return false;
    }
    QSqlQuery q(db);
    // Table names come from the fixed list above, never from the file.
    if (!q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table))) {
        setWhy(why, QStringLiteral("无法读取数据表%1的列").arg(table));
        return false;
    }
    QSet<QString> have;
    // Field 1 of a table_info row is the column name.
    while (q.next())
        have.insert(q.value(1).toString().toLower());
    for (const QString& c : templateColumns(table)) {
        if (!have.contains(c)) {
            setWhy(why, QStringLiteral("数据表%1缺少列%2").arg(table, c));
            return false;
        }
    }
    return true;
}

// A stored period as a 32-bit whole number; empty when it is not one.
std::optional<int> periodValue(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    // The range is tested before the cast, because converting a double that does not fit an int is
    // undefined. Text such as " 2000001 " passes, while "2000001.5", "inf" and "nan" do not.
    if (!ok || !std::isfinite(d) || d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0)
        return std::nullopt;
    return int(d);
}

} // namespace

bool readLastOmission(QSqlDatabase db, OmissionTable& out, bool& found)
{
    found = false;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT * FROM Ylqs ORDER BY rowid DESC LIMIT 1")))
        return false;
    // An empty table is no failure: the result is true, `found` stays false and `out` is left as
    // it was.
    if (!q.next())
        return true;
    found = true;
    const QSqlRecord rec = q.record();
    for (int p = 1; p <= 7; ++p) {
        for (int d = 0; d <= 9; ++d) {
            // The column number joins position and digit: position 3, digit 7 is ylqs37 and goes
            // to out[7][3]. A failure midway leaves the earlier cells already written, so `out`
            // counts only when true is returned.
            const int i = rec.indexOf(QStringLiteral("ylqs%1").arg(10 * p + d));
            if (i < 0)
                return false;
            const QVariant v = q.value(i);
            if (v.isNull())
                return false;
            bool ok = false;
            const double x = v.toString().trimmed().toDouble(&ok);
            if (!ok)
                return false;
            const std::optional<int> n = Numbers::roundToInt16(x);
            if (!n)
                return false;
            out[d][p] = *n;
        }
    }
    return true;
}

// `found` is not consulted, so an empty Ylqs passes; Gailv only has to exist.
bool openingChecks(QSqlDatabase db, QString* why)
{
    if (!Database::hasTable(db, QStringLiteral("Ylqs"))) {
        setWhy(why, QStringLiteral("缺少数据表Ylqs"));
        return false;
    }
    OmissionTable omission{};
    bool found = false;
    if (!readLastOmission(db, omission, found)) {
        setWhy(why, QStringLiteral("遗漏表Ylqs最后一行的遗漏次数不是有效的数字"));
        return false;
    }
    if (!Database::hasTable(db, QStringLiteral("Gailv"))) {
        setWhy(why, QStringLiteral("缺少数据表Gailv"));
        return false;
    }
    return true;
}

// The two periods are written only after every check has passed, and either pointer may be null.
bool replacementChecks(QSqlDatabase db, int* firstPeriod, int* lastPeriod, QString* why)
{
    // Damaged pages can hide in rows a first look never reads.
    {
        QSqlQuery q(db);
        // SQLite answers with the single row "ok" when it finds no problem and with descriptions
        // otherwise, so the first row decides.
        if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next()
            || q.value(0).toString() != QLatin1String("ok")) {
            setWhy(why, QStringLiteral("数据库文件已损坏"));
            return false;
        }
    }
    // A trigger could make a stored draw vanish while every write reports success.
    if (!Database::triggerNames(db).isEmpty()) {
        setWhy(why, QStringLiteral("数据库中含有触发器"));
        return false;
    }
    for (const QString& table : {QStringLiteral("fig"), QStringLiteral("Ylqs"), QStringLiteral("Gailv")})
        if (!hasColumns(db, table, why))
            return false;
    if (!openingChecks(db, why))
        return false;
    {
        // The load serves only as a test: the store is dropped afterwards, default rules are
        // enough, and LoadWrites::Nothing asks it to leave the database under test unchanged.
        HistoryStore scratch;
        QString problem;
        if (!scratch.load(db, GameRules{}, nullptr, &problem, HistoryStore::LoadWrites::Nothing)) {
            setWhy(why, problem.isEmpty() ? QStringLiteral("无法读取历史号码表fig") : problem);
            return false;
        }
    }
    QSqlQuery q(db);
    std::optional<int> first, last;
    // First and last follow stored order, not the size of the period, so the first may be the
    // larger. With one row both are the same; with none both stay empty and the check below fails.
    if (q.exec(QStringLiteral("SELECT fig0 FROM fig ORDER BY rowid LIMIT 1")) && q.next())
        first = periodValue(q.value(0));
    q.finish();
    if (q.exec(QStringLiteral("SELECT fig0 FROM fig ORDER BY rowid DESC LIMIT 1")) && q.next())
        last = periodValue(q.value(0));
    q.finish();
    if (!first || !last) {
        setWhy(why, QStringLiteral("历史号码表fig中没有历史号码，或期号不是数字"));
        return false;
    }
    if (firstPeriod)
        *firstPeriod = *first;
    if (lastPeriod)
        *lastPeriod = *last;
    return true;
}

} // namespace HistoryCheck
