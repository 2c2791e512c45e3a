/*
 * Holds the newest draws of a lottery history in fixed row arrays and keeps them in step with the
 * tables fig, Ylqs and Gailv, and with a short copy of fig in the candidate database. load()
 * builds a Data value aside and puts it in m_d only once the rows have been read. Changes to the
 * list of draws edit a copy of m_d inside the transaction of commit(), which takes the copy over
 * after the database has accepted it. Statistics run from older to newer rows, since computeRow()
 * compares a draw with its predecessor and then advances a running omission table. Draws beyond
 * kMaxDraws stay in fig, and idxOffset counts the stored rows before the first held one.
 */
#include "HistoryStore.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_map>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include "history/StatisticsRestatement.h"
#include "history/StoredRows.h"
#include "platform/Database.h"
#include "platform/Prompter.h"
#include "platform/Templates.h"

using namespace StoredRows;
namespace Restatement = StatisticsRestatement;

namespace {

// Draws occupy rows 1 to kMaxDraws, so the arrays get one slot more; no draw is ever put in row 0.
constexpr int kRows = HistoryStore::kMaxDraws + 1;

// `fig` columns as a row is written: idx, the statistics, fig0..fig7.
const QStringList& figWriteColumns()
{
    // Built once, on first use. The order has to stay that of bindFigRow(), because the values are
    // bound by position and not by name.
    static const QStringList cols = [] {
        QStringList c{QStringLiteral("idx")};
        c << Templates::figStatColumns();
        for (int i = 0; i <= 7; ++i)
            c << QStringLiteral("fig%1").arg(i);
        return c;
    }();
    return cols;
}

// `Ylqs` columns as a row is written: qihao, then the omission of every digit at
// every position.
const QStringList& ylqsWriteColumns()
{
    // 71 names: qihao, then ten digits for position 1, ten for position 2 and so on. bindYlqsRow()
    // walks the same two loops in the same order.
    static const QStringList cols = [] {
        QStringList c{QStringLiteral("qihao")};
        for (int p = 1; p <= 7; ++p)
            for (int v = 0; v <= 9; ++v)
                c << ylqsColumn(p, v);
        return c;
    }();
    return cols;
}

// Binds a draw's `fig` values in the order of figWriteColumns() from the first
// placeholder; returns how many were bound. A draw without a period is written
// with its idx in its place.
int bindFigRow(QSqlQuery& q, int idx, const StatRow& stats, const DrawDigits& dg, uint8_t digitMask)
{
    // idx goes to placeholder 0, the statistics to 1..Stat::Count, and fig0..fig7 to the eight
    // after them, so the result is Stat::Count + 9. In an UPDATE that is the index of the next
    // free placeholder, where replaceDraw() binds the rowid.
    int i = 0;
    q.bindValue(i++, idx);
    for (int c = 0; c < Stat::Count; ++c)
        q.bindValue(i++, statValue(stats, c));
    q.bindValue(i++, dg[0] == 0 ? idx : dg[0]);
    // A position whose mask bit is clear is written as NULL, which keeps "no digit" apart from a
    // drawn 0 when the row is read back.
    for (int p = 1; p <= 7; ++p)
        q.bindValue(i++, digitMask & (1u << p) ? QVariant(dg[p]) : QVariant(QMetaType(QMetaType::Int)));
    return i;
}

// Positions 1..n of a draw stored under a game of n positions.
uint8_t positionsMask(int positionCount)
{
    // Bit p stands for position p and bit 0 stays clear: three positions give 2 + 4 + 8 = 14. The
    // clamp keeps the highest bit at 7, the last one a uint8_t has.
    uint8_t m = 0;
    for (int p = 1; p <= std::clamp(positionCount, 1, 7); ++p)
        m = uint8_t(m | (1u << p));
    return m;
}

// Binds a draw's `Ylqs` values in the order of ylqsWriteColumns(); returns how many
// were bound.
int bindYlqsRow(QSqlQuery& q, int period, const OmissionTable& om)
{
    // The table is indexed by digit first and position second, the reverse of the order in which
    // the columns run.
    int i = 0;
    q.bindValue(i++, period);
    for (int p = 1; p <= 7; ++p)
        for (int v = 0; v <= 9; ++v)
            q.bindValue(i++, om[v][p]);
    return i;
}

QString insertStatement(const QString& table, const QStringList& cols)
{
    // One placeholder for each column: table T with columns a and b gives "INSERT INTO T (a,b)
    // VALUES (?,?)". Names go in as text, since SQL placeholders can stand for values only.
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

bool usable(const QSqlDatabase& db)
{
    return db.isValid() && db.isOpen();
}

// Rowids of the last `count` rows of a table, oldest first.
std::vector<qint64> lastRowIds(QSqlDatabase db, const QString& table, int count)
{
    // Reading backwards with a limit picks the newest rows, and the reversal then puts them in
    // stored order. A shorter table gives fewer ids and a failed query gives none, so callers have
    // to look at the size before indexing.
    std::vector<qint64> ids;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid DESC LIMIT ?").arg(table));
    q.addBindValue(count);
    if (!q.exec())
        return ids;
    while (q.next())
        ids.push_back(q.value(0).toLongLong());
    std::reverse(ids.begin(), ids.end());
    return ids;
}

// Reads the 70 counts of a `Ylqs` query row into `om`; empty values are left.
void readYlqs(const QSqlQuery& q, OmissionTable& om)
{
    const QSqlRecord rec = q.record();
    for (int p = 1; p <= 7; ++p)
        for (int v = 0; v <= 9; ++v) {
            // Columns are found by name because the callers select with *. A table that lacks one
            // of them leaves that count as the caller filled it.
            const int i = rec.indexOf(ylqsColumn(p, v));
            if (i < 0)
                continue;
            const QVariant x = q.value(i);
            bool ok = false;
            // For NULL, ok stays false and the count in om is kept. The value filled in before the
            // call therefore decides what an empty cell means.
            const int n = x.isNull() ? 0 : x.toInt(&ok);
            if (ok)
                om[v][p] = n;
        }
}

void fillOmission(OmissionTable& om, int value)
{
    for (auto& row : om)
        row.fill(value);
}

// The mark that the history text file is still to be written from the stored
// history: a row in this table. Databases made before it have no such table.
const QString kTextPendingTable = QStringLiteral("HistoryTextPending");

// A function-local static, so one hook is shared by every store in the process and exists before
// its first use.
std::function<void()>& storedHook()
{
    static std::function<void()> hook;
    return hook;
}

// Sets or takes away the mark, inside the caller's transaction when there is one.
bool setTextPending(QSqlDatabase db, bool pending, QSqlError* error)
{
    // Setting the mark empties the table before inserting, so it holds one row however often it is
    // set. Taking it away from a database without the table succeeds with nothing to do.
    QSqlQuery q(db);
    bool ok = true;
    if (pending)
        ok = q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (pending INTEGER)").arg(kTextPendingTable))
            && q.exec(QStringLiteral("DELETE FROM %1").arg(kTextPendingTable))
            && q.exec(QStringLiteral("INSERT INTO %1 (pending) VALUES (1)").arg(kTextPendingTable));
    else if (Database::hasTable(db, kTextPendingTable))
        ok = q.exec(QStringLiteral("DELETE FROM %1").arg(kTextPendingTable));
    // The && chain stops at the first statement that fails, so lastError() still belongs to that
    // statement.
    if (!ok && error)
        *error = q.lastError();
    return ok;
}

} // namespace

HistoryStore::HistoryStore()
{
    // The arrays get their full size here and are never resized by the code below, which indexes
    // them directly. A row id of -1 marks a row with no stored record, and the omissions start at
    // 1 as for an empty history.
    m_d.digits.assign(kRows, DrawDigits{});
    m_d.stats.assign(kRows, StatRow{});
    m_d.diffs.assign(kRows, DigitDiffRow{});
    m_d.figRowId.assign(kRows, -1);
    m_d.digitMask.assign(kRows, 0);
    fillOmission(m_d.omission, 1);
}

int HistoryStore::period(int row) const
{
    // Only the array bounds are checked, not drawCount. A row after the last draw gives whatever
    // its slot holds, for instance the old period after deleteLatest(), so callers should keep to
    // the held rows.
    return row >= 0 && row < kRows ? m_d.digits[row][0] : 0;
}

int HistoryStore::digit(int row, int pos) const
{
    return row >= 0 && row < kRows && pos >= 1 && pos <= 7 ? m_d.digits[row][pos] : 0;
}

const DrawDigits& HistoryStore::draw(int row) const
{
    // The row is clamped so that there is always something to refer to. The reference points into
    // m_d and must not be kept across a load or a change, which replace that data.
    return m_d.digits[std::clamp(row, 0, kRows - 1)];
}

double HistoryStore::stat(int row, const QString& column) const
{
    const int c = Stat::columnOf(column);
    // An unknown column name gives 0.0, which the caller cannot tell from a statistic that is
    // zero.
    return c < 0 ? 0.0 : stat(row, Stat::Column(c));
}

double HistoryStore::stat(int row, Stat::Column column) const
{
    if (row < 0 || row >= kRows || column < 0 || column >= Stat::Count)
        return 0.0;
    return m_d.stats[row][column];
}

const StatRow& HistoryStore::stats(int row) const
{
    // Clamped like draw(), and the reference has the same short life.
    return m_d.stats[std::clamp(row, 0, kRows - 1)];
}

int HistoryStore::digitDiff(int row, int k) const
{
    return row >= 0 && row < kRows && k >= 1 && k <= 21 ? m_d.diffs[row][k] : 0;
}

bool HistoryStore::hasDigit(int row, int pos) const
{
    // Unlike digit(), this checks against drawCount and the mask, so it can tell a drawn 0 from a
    // position the draw was stored without.
    return row >= 1 && row <= m_d.drawCount && pos >= 1 && pos <= 7 && (m_d.digitMask[row] & (1u << pos));
}

// Puts the new rules in force in memory first and then brings the stored statistics after them.
// False means only that the database could not be updated: the held rows follow the new rules all
// the same, and m_ruleColumnsUnstored makes the next call try again even when the rules are equal.
bool HistoryStore::setRules(const GameRules& rules)
{
    // A download that only asks for a later reload leaves a held history to restate.
    const bool restate = m_everLoaded && (m_ruleColumnsUnstored || Restatement::rulesDiffer(m_rules, rules));
    // The stored percentages cover the game's positions; other positions count other draws.
    const bool restatePercentages = m_ruleColumnsUnstored || m_rules.positionCount != rules.positionCount;
    // The two comparisons above need the old rules, so they are replaced only here. recount() and
    // restateHeld() read the new ones from m_rules.
    m_rules = rules;
    recount(m_d);
    if (!restate)
        return true;
    // Without an open database there are no restated rows to take over; the empty map sends each
    // held draw through restateDraw() in memory.
    if (!usable(m_historyDb)) {
        restateHeld(m_d, {});
        return true;
    }
    const Restatement::Result restated = Restatement::restate(m_historyDb, m_rules, Restatement::Writes::Store);
    m_writeError = restated.error;
    m_ruleColumnsUnstored = !restated.stored;
    restateHeld(m_d, restated.rows);
    // Percentages depend on which positions are counted, not on the other rules, so Gailv is
    // rewritten only for a new position count or when an earlier write is still owed. A failure
    // here sets the flag again.
    if (!m_ruleColumnsUnstored && restatePercentages) {
        Database::Transaction tx(m_historyDb);
        m_ruleColumnsUnstored = !tx.ok() || !writeGailv(m_d, false) || !tx.commit();
        // writeGailv() records its own error; the connection is asked only when beginning or
        // committing the transaction failed and left none.
        if (m_ruleColumnsUnstored && !m_writeError.isValid())
            m_writeError = m_historyDb.lastError();
    }
    if (!m_ruleColumnsUnstored)
        return true;
    reportRestatementFailure(restated.read);
    return false;
}

void HistoryStore::reportRestatementFailure(bool read) const
{
    // The flag chooses the message: false when the stored rows could not even be read, true when
    // they were read but the new values could not be written.
    if (!read) {
        Prompter::instance().message(
            QStringLiteral("历史号码数据库读取失败：%1。已按新的选号规则重新计算载入的历史号码的统计值，"
                           "数据库中保存的统计值没能更新，再次选择选号规则或下次启动程序时将再次更新。")
                .arg(m_writeError.isValid() ? Database::causeOf(m_writeError) : Database::causeOfWrite(m_historyDb)),
            QStringLiteral("数据库错误"), Prompter::Buttons::Ok, Prompter::Icon::Critical);
        return;
    }
    Prompter::instance().message(
        QStringLiteral("历史号码数据库写入失败：%1。按新的选号规则算出的历史号码统计值没有保存，"
                       "再次选择选号规则或下次启动程序时将再次保存。")
            .arg(m_writeError.isValid() ? Database::causeOf(m_writeError) : Database::causeOfWrite(m_historyDb)),
        QStringLiteral("数据库错误"), Prompter::Buttons::Ok, Prompter::Icon::Critical);
}

void HistoryStore::restateHeld(Data& d, const std::unordered_map<qint64, StatRow>& restated) const
{
    // Restated values are keyed by the rowid in fig, which figRowId links to the held row.
    // previousDraw() looks at digits only and these do not change here, so a row does not depend
    // on its neighbour having been restated.
    for (int r = 1; r <= d.drawCount; ++r) {
        const auto found = restated.find(d.figRowId[r]);
        // Not read from the table: restated from memory, the omission columns kept.
        d.stats[r] = found != restated.end()
            ? found->second
            : Restatement::restateDraw(d.digits[r], previousDraw(d, r), nullptr, m_rules, d.stats[r]);
    }
}

bool HistoryStore::gailvHolds(const Data& d) const
{
    // Tells whether Gailv already holds the percentages just counted, so that load() writes only
    // when something differs. Row k in stored order belongs to digit k, and LIMIT 10 keeps k
    // within 0..9.
    const int n = std::clamp(m_rules.positionCount, 1, 7);
    QStringList cols;
    for (int p = 1; p <= n; ++p)
        cols << QStringLiteral("Number%1").arg(p) << QStringLiteral("Gailv%1").arg(p);
    QSqlQuery q(m_historyDb);
    if (!q.exec(QStringLiteral("SELECT %1 FROM Gailv ORDER BY rowid LIMIT 10").arg(cols.join(QLatin1Char(',')))))
        return true; // nothing to write into
    for (int k = 0; q.next(); ++k)
        for (int p = 1; p <= n; ++p) {
            // Each position takes two result columns, so position 3 is read from columns 4 and 5.
            const QVariant number = q.value(2 * (p - 1));
            const QVariant percent = q.value(2 * (p - 1) + 1);
            // The percentages are compared exactly, without a tolerance: a difference costs no
            // more than writing them again.
            if (number.isNull() || percent.isNull() || number.toInt() != k
                || percent.toDouble() != d.probability[size_t(p)][size_t(k)])
                return false;
        }
    return true;
}

int HistoryStore::frequency(int pos, int digit) const
{
    return pos >= 1 && pos <= 7 && digit >= 0 && digit <= 9 ? m_d.frequency[pos][digit] : 0;
}

double HistoryStore::probability(int pos, int digit) const
{
    return pos >= 1 && pos <= 7 && digit >= 0 && digit <= 9 ? m_d.probability[pos][digit] : 0.0;
}

int HistoryStore::omission(int digit, int pos) const
{
    return pos >= 1 && pos <= 7 && digit >= 0 && digit <= 9 ? m_d.omission[digit][pos] : 0;
}

void HistoryStore::setOmission(int digit, int pos, int v)
{
    // Changes the held table only and stores nothing. A later append starts its counting from
    // these values.
    if (pos >= 1 && pos <= 7 && digit >= 0 && digit <= 9)
        m_d.omission[digit][pos] = v;
}

QString HistoryStore::limitNotice(int total)
{
    // The second arg() fills both places marked %2, so the limit is given once.
    return QStringLiteral("历史号码数据库中共有%1期历史号码，本软件最多处理%2期，已载入最新的%2期历史号码。")
        .arg(total)
        .arg(kMaxDraws);
}

QString HistoryStore::windowNotice()
{
    return QStringLiteral("历史号码已超过%1期。本软件的各个窗口显示最新的%1期历史号码，最早的历史号码已移出窗口；"
                          "历史号码数据库和历史号码文本文件仍保存全部历史号码。")
        .arg(kMaxDraws);
}

bool HistoryStore::olderDraws(std::vector<DrawDigits>* out) const
{
    // Fetches the idxOffset rows in front of the window, in the idx order by which load() chose
    // what to hold. Without older rows the answer is an empty list and true.
    out->clear();
    if (m_d.idxOffset < 1)
        return true;
    QSqlQuery q(m_historyDb);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT rowid, fig0, fig1, fig2, fig3, fig4, fig5, fig6, fig7 FROM fig "
                             "ORDER BY idx, rowid LIMIT ?"));
    q.addBindValue(m_d.idxOffset);
    if (!q.exec())
        return false;
    while (q.next()) {
        DrawDigits d{};
        // A value that does not fit becomes 0 here, where load() refuses the whole history over
        // one in a held row.
        for (int i = 0; i <= 7; ++i)
            d[i] = storedValue(q.value(1 + i), i).value_or(0);
        out->push_back(d);
    }
    // Fewer rows than idxOffset means that the table no longer matches what is held. The rows
    // already read stay in out, so the caller must go by the result.
    return int(out->size()) == m_d.idxOffset;
}

// ---------------------------------------------------------------- loading

bool HistoryStore::load(QSqlDatabase historyDb, const GameRules& rules, QString* notice, QString* problem,
                        LoadWrites writes)
{
    // The arrays are not cleared: values a row cannot supply stay as they were.
    Data next = m_d;
    // Counts every stored row, held or not; idxOffset and the notice at the end are worked out
    // from it. Up to the last return false below, m_d and m_rules are untouched, so a refused load
    // keeps the earlier history.
    int total = 0;
    // Every query of the held rows ends before the restatement, which writes
    // through a connection of its own.
    {
        QSqlQuery count(historyDb);
        if (!count.exec(QStringLiteral("SELECT COUNT(*) FROM fig")) || !count.next())
            return false;
        total = count.value(0).toInt();
    }

    // Rows are held in idx order. The writers keep that equal to the stored order,
    // which reads without a sort; only a table out of order is sorted.
    bool inStoredOrder = true;
    {
        QSqlQuery order(historyDb);
        order.setForwardOnly(true);
        if (!order.exec(QStringLiteral("SELECT rowid FROM fig ORDER BY idx, rowid")))
            return false;
        // Walks the rows in idx order and watches the rowids: 5, 6, 9 can be read by rowid alone,
        // while 5, 9, 6 need the sort. The lowest possible start value lets the first row pass.
        qint64 last = std::numeric_limits<qint64>::min();
        while (order.next()) {
            const qint64 id = order.value(0).toLongLong();
            if (id < last) {
                inStoredOrder = false;
                break;
            }
            last = id;
        }
    }
    {
        QSqlQuery q(historyDb);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT %1 FROM fig ORDER BY %2")
                        .arg(figReadColumns(), inStoredOrder ? QStringLiteral("rowid") : QStringLiteral("idx, rowid"))))
            return false;

        // With three rows more than the window holds, idxOffset is 3: the first three rows are
        // skipped and the third becomes beforeFirst.
        next.idxOffset = std::max(0, total - kMaxDraws);
        next.beforeFirst.reset();
        const int skip = next.idxOffset;
        int seen = 0;
        int row = 0;
        while (q.next()) {
            // seen is raised after the comparison, so inside the branch it already counts the
            // current row, and seen == skip is the last skipped one.
            if (seen++ < skip) {
                // The newest draws are the ones kept; the first of them is compared
                // with the one stored before it (none when its digits cannot be read).
                if (seen == skip)
                    next.beforeFirst = readDigits(q);
                continue;
            }
            // Keeps the writes within the arrays even if the query yields more rows than were
            // counted above.
            if (++row > kMaxDraws)
                break;
            next.figRowId[row] = q.value(0).toLongLong();
            next.digitMask[row] = 0;
            for (int i = 0; i <= 7; ++i) {
                // A value that does not fit is refused, and written back as nothing else.
                const QVariant v = q.value(1 + i);
                const std::optional<int> n = storedValue(v, i);
                if (!n) {
                    // The record number counts the skipped rows too: with 3 skipped, the first
                    // held row is reported as record 4.
                    if (problem)
                        *problem = i == 0 ? QStringLiteral("历史号码表fig第%1条记录的期号“%2”不是有效的期号")
                                                .arg(skip + row)
                                                .arg(v.toString())
                                          : QStringLiteral("历史号码表fig第%1条记录第%2位的号码“%3”不是0到9的数字")
                                                .arg(skip + row)
                                                .arg(i)
                                                .arg(v.toString());
                    return false;
                }
                next.digits[row][i] = *n;
                // An accepted NULL has its value in digits but leaves its bit clear, so
                // hasDigit(), recount() and bindFigRow() treat the position as empty. The period
                // has no bit.
                if (i > 0 && !v.isNull())
                    next.digitMask[row] = uint8_t(next.digitMask[row] | (1u << i));
            }
            readStats(q, next.stats[row]);
        }
        // When the loop stopped at its limit, row stands at kMaxDraws + 1 and is cut back here.
        next.drawCount = std::min(row, int(kMaxDraws));
    }

    // Statistics stored under other rules are restated, and written once the
    // history reads (a history the load refuses is left untouched). The held rows
    // follow the rules even when the stored ones cannot be read or written: they
    // are then restated from memory, and the next change or load tries again.
    const bool restate = !Restatement::storedUnder(historyDb, rules);
    Restatement::Result restated;
    if (restate) {
        restated = Restatement::restate(historyDb, rules,
                                        writes == LoadWrites::Restatement ? Restatement::Writes::Store
                                                                          : Restatement::Writes::Nothing);
        // restateHeld() reads m_rules, so the rules have to be in place before it runs. The load
        // can no longer be refused from here on, so they cannot end up beside an older history.
        m_rules = rules;
        restateHeld(next, restated.rows);
    }
    const bool stored = !restate || restated.stored;

    QSqlQuery y(historyDb);
    // The newest Ylqs row holds the omissions after the last draw, which is where the next append
    // goes on counting. A history without such a row starts at 1.
    if (y.exec(QStringLiteral("SELECT * FROM Ylqs ORDER BY rowid DESC LIMIT 1")) && y.next())
        readYlqs(y, next.omission);
    else
        fillOmission(next.omission, 1);

    // Needed for a load without a restatement as well, since recount() takes the number of
    // positions from m_rules.
    m_rules = rules;
    recount(next);
    m_d = std::move(next);
    m_historyDb = historyDb;
    m_loaded = true;
    m_everLoaded = true;
    m_ruleColumnsUnstored = !stored;
    if (writes == LoadWrites::Restatement && !stored) {
        m_writeError = restated.error;
        reportRestatementFailure(restated.read);
    }
    // Percentages left behind by a write that failed (or by another number of
    // positions) are written again; a failure here waits for the next change.
    if (writes == LoadWrites::Restatement && !gailvHolds(m_d)) {
        Database::Transaction tx(m_historyDb);
        if (!tx.ok() || !writeGailv(m_d, false) || !tx.commit())
            m_ruleColumnsUnstored = true;
    }
    m_windowTold = total > kMaxDraws; // the caller shows the notice
    if (notice)
        *notice = total > kMaxDraws ? limitNotice(total) : QString();
    return true;
}

// ---------------------------------------------------------------- computing

const DrawDigits* HistoryStore::previousDraw(const Data& d, int row)
{
    // Row 1 has a predecessor only when older draws are stored and the last of them could be read.
    // nullptr means there is nothing to compare with; otherwise the pointer leads into d and holds
    // until its rows move.
    if (row > 1)
        return &d.digits[row - 1];
    return d.idxOffset > 0 && d.beforeFirst ? &*d.beforeFirst : nullptr;
}

void HistoryStore::computeRow(Data& d, int row, OmissionTable& om) const
{
    // On entry om must hold the omissions before this draw, and on return it holds those after it.
    // A run over several rows therefore goes upwards with one table, and a row's Ylqs values are
    // bound only after this call.
    d.stats[row] = computeDrawStatistics(d.digits[row], previousDraw(d, row), om, m_rules, d.stats[row], &d.diffs[row]);
    advanceOmission(om, d.digits[row], m_rules.positionCount);
}

void HistoryStore::recount(Data& d) const
{
    // Counts the held draws only, not the older stored ones. Positions after the game's last one
    // come out as 0.
    const int n = std::clamp(m_rules.positionCount, 1, 7);
    for (auto& f : d.frequency)
        f.fill(0);
    for (int r = 1; r <= d.drawCount; ++r)
        for (int j = 1; j <= n; ++j)
            if (d.digitMask[r] & (1u << j))
                d.frequency[j][std::clamp(d.digits[r][j], 0, 9)] += 1;
    // The divisor is the number of held draws, also where some lack this position: a digit seen in
    // 3 of 8 draws gets 37.5. An empty history gives 0 and avoids dividing by zero.
    for (int j = 1; j <= 7; ++j)
        for (int v = 0; v <= 9; ++v)
            d.probability[j][v] = d.drawCount > 0 ? double(d.frequency[j][v]) / d.drawCount * 100.0 : 0.0;
}

// ---------------------------------------------------------------- writing

void HistoryStore::dropOldest(Data& d, int count)
{
    // Moves the window forward in memory and leaves the table alone. With 5 held draws and a count
    // of 2, rows 3..5 move to 1..3, rows 4 and 5 become blank, and idxOffset grows by 2. A count
    // of zero or less changes nothing.
    count = std::min(count, d.drawCount);
    if (count <= 0)
        return;
    // Taken before the shift, which overwrites this row. It is the last dropped draw and so the
    // predecessor of the new row 1.
    d.beforeFirst = d.digits[count];
    const auto shift = [&](auto& rows, const auto& blank) {
        std::move(rows.begin() + 1 + count, rows.begin() + 1 + d.drawCount, rows.begin() + 1);
        std::fill(rows.begin() + 1 + d.drawCount - count, rows.begin() + 1 + d.drawCount, blank);
    };
    shift(d.digits, DrawDigits{});
    shift(d.stats, StatRow{});
    shift(d.diffs, DigitDiffRow{});
    shift(d.figRowId, qint64(-1));
    shift(d.digitMask, uint8_t(0));
    d.drawCount -= count;
    d.idxOffset += count;
}

bool HistoryStore::holdNewestOlderDraw(Data& d)
{
    // Refills the window from the older stored draws after a deletion. With no older draw or no
    // free row there is nothing to do, and that counts as success.
    if (d.idxOffset < 1 || d.drawCount >= kMaxDraws)
        return true;
    // That draw, and the one before it, which it is compared with.
    const int from = std::max(0, d.idxOffset - 2);
    // With idxOffset 5, from is 3 and the query gives the fourth and fifth rows: the predecessor
    // and the draw to hold. With idxOffset 1, from is 0 and the single row has no predecessor.
    QSqlQuery q(m_historyDb);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT %1 FROM fig ORDER BY idx, rowid LIMIT ? OFFSET ?").arg(figReadColumns()));
    q.addBindValue(d.idxOffset - from);
    q.addBindValue(from);
    if (!q.exec()) {
        m_writeError = q.lastError();
        return false;
    }
    std::optional<DrawDigits> before;
    if (from < d.idxOffset - 1) {
        if (!q.next())
            return false;
        before = readDigits(q);
    }
    uint8_t mask = 0;
    std::optional<DrawDigits> digits;
    // An unreadable predecessor is only treated as none, but the draw itself must be readable.
    // Returning false here gives up the whole deletion, as commit() then does not commit.
    if (!q.next() || !(digits = readDigits(q, &mask)))
        return false;
    // Source and target overlap with the target one row higher, so the rows are moved from the
    // back. The check for a full window at the top guarantees that row drawCount + 1 exists.
    const auto shift = [&](auto& rows) {
        std::move_backward(rows.begin() + 1, rows.begin() + 1 + d.drawCount, rows.begin() + 2 + d.drawCount);
    };
    shift(d.digits);
    shift(d.stats);
    shift(d.diffs);
    shift(d.figRowId);
    shift(d.digitMask);
    d.digits[1] = *digits;
    d.digitMask[1] = mask;
    d.figRowId[1] = q.value(0).toLongLong();
    d.stats[1] = StatRow{};
    readStats(q, d.stats[1]);
    // Held as a load under the rules in force holds it, whatever rules its stored
    // values follow (a restatement the database refused).
    OmissionTable om{};
    // idxOffset, not yet lowered, is the 1-based place of this draw among the stored ones. When
    // the omissions cannot be found, restateDraw() gets nullptr in their place.
    const bool omissionKnown = omissionBeforeStored(d.idxOffset, *digits, &om);
    d.stats[1] = Restatement::restateDraw(*digits, before ? &*before : nullptr, omissionKnown ? &om : nullptr, m_rules,
                                          d.stats[1]);
    d.diffs[1] = DigitDiffRow{};
    d.drawCount += 1;
    d.idxOffset -= 1;
    d.beforeFirst = before;
    return true;
}

bool HistoryStore::insertDraws(Data& d, const std::vector<DrawDigits>& draws, OmissionTable om)
{
    // Adds the draws to both tables and to d, and has to run inside the transaction of commit().
    // Each draw gets one fig row and one Ylqs row; omissionBefore() relies on that pairing when it
    // finds a row by its rank.
    QSqlQuery fig(m_historyDb);
    QSqlQuery ylqs(m_historyDb);
    const auto failed = [this](const QSqlQuery& q) {
        m_writeError = q.lastError();
        return false;
    };
    if (!fig.prepare(insertStatement(QStringLiteral("fig"), figWriteColumns())))
        return failed(fig);
    if (!ylqs.prepare(insertStatement(QStringLiteral("Ylqs"), ylqsWriteColumns())))
        return failed(ylqs);
    const uint8_t mask = positionsMask(m_rules.positionCount);
    // om is captured by reference and must already be advanced past the draw when this runs,
    // because a Ylqs row holds the omissions after its own draw.
    const auto store = [&](int idx, const StatRow& stats, const DrawDigits& dg) {
        bindFigRow(fig, idx, stats, dg, mask);
        if (!fig.exec())
            return failed(fig);
        bindYlqsRow(ylqs, dg[0], om);
        return ylqs.exec() || failed(ylqs);
    };
    const int total = int(draws.size());
    // Makes room first: in a window of 100, 98 held draws and 5 new ones drop 3. A negative number
    // drops none, and more new draws than the window holds empty it.
    dropOldest(d, d.drawCount + total - kMaxDraws);
    int i = 0;
    // Draws older than the newest kMaxDraws of all are stored without being held.
    for (; i < total - kMaxDraws; ++i) {
        // The window is empty in this loop, so previousDraw(d, 1) gives beforeFirst, which moves
        // on with each stored draw. With a window of 100 and 130 draws, the first 30 pass through
        // here.
        const StatRow stats = computeDrawStatistics(draws[i], previousDraw(d, 1), om, m_rules, StatRow{});
        advanceOmission(om, draws[i], m_rules.positionCount);
        if (!store(d.idxOffset + 1, stats, draws[i]))
            return false;
        d.idxOffset += 1;
        d.beforeFirst = draws[i];
    }
    for (; i < total; ++i) {
        const int r = ++d.drawCount;
        d.digits[r] = draws[i];
        d.digitMask[r] = mask;
        computeRow(d, r, om);
        if (!store(idxOf(d, r), d.stats[r], d.digits[r]))
            return false;
        d.figRowId[r] = fig.lastInsertId().toLongLong();
    }
    d.omission = om;
    return true;
}

bool HistoryStore::writeGailv(const Data& d, bool zeroAll)
{
    // Clearing writes only the Gailv columns, for all seven positions. Otherwise Number and Gailv
    // are written in pairs for the game's positions, so three positions bind six values and then
    // the rowid.
    const int n = zeroAll ? 7 : std::clamp(m_rules.positionCount, 1, 7);
    // Clearing empties the percentages of every position and keeps the digits.
    QStringList cols;
    for (int p = 1; p <= n; ++p) {
        if (!zeroAll)
            cols << QStringLiteral("Number%1").arg(p);
        cols << QStringLiteral("Gailv%1").arg(p);
    }
    QSqlQuery ids(m_historyDb);
    if (!ids.exec(QStringLiteral("SELECT rowid FROM Gailv ORDER BY rowid LIMIT 10"))) {
        m_writeError = ids.lastError();
        return false;
    }
    // At most ten rows, so k is a valid digit when it indexes probability below. A table with
    // fewer rows has only those updated, and an empty one counts as success.
    std::vector<qint64> rows;
    while (ids.next())
        rows.push_back(ids.value(0).toLongLong());
    QSqlQuery up(m_historyDb);
    if (!up.prepare(updateStatement(QStringLiteral("Gailv"), cols))) {
        m_writeError = up.lastError();
        return false;
    }
    for (int k = 0; k < int(rows.size()); ++k) {
        int i = 0;
        // The values have to be bound in the order in which cols was built above, with the rowid
        // last.
        for (int p = 1; p <= n; ++p) {
            if (!zeroAll)
                up.bindValue(i++, k);
            up.bindValue(i++, zeroAll ? 0.0 : d.probability[p][k]);
        }
        up.bindValue(i++, rows[k]);
        if (!up.exec()) {
            m_writeError = up.lastError();
            return false;
        }
    }
    return true;
}

bool HistoryStore::rebuildShortCopy(const Data& d)
{
    // Writes the held draws only; the older stored ones are not part of this copy. The caller
    // opens the transaction, so a failure halfway leaves the earlier copy in place.
    QSqlQuery q(m_candidateDb);
    // The copy may have been re-created without idx by other commands; it is
    // rebuilt with its full nine columns.
    const bool hasIdx = Database::hasTable(m_candidateDb, QStringLiteral("fig"))
        && q.exec(QStringLiteral("SELECT idx FROM fig LIMIT 0"));
    // Selecting idx with LIMIT 0 fails when the column does not exist and reads no rows when it
    // does. A table that has it is only emptied; otherwise it is dropped and created again.
    if (hasIdx) {
        if (!q.exec(QStringLiteral("DELETE FROM fig")))
            return false;
    } else {
        QStringList cols{QStringLiteral("idx INTEGER")};
        for (int i = 0; i <= 7; ++i)
            cols << QStringLiteral("fig%1 INTEGER").arg(i);
        if (!q.exec(QStringLiteral("DROP TABLE IF EXISTS fig"))
            || !q.exec(QStringLiteral("CREATE TABLE fig (%1)").arg(cols.join(QLatin1Char(',')))))
            return false;
    }
    QStringList cols{QStringLiteral("idx")};
    for (int i = 0; i <= 7; ++i)
        cols << QStringLiteral("fig%1").arg(i);
    if (!q.prepare(insertStatement(QStringLiteral("fig"), cols)))
        return false;
    for (int r = 1; r <= d.drawCount; ++r) {
        const int idx = idxOf(d, r);
        const DrawDigits& dg = d.digits[r];
        q.bindValue(0, idx);
        // A draw without a period gets its idx here, the same substitute that bindFigRow() writes
        // into the main table.
        q.bindValue(1, dg[0] == 0 ? idx : dg[0]);
        for (int p = 1; p <= 7; ++p)
            q.bindValue(1 + p, dg[p]);
        if (!q.exec())
            return false;
    }
    return true;
}

bool HistoryStore::textFilePending() const
{
    // A database without the table has nothing pending, and a query that fails is answered the
    // same way.
    if (!usable(m_historyDb) || !Database::hasTable(m_historyDb, kTextPendingTable))
        return false;
    QSqlQuery q(m_historyDb);
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(kTextPendingTable)) && q.next() && q.value(0).toInt() > 0;
}

bool HistoryStore::textFileWritten() const
{
    return usable(m_historyDb) && setTextPending(m_historyDb, false, nullptr);
}

bool HistoryStore::markTextFilePending(QSqlDatabase db)
{
    // Takes any open connection and needs no loaded store. It opens no transaction, so the mark
    // takes part in one the caller has begun.
    return usable(db) && setTextPending(db, true, nullptr);
}

void HistoryStore::setStoredHook(std::function<void()> hook)
{
    storedHook() = std::move(hook);
}

void HistoryStore::setRestatedHook(std::function<void()> hook)
{
    Restatement::setRestatedHook(std::move(hook));
}

// The single way for appending, replacing, deleting, clearing and renumbering draws. mainWrites
// edits next and the tables together; a failure before the commit returns false with m_d as it
// was. On success next has been moved from and must not be used again.
bool HistoryStore::commit(Data& next, const std::function<bool(Data&)>& mainWrites, Change change)
{
    const bool zeroGailv = change == Change::Clearing;
    // Reset so that reportFailure() cannot show the error of an earlier change.
    m_writeError = QSqlError();
    if (!usable(m_historyDb))
        return false;
    Database::Transaction mainTx(m_historyDb);
    if (!mainTx.ok()) {
        m_writeError = m_historyDb.lastError();
        return false;
    }
    if (!mainWrites(next))
        return false;
    // Draws stored under rules the older stored ones do not follow yet: the
    // database no longer claims any, so that the next load restates them all.
    if (m_ruleColumnsUnstored && !Restatement::forgetRules(m_historyDb, &m_writeError))
        return false;
    // Has to follow mainWrites, which settles the rows, and to come before writeGailv(), which
    // stores the percentages counted here.
    recount(next);
    if (!writeGailv(next, zeroGailv))
        return false;
    // The text file follows the stored draws; until it is written the mark says so.
    if (!setTextPending(m_historyDb, change == Change::Draws, &m_writeError))
        return false;

    if (!mainTx.commit()) {
        m_writeError = m_historyDb.lastError();
        return false;
    }
    // Runs once the database has committed but before m_d is replaced, so a hook that looks at
    // this store still sees the earlier rows.
    if (storedHook())
        storedHook()();
    m_d = std::move(next);
    // The short copy in the candidate database is derived data, written after the
    // history: a copy that cannot be written (a damaged or full candidate
    // database) never undoes a draw, and is told on its own. Every change
    // rewrites it whole.
    if (usable(m_candidateDb)) {
        // A transaction of its own on the other database: its failure is reported, but the result
        // stays true because the history is already stored.
        Database::Transaction copyTx(m_candidateDb);
        if (!copyTx.ok() || !rebuildShortCopy(m_d) || !copyTx.commit())
            reportShortCopyFailure();
    }
    return true;
}

bool HistoryStore::failedWith(const QSqlQuery& q)
{
    m_writeError = q.lastError();
    return false;
}

void HistoryStore::reportShortCopyFailure() const
{
    Prompter::instance().message(
        QStringLiteral("历史号码已保存。候选号码数据库(filnum.mdb)中的历史号码副本没能写入（%1），"
                       "下次修改历史号码时将再次写入该副本。")
            .arg(Database::causeOfWrite(m_candidateDb)),
        QStringLiteral("数据库错误"), Prompter::Buttons::Ok, Prompter::Icon::Warning);
}

void HistoryStore::noteWindowMoved(int olderBefore)
{
    // Tells the person once that the window has begun to move, for example when idxOffset goes
    // from 0 to 2. m_windowTold silences later appends until load(), replaceAll() or clear() sets
    // it anew.
    if (m_d.idxOffset <= olderBefore || m_windowTold)
        return;
    m_windowTold = true;
    Prompter::instance().message(windowNotice(), QStringLiteral("Vantor数字型"), Prompter::Buttons::Ok,
                                 Prompter::Icon::Information);
}

void HistoryStore::reportFailure() const
{
    Prompter::instance().message(QStringLiteral("历史号码数据库写入失败：%1。历史号码没有改变。")
                                     .arg(m_writeError.isValid() ? Database::causeOf(m_writeError)
                                                                 : Database::causeOfWrite(m_historyDb)),
                                 QStringLiteral("数据库错误"), Prompter::Buttons::Ok,
                                 Prompter::Icon::Critical);
}

bool HistoryStore::changed(bool ok)
{
    // Passes the result through, so a caller can return it directly. A failed change leaves the
    // analysis valid, because the held draws are still the ones it was made from.
    if (!ok) {
        reportFailure();
        return false;
    }
    m_analysisValid = false;
    return true;
}

// ---------------------------------------------------------------- changes

bool HistoryStore::appendRows(const std::vector<DrawDigits>& draws)
{
    // The omissions are handed over by value: insertDraws() advances its own table and stores it
    // in d at the end.
    Data next = m_d;
    return commit(next, [&](Data& d) { return insertDraws(d, draws, d.omission); });
}

HistoryStore::AppendResult HistoryStore::appendDraws(const std::vector<DrawDigits>& draws, int* appended)
{
    if (appended)
        *appended = 0;
    // Noted before the append, because commit() replaces m_d and the old offset is gone
    // afterwards.
    const int olderBefore = m_d.idxOffset;
    if (!appendRows(draws)) {
        reportFailure(); // the file was read; it is the database that refused
        return AppendResult::Failed;
    }
    if (appended)
        *appended = int(draws.size());
    noteWindowMoved(olderBefore);
    return AppendResult::Appended;
}

bool HistoryStore::replaceAll(const std::vector<DrawDigits>& draws, int* stored)
{
    // Resetting the three members empties the window without clearing the arrays. The deletions
    // and the insertions share one transaction, so a failed insertion also brings back the old
    // history.
    Data next = m_d;
    next.idxOffset = 0;
    next.beforeFirst.reset();
    next.drawCount = 0;
    const bool ok = commit(next, [&](Data& d) {
        QSqlQuery q(m_historyDb);
        if (!q.exec(QStringLiteral("DELETE FROM fig")) || !q.exec(QStringLiteral("DELETE FROM Ylqs"))) {
            m_writeError = q.lastError();
            return false;
        }
        // A whole-file reading counts omissions from 0; an empty result is an empty
        // history, whose counts are 1 as after a load.
        OmissionTable om{};
        fillOmission(om, draws.empty() ? 1 : 0);
        d.omission = om;
        return insertDraws(d, draws, om);
    });
    if (!ok) {
        reportFailure();
        return false;
    }
    m_windowTold = m_d.idxOffset > 0; // the reader tells limitNotice()
    if (stored)
        *stored = int(draws.size());
    return true;
}

bool HistoryStore::appendTypedDraw(const DrawDigits& digits, int period)
{
    DrawDigits d = digits;
    // A period of 0 asks for nextPeriod() and is not stored as it stands.
    d[0] = period != 0 ? period : nextPeriod();
    const int olderBefore = m_d.idxOffset;
    if (!changed(appendRows({d})))
        return false;
    noteWindowMoved(olderBefore);
    return true;
}

bool HistoryStore::deleteLatest()
{
    // Nothing to delete is answered with false and no message, unlike a database failure, which
    // changed() reports.
    if (m_d.drawCount < 1)
        return false;
    Data next = m_d;
    const int last = next.drawCount;
    const qint64 rowid = next.figRowId[last];
    next.drawCount = last - 1;
    const bool ok = commit(next, [&](Data& d) {
        QSqlQuery q(m_historyDb);
        q.prepare(QStringLiteral("DELETE FROM fig WHERE rowid=?"));
        q.addBindValue(rowid);
        // Exactly one row must go. If the remembered rowid is no longer in fig, what is held and
        // what is stored differ, and the change is refused.
        if (!q.exec() || q.numRowsAffected() != 1)
            return failedWith(q);
        // The newest Ylqs row belongs to the same draw. It has to be gone before
        // holdNewestOlderDraw(), since omissionBeforeStored() answers only while both tables have
        // the same number of rows.
        if (!q.exec(QStringLiteral("DELETE FROM Ylqs WHERE rowid=(SELECT MAX(rowid) FROM Ylqs)")))
            return failedWith(q);
        d.figRowId[last] = -1;
        if (!holdNewestOlderDraw(d))
            return false;
        if (d.drawCount == 0) {
            fillOmission(d.omission, 1);
            return true;
        }
        QSqlQuery y(m_historyDb);
        // After the deletion the newest remaining row again holds the omissions after the last
        // draw.
        if (y.exec(QStringLiteral("SELECT * FROM Ylqs ORDER BY rowid DESC LIMIT 1")) && y.next())
            readYlqs(y, d.omission);
        else
            fillOmission(d.omission, 1);
        return true;
    });
    return changed(ok);
}

bool HistoryStore::clear()
{
    Data next = m_d;
    next.drawCount = 0;
    next.idxOffset = 0;
    next.beforeFirst.reset();
    const bool ok = commit(next, [&](Data& d) {
        QSqlQuery q(m_historyDb);
        if (!q.exec(QStringLiteral("DELETE FROM fig")) || !q.exec(QStringLiteral("DELETE FROM Ylqs")))
            return failedWith(q);
        fillOmission(d.omission, 1);
        return true;
    }, Change::Clearing);
    // With the history empty, the person is told afresh when the window fills and moves again.
    if (ok)
        m_windowTold = false;
    return changed(ok);
}

bool HistoryStore::omissionBefore(int row, OmissionTable* out, QSqlError* error) const
{
    // Row r's `Ylqs` row is the (total - drawCount + r)-th in stored order.
    QSqlQuery c(m_historyDb);
    if (!c.exec(QStringLiteral("SELECT COUNT(*) FROM Ylqs")) || !c.next()) {
        if (error)
            *error = c.lastError();
        return false;
    }
    const int total = c.value(0).toInt();
    // With 120 Ylqs rows and 100 held draws, row 1 has rank 21. The omissions before it stand in
    // the row of rank 20, which is OFFSET 19, hence rank - 2 below.
    const int rank = total - m_d.drawCount + row; // 1-based rank of row's own Ylqs row
    // Fewer Ylqs rows than held draws leave this draw without a row of its own. No error is set
    // then, so reportFailure() takes the cause from the connection.
    if (rank < 1)
        return false;
    QSqlQuery y(m_historyDb);
    y.prepare(QStringLiteral("SELECT * FROM Ylqs ORDER BY rowid LIMIT 1 OFFSET ?"));
    y.addBindValue(rank >= 2 ? rank - 2 : 0);
    if (!y.exec() || !y.next()) {
        if (error)
            *error = y.lastError();
        return false;
    }
    OmissionTable om{};
    // Columns that are empty or absent count as 0 here, because readYlqs() leaves them as filled.
    fillOmission(om, 0);
    readYlqs(y, om);
    // The first draw has no row before it. Its own row is read and worked back, using the digits
    // held for that draw, so replaceDraw() has to ask before it changes them.
    if (rank == 1)
        om = omissionBeforeFirstDraw(m_d.digits[row], om, std::clamp(m_rules.positionCount, 1, 7));
    *out = om;
    return true;
}

bool HistoryStore::omissionBeforeStored(int rank, const DrawDigits& digits, OmissionTable* out) const
{
    // Here the rank comes from the order of fig, and it points to the right Ylqs row only while
    // both tables have the same number of rows. Otherwise the omissions are treated as unknown.
    QSqlQuery c(m_historyDb);
    if (!c.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM Ylqs), (SELECT COUNT(*) FROM fig)")) || !c.next()
        || c.value(0).toLongLong() != c.value(1).toLongLong() || rank < 1)
        return false;
    QSqlQuery y(m_historyDb);
    y.prepare(QStringLiteral("SELECT * FROM Ylqs ORDER BY rowid LIMIT 1 OFFSET ?"));
    y.addBindValue(rank >= 2 ? rank - 2 : 0);
    if (!y.exec() || !y.next())
        return false;
    OmissionTable om{};
    fillOmission(om, 0);
    readYlqs(y, om);
    *out = rank == 1 ? omissionBeforeFirstDraw(digits, om, std::clamp(m_rules.positionCount, 1, 7)) : om;
    return true;
}

bool HistoryStore::replaceDraw(int row, int period, const DrawDigits& digits)
{
    // Changes one draw and then rewrites each row from it to the last, because the next draw is
    // compared with it and the omissions of all later rows build on it.
    const int n = std::clamp(m_rules.positionCount, 1, 7);
    if (row < 1 || row > m_d.drawCount)
        return false;
    // Only the game's positions are checked and copied. Digits the caller passes for other
    // positions are ignored, and the draw keeps its own there.
    for (int j = 1; j <= n; ++j)
        if (digits[j] < 0 || digits[j] > 9)
            return false;
    OmissionTable om{};
    m_writeError = QSqlError();
    if (!omissionBefore(row, &om, &m_writeError)) {
        reportFailure();
        return false;
    }
    Data next = m_d;
    DrawDigits& target = next.digits[row];
    target[0] = period;
    for (int j = 1; j <= n; ++j)
        target[j] = digits[j];
    // The game's positions now have digits, so their bits are set; bits of further positions stay
    // as they were.
    next.digitMask[row] = uint8_t(next.digitMask[row] | positionsMask(n));
    const int last = next.drawCount;
    const bool ok = commit(next, [&](Data& d) {
        const std::vector<qint64> ylqsIds = lastRowIds(m_historyDb, QStringLiteral("Ylqs"), last - row + 1);
        // For row 95 of 100 there must be six ids, one for each row rewritten. With fewer,
        // ylqsIds[r - row] would name the wrong rows or none.
        if (int(ylqsIds.size()) != last - row + 1)
            return false;
        QSqlQuery up(m_historyDb);
        if (!up.prepare(updateStatement(QStringLiteral("fig"), figWriteColumns())))
            return failedWith(up);
        QSqlQuery yup(m_historyDb);
        if (!yup.prepare(updateStatement(QStringLiteral("Ylqs"), ylqsWriteColumns())))
            return failedWith(yup);
        for (int r = row; r <= last; ++r) {
            computeRow(d, r, om);
            // The inner call binds the values and returns the next free index, which takes the
            // rowid for the WHERE clause.
            up.bindValue(bindFigRow(up, idxOf(d, r), d.stats[r], d.digits[r], d.digitMask[r]), d.figRowId[r]);
            if (!up.exec() || up.numRowsAffected() != 1)
                return failedWith(up);
            // computeRow() has just advanced om past row r, so these are the omissions after that
            // draw, as insertDraws() stores them.
            yup.bindValue(bindYlqsRow(yup, d.digits[r][0], om), ylqsIds[r - row]);
            if (!yup.exec())
                return failedWith(yup);
        }
        d.omission = om;
        return true;
    });
    return changed(ok);
}

bool HistoryStore::renumberPeriods(int row, int first)
{
    if (row < 1 || row > m_d.drawCount)
        return false;
    Data next = m_d;
    const int last = next.drawCount;
    // Periods run on without gaps from the given row: starting at row 3 with 101, row 5 gets 103.
    // Only fig0 and qihao are rewritten; digits and statistics stay.
    for (int r = row; r <= last; ++r)
        next.digits[r][0] = first + (r - row);
    const bool ok = commit(next, [&](Data& d) {
        const std::vector<qint64> ylqsIds = lastRowIds(m_historyDb, QStringLiteral("Ylqs"), last - row + 1);
        QSqlQuery up(m_historyDb);
        QSqlQuery yup(m_historyDb);
        if (!up.prepare(QStringLiteral("UPDATE fig SET fig0=? WHERE rowid=?"))
            || !yup.prepare(QStringLiteral("UPDATE Ylqs SET qihao=? WHERE rowid=?")))
            return false;
        for (int r = row; r <= last; ++r) {
            const int p = d.digits[r][0];
            // A period of 0 is replaced by the idx in fig, as bindFigRow() does, while qihao below
            // receives the 0 itself.
            up.bindValue(0, p == 0 ? idxOf(d, r) : p);
            up.bindValue(1, d.figRowId[r]);
            if (!up.exec())
                return failedWith(up);
            if (r - row < int(ylqsIds.size())) {
                yup.bindValue(0, p);
                yup.bindValue(1, ylqsIds[r - row]);
                if (!yup.exec())
                    return failedWith(yup);
            }
        }
        return true;
    });
    // Reports by itself and does not go through changed(), so the analysis keeps its state after
    // renumbering.
    if (!ok) {
        reportFailure();
        return false;
    }
    return true;
}

bool HistoryStore::paracount(int row)
{
    // Reads one draw's digits again from fig and recomputes the statistics of that row alone, in a
    // transaction of its own and not through commit(). Failures are returned without a message.
    if (row < 1 || row > m_d.drawCount || !usable(m_historyDb))
        return false;
    Data next = m_d;
    DrawDigits& dg = next.digits[row];
    QSqlQuery q(m_historyDb);
    q.prepare(QStringLiteral("SELECT fig1,fig2,fig3,fig4,fig5,fig6,fig7 FROM fig WHERE rowid=?"));
    q.addBindValue(next.figRowId[row]);
    // When the row cannot be fetched, the digits already held are used for the computation.
    if (q.exec() && q.next()) {
        for (int p = 1; p <= 7; ++p) {
            const QVariant v = q.value(p - 1);
            if (v.isNull() && !(next.digitMask[row] & (1u << p))) {
                dg[p] = 0; // a position the draw was stored without
                continue;
            }
            // A value that is no digit ends the call before anything is written; only the copy in
            // next has been touched.
            const std::optional<int> x = Database::intOf(v);
            if (!x || *x < 0 || *x > 9)
                return false;
            dg[p] = *x;
        }
    }
    StatRow& s = next.stats[row];
    const double keepY = s[Stat::ZnumY];
    const double keepZf = s[Stat::YlZfnum];
    // The real omissions before this draw are not looked up, so an all-zero table is passed. ZnumY
    // and YlZfnum are therefore put back from the values kept above and left out of the UPDATE.
    OmissionTable unused{};
    s = computeDrawStatistics(dg, previousDraw(next, row), unused, m_rules, s, &next.diffs[row]);
    s[Stat::ZnumY] = keepY;
    s[Stat::YlZfnum] = keepZf;

    QStringList cols;
    for (int c = 0; c < Stat::Count; ++c)
        if (c != Stat::ZnumY && c != Stat::YlZfnum)
            cols << Stat::nameOf(c);
    Database::Transaction tx(m_historyDb);
    QSqlQuery up(m_historyDb);
    if (!tx.ok() || !up.prepare(updateStatement(QStringLiteral("fig"), cols)))
        return false;
    QSqlError ignored;
    if (m_ruleColumnsUnstored && !Restatement::forgetRules(m_historyDb, &ignored))
        return false;
    int i = 0;
    // Has to skip the same two columns as the loop that built cols, or each later value would land
    // in the wrong column.
    for (int c = 0; c < Stat::Count; ++c)
        if (c != Stat::ZnumY && c != Stat::YlZfnum)
            up.bindValue(i++, statValue(s, c));
    up.bindValue(i++, next.figRowId[row]);
    if (!up.exec() || !tx.commit())
        return false;
    // Taken over only after the commit, so the held row and the stored one change together.
    m_d = std::move(next);
    return true;
}
