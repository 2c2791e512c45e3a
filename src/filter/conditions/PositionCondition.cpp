#include "PositionCondition.h"

#include "ConditionFamilies.h"
#include "candidates/CandidateTable.h"
#include "candidates/CpuDispatch.h"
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

DigitTest parityTest(int position, const ConditionRun& run)
{
    // A row fails when its parity differs from the "奇" tick and equals the "偶"
    // tick: only even digits with "奇" alone, only odd ones with "偶" alone.
    DigitTest t;
    t.position = position;
    const QString reason = QStringLiteral("%1位奇偶性").arg(position);
    for (int d = 0; d <= 9; ++d) {
        const int parity = d % 2;
        t.fails[size_t(d)] = parity != int(run.oddTicked) && parity == int(run.evenTicked);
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

std::optional<int> positionOf(ConditionId id)
{
    const int p = int(id) - int(ConditionId::Position1) + 1;
    if (p < 1 || p > 7)
        return std::nullopt;
    return p;
}

std::vector<DigitTest> tests(int position, const ConditionRun& run)
{
    if (run.listMode)
        return {listTest(position, run)};
    return {parityTest(position, run), rangeTest(position, run)};
}

namespace {
// Each digit's parity, or no value for a cell without a digit (a select by mask,
// which vectorises).
ORVANE_LOOP_BODY inline void parityOf(const uint8_t* __restrict col, int16_t* __restrict out, size_t n)
{
    for (size_t j = 0; j < n; ++j) {
        const int16_t isEmpty = int16_t(-int16_t(col[j] > 9));
        out[j] = int16_t((int16_t(col[j] & 1) & ~isEmpty) | (kEmptyValue & isEmpty));
    }
}
} // namespace

BlockValues parityValues(int position)
{
    BlockValues v;
    v.low = 0;
    v.high = 1;
    v.compute = [position](const DigitBlock& block, int16_t* out) {
        CpuDispatch::run([&](auto) ORVANE_LOOP_BODY { parityOf(block.fig[size_t(position - 1)], out, block.count); });
    };
    return v;
}

namespace {
std::optional<BlockValues> positionValues(int position, const CandidateTable& table, QString* why)
{
    if (!table.hasDigitColumn(position)) {
        if (why)
            *why = QStringLiteral("该组号表没有第%1位号码，无法计算此条件。").arg(position);
        return std::nullopt;
    }
    return parityValues(position);
}
}

ConditionOutcome run(CandidateTable& table, int position, const ConditionRun& run)
{
    ConditionOutcome out;
    const std::optional<BlockValues> parity = positionValues(position, table, &out.why);
    if (!parity)
        return out;
    out.computed = true;
    const bool normal = run.mode == ConditionRun::Mode::Normal;
    if (normal)
        table.takeUndoCopy();
    const std::vector<DigitTest> digitTests = tests(position, run);
    if (!normal && !run.listMode) {
        // The parity values and the counts in one pass.
        out.failed = table.computeAndCountFailingDigits(*parity, digitTests);
        return out;
    }
    if (!run.listMode)
        table.computeValueBlocks(*parity);
    for (const DigitTest& t : digitTests)
        out.failed += normal ? table.removeFailingDigits(t) : table.countFailingDigits(t);
    return out;
}

} // namespace PositionCondition

namespace {
// The value rule of a position is the parity its range mode writes; the runner
// runs the position's own tests on it.
template <int Position>
std::optional<BlockValues> positionParity(const ConditionContext&, const CandidateTable& table, QString* why)
{
    return PositionCondition::positionValues(Position, table, why);
}
}

std::vector<ConditionRule> positionConditionRules()
{
    return {
        {ConditionId::Position1, &positionParity<1>}, {ConditionId::Position2, &positionParity<2>},
        {ConditionId::Position3, &positionParity<3>}, {ConditionId::Position4, &positionParity<4>},
        {ConditionId::Position5, &positionParity<5>}, {ConditionId::Position6, &positionParity<6>},
        {ConditionId::Position7, &positionParity<7>},
    };
}
