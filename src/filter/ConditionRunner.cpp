/*
 * Runs one condition on a candidate table and reports how many rows failed. run() hands
 * per-position conditions to PositionCondition; for the others it gets the values from the
 * condition's value rule and passes them to runWith(), which either removes the failing rows or
 * counts their failures. A counted step also carries a recipe, the serialised inputs of its value
 * rule, from which valuesOfRecipe() can make the same values again. recipeOf() and
 * valuesOfRecipe() must therefore agree field by field.
 */
#include "ConditionRunner.h"

#include <algorithm>

#include <QDataStream>
#include <QIODevice>

#include "conditions/PositionCondition.h"
#include "platform/Numbers.h"

namespace ConditionRunner {

namespace {
// The fixed end of a reason. Excluding by the list "1,5" gives " 排除1,5", with the list as typed. A
// range is spelled from the parsed numbers, the same ones testOf() compares with, so the reason
// names the bounds really used.
QString tail(const ConditionRun& run)
{
    const QString mode = run.keep ? QStringLiteral(" 保留") : QStringLiteral(" 排除");
    if (run.listMode)
        return mode + run.listText;
    return mode + Numbers::format(Numbers::leadingNumber(run.lowText)) + QLatin1Char('~')
        + Numbers::format(Numbers::leadingNumber(run.highText));
}

// List mode ignores the low and high texts, and range mode ignores the list text.
ValueTest testOf(const ConditionRun& run)
{
    if (run.listMode)
        return ValueTest::valueList(run.keep, run.listText);
    return ValueTest::range(run.keep, Numbers::leadingNumber(run.lowText), Numbers::leadingNumber(run.highText));
}
}

ReasonPattern reasonPattern(const ConditionRun& run)
{
    return {run.caption + QStringLiteral("大小:"), tail(run)};
}

// Goes through reasonPattern() so that a removed row and a counted row get the same wording for
// the same value.
QString reason(const ConditionRun& run, NullableInt value)
{
    return reasonPattern(run).spell(value);
}

namespace {
// What a counted condition's values are made from, for a table read back from
// the store: the condition and everything its value rule depends on besides the
// digits.
QByteArray recipeOf(ConditionId id, const ConditionContext& ctx)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    // The stream version is pinned here and in valuesOfRecipe(), so that the bytes keep their
    // meaning under a later Qt.
    out.setVersion(QDataStream::Qt_6_0);
    const GameRules& r = ctx.rules;
    // The widths are fixed by the casts: six qint32 and one bool make 25 bytes. A field added,
    // dropped or moved here needs the same change in valuesOfRecipe(), and recipes already stored
    // will no longer fit.
    out << qint32(id) << qint32(r.positionCount) << r.specialExists << qint32(r.specialMax) << qint32(r.digitBase)
        << qint32(r.firstPositionMax) << qint32(r.picksPerLine);
    for (bool t : ctx.ticked)
        out << t;
    // Each draw starts with a flag telling the reader whether digits follow: an absent draw takes
    // 1 byte, one with its eight digits 1 + 8 * 4 = 33.
    for (const auto* draw : {&ctx.latest, &ctx.previous}) {
        out << draw->has_value();
        if (*draw)
            for (int d : **draw)
                out << qint32(d);
    }
    out << ctx.latestStats.has_value();
    if (ctx.latestStats)
        for (double v : *ctx.latestStats)
            out << v;
    for (const auto& digitRow : ctx.omission)
        for (int v : digitRow)
            out << qint32(v);
    out << qint32(ctx.drawCount);
    return data;
}

// More draws since a digit fell than any history holds.
constexpr int kMostDrawsSince = 1 << 20;

// Reads everything first and judges afterwards. That works because a QDataStream read past the end
// yields zero and sets the status, so a short recipe runs through the loops and is then turned
// down.
std::optional<BlockValues> valuesOfRecipe(const QByteArray& recipe, const CandidateTable& table)
{
    QDataStream in(recipe);
    in.setVersion(QDataStream::Qt_6_0);
    qint32 id = -1;
    ConditionContext ctx;
    GameRules& r = ctx.rules;
    // Read into qint32 locals to match the written width, then copied into the rules.
    qint32 positionCount = 0, specialMax = 0, digitBase = 0, firstPositionMax = 0, picksPerLine = 0;
    in >> id >> positionCount >> r.specialExists >> specialMax >> digitBase >> firstPositionMax >> picksPerLine;
    r.positionCount = positionCount;
    r.specialMax = specialMax;
    r.digitBase = digitBase;
    r.firstPositionMax = firstPositionMax;
    r.picksPerLine = picksPerLine;
    for (bool& t : ctx.ticked)
        in >> t;
    for (auto* draw : {&ctx.latest, &ctx.previous}) {
        bool held = false;
        in >> held;
        if (held) {
            std::array<int, 8> digits{};
            for (int& d : digits) {
                qint32 v = 0;
                in >> v;
                d = v;
            }
            *draw = digits;
        }
    }
    bool statsHeld = false;
    in >> statsHeld;
    if (statsHeld) {
        StatRow stats{};
        for (double& v : stats)
            in >> v;
        ctx.latestStats = stats;
    }
    for (auto& digitRow : ctx.omission)
        for (int& v : digitRow) {
            qint32 count = 0;
            in >> count;
            v = count;
        }
    qint32 drawCount = 0;
    in >> drawCount;
    ctx.drawCount = drawCount;
    // Digits, positions and counts outside what the history can hold mean a damaged recipe.
    auto digitsFine = [](const std::optional<std::array<int, 8>>& draw) {
        return !draw || std::all_of(draw->begin(), draw->end(), [](int d) { return d >= 0 && d <= 9; });
    };
    // atEnd() turns down a recipe with bytes left over, which a good status alone would let
    // through. The range of id is checked here because idAt() is called with it further down.
    const bool fine = in.status() == QDataStream::Ok && in.atEnd() && id >= 0 && id < ConditionRegistry::kCount
                      && r.positionCount >= 3 && r.positionCount <= 7 && r.specialMax >= 0 && r.specialMax <= 9
                      && (r.digitBase == 0 || r.digitBase == 1) && r.firstPositionMax >= 0
                      && r.firstPositionMax <= 9 && digitsFine(ctx.latest) && digitsFine(ctx.previous)
                      && ctx.drawCount >= 0;
    if (!fine)
        return std::nullopt;
    // A count of 1048576 still passes; a negative or larger one makes the whole recipe invalid.
    for (const auto& digitRow : ctx.omission)
        for (int v : digitRow)
            if (v < 0 || v > kMostDrawsSince)
                return std::nullopt;
    const ValueRule makeValues = ConditionRegistry::descriptor(ConditionRegistry::idAt(id)).makeValues;
    if (!makeValues)
        return std::nullopt;
    // There is nobody to tell a reason to, so none is asked for; a rule that cannot compute gives
    // an empty result, just like a damaged recipe.
    return makeValues(ctx, table, nullptr);
}

// The comma expression calls the setter and then yields true, so the reader is registered during
// static initialisation, with no call needed from elsewhere.
const bool recipeReaderSet = (setValueRecipeReader(&valuesOfRecipe), true);

// Values first, then the test: in normal mode the undo copy and the removal, in
// counting mode the failure counts (counted as the values are worked out).
ConditionOutcome runWith(CandidateTable& table, const BlockValues& values, const ConditionRun& run,
                         QByteArray recipe)
{
    ConditionOutcome out;
    out.computed = true;
    const ValueTest test = testOf(run);
    if (run.mode == ConditionRun::Mode::Normal) {
        table.computeValueBlocks(values);
        // The undo copy must come before removeFailing(), or it would already lack the rows that
        // undoing has to bring back.
        table.takeUndoCopy();
        // The table makes each distinct reason text once.
        out.failed = table.removeFailing(test, [&run](NullableInt v) { return reason(run, v); });
        return out;
    }
    // The step takes its own copy of the values and the test together with the recipe, and is then
    // moved into the table. No undo copy is taken in this mode.
    CountingStep step;
    step.values = values;
    step.test = test;
    step.reason = reasonPattern(run);
    step.recipe = std::move(recipe);
    out.failed = table.computeAndCountFailing(std::move(step));
    return out;
}
} // namespace

// When there is no rule, or the rule gives no values, the outcome goes back with computed false
// and the reason in why. Nothing has been written to the table by then, since the values are
// applied in runWith().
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
    // Normal mode keeps no step that would have to be computed again, so it gets an empty recipe.
    const bool counting = run.mode == ConditionRun::Mode::Integrated;
    return runWith(table, *values, run, counting ? recipeOf(id, ctx) : QByteArray());
}

} // namespace ConditionRunner
