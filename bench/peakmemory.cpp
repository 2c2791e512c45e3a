// Peak resident memory per candidate, measured in a fresh process that does what
// a filter window does with ten million candidates: build them, apply a
// condition, build them again and apply the condition again, storing every step.
// The peak covers the whole process (libraries and the application object
// included); a rebuild that held the old table beside the new one would show as
// twice the table.
#include <cstdio>

#include <QCoreApplication>
#include <QFile>

#include "BenchSupport.h"
#include "filter/FilterSession.h"
#include "platform/Database.h"
#include "platform/Prompter.h"

int Bench::peakMemoryChild(const QString& folder)
{
    ScriptedPrompter prompter; // a failure is reported through it, never by a dialog
    const QString path = folder + QStringLiteral("/peak.mdb");
    if (!Database::create(path, {QStringLiteral("CREATE TABLE fig (idx INTEGER, fig0 INTEGER)")}))
        return 2;
    CandidateHub hub;
    if (!hub.open(path))
        return 3;
    GameRules rules;
    rules.positionCount = 7;
    FilterEnvironment env;
    env.rules = &rules;
    env.hub = &hub;
    env.userFolder = folder;
    FilterSession session(CandidateTableName::Zuhe, env);
    PositionTicks ticks;
    ticks.fill(true);
    ConditionRun run;
    run.caption = QStringLiteral("各位数和");
    run.lowText = QStringLiteral("25");
    run.highText = QStringLiteral("38");
    size_t rows = 0;
    for (int round = 0; round < 2; ++round) {
        session.build(picksFor(7), 7);
        if (!session.runCondition(ConditionId::DigitSum, run, ticks).computed)
            return 4;
        rows = session.table()->rowCount();
    }
    if (!prompter.messages().isEmpty())
        return 5;
    std::printf("rows %zu peak %lld\n", rows, peakResidentBytes());
    return 0;
}

ORVANE_BENCH_CASE(peakmemory)
{
    Bench::print("rss_bytes_per_row", Bench::childPeakBytesPerRow("--peak-memory", dir.path()));
}
