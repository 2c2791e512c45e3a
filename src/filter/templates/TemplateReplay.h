#pragma once

#include <functional>
#include <vector>

#include "MobanTable.h"
#include "filter/conditions/IntegratedFilter.h"

class FilterSession;

// Replays the filter template on a session's table: every step in table order,
// each through the same run a press of its control makes, with the inputs the
// step recorded and without a question. A step whose code is empty, not a number
// or not a filter's is skipped. Steps run on the table as it is, so replaying
// twice applies every step twice; each step is an undoable step of its own, and
// an undo afterwards undoes the last of them. The replay is stored once, when it
// ends or is stopped, so that the stored table is never part way through it;
// when that store fails (a full disk) the table is as before the replay, and it
// is told with the other notices at the end.
namespace TemplateReplay {

// What the window's controls hold. A step restores the part it recorded and
// leaves the rest, so later steps see what earlier ones restored.
struct WindowInputs {
    bool consecutiveOnly = false; // "历史同号限连续" for the same-k filters
    bool orderFree = true;        // "否": the digit sets and groups match in any order
    // The integrated filter's boxes, ticks and switches.
    IntegratedFilter::Settings integrated = IntegratedFilter::designSettings();
};

// Called after each step with the steps done and the number of steps; false
// stops the replay there (the steps done stay done and are stored).
using ProgressFn = std::function<bool(int done, int total)>;

struct Outcome {
    int replayed = 0;        // steps that ran a filter
    int skipped = 0;         // steps with no filter to run
    bool integratedRan = false;
    bool cancelled = false;  // stopped between two steps
    bool storeFailed = false; // the replay could not be stored: the table is as before it
    bool unreadable = false; // the template could not be read whole: nothing ran
    WindowInputs inputs;     // the controls as the last steps left them
};

// Runs one step, restoring into `inputs` what it recorded; false when its code
// has no filter.
bool replayStep(FilterSession& session, const MobanTable::Step& step, WindowInputs& inputs);

// What the step viewer restores of a digit-set or digit-group step (codes 10 to
// 14): the inputs a replay of it would use, into the session. Returns the order
// choice it recorded (true: "否", any order), nothing for another code or a step
// without one.
std::optional<bool> showSuperStep(FilterSession& session, const MobanTable::Step& step);

// What the step viewer restores of a same-k history step: the tick
// "历史同号限连续" it recorded; nothing for another step or a step recorded
// before the tick was kept.
std::optional<bool> shownConsecutive(const MobanTable::Step& step);

Outcome replay(FilterSession& session, const std::vector<MobanTable::Step>& steps, const WindowInputs& inputs,
               const ProgressFn& progress = {});
// The template of the session's candidate database. A template that cannot be
// read whole is refused, and the person is told why.
Outcome replay(FilterSession& session, const WindowInputs& inputs, const ProgressFn& progress = {});

} // namespace TemplateReplay
