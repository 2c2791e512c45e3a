// The integrated filter with all 32 conditions ticked on ten million candidates,
// from the counting to the stored result.
#include "BenchSupport.h"
#include "filter/ConditionRunner.h"
#include "filter/conditions/IntegratedFilter.h"

using namespace Bench;

ORVANE_BENCH_CASE(integrated)
{
    CandidateStore store;
    CandidateTable table = buildStored(store, newCandidateFile(dir, QStringLiteral("integrated.mdb")));

    ConditionContext ctx;
    ctx.rules.positionCount = 7;
    ctx.ticked.fill(true);
    ctx.latest = std::array<int, 8>{0, 3, 7, 7, 2, 5, 0, 9};
    ctx.previous = std::array<int, 8>{0, 1, 4, 7, 8, 0, 6, 2};
    for (int d = 0; d <= 9; ++d)
        for (int p = 1; p <= 7; ++p)
            ctx.omission[size_t(d)][size_t(p)] = (d * 7 + p * 3) % 41;
    ctx.drawCount = 2;

    IntegratedFilter::Settings settings = IntegratedFilter::designSettings();
    settings.toleranceOn = true;
    settings.toleranceCount = QStringLiteral("3");
    settings.ticked.fill(true);
    for (ConditionRun& r : settings.runs) {
        r.lowText = QStringLiteral("1");
        r.highText = QStringLiteral("20");
    }
    int computed = 0;
    const long long written = bytesWrittenSoFar();
    const auto start = Clock::now();
    IntegratedFilter::applyToTable(table, settings, [&](ConditionId id, const ConditionRun& run) {
        computed += ConditionRunner::run(table, id, ctx, run).computed;
    });
    QString error;
    if (!store.save(CandidateTableName::Zuhe, table, &error))
        fail(error);
    const double seconds = secondsSince(start);
    const long long bytes = bytesWrittenSoFar() - written;
    if (computed != ConditionRegistry::kCount)
        fail(QStringLiteral("integrated filter: %1 of the conditions computed").arg(computed));
    print("integrated_32_10M_s", seconds);
    print("store_bytes_integrated_32_10M", double(bytes));
}
