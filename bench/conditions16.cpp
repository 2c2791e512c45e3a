// The class-sum, pair, repeat, size-class, rise-fall and shared-digit conditions
// on ten million candidates: each a press in normal mode, from the values to the
// stored result, on the whole table.
#include "candidates/CandidateStore.h"
#include "filter/ConditionRunner.h"
#include "BenchSupport.h"

using namespace Bench;

// Builds the table once and reuses it for each condition. Only the condition and the save after it
// are timed; the reset and the save before it are not.
ORVANE_BENCH_CASE(conditions16)
{
    CandidateStore store;
    CandidateTable table = buildStored(store, newCandidateFile(dir, QStringLiteral("conditions16.mdb")));
    QString error;

    ConditionContext ctx;
    ctx.rules.positionCount = 7;
    ctx.ticked.fill(true);
    ctx.latest = std::array<int, 8>{0, 3, 7, 7, 2, 5, 0, 9};
    // The formula spreads made-up omission counts over 0 to 40, the same on every run: digit 9 at
    // position 7 gives 84 % 41 = 2.
    for (int d = 0; d <= 9; ++d)
        for (int p = 1; p <= 7; ++p)
            ctx.omission[size_t(d)][size_t(p)] = (d * 7 + p * 3) % 41;
    // One draw, to go with the latest digits filled in above; no previous draw is set.
    ctx.drawCount = 1;

    struct Case {
        const char* name;
        ConditionId id;
        const char* low;
        const char* high;
    };
    // The bounds are text because ConditionRun takes them as text, like the values typed for a
    // condition.
    const Case cases[] = {
        {"condition_oddsum_10M_s", ConditionId::OddSum, "10", "25"},
        {"condition_evensum_10M_s", ConditionId::EvenSum, "10", "25"},
        {"condition_bigsum_10M_s", ConditionId::BigSum, "10", "30"},
        {"condition_smallsum_10M_s", ConditionId::SmallSum, "5", "15"},
        {"condition_omissionsum_10M_s", ConditionId::OmissionSum, "50", "150"},
        {"condition_equalpairs_10M_s", ConditionId::RepeatPairs, "0", "1"},
        {"condition_risingpairs_10M_s", ConditionId::AscendingRuns, "0", "1"},
        {"condition_fallingpairs_10M_s", ConditionId::DescendingRuns, "0", "1"},
        {"condition_repeat_10M_s", ConditionId::RepeatsOfLatest, "0", "1"},
        {"condition_sizeclass_10M_s", ConditionId::SizeAsLatest, "2", "5"},
        {"condition_risefall_10M_s", ConditionId::TrendAsLatest, "1", "3"},
        {"condition_shareddigits_10M_s", ConditionId::DigitsOfLatest, "2", "4"},
    };
    for (const Case& c : cases) {
        // Every condition starts from the whole table, stored.
        table.resetAll();
        // Saved before the clock starts, so that the timed save begins from a stored full table
        // and not from the previous condition's result.
        if (!store.save(CandidateTableName::Zuhe, table, &error))
            fail(error);
        ConditionRun run;
        run.caption = ConditionRegistry::descriptor(c.id).caption;
        run.lowText = QString::fromLatin1(c.low);
        run.highText = QString::fromLatin1(c.high);
        const auto start = Clock::now();
        const ConditionOutcome out = ConditionRunner::run(table, c.id, ctx, run);
        // The save is skipped when the condition was not computed, so the message then carries the
        // reason in out.why. Otherwise it is part of the measured time.
        if (!out.computed || !store.save(CandidateTableName::Zuhe, table, &error))
            fail(QStringLiteral("%1: %2 %3").arg(QString::fromLatin1(c.name), out.why, error));
        print(c.name, secondsSince(start));
    }
}
