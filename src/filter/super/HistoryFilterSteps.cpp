/*
 * Ties the history filters to a filter window's session: asking for a count of draws, running a
 * filter with it, and recording it as a template step. The count travels as text, so the answer of
 * askCount fits both run and record. A run copies the held draws, lets HistoryFilters::apply mark
 * the table's rows, and finishes the session's step before it reports a refusal. Nothing is kept
 * here between calls.
 */
#include "HistoryFilterSteps.h"

#include "filter/FilterSession.h"
#include "filter/templates/TemplateRecording.h"
#include "history/HistoryStore.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"
#include "platform/RangeQuestion.h"

namespace HistoryFilterSteps {

HeldDraws heldDraws(const HistoryStore& history)
{
    HeldDraws draws;
    draws.reserve(size_t(history.drawCount()));
    // Store rows count from 1, so row r lands at index r - 1, which is how HistoryFilters looks up
    // its searched rows.
    for (int row = 1; row <= history.drawCount(); ++row)
        draws.push_back(history.draw(row));
    return draws;
}

HistoryFilterOutcome run(FilterSession& session, HistoryFilterKind kind, const QString& count, bool consecutive)
{
    HistoryFilterOutcome out;
    const std::shared_ptr<CandidateTable> table = session.table();
    if (!table)
        return out;
    const FilterEnvironment& env = session.environment();
    HistoryFilterArgs args;
    args.positionCount = session.positions();
    if (env.rules)
        args.rules = *env.rules;
    // Passed on as text because the removal reason quotes it unchanged; apply works out the number
    // itself.
    args.count = count;
    args.consecutive = consecutive;
    // Without a history the draws are empty, and apply then refuses with a reason instead of
    // searching.
    out = HistoryFilters::apply(*table, kind, env.history ? heldDraws(*env.history) : HeldDraws(), args);
    session.finishStep(FilterSession::Listing::Kept);
    if (!out.applied) {
        session.tell(QString::fromUtf8(HistoryFilters::info(kind).caption), out.why);
        return out;
    }
    // The order-free digit filters make their sorted keys again before they next run.
    if (out.sortedKeysReplaced)
        session.superFilters().keyReady = false;
    // The start row is 0 unless a same-k filter for 2 to 6 got a nonzero count: 10 of 200 draws
    // starts at row 191, while 0 searches them all and moves no cell.
    if (out.startRow && env.showHistoryCell)
        env.showHistoryCell(out.startRow, 1);
    return out;
}

bool followsConsecutiveTick(HistoryFilterKind kind)
{
    // The pattern filters have a k of 0, and the whole-number filter (7) compares all positions,
    // so the tick changes neither.
    const int k = HistoryFilters::info(kind).sameK;
    return k >= 2 && k <= 6;
}

bool record(FilterSession& session, HistoryFilterKind kind, const QString& count, bool consecutive)
{
    QVariantMap values{{QStringLiteral("sknum"), count}};
    if (followsConsecutiveTick(kind))
        values.insert(QStringLiteral("lianxu"), consecutive ? 1 : 0);
    return TemplateRecording::record(session, HistoryFilters::info(kind).stepCode, values).has_value();
}

std::optional<QString> askCount(HistoryFilterKind kind, int drawCount)
{
    Prompter& p = Prompter::instance();
    const HistoryFilterInfo& filter = HistoryFilters::info(kind);
    // With no draws there is nothing to search, and no count to ask for.
    if (drawCount < 1) {
        p.message(HistoryFilters::noHistoryMessage(), QString::fromUtf8(filter.caption), Prompter::Buttons::Ok,
                  Prompter::Icon::Warning);
        return std::nullopt;
    }
    const QString prompt =
        QStringLiteral("请输入过滤检索历史号码的期数%1，所填数字表示最近前若干期，填0或缺省将检索已载入的全部%2期，"
                       "所检索到的历史开出号码将被滤除。")
            .arg(RangeQuestion::rangeWords(0, drawCount))
            .arg(drawCount);
    for (;;) {
        const std::optional<QString> answer = p.input(prompt, QStringLiteral("历史过滤"), QString::number(drawCount));
        if (!answer || answer->isEmpty())
            return std::nullopt;
        // A count is a whole number of draws, rounded half to even as every box rounds.
        const bool numeric = Numbers::isNumber(*answer);
        const double value = numeric ? answer->trimmed().toDouble() : 0;
        // This wider range keeps huge values away from the rounding; the whole number is checked
        // again below. With 100 draws 100.5 rounds to 100 and is taken; with 101 draws 101.5
        // rounds to 102 and is refused.
        if (numeric && value >= -0.5 && value <= drawCount + 0.5) {
            const long long count = Numbers::roundHalfEven(value);
            if (count >= 0 && count <= drawCount)
                return QString::number(count);
        }
        const QString problem = numeric ? RangeQuestion::outOfRange(0, drawCount) : RangeQuestion::notANumber();
        const Prompter::Answer a =
            p.message(problem, QStringLiteral("输入错误"),
                      filter.errorsOfferCancel ? Prompter::Buttons::OkCancel : Prompter::Buttons::Ok,
                      Prompter::Icon::Warning);
        // Filters without a Cancel button here go straight back to the question.
        if (filter.errorsOfferCancel && a == Prompter::Answer::Cancel)
            return std::nullopt;
    }
}

} // namespace HistoryFilterSteps
