#include "HistoryFilterSteps.h"

#include "filter/FilterSession.h"
#include "filter/templates/TemplateRecording.h"
#include "history/HistoryStore.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"

namespace HistoryFilterSteps {

HeldDraws heldDraws(const HistoryStore& history)
{
    HeldDraws draws;
    draws.reserve(size_t(history.drawCount()));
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
    args.count = count;
    args.consecutive = consecutive;
    out = HistoryFilters::apply(*table, kind, env.history ? heldDraws(*env.history) : HeldDraws(), args);
    session.finishStep(FilterSession::Listing::Kept);
    if (!out.applied) {
        session.tell(QString::fromUtf8(HistoryFilters::info(kind).caption), out.why);
        return out;
    }
    // The order-free digit filters make their sorted keys again before they next run.
    if (out.sortedKeysReplaced)
        session.superFilters().keyReady = false;
    if (out.startRow && env.showHistoryCell)
        env.showHistoryCell(out.startRow, 1);
    return out;
}

bool record(FilterSession& session, HistoryFilterKind kind, const QString& count)
{
    return TemplateRecording::record(session, HistoryFilters::info(kind).stepCode, {{QStringLiteral("sknum"), count}})
        .has_value();
}

std::optional<QString> askCount(HistoryFilterKind kind, int drawCount)
{
    Prompter& p = Prompter::instance();
    const bool offerCancel = HistoryFilters::info(kind).errorsOfferCancel;
    for (;;) {
        const std::optional<QString> answer = p.input(
            QStringLiteral("请输入过滤检索历史号码的期数，所填数字表示最近前若干期，缺省将检索已载入的全部%1期，"
                           "所检索到的历史开出号码将被滤除。")
                .arg(drawCount),
            QStringLiteral("历史过滤"), QString::number(drawCount));
        if (!answer || answer->isEmpty())
            return std::nullopt;
        const std::optional<double> value = HistoryFilters::countValue(*answer);
        if (value && *value >= 0)
            return *answer;
        const QString problem = value ? QStringLiteral("请输入一个正数") : QStringLiteral("请输入数字");
        const Prompter::Answer a = p.message(problem, QStringLiteral("输入错误"),
                                             offerCancel ? Prompter::Buttons::OkCancel : Prompter::Buttons::Ok);
        if (offerCancel && a == Prompter::Answer::Cancel)
            return std::nullopt;
    }
}

} // namespace HistoryFilterSteps
