#include "TemplateReplay.h"

#include "filter/FilterSession.h"
#include "TemplateRecording.h"
#include "filter/super/HistoryFilterSteps.h"
#include "filter/super/SuperFilterSteps.h"
#include "platform/Database.h"

namespace TemplateReplay {

namespace {

// Nothing leaves the target as it is.
std::optional<int> wholeNumber(const QVariantMap& values, const QString& column)
{
    return MobanTable::int16Of(values.value(column));
}

// The inputs of a digit-set or digit-group step, as its question left them.
void restoreSuperInputs(SuperFilterState& state, const QVariantMap& values, int digits, WindowInputs& inputs)
{
    if (const std::optional<int> ordered = wholeNumber(values, QStringLiteral("xianhou")))
        inputs.orderFree = *ordered == 0;
    state.paramNum = values.value(QStringLiteral("sknum")).toString();
    for (int k = 1; k <= digits; ++k)
        if (const std::optional<int> d = wholeNumber(values, QStringLiteral("sk%1").arg(k)))
            state.paramDigits[size_t(k)] = *d;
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
        restoreSuperInputs(state, step.values, 7, inputs);
        applySet(session, SetKind(step.code - SetConflict), inputs.orderFree);
        return true;
    case ConflictGroups:
    case KeepGroups:
        restoreSuperInputs(state, step.values, 10, inputs);
        if (const std::optional<int> g = wholeNumber(step.values, QStringLiteral("skzu")))
            state.groupSize = *g;
        applyGroups(session, step.code == ConflictGroups, inputs.orderFree);
        return true;
    case PoolA:
        applyPoolExclusion(session);
        return true;
    default:
        break;
    }
    if (const std::optional<HistoryFilterKind> kind = HistoryFilters::ofStepCode(step.code)) {
        // The count as it was typed; an empty one searches every draw.
        HistoryFilterSteps::run(session, *kind, step.values.value(QStringLiteral("sknum")).toString(),
                                inputs.consecutiveOnly);
        return true;
    }
    return false;
}

Outcome replay(FilterSession& session, const std::vector<MobanTable::Step>& steps, const WindowInputs& inputs,
               const ProgressFn& progress)
{
    Outcome out;
    out.inputs = inputs;
    const int total = int(steps.size());
    for (int i = 0; i < total; ++i) {
        const MobanTable::Step& step = steps[size_t(i)];
        if (replayStep(session, step, out.inputs)) {
            ++out.replayed;
            out.integratedRan = out.integratedRan || step.code == TemplateRecording::kIntegratedStep;
        } else {
            ++out.skipped;
        }
        if (progress)
            progress(i + 1, total);
    }
    return out;
}

Outcome replay(FilterSession& session, const WindowInputs& inputs, const ProgressFn& progress)
{
    CandidateHub* hub = session.environment().hub;
    if (!hub || !hub->isOpen())
        return {.inputs = inputs};
    // Read whole first: no step writes the template.
    const std::vector<MobanTable::Step> steps = MobanTable::steps(Database::get(hub->store().connectionName()));
    return replay(session, steps, inputs, progress);
}

} // namespace TemplateReplay
