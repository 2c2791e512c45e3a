// The shape conditions (AC value, omission amplitude, digit spread, distinct and
// repeated digits) and the per-position condition: one normal-mode run each,
// through the condition runner, on a freshly built and stored table of ten
// million rows, from the values to the stored result.
#include "BenchSupport.h"
#include "filter/ConditionRunner.h"

using namespace Bench;

namespace {

ConditionContext everyPosition()
{
    ConditionContext ctx;
    ctx.rules.positionCount = 7;
    for (int p = 1; p <= 7; ++p)
        ctx.ticked[size_t(p)] = true;
    // Omission counts from 0 to 22.
    for (int d = 0; d <= 9; ++d)
        for (int p = 1; p <= 7; ++p)
            ctx.omission[size_t(d)][size_t(p)] = (d * 7 + p * 3) % 23;
    return ctx;
}

// Builds and stores a fresh table, then times one normal-mode run of the
// condition and the store after it.
double timedRun(const QString& path, ConditionId id, const ConditionContext& ctx, const ConditionRun& run)
{
    CandidateStore store;
    CandidateTable built = buildStored(store, path);
    const auto start = Clock::now();
    const ConditionOutcome out = ConditionRunner::run(built, id, ctx, run);
    QString error;
    if (!out.computed || !store.save(CandidateTableName::Zuhe, built, &error))
        fail(QStringLiteral("condition %1: %2 %3").arg(int(id)).arg(out.why, error));
    return secondsSince(start);
}

} // namespace

ORVANE_BENCH_CASE(conditions17)
{
    const ConditionContext ctx = everyPosition();
    const QString path = newCandidateFile(dir, QStringLiteral("conditions17.mdb"));
    // Each range keeps roughly half of the candidates or more.
    const struct {
        const char* figure;
        ConditionId id;
        const char* low;
        const char* high;
    } cases[] = {
        {"condition_ac_10M_s", ConditionId::AcValue, "10", "13"},
        {"condition_omissionamp_10M_s", ConditionId::OmissionAmplitude, "12", "22"},
        {"condition_spread_10M_s", ConditionId::Amplitude, "7", "8"},
        {"condition_distinct_10M_s", ConditionId::DistinctDigits, "4", "5"},
        {"condition_repeated_10M_s", ConditionId::SameDigitCount, "0", "1"},
        // Position 1 in range mode: odd digits from 2 to 7.
        {"condition_position_10M_s", ConditionId::Position1, "2", "7"},
    };
    for (const auto& c : cases) {
        ConditionRun run;
        run.caption = ConditionRegistry::descriptor(c.id).caption;
        run.lowText = QString::fromLatin1(c.low);
        run.highText = QString::fromLatin1(c.high);
        run.evenTicked = false;
        print(c.figure, timedRun(path, c.id, ctx, run));
    }
}
