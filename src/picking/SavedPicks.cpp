/*
 * Keeps sets of picked digits as rows of the table SAVE and puts them back onto the pick model.
 * Saving flattens the model into one count column per position and one digit column per pick;
 * fromRecord() turns such a row back into a SavedPick, which apply() replays digit by digit.
 * runSave() and runCall() wrap the two directions in their questions and messages. Apart from the
 * database, the functions share only the replaceable clock that dates the suggested names.
 */
#include "SavedPicks.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include "PickModel.h"
#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/Prompter.h"

namespace SavedPicks {

namespace {
// The static is built on first use and starts empty, which now() takes as the system clock.
Clock& clockRef()
{
    static Clock c;
    return c;
}

// Each position owns ten consecutive numbers: p = 1, k = 1 gives f10, p = 1, k = 10 gives f19, and
// p = 7, k = 10 gives f79, so no two positions share a column.
QString fColumn(int p, int k)
{
    return QStringLiteral("f%1").arg(10 * p + k - 1);
}

using Database::intOf;

// Index 0 of the arrays stays unused. A row whose idx yields no number gets 0, the value runCall()
// takes as nothing chosen.
SavedPick fromRecord(const QSqlRecord& r)
{
    SavedPick s;
    s.name = r.value(QStringLiteral("Name")).toString();
    s.idx = intOf(r.value(QStringLiteral("idx"))).value_or(0);
    for (int p = 1; p <= 7; ++p) {
        s.count[p] = intOf(r.value(QStringLiteral("bit%1").arg(p)));
        for (int k = 1; k <= 10; ++k)
            s.digit[p][k] = intOf(r.value(fColumn(p, k)));
    }
    return s;
}
} // namespace

void setClock(Clock clock)
{
    clockRef() = std::move(clock);
}

QDateTime now()
{
    return clockRef() ? clockRef()() : QDateTime::currentDateTime();
}

QString datedSuffix(const QDateTime& when)
{
    return DateText::stamp(when);
}

QString suggestedName()
{
    return QStringLiteral("选号保存于") + datedSuffix(now());
}

std::optional<qint32> Store::save(const QString& name, const PickModel& model, int positionCount)
{
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT MAX(idx) FROM SAVE")))
        return std::nullopt;
    // MAX over an empty table gives one NULL row, so the first set is numbered 1.
    qint64 next = 1;
    if (q.next() && !q.value(0).isNull())
        next = q.value(0).toLongLong() + 1;
    // The sum is made in 64 bits, so a largest idx of 2147483647 is refused here instead of
    // wrapping.
    if (next > INT32_MAX)
        return std::nullopt;

    QStringList cols{QStringLiteral("Name"), QStringLiteral("idx")};
    QVariantList values{name, static_cast<qint32>(next)};
    const int n = qBound(1, positionCount, 7);
    // Names and values grow in step because the values are bound by order. One position with two
    // picks gives Name, idx, bit1, f10, f11 and so five marks; digit columns beyond the count are
    // not named.
    for (int p = 1; p <= n; ++p) {
        cols << QStringLiteral("bit%1").arg(p);
        values << model.pickCount(p);
        for (int k = 1; k <= model.pickCount(p); ++k) {
            cols << fColumn(p, k);
            values << model.pickList(p, k);
        }
    }
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery ins(m_db);
    ins.prepare(QStringLiteral("INSERT INTO SAVE (%1) VALUES (%2)")
                    .arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    for (const QVariant& v : values)
        ins.addBindValue(v);
    if (!ins.exec())
        return std::nullopt;
    return static_cast<qint32>(next);
}

// Fixing the order before LIMIT 1 makes the result definite when several rows carry the same idx.
// A failed query and an unknown idx both come back empty.
std::optional<SavedPick> Store::load(qint32 idx) const
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT * FROM SAVE WHERE idx = ? ORDER BY rowid LIMIT 1"));
    q.addBindValue(idx);
    if (!q.exec() || !q.next())
        return std::nullopt;
    return fromRecord(q.record());
}

QVector<SavedPick> Store::all() const
{
    QVector<SavedPick> out;
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT * FROM SAVE ORDER BY rowid")))
        return out;
    while (q.next())
        out.append(fromRecord(q.record()));
    return out;
}

// All rows of that name go, and true means only that the statement ran, even if nothing matched.
// NOCASE folds ASCII letters only.
bool Store::deleteByName(const QString& name)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("DELETE FROM SAVE WHERE Name = ? COLLATE NOCASE"));
    q.addBindValue(name);
    return q.exec();
}

// Binding follows the order of the marks: the new name for SET, then the old one for WHERE.
bool Store::rename(const QString& oldName, const QString& newName)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("UPDATE SAVE SET Name = ? WHERE Name = ? COLLATE NOCASE"));
    q.addBindValue(newName);
    q.addBindValue(oldName);
    return q.exec();
}

// Digits go in through a toggle, so clearing first makes the replay start from empty positions.
std::array<QVector<int>, 8> apply(PickModel& model, const SavedPick& pick, bool clearFirst)
{
    std::array<QVector<int>, 8> undrawable;
    if (clearFirst)
        for (int p = 1; p <= 7; ++p)
            model.selagan(p, PickModel::Clear);
    const int n = qBound(1, model.rules().positionCount, 7);
    for (int p = 1; p <= 7; ++p) {
        // A missing count means no picks, and the upper bound keeps k within the ten digit slots.
        const int count = qBound(0, pick.count[p].value_or(0), 10);
        for (int k = 1; k <= count; ++k) {
            // An empty slot or a value outside 0..9 is passed over without ending the position,
            // and is not reported as undrawable.
            const auto d = pick.digit[p][k];
            if (!d || *d < 0 || *d > 9)
                continue;
            // The position is tested first, so drawable() is asked only about positions the game
            // has.
            if (p <= n && model.drawable(p, *d))
                model.clisksel(p, *d);
            else if (!undrawable[size_t(p)].contains(*d))
                undrawable[size_t(p)].append(*d);
        }
    }
    return undrawable;
}

void runSave(PickModel& model, QSqlDatabase db)
{
    const auto answer = Prompter::instance().input(QStringLiteral("请输入本次选号结果的名字："),
                                                   QStringLiteral("选号结果保存"), suggestedName());
    if (!answer || answer->isEmpty())
        return;
    Store store(db);
    if (!store.save(*answer, model, model.rules().positionCount))
        Prompter::instance().message(QStringLiteral("选号结果保存失败：%1").arg(Database::causeOfWrite(db)),
                                     QStringLiteral("数据库错误"),
                                     Prompter::Buttons::Ok, Prompter::Icon::Critical);
}

void runCall(PickModel& model, QSqlDatabase db, const std::function<qint32()>& chooseSaved,
             bool clearFirst)
{
    const qint32 idx = chooseSaved ? chooseSaved() : 0;
    if (idx == 0)
        return;
    // A row that cannot be loaded ends the command before apply(), so the current picks are not
    // cleared for nothing.
    const auto pick = Store(db).load(idx);
    if (!pick)
        return;
    // Saved under other rules: what the game cannot draw now is not picked, and told.
    tellUndrawable(apply(model, *pick, clearFirst));
}

void tellUndrawable(const std::array<QVector<int>, 8>& undrawable)
{
    const QString named = PickModel::namedByPosition(undrawable);
    if (!named.isEmpty())
        Prompter::instance().message(
            QStringLiteral("保存的选号中有当前的选号规则不会开出的号码，没有选上：%1。").arg(named),
            QStringLiteral("选号规则"), Prompter::Buttons::Ok, Prompter::Icon::Information);
}

} // namespace SavedPicks
