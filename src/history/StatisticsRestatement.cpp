/*
 * Recomputes the statistics of stored draws from their digits and keeps a one-row record of the
 * rules they follow. restate() picks the thread and the connection, and restateOn() then works in
 * two phases. readAndRestate() loads the omission counts and the draws into memory and collects
 * the differences, writing nothing; store() then writes those differences and the rules record in
 * one transaction. The record is compared and written through rulesValues() and rulesColumns(),
 * whose order must stay the same.
 */
#include "StatisticsRestatement.h"

#include <algorithm>
#include <array>
#include <optional>
#include <tuple>
#include <vector>

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>
#include <QVariant>

#include "history/StoredRows.h"
#include "platform/Database.h"
#include "platform/Templates.h"
#include "platform/WorkAside.h"

using namespace StoredRows;

namespace StatisticsRestatement {

namespace {

const QString kRulesTable = QStringLiteral("StatisticsRules");
// Raised when the statistics a draw is given change: every stored draw is then
// restated once.
constexpr int kStatisticsVersion = 1;

QStringList rulesValues(const GameRules& r)
{
    // The version comes last, matching rulesColumns(). Raising kStatisticsVersion makes
    // storedUnder() answer false even when the rules themselves are unchanged.
    return {QString::number(r.positionCount), QString::number(r.specialExists ? 1 : 0), QString::number(r.specialMax),
            QString::number(r.digitBase), QString::number(r.firstPositionMax), QString::number(kStatisticsVersion)};
}

const QString& rulesColumns()
{
    static const QString cols = QStringLiteral("positions,special,specialMax,digitBase,firstMax,version");
    return cols;
}

// Returned by reference so that setRestatedHook() can replace it. The restating thread reads it
// without a lock, so it has to be set before restate() starts.
std::function<void()>& restatedHook()
{
    static std::function<void()> hook;
    return hook;
}

// Returns false in every case, so that a caller can report and fail in one statement. Pass the
// query that failed, before it runs anything else.
bool failedWith(const QSqlQuery& q, QSqlError* error)
{
    *error = q.lastError();
    return false;
}

// A stored draw as the restatement reads it.
struct StoredDraw {
    qint64 rowId = 0;
    // Where `idx` puts it: an empty idx first, then numbers, then anything else,
    // as the database orders them.
    int idxClass = 0;
    double idx = 0;
    // Empty when a stored value does not fit. The draw still keeps its place in the list, so that
    // the omission rows go on lining up.
    std::optional<DrawDigits> digits;
    // As stored; a column that is empty or not a number stays 0 here.
    StatRow stats{};
};

// The omission counts after each stored draw, oldest first, at positions 1..n.
bool readOmissions(QSqlDatabase db, int n, std::vector<OmissionTable>* after, QSqlError* error)
{
    QStringList cols;
    for (int p = 1; p <= n; ++p)
        for (int v = 0; v <= 9; ++v)
            cols << ylqsColumn(p, v);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // In stored order, which a table reads without a sort.
    if (!q.exec(QStringLiteral("SELECT %1 FROM Ylqs ORDER BY rowid").arg(cols.join(QLatin1Char(',')))))
        return failedWith(q, error);
    while (q.next()) {
        OmissionTable om{};
        // Follows the order of the selected columns, position outside and digit inside, so both
        // pairs of loops must stay alike. Position 2, digit 4 is value 14. Positions beyond n stay
        // 0 in the table.
        int i = 0;
        for (int p = 1; p <= n; ++p)
            for (int v = 0; v <= 9; ++v)
                om[size_t(v)][size_t(p)] = q.value(i++).toInt();
        after->push_back(om);
    }
    // next() also returns false on an error; without this check a broken read would pass for the
    // end of the table.
    if (q.lastError().isValid())
        return failedWith(q, error);
    return true;
}

// Every stored draw in idx order (then stored order). Read in stored order and
// put in idx order here, so that no sort of the database's spills anywhere.
bool readDraws(QSqlDatabase db, std::vector<StoredDraw>* out, QSqlError* error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT %1,idx FROM fig").arg(figReadColumns())))
        return failedWith(q, error);
    // idx was added to the query behind the columns of figReadColumns(), so it stands right after
    // the last statistic.
    const int idxColumn = kFirstStatColumn + Stat::Count;
    bool ordered = true;
    while (q.next()) {
        StoredDraw d;
        d.rowId = q.value(0).toLongLong();
        d.digits = readDigits(q);
        readStats(q, d.stats);
        const QVariant idx = q.value(idxColumn);
        bool numeric = false;
        const double x = idx.isNull() ? 0 : idx.toDouble(&numeric);
        // An empty idx gives (0, 0), 12 gives (1, 12) and a text such as "abc" gives (2, 0). Rows
        // that tie on both are ordered by their rowid.
        d.idxClass = idx.isNull() ? 0 : numeric ? 1 : 2;
        d.idx = numeric ? x : 0;
        if (!out->empty()) {
            const StoredDraw& last = out->back();
            // Comparing neighbours is enough: when no row sorts before the one ahead of it, the
            // whole list is in order and the sort is skipped.
            if (std::tie(d.idxClass, d.idx, d.rowId) < std::tie(last.idxClass, last.idx, last.rowId))
                ordered = false;
        }
        out->push_back(std::move(d));
    }
    if (q.lastError().isValid())
        return failedWith(q, error);
    if (!ordered)
        std::sort(out->begin(), out->end(), [](const StoredDraw& a, const StoredDraw& b) {
            // The rowid as the last key keeps rows of equal idx in stored order, which std::sort
            // alone does not promise.
            return std::tie(a.idxClass, a.idx, a.rowId) < std::tie(b.idxClass, b.idx, b.rowId);
        });
    return true;
}

// What a restatement writes: the rows whose stored values change, and the
// columns that change in any of them.
struct Changes {
    std::vector<std::pair<qint64, StatRow>> rows;
    // Set when at least one row differs in that column. store() binds these columns for every
    // changed row, so a row may rewrite some values with what they already were.
    std::array<bool, Stat::Count> columns{};
};

// Pairs the two lists by place, not by a key: after[k] is taken as the counts after draws[k]. This
// needs the Ylqs rows to be stored in the idx order of the draws.
bool readAndRestate(QSqlDatabase db, const GameRules& rules, RestatedRows* restated, Changes* changes,
                    QSqlError* error)
{
    const int n = std::clamp(rules.positionCount, 1, 7);
    std::vector<OmissionTable> after;
    std::vector<StoredDraw> draws;
    if (!readOmissions(db, n, &after, error) || !readDraws(db, &draws, error))
        return false;
    // Lists of unequal length cannot be paired, so no draw is given counts then. Equal lengths
    // also keep after[0] and after[k - 1] in range below; with no draws the loop does not run.
    const bool omissionKnown = after.size() == draws.size();
    restated->reserve(draws.size());
    for (size_t k = 0; k < draws.size(); ++k) {
        const StoredDraw& d = draws[k];
        if (!d.digits)
            continue;
        // None for the first draw and for one that follows an unreadable draw; an older draw is
        // not taken in its place.
        const DrawDigits* previous = k > 0 && draws[k - 1].digits ? &*draws[k - 1].digits : nullptr;
        std::optional<OmissionTable> before;
        // The counts after draw k - 1 are those before draw k. The first draw has no row ahead of
        // it, so its counts are worked back from its own row.
        if (omissionKnown)
            before = k > 0 ? after[k - 1] : omissionBeforeFirstDraw(*d.digits, after[0], n);
        const StatRow now = restateDraw(*d.digits, previous, before ? &*before : nullptr, rules, d.stats);
        // An exact comparison. An empty column was read as 0, so when 0 is also the computed value
        // the row is not rewritten for it.
        if (now != d.stats) {
            for (int c = 0; c < Stat::Count; ++c)
                if (now[size_t(c)] != d.stats[size_t(c)])
                    changes->columns[size_t(c)] = true;
            changes->rows.emplace_back(d.rowId, now);
        }
        // Holds every readable draw, changed or not, so that a caller can use the rows even when
        // nothing is stored.
        restated->emplace(d.rowId, now);
    }
    return true;
}

// Writes the changed values and the rules they follow, in one transaction.
bool store(QSqlDatabase db, const GameRules& rules, const Changes& changes, QSqlError* error)
{
    Database::Transaction tx(db);
    if (!tx.ok()) {
        *error = db.lastError();
        return false;
    }
    // Without changed rows there would be no columns either, and the UPDATE would have an empty
    // SET list.
    if (!changes.rows.empty()) {
        // Only the columns that change: a change of the special number or the
        // digit base changes a few of them.
        std::vector<int> columns;
        QStringList names;
        for (int c = 0; c < Stat::Count; ++c)
            if (changes.columns[size_t(c)]) {
                columns.push_back(c);
                names << Stat::nameOf(c);
            }
        QSqlQuery up(db);
        if (!up.prepare(updateStatement(QStringLiteral("fig"), names)))
            return failedWith(up, error);
        // The rowid takes the placeholder after the columns: with two changed columns, the values
        // go to places 0 and 1 and the rowid to 2.
        const int idPlace = int(columns.size());
        for (const auto& [rowId, stats] : changes.rows) {
            for (int i = 0; i < idPlace; ++i)
                up.bindValue(i, statValue(stats, columns[size_t(i)]));
            up.bindValue(idPlace, rowId);
            if (!up.exec())
                return failedWith(up, error);
        }
    }
    // Recorded even when no row changed; otherwise storedUnder() would keep answering false and
    // the draws would be restated again.
    if (!recordRules(db, rules, error))
        return false;
    if (!tx.commit()) {
        *error = db.lastError();
        return false;
    }
    return true;
}

Result restateOn(QSqlDatabase db, const GameRules& rules, Writes writes)
{
    Result r;
    Changes changes;
    if (!readAndRestate(db, rules, &r.rows, &changes, &r.error))
        return r;
    // Set before the writing, so a failed store still hands back usable rows, with `stored` false
    // and the error filled in.
    r.read = true;
    if (writes == Writes::Store) {
        if (restatedHook())
            restatedHook()();
        r.stored = store(db, rules, changes, &r.error);
    }
    return r;
}

} // namespace

// Compares the same five fields that rulesValues() records. A new rule that affects the statistics
// has to be added in both places.
bool rulesDiffer(const GameRules& a, const GameRules& b)
{
    return a.positionCount != b.positionCount || a.specialExists != b.specialExists || a.specialMax != b.specialMax
        || a.digitBase != b.digitBase || a.firstPositionMax != b.firstPositionMax;
}

bool storedUnder(QSqlDatabase db, const GameRules& rules)
{
    if (!Database::hasTable(db, kRulesTable))
        return false;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT %1 FROM %2").arg(rulesColumns(), kRulesTable)) || !q.next())
        return false;
    const QStringList want = rulesValues(rules);
    for (int i = 0; i < want.size(); ++i)
        if (q.value(i).toString() != want[i])
            return false;
    // Exactly one row counts as a record; a second one would leave open which rules the statistics
    // follow.
    return !q.next();
}

bool recordRules(QSqlDatabase db, const GameRules& rules, QSqlError* error)
{
    QSqlQuery q(db);
    // The chain stops at the first failing statement, so lastError() below belongs to that one.
    // The DELETE before the INSERT keeps the table at the single row storedUnder() asks for.
    const bool ok = q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (positions INTEGER, special INTEGER, "
                                          "specialMax INTEGER, digitBase INTEGER, firstMax INTEGER, version INTEGER)")
                               .arg(kRulesTable))
        && q.exec(QStringLiteral("DELETE FROM %1").arg(kRulesTable))
        && q.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(kRulesTable, rulesColumns(), rulesValues(rules).join(QLatin1Char(','))));
    if (!ok)
        *error = q.lastError();
    return ok;
}

// A missing table already means no record, so that is a success. Otherwise the table is only
// emptied, which storedUnder() also answers with false.
bool forgetRules(QSqlDatabase db, QSqlError* error)
{
    if (!Database::hasTable(db, kRulesTable))
        return true;
    QSqlQuery q(db);
    return q.exec(QStringLiteral("DELETE FROM %1").arg(kRulesTable)) || failedWith(q, error);
}

StatRow restateDraw(const DrawDigits& digits, const DrawDigits* previous, const OmissionTable* before,
                    const GameRules& rules, const StatRow& stored)
{
    StatRow now = computeDrawStatistics(digits, previous, before ? *before : OmissionTable{}, rules, stored);
    // Without counts the computation ran on an all-zero omission table, so the two statistics that
    // depend on it are put back to their stored values.
    if (!before) {
        now[Stat::ZnumY] = stored[Stat::ZnumY];
        now[Stat::YlZfnum] = stored[Stat::YlZfnum];
    }
    return now;
}

Result restate(QSqlDatabase db, const GameRules& rules, Writes writes)
{
    const QCoreApplication* app = QCoreApplication::instance();
    const QString file = Database::fileOf(db);
    // Only the window's thread has events to serve meanwhile.
    const bool aside = writes == Writes::Store && app && QThread::currentThread() == app->thread()
        && QFileInfo(file).isFile();
    // Restating without storing, calls from other threads and databases without a file, such as
    // one in memory, all stay on the caller's connection.
    if (!aside)
        return restateOn(db, rules, writes);
    // A Qt connection serves the thread that opened it: the restating thread
    // opens its own.
    std::optional<Result> result;
    runAside([&] {
        // Qt connection names are shared by the whole process, so a unique one keeps this from
        // replacing a connection in use.
        const QString connection = QStringLiteral("restatement-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (Database::open(file, connection) == Database::OpenStatus::Ok)
            result = restateOn(Database::get(connection), rules, writes);
        // Closed on the thread that opened it, after the copy handed to restateOn() is gone.
        Database::close(connection);
    });
    // A file that cannot be opened twice is restated through the caller's connection.
    return result ? std::move(*result) : restateOn(db, rules, writes);
}

// An empty function takes the hook away, since restateOn() tests it before calling.
void setRestatedHook(std::function<void()> hook)
{
    restatedHook() = std::move(hook);
}

} // namespace StatisticsRestatement
