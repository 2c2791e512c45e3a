// The integrated filter with all 32 conditions ticked on ten million candidates,
// from the counting to the stored result: on a built table, whose digits are the
// picks' rule, and on the same rows held a byte a digit.
#include "BenchSupport.h"
#include "filter/ConditionRunner.h"
#include "filter/conditions/IntegratedFilter.h"

using namespace Bench;

namespace {

// What one run cost: the time from the first condition to the end of the save, and the bytes
// handed to write calls in that span.
struct IntegratedRun {
    double seconds = 0;
    long long bytes = 0;
};

// Builds and stores its own table in the given way, so the two ways of holding digits are compared
// on the same rows and settings.
IntegratedRun integratedRun(const QString& path, DigitsHeld held)
{
    CandidateStore store;
    CandidateTable table = buildStored(store, path, held);

    ConditionContext ctx;
    ctx.rules.positionCount = 7;
    ctx.ticked.fill(true);
    ctx.latest = std::array<int, 8>{0, 3, 7, 7, 2, 5, 0, 9};
    ctx.previous = std::array<int, 8>{0, 1, 4, 7, 8, 0, 6, 2};
    for (int d = 0; d <= 9; ++d)
        for (int p = 1; p <= 7; ++p)
            ctx.omission[size_t(d)][size_t(p)] = (d * 7 + p * 3) % 41;
    // Two draws, to match the latest and previous digits filled in above.
    ctx.drawCount = 2;

    IntegratedFilter::Settings settings = IntegratedFilter::designSettings();
    settings.toleranceOn = true;
    settings.toleranceCount = QStringLiteral("3");
    settings.ticked.fill(true);
    // One wide range for every condition, replacing the bounds that the design settings came with.
    for (ConditionRun& r : settings.runs) {
        r.lowText = QStringLiteral("1");
        r.highText = QStringLiteral("20");
    }
    int computed = 0;
    // Read before the clock starts, and again only after the time is taken, so reading /proc does
    // not count in the seconds.
    const long long written = bytesWrittenSoFar();
    const auto start = Clock::now();
    // The filter calls back for each condition it wants run. The callback works on the same table,
    // tells the filter whether the condition was computed and counts those that were.
    IntegratedFilter::applyToTable(table, settings, [&](ConditionId id, const ConditionRun& run) {
        const bool done = ConditionRunner::run(table, id, ctx, run).computed;
        computed += done;
        return done;
    });
    QString error;
    if (!store.save(CandidateTableName::Zuhe, table, &error))
        fail(error);
    const double seconds = secondsSince(start);
    const long long bytes = bytesWrittenSoFar() - written;
    // Each condition must have been computed; with one left out, the figure would cover less work
    // than its name says.
    if (computed != ConditionRegistry::kCount)
        fail(QStringLiteral("integrated filter: %1 of the conditions computed").arg(computed));
    return {seconds, bytes};
}

} // namespace

ORVANE_BENCH_CASE(integrated)
{
    const IntegratedRun built = integratedRun(newCandidateFile(dir, QStringLiteral("integrated.mdb")), DigitsHeld::AsPicks);
    print("integrated_32_10M_s", built.seconds);
    print("store_bytes_integrated_32_10M", double(built.bytes));
    // The second run gets a file of its own, so it does not start from what the first one stored.
    const IntegratedRun bytes =
        integratedRun(newCandidateFile(dir, QStringLiteral("integrated-bytes.mdb")), DigitsHeld::AsBytes);
    print("integrated_32_bytes_10M_s", bytes.seconds);
}
