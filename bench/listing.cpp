// The candidate listing after a condition that keeps about half of ten million
// rows: jumping to the last kept row and reading a screenful there.
#include <algorithm>

#include "BenchSupport.h"
#include "candidates/CandidateListModel.h"
#include "filter/ConditionRunner.h"

ORVANE_BENCH_CASE(listing)
{
    auto table = CandidateTable::build(Bench::picksFor(7), 7);
    if (!table)
        Bench::fail(QStringLiteral("build for the listing"));
    auto t = std::make_shared<CandidateTable>(std::move(*table));
    ConditionContext ctx;
    ctx.rules.positionCount = 7;
    ctx.ticked.fill(true);
    ConditionRun run;
    run.caption = QStringLiteral("各位数和");
    run.lowText = QStringLiteral("0");
    run.highText = QStringLiteral("31"); // about half of the sums of seven digits
    if (!ConditionRunner::run(*t, ConditionId::DigitSum, ctx, run).computed)
        Bench::fail(QStringLiteral("digit-sum condition for the listing"));

    CandidateListModel model;
    model.list({.table = t, .positions = 7, .showCanshu = true});
    const int rows = model.rowCount();
    if (size_t(rows) != t->keptCount() || rows < 1)
        Bench::fail(QStringLiteral("listing count"));
    // A screenful: the rows a grid shows at once.
    constexpr int kScreen = 40;
    const auto start = Bench::Clock::now();
    qlonglong checksum = 0;
    for (int r = std::max(0, rows - kScreen); r < rows; ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            checksum += model.data(model.index(r, c)).toLongLong();
    Bench::print("scroll_to_end_ms", Bench::secondsSince(start) * 1000.0);
    size_t lastKept = t->rowCount() - 1;
    while (!t->kept(lastKept))
        --lastKept;
    if (checksum == 0 || model.tableRow(rows - 1) != lastKept)
        Bench::fail(QStringLiteral("the last listed row is not the last kept row"));
}
