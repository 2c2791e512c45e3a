#include "ConditionRunner.h"

#include "conditions/PositionCondition.h"
#include "platform/Numbers.h"

namespace ConditionRunner {

namespace {
QString tail(const ConditionRun& run)
{
    const QString mode = run.keep ? QStringLiteral(" 保留") : QStringLiteral(" 排除");
    if (run.listMode)
        return mode + run.listText;
    return mode + Numbers::format(Numbers::leadingNumber(run.lowText)) + QLatin1Char('~')
        + Numbers::format(Numbers::leadingNumber(run.highText));
}

ValueTest testOf(const ConditionRun& run)
{
    if (run.listMode)
        return ValueTest::valueList(run.keep, run.listText);
    return ValueTest::range(run.keep, Numbers::leadingNumber(run.lowText), Numbers::leadingNumber(run.highText));
}
}

QString reason(const ConditionRun& run, NullableInt value)
{
    return run.caption + QStringLiteral("大小:") + (value.isEmpty() ? QString() : QString::number(value.value()))
        + tail(run);
}

namespace {
// Values first, then the test: in normal mode the undo copy and the removal, in
// counting mode the failure counts.
ConditionOutcome testValues(CandidateTable& table, const ConditionRun& run)
{
    ConditionOutcome out;
    out.computed = true;
    const ValueTest test = testOf(run);
    // The table makes each distinct reason text once.
    auto reasonFn = [&run](NullableInt v) { return reason(run, v); };
    if (run.mode == ConditionRun::Mode::Normal) {
        table.takeUndoCopy();
        out.failed = table.removeFailing(test, reasonFn);
    } else {
        out.failed = table.countFailing(test, reasonFn);
    }
    return out;
}
}

ConditionOutcome runWith(CandidateTable& table, const BlockValues& values, const ConditionRun& run)
{
    table.computeValueBlocks(values);
    return testValues(table, run);
}

ConditionOutcome run(CandidateTable& table, ConditionId id, const ConditionContext& ctx, const ConditionRun& run)
{
    // A per-position condition tests the digit itself, not a value.
    if (const std::optional<int> position = PositionCondition::positionOf(id))
        return PositionCondition::run(table, *position, run);
    ConditionOutcome out;
    const ValueRule makeValues = ConditionRegistry::descriptor(id).makeValues;
    if (!makeValues) {
        out.why = QStringLiteral("此条件尚不可用。");
        return out;
    }
    const std::optional<BlockValues> values = makeValues(ctx, table, &out.why);
    if (!values)
        return out;
    out.why.clear();
    return runWith(table, *values, run);
}

} // namespace ConditionRunner
