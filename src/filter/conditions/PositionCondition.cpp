#include "PositionCondition.h"

#include "candidates/CandidateTable.h"
#include "platform/Numbers.h"

namespace PositionCondition {

namespace {

DigitTest listTest(int position, const ConditionRun& run)
{
    DigitTest t;
    t.position = position;
    // A digit is in the list when its character stands anywhere in the text; a
    // row without a digit matches any list.
    const QString framed = QLatin1Char(' ') + run.listText + QLatin1Char(' ');
    for (int d = 0; d <= 10; ++d) {
        const bool noDigit = d == DigitTest::kNoDigit;
        const bool listed = noDigit || framed.contains(QString::number(d));
        t.fails[size_t(d)] = run.keep ? !listed : listed;
        t.reasons[size_t(d)] = ConditionRunner::reason(run, noDigit ? NullableInt() : NullableInt(d));
    }
    return t;
}

DigitTest parityTest(const Settings& s)
{
    // A row fails when its parity differs from the "奇" tick and equals the "偶"
    // tick: only even digits with "奇" alone, only odd ones with "偶" alone.
    DigitTest t;
    t.position = s.position;
    const QString reason = QStringLiteral("%1位奇偶性").arg(s.position);
    for (int d = 0; d <= 9; ++d) {
        const int parity = d % 2;
        t.fails[size_t(d)] = parity != int(s.odd) && parity == int(s.even);
        t.reasons[size_t(d)] = reason;
    }
    return t;
}

DigitTest rangeTest(int position, const ConditionRun& run)
{
    DigitTest t;
    t.position = position;
    const double low = Numbers::leadingNumber(run.lowText);
    const double high = Numbers::leadingNumber(run.highText);
    for (int d = 0; d <= 9; ++d) {
        const bool inside = d >= low && d <= high;
        t.fails[size_t(d)] = run.keep ? !inside : inside;
        t.reasons[size_t(d)] = ConditionRunner::reason(run, NullableInt(d));
    }
    return t;
}

} // namespace

std::vector<DigitTest> tests(const Settings& settings, const ConditionRun& run)
{
    if (run.listMode)
        return {listTest(settings.position, run)};
    return {parityTest(settings), rangeTest(settings.position, run)};
}

BlockValues parityValues(int position)
{
    BlockValues v;
    v.low = 0;
    v.high = 1;
    v.compute = [position](const DigitBlock& block, int16_t* out) {
        const uint8_t* col = block.fig[size_t(position - 1)];
        for (size_t j = 0; j < block.count; ++j)
            out[j] = col[j] <= 9 ? int16_t(col[j] & 1) : kEmptyValue;
    };
    return v;
}

ConditionOutcome run(CandidateTable& table, const Settings& settings, const ConditionRun& run)
{
    ConditionOutcome out;
    if (!table.hasDigitColumn(settings.position)) {
        out.why = QStringLiteral("该组号表没有第%1位号码，无法计算此条件。").arg(settings.position);
        return out;
    }
    out.computed = true;
    const bool normal = run.mode == ConditionRun::Mode::Normal;
    if (normal)
        table.takeUndoCopy();
    if (!run.listMode)
        table.computeValueBlocks(parityValues(settings.position));
    for (const DigitTest& t : tests(settings, run))
        out.failed += normal ? table.removeFailingDigits(t) : table.countFailingDigits(t);
    return out;
}

} // namespace PositionCondition
