/*
 * Keeps the recorded filter steps as rows of one SQLite table whose columns come from a single
 * static list. Creating the table, adding columns it lacks and checking a new step's column names
 * go through that list, while reading takes whatever columns a row has. Appending first makes sure
 * the table is there, so callers need no set-up; the read functions never create or alter it.
 * Steps are ordered by rowid, and the last one is the row with the highest rowid. Failures come
 * back as false or an empty optional, and most functions can also hand out the cause.
 */
#include "MobanTable.h"

#include <cmath>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "platform/Database.h"

namespace MobanTable {
namespace {

// The boxes of the integrated filter's 32 parameters: low and high bound ...
const char* const kRangeColumns[] = {
    "sh_1",  "sh_2",  "shgw_1", "shgw_2", "ds_1",  "ds_2",  "js_1",  "js_2",  "lth_1", "lth_2", "lsh_1",
    "lsh_2", "nsh_1", "nsh_2",  "csq_1",  "csq_2", "Tsq_1", "Tsq_2", "5v0_1", "5v0_2", "5v1_1", "5v1_2",
    "5v2_1", "5v2_2", "5v3_1",  "5v3_2",  "5v4_1", "5v4_2", "3v0_1", "3v0_2", "3v1_1", "3v1_2", "3v2_1",
    "3v2_2", "fzd_1", "fzd_2",  "szg_1",  "szg_2", "1z_1",  "1z_2",  "2z_1",  "2z_2",  "3z_1",  "3z_2",
    "4z_1",  "4z_2",  "5z_1",   "5z_2",   "6z_1",  "6z_2",  "7z_1",  "7z_2",  "Ths_1", "Ths_2", "ylc_1",
    "ylc_2", "zf_1",  "zf_2",   "Joc_1",  "Joc_2", "Dxc_1", "Dxc_2", "Sjc_1", "Sjc_2",
};
// ... and value list.
const char* const kListColumns[] = {
    "Sh",  "Shgw", "DS",  "Js",  "Lt",  "Ls",   "Ns",  "w1",  "w2",  "w3",  "w4",
    "w5",  "w6",   "w7",  "5c0", "5c1", "5c2",  "5c3", "5c4", "3c0", "3c1", "3c2",
    "Szgs", "Acz", "Csq", "Tsq", "Ths", "ylc",  "zf",  "Joc", "Dxc", "Sjc",
};

// Chooses the declared column type only. SQLite keeps a non-numeric text as it is even in an
// INTEGER column, so readers still have to parse what they get.
enum class Kind { Integer, Text };

struct Column {
    QString name;
    Kind kind;
};

// Built on the first call and never changed afterwards, so the pointers that find returns stay
// valid. The order of the add calls is the column order of a newly created table. A table extended
// later has the added columns at its end, so columns must be addressed by name, not by position.
const std::vector<Column>& columnList()
{
    static const std::vector<Column> list = [] {
        std::vector<Column> c;
        auto add = [&](const QString& name, Kind kind) { c.push_back({name, kind}); };
        add(QStringLiteral("idx"), Kind::Integer);
        add(QStringLiteral("intCmdnb"), Kind::Integer);
        add(QStringLiteral("opt36"), Kind::Integer);
        for (const char* n : kRangeColumns)
            add(QString::fromLatin1(n), Kind::Text);
        for (const char* n : kListColumns)
            add(QString::fromLatin1(n), Kind::Text);
        // The two columns of a position stand side by side: 1j, 1o, 2j, 2o and so on to 7j, 7o.
        for (int p = 1; p <= 7; ++p) {
            add(QStringLiteral("%1j").arg(p), Kind::Integer);
            add(QStringLiteral("%1o").arg(p), Kind::Integer);
        }
        add(QStringLiteral("RCperct"), Kind::Text);
        add(QStringLiteral("RCcount"), Kind::Text);
        // Whether the count applies (the tick "整合过滤容错比"): 1 or 0; empty in
        // steps recorded before it was kept.
        add(QStringLiteral("RCchk"), Kind::Integer);
        // The positions the conditions counted ("参数过滤选择"): 1 or 0; empty in
        // steps recorded before they were kept.
        for (int p = 1; p <= 7; ++p)
            add(QStringLiteral("ChkBt%1").arg(p), Kind::Integer);
        for (int i = 0; i < 32; ++i)
            add(QStringLiteral("chk%1").arg(i), Kind::Integer);
        add(QStringLiteral("ljh"), Kind::Integer);
        add(QStringLiteral("baoliu"), Kind::Integer);
        add(QStringLiteral("sknum"), Kind::Text); // the count as the person typed it
        add(QStringLiteral("skzu"), Kind::Integer);
        for (int i = 1; i <= 10; ++i)
            add(QStringLiteral("sk%1").arg(i), Kind::Integer);
        add(QStringLiteral("xianhou"), Kind::Integer);
        // Whether a same-k history step compared neighbouring positions only
        // ("历史同号限连续"): 1 or 0; empty in steps recorded before it was kept.
        add(QStringLiteral("lianxu"), Kind::Integer);
        // The 胆 count as typed and the 胆 digits of a digit-group step.
        add(QStringLiteral("dannum"), Kind::Text);
        for (int i = 1; i <= 10; ++i)
            add(QStringLiteral("dan%1").arg(i), Kind::Integer);
        return c;
    }();
    return list;
}

// Names such as 1j or 5v0_1 start with a digit, which SQL does not accept in a bare identifier. A
// double quote inside the name is not escaped, so pass only names from the column list.
QString quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Ignores letter case, as SQLite does for column names. The entry found carries the list's own
// spelling, which append uses in its SQL in place of the caller's.
const Column* find(const QString& name)
{
    for (const Column& c : columnList())
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

} // namespace

const QStringList& columns()
{
    static const QStringList names = [] {
        QStringList n;
        for (const Column& c : columnList())
            n << c.name;
        return n;
    }();
    return names;
}

// An unknown name gives false, the same answer as an integer column.
bool isTextColumn(const QString& column)
{
    const Column* c = find(column);
    return c && c->kind == Kind::Text;
}

bool ensure(QSqlDatabase& db, QString* error)
{
    auto definition = [](const Column& c) {
        return quoted(c.name) + (c.kind == Kind::Text ? QStringLiteral(" TEXT") : QStringLiteral(" INTEGER"));
    };
    if (Database::hasTable(db, QString::fromLatin1(kTable))) {
        // A table made before the 胆 columns, the tolerance tick, the positions or
        // the neighbouring tick were kept gets them, empty in its older steps.
        const QSqlRecord existing = db.record(QString::fromLatin1(kTable));
        // The record's indexOf ignores letter case too, so a column spelled with other capitals
        // counts as present and is not added twice.
        QStringList statements;
        for (const Column& c : columnList())
            if (existing.indexOf(c.name) < 0)
                statements << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(QString::fromLatin1(kTable), definition(c));
        // A table that already has every column causes no write, which lets append call this for
        // each step.
        return statements.isEmpty() || Database::execAll(db, statements, error);
    }
    QStringList defs;
    for (const Column& c : columnList())
        defs << definition(c);
    const QString sql = QStringLiteral("CREATE TABLE %1 (%2)").arg(QString::fromLatin1(kTable), defs.join(QStringLiteral(", ")));
    return Database::execAll(db, {sql}, error);
}

std::optional<int> codeOf(const QVariant& value)
{
    return int16Of(value);
}

// Works on the value's text, so the number 3 and the text " 3 " give the same result. Half to even
// means 2.5 becomes 2 and 3.5 becomes 4.
std::optional<int> int16Of(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    const double rounded = std::nearbyint(number); // the default rounding mode: half to even
    // Tested after rounding: 32767.4 is taken as 32767, while 32767.5 rounds to 32768 and is
    // refused.
    if (rounded < -32768 || rounded > 32767)
        return std::nullopt;
    return int(rounded);
}

// COUNT(*) yields a row even for an empty table, so no steps gives 0 and an empty result means the
// query failed.
std::optional<int> stepCount(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM moban")) || !q.next())
        return std::nullopt;
    return q.value(0).toInt();
}

// Column names are checked before the database is touched, so a refused step does not even create
// the table. The new idx follows from the row count: with three steps stored the next gets 4, and
// after deleteLast the same number is given out again. The numbers run from 1 without gaps as long
// as rows are removed only from the end.
std::optional<qint64> append(QSqlDatabase& db, int code, const QVariantMap& values, QString* error)
{
    // These two names lead the list and have no entry in bound; their values are bound first,
    // further down. Names and values must keep the same order, since the placeholders are
    // positional.
    QStringList names{QStringLiteral("idx"), QStringLiteral("intCmdnb")};
    QVariantList bound;
    for (auto it = values.begin(); it != values.end(); ++it) {
        const Column* c = find(it.key());
        if (!c || c->name == QLatin1String("idx") || c->name == QLatin1String("intCmdnb")) {
            if (error)
                *error = QStringLiteral("模板没有这一列：%1").arg(it.key());
            return std::nullopt;
        }
        names << c->name;
        bound << it.value();
    }
    // Must come before the count, which fails when the table does not exist.
    if (!ensure(db, error))
        return std::nullopt;
    Database::Transaction tx(db);
    const std::optional<int> count = stepCount(db);
    if (!tx.ok() || !count) {
        if (error)
            *error = Database::causeOf(db.lastError());
        return std::nullopt;
    }
    const qint64 idx = qint64(*count) + 1;
    QStringList quotedNames, marks;
    for (const QString& n : names) {
        // A column name cannot be a bound parameter, so it goes into the SQL text itself. Only
        // spellings from the column list get here, because find has replaced the caller's keys.
        quotedNames << quoted(n);
        marks << QStringLiteral("?");
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO moban (%1) VALUES (%2)").arg(quotedNames.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    q.addBindValue(idx);
    q.addBindValue(code);
    for (const QVariant& v : bound)
        q.addBindValue(v);
    // If the query carries no error, the commit was what failed, and the cause is then taken from
    // the connection.
    if (!q.exec() || !tx.commit()) {
        if (error)
            *error = q.lastError().isValid() ? Database::causeOf(q.lastError()) : Database::causeOf(db.lastError());
        return std::nullopt;
    }
    return idx;
}

namespace {

// The rows of an executed query. A read that fails part way (a damaged page)
// ends the loop as the last row would: the query's error tells them apart.
std::optional<std::vector<Step>> stepsOf(QSqlQuery& q, QString* error)
{
    // Null columns are left out of a step's values, so a lookup gives the same invalid QVariant
    // for an empty column and for one an older table does not have.
    std::vector<Step> out;
    while (q.next()) {
        const QSqlRecord rec = q.record();
        Step s;
        s.idx = q.value(QStringLiteral("idx")).toLongLong();
        // Code 0 is a real step, the integrated filter, so an unreadable code must not fall back
        // to 0.
        s.code = codeOf(q.value(QStringLiteral("intCmdnb"))).value_or(kUnknownCode);
        for (int i = 0; i < rec.count(); ++i) {
            const QString name = rec.fieldName(i);
            if (name == QLatin1String("idx") || name == QLatin1String("intCmdnb") || rec.isNull(i))
                continue;
            s.values.insert(name, rec.value(i));
        }
        out.push_back(s);
    }
    if (q.lastError().isValid()) {
        if (error)
            *error = Database::causeOf(q.lastError());
        return std::nullopt;
    }
    return out;
}

} // namespace

bool deleteLast(QSqlDatabase& db, QString* error)
{
    if (!Database::hasTable(db, QString::fromLatin1(kTable)))
        return true;
    QSqlQuery q(db);
    // On an empty table MAX(rowid) is null, which equals no row, so the statement succeeds and
    // deletes nothing.
    if (!q.exec(QStringLiteral("DELETE FROM moban WHERE rowid = (SELECT MAX(rowid) FROM moban)"))) {
        if (error)
            *error = Database::causeOf(q.lastError());
        return false;
    }
    return true;
}

std::optional<std::vector<Step>> readSteps(const QSqlDatabase& db, QString* error)
{
    // No template yet is an empty one; a catalogue that cannot be read is no answer.
    QSqlQuery exists(db);
    // The catalogue is asked first because selecting from a missing table fails just as a damaged
    // file does, and the two need different answers. lower() also finds a table whose name was
    // written with capitals.
    if (!exists.exec(QStringLiteral("SELECT 1 FROM sqlite_master WHERE lower(name) = 'moban'"))) {
        if (error)
            *error = Database::causeOf(exists.lastError());
        return std::nullopt;
    }
    if (!exists.next()) {
        // next() returns false both at the end of the rows and on a read error; only the query's
        // error separates a missing table from a failed read.
        if (exists.lastError().isValid()) {
            if (error)
                *error = Database::causeOf(exists.lastError());
            return std::nullopt;
        }
        return std::vector<Step>{};
    }
    QSqlQuery q(db);
    // The rows are walked once from first to last, so Qt need not cache them for stepping back.
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT * FROM moban ORDER BY rowid"))) {
        if (error)
            *error = Database::causeOf(q.lastError());
        return std::nullopt;
    }
    return stepsOf(q, error);
}

std::vector<Step> steps(const QSqlDatabase& db)
{
    return readSteps(db).value_or(std::vector<Step>{});
}

// If several rows share an idx, the earliest one is returned. A missing table makes the query fail
// and so gives nothing, without a catalogue check as in readSteps.
std::optional<Step> stepByIdx(const QSqlDatabase& db, qint64 idx)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT * FROM moban WHERE idx = ? ORDER BY rowid LIMIT 1"));
    q.addBindValue(idx);
    if (!q.exec())
        return std::nullopt;
    const std::optional<std::vector<Step>> found = stepsOf(q, nullptr);
    if (!found || found->empty())
        return std::nullopt;
    return found->front();
}

} // namespace MobanTable
