#include "TemplateReplay.h"

#include "filter/FilterSession.h"
#include "StepCaption.h"
#include "TemplateRecording.h"
#include "filter/super/HistoryFilterSteps.h"
#include "filter/super/SuperFilterSteps.h"
#include "platform/Database.h"
#include "platform/Numbers.h"
#include "platform/Prompter.h"

#include <algorithm>
#include <cmath>

namespace TemplateReplay {

namespace {

// Nothing leaves the target as it is.
std::optional<int> wholeNumber(const QVariantMap& values, const QString& column)
{
    return MobanTable::int16Of(values.value(column));
}

// The inputs of a digit-set or digit-group step, as its question left them. A
// group step recorded with its 胆 count restores the 胆 digits too; one
// recorded without leaves the window's.
void restoreSuperInputs(SuperFilterState& state, const MobanTable::Step& step, WindowInputs& inputs)
{
    using namespace SuperFilterSteps;
    const QVariantMap& values = step.values;
    const bool groups = step.code == ConflictGroups || step.code == KeepGroups;
    if (const std::optional<int> ordered = wholeNumber(values, QStringLiteral("xianhou")))
        inputs.orderFree = *ordered == 0;
    state.paramNum = values.value(QStringLiteral("sknum")).toString();
    for (int k = 1; k <= (groups ? 10 : 7); ++k)
        if (const std::optional<int> d = wholeNumber(values, QStringLiteral("sk%1").arg(k)))
            state.paramDigits[size_t(k)] = *d;
    if (!groups)
        return;
    if (const std::optional<int> g = wholeNumber(values, QStringLiteral("skzu")))
        state.groupSize = *g;
    const QVariant danCount = values.value(QStringLiteral("dannum"));
    if (danCount.isNull())
        return;
    state.danCount = danCount.toString();
    state.danDigits.fill(0);
    for (int j = 1; j <= 10; ++j)
        if (const std::optional<int> d = wholeNumber(values, QStringLiteral("dan%1").arg(j)))
            state.danDigits[size_t(j - 1)] = *d;
}

// The tick "历史同号限连续" a same-k history step recorded; nothing for a step
// recorded before it was kept.
std::optional<bool> recordedConsecutive(const QVariantMap& values)
{
    const std::optional<int> v = wholeNumber(values, QStringLiteral("lianxu"));
    if (v && (*v == 0 || *v == 1))
        return *v == 1;
    return std::nullopt;
}

bool isSuperStep(int code)
{
    return code >= SuperFilterSteps::SetConflict && code <= SuperFilterSteps::KeepGroups;
}

// Why a digit-group step's 胆 cannot replay: a 胆 count or a 胆 digit that is
// not a number, or one the window never takes (a count above the game's
// positions, a digit outside 0 to 9), would run the step without its 胆 or with
// a 胆 no candidate can hold. A step recorded without a 胆 count has nothing to
// check. Empty when it can.
QString unreadableDan(const QVariantMap& values, int positions)
{
    const QVariant danCount = values.value(QStringLiteral("dannum"));
    if (danCount.isNull())
        return {};
    const QString count = danCount.toString();
    if (!Numbers::isNumber(count))
        return QStringLiteral("胆数“%1”不是数字，此步已跳过。").arg(count);
    const double typed = count.trimmed().toDouble();
    if (typed < 0 || typed > positions)
        return QStringLiteral("胆数“%1”不在0~%2之间，此步已跳过。").arg(count).arg(positions);
    for (int j = 1; j <= int(std::floor(typed)); ++j) {
        const QString column = QStringLiteral("dan%1").arg(j);
        const std::optional<int> digit = wholeNumber(values, column);
        if (!digit)
            return QStringLiteral("第%1个胆“%2”不是数字，此步已跳过。").arg(j).arg(values.value(column).toString());
        if (*digit < 0 || *digit > 9)
            return QStringLiteral("第%1个胆“%2”不在0~9之间，此步已跳过。").arg(j).arg(values.value(column).toString());
    }
    return {};
}

// Why a digit-set or digit-group step cannot replay: its count, group size,
// an entered number or a 胆 that is not a number (or a 胆 the window never
// takes) would match nothing it recorded and could remove every kept row. Empty
// when it can.
QString unreadableInputs(const MobanTable::Step& step, bool groups, int positions)
{
    const QString count = step.values.value(QStringLiteral("sknum")).toString();
    if (!Numbers::isNumber(count))
        return QStringLiteral("总个数“%1”不是数字，此步已跳过。").arg(count);
    if (groups && !wholeNumber(step.values, QStringLiteral("skzu")))
        return QStringLiteral("每组个数“%1”不是数字，此步已跳过。").arg(step.values.value(QStringLiteral("skzu")).toString());
    const double entries = std::min(std::floor(count.trimmed().toDouble()), groups ? 10.0 : 7.0);
    for (int k = 1; k <= int(entries); ++k) {
        const QString column = QStringLiteral("sk%1").arg(k);
        if (!wholeNumber(step.values, column))
            return QStringLiteral("第%1个数“%2”不是数字，此步已跳过。").arg(k).arg(step.values.value(column).toString());
    }
    return groups ? unreadableDan(step.values, positions) : QString();
}

} // namespace

bool replayStep(FilterSession& session, const MobanTable::Step& step, WindowInputs& inputs)
{
    using namespace SuperFilterSteps;
    SuperFilterState& state = session.superFilters();
    state.paramText.clear();
    switch (step.code) {
    case TemplateRecording::kIntegratedStep:
        inputs.integrated = IntegratedFilter::fromRecord(step.values, inputs.integrated);
        IntegratedFilter::run(session, inputs.integrated);
        return true;
    case TemplateRecording::kInvertLastStep:
        session.invertLast();
        return true;
    case TemplateRecording::kInvertAllStep:
        session.invertAll();
        return true;
    case SetConflict:
    case SetGeneration:
    case SetKeep:
        if (const QString why = unreadableInputs(step, false, session.positions()); !why.isEmpty()) {
            session.tell(StepCaption::controlCaption(step.code), why);
            return false;
        }
        restoreSuperInputs(state, step, inputs);
        applySet(session, SetKind(step.code - SetConflict), inputs.orderFree);
        return true;
    case ConflictGroups:
    case KeepGroups:
        if (const QString why = unreadableInputs(step, true, session.positions()); !why.isEmpty()) {
            session.tell(StepCaption::controlCaption(step.code), why);
            return false;
        }
        restoreSuperInputs(state, step, inputs);
        applyGroups(session, step.code == ConflictGroups, inputs.orderFree);
        return true;
    case PoolA:
        applyPoolExclusion(session);
        return true;
    default:
        break;
    }
    if (const std::optional<HistoryFilterKind> kind = HistoryFilters::ofStepCode(step.code)) {
        if (HistoryFilterSteps::followsConsecutiveTick(*kind))
            if (const std::optional<bool> consecutive = recordedConsecutive(step.values))
                inputs.consecutiveOnly = *consecutive;
        // The count as it was typed; an empty one searches every draw.
        HistoryFilterSteps::run(session, *kind, step.values.value(QStringLiteral("sknum")).toString(),
                                inputs.consecutiveOnly);
        return true;
    }
    session.tell(QString(), QStringLiteral("步骤代码无法识别，此步已跳过。"));
    return false;
}

std::optional<bool> shownConsecutive(const MobanTable::Step& step)
{
    const std::optional<HistoryFilterKind> kind = HistoryFilters::ofStepCode(step.code);
    if (!kind || !HistoryFilterSteps::followsConsecutiveTick(*kind))
        return std::nullopt;
    return recordedConsecutive(step.values);
}

std::optional<bool> showSuperStep(FilterSession& session, const MobanTable::Step& step)
{
    if (!isSuperStep(step.code))
        return std::nullopt;
    WindowInputs inputs;
    restoreSuperInputs(session.superFilters(), step, inputs);
    if (!wholeNumber(step.values, QStringLiteral("xianhou")))
        return std::nullopt;
    return inputs.orderFree;
}

Outcome replay(FilterSession& session, const std::vector<MobanTable::Step>& steps, const WindowInputs& inputs,
               const ProgressFn& progress)
{
    Outcome out;
    out.inputs = inputs;
    // What a step cannot do is told once, at the end, naming the step.
    FilterSession::NoticeGathering gather(session);
    // The steps are stored together once the replay ends, however it ends.
    FilterSession::HeldStore held(session);
    // An integrated step recorded without its tolerance tick or its positions,
    // and a same-k history step recorded without its neighbouring tick, run with
    // the window's, not with those an earlier step restored.
    const bool windowTolerance = inputs.integrated.toleranceOn;
    const PositionTicks windowPositions = inputs.integrated.positions;
    const bool windowConsecutive = inputs.consecutiveOnly;
    const int total = int(steps.size());
    for (int i = 0; i < total; ++i) {
        const MobanTable::Step& step = steps[size_t(i)];
        session.setNoticeStep(QStringLiteral("模板第%1步").arg(step.idx));
        if (step.code == TemplateRecording::kIntegratedStep) {
            out.inputs.integrated.toleranceOn = windowTolerance;
            out.inputs.integrated.positions = windowPositions;
        } else if (const std::optional<HistoryFilterKind> kind = HistoryFilters::ofStepCode(step.code);
                   kind && HistoryFilterSteps::followsConsecutiveTick(*kind)) {
            out.inputs.consecutiveOnly = windowConsecutive;
        }
        if (replayStep(session, step, out.inputs)) {
            ++out.replayed;
            out.integratedRan = out.integratedRan || step.code == TemplateRecording::kIntegratedStep;
        } else {
            ++out.skipped;
        }
        if (progress && !progress(i + 1, total) && i + 1 < total) {
            out.cancelled = true;
            break;
        }
    }
    // A failed store is the replay's, not its last step's.
    session.setNoticeStep(QString());
    out.storeFailed = !held.release();
    return out;
}

Outcome replay(FilterSession& session, const WindowInputs& inputs, const ProgressFn& progress)
{
    CandidateHub* hub = session.environment().hub;
    if (!hub || !hub->isOpen())
        return {.inputs = inputs};
    // Read whole first: no step writes the template.
    QString error;
    const std::optional<std::vector<MobanTable::Step>> steps =
        MobanTable::readSteps(Database::get(hub->store().connectionName()), &error);
    if (!steps) {
        Prompter::instance().message(QStringLiteral("过滤模板已损坏，无法读取，没有调用任何一步：\n%1").arg(error),
                                     QStringLiteral("数据库错误"), Prompter::Buttons::Ok, Prompter::Icon::Critical);
        return {.unreadable = true, .inputs = inputs};
    }
    return replay(session, *steps, inputs, progress);
}

} // namespace TemplateReplay
