#include "TemplateReplay.h"

#include "filter/FilterSession.h"
#include "TemplateRecording.h"
#include "filter/super/HistoryFilterSteps.h"
#include "platform/Database.h"

namespace TemplateReplay {
bool replayStep(FilterSession& session, const MobanTable::Step& step, const WindowInputs& inputs)
{
    switch (step.code) {
    case TemplateRecording::kInvertLastStep:
        session.invertLast();
        return true;
    case TemplateRecording::kInvertAllStep:
        session.invertAll();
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
    const int total = int(steps.size());
    for (int i = 0; i < total; ++i) {
        if (replayStep(session, steps[size_t(i)], inputs))
            ++out.replayed;
        else
            ++out.skipped;
        if (progress)
            progress(i + 1, total);
    }
    return out;
}

Outcome replay(FilterSession& session, const WindowInputs& inputs, const ProgressFn& progress)
{
    CandidateHub* hub = session.environment().hub;
    if (!hub || !hub->isOpen())
        return {};
    // Read whole first: no step writes the template.
    const std::vector<MobanTable::Step> steps = MobanTable::steps(Database::get(hub->store().connectionName()));
    return replay(session, steps, inputs, progress);
}

} // namespace TemplateReplay
