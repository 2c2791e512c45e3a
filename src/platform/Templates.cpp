/*
 * Builds the SQL for four template databases and creates the files that do not exist yet. Each
 * schema function returns its statements in running order, a table before the rows inserted into
 * it, and ensureTemplates() passes them to Database::create(). The history table takes its
 * statistic columns from figStatColumns(), so a change to that list changes the schema of history
 * files created later.
 */
#include "Templates.h"

#include <QFileInfo>

#include "Database.h"
#include "Paths.h"

namespace Templates {

// Built on the first call and then shared, so the returned reference stays valid while the program
// runs. Order and spelling both matter: historySchema() looks for the exact name Lcz7 to place
// fig0 to fig7, and without it those columns would be left out.
const QStringList& figStatColumns()
{
    static const QStringList cols = [] {
        QStringList c{QStringLiteral("Onum"), QStringLiteral("Jnum"), QStringLiteral("Bignum"), QStringLiteral("Smlnum")};
        for (int i = 1; i <= 7; ++i)
            c << QStringLiteral("Lcz%1").arg(i);
        // The number follows the 3, giving Div30, Div31 and Div32; the next loop gives Div50 to
        // Div54.
        for (int i = 0; i <= 2; ++i)
            c << QStringLiteral("Div3%1").arg(i);
        for (int i = 0; i <= 4; ++i)
            c << QStringLiteral("Div5%1").arg(i);
        c << QStringLiteral("Sumgwnum") << QStringLiteral("Sumjonum");
        for (int i = 1; i <= 7; ++i)
            c << QStringLiteral("Bitsml%1").arg(i);
        for (int i = 1; i <= 7; ++i)
            c << QStringLiteral("Bitj%1").arg(i);
        c << QStringLiteral("Seqnum") << QStringLiteral("Hisequnum") << QStringLiteral("Farrnum")
          << QStringLiteral("Hifarrnum") << QStringLiteral("Arrnum") << QStringLiteral("Hiarrnum")
          << QStringLiteral("Equlnum") << QStringLiteral("TsqNum") << QStringLiteral("HiEqulnum")
          << QStringLiteral("Sumnum") << QStringLiteral("Casenum") << QStringLiteral("Cpxnum")
          << QStringLiteral("Thsnum") << QStringLiteral("intZfnum") << QStringLiteral("YlZfnum")
          << QStringLiteral("ZnumY") << QStringLiteral("ZnumJ") << QStringLiteral("ZnumO")
          << QStringLiteral("ZnumD") << QStringLiteral("ZnumX") << QStringLiteral("CnumSj")
          << QStringLiteral("CnumJo") << QStringLiteral("CnumDx");
        return c;
    }();
    return cols;
}

// Goes by the prefix alone, case-sensitively, so a new column whose name starts with Lcz becomes
// REAL in the history table too.
bool isDoubleColumn(const QString& column)
{
    return column.startsWith(QLatin1String("Lcz"));
}

namespace {
QString tenRowsTable(const QString& name)
{
    QStringList cols;
    for (int p = 1; p <= 7; ++p)
        cols << QStringLiteral("Number%1 INTEGER").arg(p);
    for (int p = 1; p <= 7; ++p)
        cols << QStringLiteral("Gailv%1 REAL").arg(p);
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(name, cols.join(QStringLiteral(", ")));
}

// Gives ten inserts, one for each d from 0 to 9: for d = 3 the row is seven 3s, then seven 0s. The
// inserts name no columns, so the count and order of values must match tenRowsTable().
QStringList tenRows(const QString& name)
{
    QStringList out;
    for (int d = 0; d <= 9; ++d) {
        QStringList vals;
        for (int p = 1; p <= 7; ++p)
            vals << QString::number(d);
        for (int p = 1; p <= 7; ++p)
            vals << QStringLiteral("0");
        out << QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(name, vals.join(QStringLiteral(", ")));
    }
    return out;
}
}

QStringList historySchema()
{
    QStringList figCols{QStringLiteral("idx INTEGER")};
    const QStringList& stats = figStatColumns();
    // fig0..fig7 sit between Lcz7 and Div30, as a new row fills them.
    for (const QString& c : stats) {
        figCols << c + (isDoubleColumn(c) ? QStringLiteral(" REAL") : QStringLiteral(" INTEGER"));
        if (c == QLatin1String("Lcz7")) {
            for (int i = 0; i <= 7; ++i)
                figCols << QStringLiteral("fig%1 INTEGER").arg(i);
        }
    }
    QStringList ylqs{QStringLiteral("qihao INTEGER")};
    // The suffix is 10 * p + d, so p = 1 gives ylqs10 to ylqs19 and p = 7 ends at ylqs79. With d
    // below 10, no two of the 70 names clash.
    for (int p = 1; p <= 7; ++p)
        for (int d = 0; d <= 9; ++d)
            ylqs << QStringLiteral("ylqs%1 INTEGER").arg(10 * p + d);
    QStringList s;
    s << QStringLiteral("CREATE TABLE fig (%1)").arg(figCols.join(QStringLiteral(", ")));
    s << QStringLiteral("CREATE TABLE Ylqs (%1)").arg(ylqs.join(QStringLiteral(", ")));
    s << tenRowsTable(QStringLiteral("Gailv")) << tenRows(QStringLiteral("Gailv"));
    s << tenRowsTable(QStringLiteral("Gailvtmp")) << tenRows(QStringLiteral("Gailvtmp"));
    return s;
}

QStringList candidateSchema()
{
    QStringList figCols{QStringLiteral("idx INTEGER")};
    for (int i = 0; i <= 7; ++i)
        figCols << QStringLiteral("fig%1 INTEGER").arg(i);
    return {
        QStringLiteral("CREATE TABLE fig (%1)").arg(figCols.join(QStringLiteral(", "))),
        QStringLiteral("CREATE TABLE Xhmb (idx INTEGER, cmd INTEGER, nmb INTEGER)"),
    };
}

QStringList savedPicksSchema()
{
    QStringList cols{QStringLiteral("Name TEXT")};
    for (int p = 1; p <= 7; ++p)
        cols << QStringLiteral("bit%1 INTEGER").arg(p);
    for (int p = 1; p <= 7; ++p)
        for (int k = 0; k <= 9; ++k)
            cols << QStringLiteral("f%1 INTEGER").arg(10 * p + k);
    // Here idx is the last column, while both fig tables begin with it; an insert by position has
    // to allow for that.
    cols << QStringLiteral("idx INTEGER");
    return {QStringLiteral("CREATE TABLE SAVE (%1)").arg(cols.join(QStringLiteral(", ")))};
}

QStringList gailvSchema()
{
    QStringList s{tenRowsTable(QStringLiteral("Gailv"))};
    s << tenRows(QStringLiteral("Gailv"));
    return s;
}

QString path(const char* name)
{
    return Paths::beside(QString::fromLatin1(name));
}

bool ensureTemplates()
{
    if (Paths::dataRoot().isEmpty())
        return false;
    bool ok = true;
    const struct {
        const char* name;
        QStringList (*schema)();
    } all[] = {{kHistory, historySchema}, {kCandidates, candidateSchema}, {kSavedPicks, savedPicksSchema}, {kGailv, gailvSchema}};
    for (const auto& t : all) {
        const QString p = path(t.name);
        // An existing file is kept whatever tables it holds. In the next line create() stands
        // before ok, so one failure does not stop the remaining files from being tried, yet the
        // result stays false.
        if (!QFileInfo::exists(p))
            ok = Database::create(p, t.schema()) && ok;
    }
    return ok;
}

} // namespace Templates
