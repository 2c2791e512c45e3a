/*
 * Keeps a list of picking steps in the table Xhmb and replays them in table order on the pick
 * model. A step is a kind code and a parameter: 0 and 1 pick by frequency at every position, 2 and
 * 3 by omission count, 4 recalls a saved set, and 5 to 18 pick by frequency at one position.
 * Editor::add() gets the parameter and appends the step, steps() reads the list back, and run()
 * branches on the code. The text functions use the same codes, so a change to the numbering
 * touches them all, as well as steps already stored.
 */
#include "SelectionTemplate.h"

#include <optional>

#include <QSqlQuery>
#include <QVariant>

#include "PickHistory.h"
#include "PickModel.h"
#include "Pickers.h"
#include "SavedPicks.h"
#include "platform/Database.h"
#include "platform/Prompter.h"
#include "platform/RangeQuestion.h"

namespace SelectionTemplate {

namespace {
using Database::intOf;

// Position and direction of a frequency kind: codes 5 + 2(p - 1) high, 6 + 2(p - 1) low.
struct FrequencyKind {
    int position;
    bool high;
    QString level() const { return high ? QStringLiteral("高") : QStringLiteral("低"); }
};

// Does no range check; the arithmetic fits 5..18. Code 5 gives position 1 high, code 10 gives 5 /
// 2 + 1 = 3 with remainder 1, so position 3 low, and code 18 gives position 7 low.
FrequencyKind frequencyKind(int cmd)
{
    return {(cmd - 5) / 2 + 1, (cmd - 5) % 2 == 0};
}

// The frequency kind of one position, none for the other codes.
std::optional<FrequencyKind> positionFrequency(int cmd)
{
    if (cmd < 5 || cmd > 18)
        return std::nullopt;
    return frequencyKind(cmd);
}
} // namespace

// Codes 0..4 have fixed texts; the rest are built from position and level, so code 10 reads as
// position 3, low. An unknown code gives an empty text.
QString kindEntry(int cmd)
{
    switch (cmd) {
    case 0: return QStringLiteral("选择各位高频号码");
    case 1: return QStringLiteral("选择各位低频号码");
    case 2: return QStringLiteral("选择遗漏高次号码");
    case 3: return QStringLiteral("选择遗漏低次号码");
    case 4: return QStringLiteral("添加历史选号号码");
    default: break;
    }
    const std::optional<FrequencyKind> k = positionFrequency(cmd);
    return k ? QStringLiteral("选择%1位%2频号码").arg(k->position).arg(k->level()) : QString();
}

QString stepCaption(int cmd)
{
    switch (cmd) {
    case 0: return QStringLiteral("各位多个高频号码");
    case 1: return QStringLiteral("各位多个低频号码");
    case 2:
    case 3:
    case 4: return kindEntry(cmd);
    default: break;
    }
    const std::optional<FrequencyKind> k = positionFrequency(cmd);
    return k ? QStringLiteral("%1位多个%2频号码").arg(k->position).arg(k->level()) : QString();
}

// Kind 4 has no case and is refused by positionFrequency(), so its prompt is empty.
QString prompt(int cmd)
{
    const QString highTail = QStringLiteral("需要选择的历史号码中高频（出现概率比较大）的号码的个数，软件将从高到底自动检索相应个数的号码并选号");
    const QString lowTail = QStringLiteral("需要选择的历史号码中低频（出现概率比较小）的号码的个数，软件将从高到底自动检索相应个数的号码并选号");
    switch (cmd) {
    case 0: return QStringLiteral("请在下面填写所有位") + highTail;
    case 1: return QStringLiteral("请在下面填写所有位") + lowTail;
    case 2: return QStringLiteral("请在下面填写需要选择的遗漏次数高于的条件（比如填“6”将选择遗漏次数大于或等于“6”的号码），软件将自动检索相应号码并选号");
    case 3: return QStringLiteral("请在下面填写需要选择的遗漏次数低于的条件（比如填“3”将选择遗漏次数小于或等于“3”的号码），软件将自动检索相应号码并选号");
    default: break;
    }
    const std::optional<FrequencyKind> k = positionFrequency(cmd);
    if (!k)
        return {};
    if (!k->high && k->position == 3) // this prompt has always read so
        return QStringLiteral("请在下面填写3有位") + lowTail;
    return QStringLiteral("请在下面填写%1位").arg(k->position) + (k->high ? highTail : lowTail);
}

QString title(int cmd)
{
    switch (cmd) {
    case 2: return QStringLiteral("高次遗漏选号");
    case 3: return QStringLiteral("低次遗漏选号");
    case 4: return {};
    default: break;
    }
    // Codes 0 and 1 must be settled before frequencyKind(): its remainder test would call 0 low
    // (-5 % 2 is -1) and 1 high (-4 % 2 is 0).
    if (cmd == 0)
        return QStringLiteral("高频选号");
    if (cmd == 1)
        return QStringLiteral("低频选号");
    return frequencyKind(cmd).high ? QStringLiteral("高频选号") : QStringLiteral("低频选号");
}

// 6 and 3 are the same values the omission prompts use as their examples; 10 is the upper limit of
// a frequency answer.
QString defaultAnswer(int cmd)
{
    if (cmd == 2)
        return QStringLiteral("6");
    if (cmd == 3)
        return QStringLiteral("3");
    return QStringLiteral("10");
}

bool ensureTable(QSqlDatabase db, Database::WriteFailure* failure)
{
    // Reset first, so a caller's earlier value does not survive a success.
    if (failure)
        *failure = Database::WriteFailure::None;
    if (Database::hasTable(db, QStringLiteral("Xhmb")))
        return true;
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("CREATE TABLE Xhmb (idx INTEGER, cmd INTEGER, nmb INTEGER)")))
        return true;
    if (failure)
        *failure = Database::failureOf(q.lastError());
    return false;
}

// Cells without a number stay empty in the Step, and run() skips a step that lacks its kind or
// parameter. A failed query gives an empty list.
QVector<Step> steps(QSqlDatabase db)
{
    QVector<Step> out;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT idx, cmd, nmb FROM Xhmb ORDER BY rowid")))
        return out;
    while (q.next())
        out.append(Step{intOf(q.value(0)), intOf(q.value(1)), intOf(q.value(2))});
    return out;
}

bool addStep(QSqlDatabase db, int cmd, int nmb)
{
    const QVector<Step> all = steps(db);
    // The number follows the last row in table order, not the largest idx; an empty table or a
    // last row without a number starts at 1.
    const int last = all.isEmpty() ? 0 : all.last().idx.value_or(0);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO Xhmb (idx, cmd, nmb) VALUES (?, ?, ?)"));
    q.addBindValue(last + 1);
    q.addBindValue(cmd);
    q.addBindValue(nmb);
    return q.exec();
}

bool deleteStep(QSqlDatabase db, int row)
{
    // The deletion and the renumbering belong together: each early return leaves before commit(),
    // so success is reported only when both are committed.
    Database::Transaction t(db);
    QSqlQuery del(db);
    del.prepare(QStringLiteral("DELETE FROM Xhmb WHERE idx = ?"));
    del.addBindValue(row);
    if (!del.exec())
        return false;
    QSqlQuery ids(db);
    if (!ids.exec(QStringLiteral("SELECT rowid FROM Xhmb ORDER BY rowid")))
        return false;
    // The rowids are read to the end before the first update, so the table is not changed while it
    // is still being walked.
    QVector<qlonglong> rowids;
    while (ids.next())
        rowids.append(ids.value(0).toLongLong());
    // Rows are addressed by rowid because idx is what changes here. With steps 1, 2, 3, 4 and 2
    // deleted, the remaining 1, 3, 4 become 1, 2, 3.
    for (int i = 0; i < rowids.size(); ++i) {
        QSqlQuery up(db);
        up.prepare(QStringLiteral("UPDATE Xhmb SET idx = ? WHERE rowid = ?"));
        up.addBindValue(i + 1);
        up.addBindValue(rowids[i]);
        if (!up.exec())
            return false;
    }
    return t.commit();
}

// Steps build on each other's picks, so their order can change the result. Nothing is cleared at
// the start; whatever is already picked stays as the starting point.
void run(PickModel& model, const PickHistory& history, const QVector<Step>& all,
         QSqlDatabase savedDb)
{
    const PeriodChoice allDraws;
    // What the saved sets of the steps hold that the game cannot draw, told once at the end.
    std::array<QVector<int>, 8> undrawable;
    for (const Step& s : all) {
        if (!s.cmd || *s.cmd < 0 || *s.cmd > 18)
            continue;
        const int cmd = *s.cmd;
        if (cmd == 0 || cmd == 1) {
            if (!s.nmb)
                continue;
            // pickInOrder() passes over digits already picked, so the parameter counts additions:
            // two steps of 3 at one position can add up to 6 digits.
            for (int p = 1; p <= qBound(1, model.rules().positionCount, 7); ++p)
                Pickers::pickInOrder(model, p, Pickers::frequencyOrder(history, p, cmd == 0, allDraws),
                                     *s.nmb, false);
        } else if (cmd == 2 || cmd == 3) {
            if (!s.nmb)
                continue;
            // Picks through the toggle, with no look at the toggles' enabled state.
            if (history.drawCount() < 1)
                continue;
            const int n = qBound(1, model.rules().positionCount, 7);
            for (int p = 1; p <= n; ++p)
                for (int d = 0; d <= 9; ++d) {
                    // Both bounds are inclusive. With a parameter of 6, kind 2 takes counts 6 and
                    // 9 but not 5; kind 3 takes 5 and 6 but not 9.
                    const int c = history.omission(d, p);
                    const bool ok = cmd == 2 ? c >= *s.nmb : c <= *s.nmb;
                    // clisksel() toggles, so without the flag test a digit picked by an earlier
                    // step would be dropped again.
                    if (ok && !model.pickFlag(p, d))
                        model.clisksel(p, d);
                }
        } else if (cmd == 4) {
            // 0 stands for no saved set, as it does in the finder's answer.
            if (!s.nmb || *s.nmb == 0)
                continue;
            if (const auto pick = SavedPicks::Store(savedDb).load(*s.nmb)) {
                // Passing false keeps apply() from clearing what the earlier steps picked.
                const std::array<QVector<int>, 8> left = SavedPicks::apply(model, *pick, false);
                // Several steps may recall sets with the same undrawable digit; the check names it
                // once per position.
                for (size_t p = 0; p < left.size(); ++p)
                    for (int d : left[p])
                        if (!undrawable[p].contains(d))
                            undrawable[p].append(d);
            }
        } else {
            if (!s.nmb)
                continue;
            // The range test at the top of the loop and the branches before leave only 5..18 here,
            // as frequencyKind() needs.
            const FrequencyKind k = frequencyKind(cmd);
            Pickers::pickInOrder(model, k.position, Pickers::frequencyOrder(history, k.position, k.high, allDraws),
                                 *s.nmb, false);
        }
    }
    SavedPicks::tellUndrawable(undrawable);
}

bool Editor::add(QSqlDatabase db, int kind, const std::function<qint32()>& chooseSaved)
{
    if (kind < 0 || kind >= kKindCount)
        return false;
    // Cancel, an empty answer, no number or no saved set chosen adds no step.
    std::optional<int> parameter;
    if (kind == 4) {
        // A missing finder counts as nothing chosen, and 0 leaves the parameter empty.
        if (const qint32 chosen = chooseSaved ? chooseSaved() : 0)
            parameter = chosen;
    } else {
        // Omission bounds run from 0, since a digit of the latest draw can have been omitted zero
        // times, up to 4096; frequency counts run from 1 to 10.
        const bool omission = kind == 2 || kind == 3;
        parameter = RangeQuestion::ask(prompt(kind), title(kind), defaultAnswer(kind), omission ? 0 : 1,
                                       omission ? Pickers::kMostOmission : Pickers::kMostDigits);
    }
    if (!parameter)
        return false;
    // Reached only with a parameter in hand, so a cancelled question leaves the remembered value
    // alone.
    s_intSelect = *parameter;
    return addStep(db, kind, s_intSelect);
}

} // namespace SelectionTemplate
