// The candidate listing after a condition that keeps half of ten million rows (the
// digit sums up to 31 of seven digits): the first page of a fresh listing, and
// jumping to the last kept row.
#include "BenchSupport.h"
#include "candidates/CandidateListModel.h"
#include "filter/ConditionRunner.h"

namespace {

// Reads every cell of rows first..last-1, as the grid paints them.
qlonglong readRows(const CandidateListModel& model, int first, int last)
{
    qlonglong checksum = 0;
    for (int r = first; r < last; ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            checksum += model.data(model.index(r, c)).toLongLong();
    return checksum;
}

} // namespace

ORVANE_BENCH_CASE(listing)
{
    auto built = CandidateTable::build(Bench::picksFor(7), 7);
    if (!built)
        Bench::fail(QStringLiteral("build for the listing"));
    auto t = std::make_shared<CandidateTable>(std::move(*built));
    ConditionContext ctx;
    ctx.rules.positionCount = 7;
    ctx.ticked.fill(true);
    ConditionRun run;
    run.caption = QStringLiteral("各位数和");
    run.lowText = QStringLiteral("0");
    run.highText = QStringLiteral("31");
    if (!ConditionRunner::run(*t, ConditionId::DigitSum, ctx, run).computed)
        Bench::fail(QStringLiteral("digit-sum condition for the listing"));

    // The first page: the listing made, then a page of rows read.
    auto start = Bench::Clock::now();
    CandidateListModel model;
    model.list({.table = t, .positions = 7, .showCanshu = true});
    const qlonglong firstPage = readRows(model, 0, std::min(model.rowCount(), CandidateListModel::kPageSize));
    Bench::print("first_page_ms", Bench::secondsSince(start) * 1000.0);
    const int rows = model.rowCount();
    if (firstPage == 0 || size_t(rows) != t->keptCount())
        Bench::fail(QStringLiteral("first page"));

    // The jump: a screenful of rows at the end of the listing.
    constexpr int kScreen = 40;
    start = Bench::Clock::now();
    const qlonglong lastScreen = readRows(model, std::max(0, rows - kScreen), rows);
    Bench::print("scroll_to_end_ms", Bench::secondsSince(start) * 1000.0);
    size_t lastKept = t->rowCount() - 1;
    while (!t->kept(lastKept))
        --lastKept;
    if (lastScreen == 0 || model.tableRow(rows - 1) != lastKept)
        Bench::fail(QStringLiteral("the last listed row is not the last kept row"));
}
