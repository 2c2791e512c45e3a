// The first page a build shows: rows with idx 1 to 10000 of ten million, every
// cell of them read as the grid reads it.
#include "BenchSupport.h"
#include "candidates/CandidateListModel.h"

ORVANE_BENCH_CASE(firstpage)
{
    auto built = CandidateTable::build(Bench::picksFor(7), 7);
    if (!built)
        Bench::fail(QStringLiteral("build for the first page"));
    auto t = std::make_shared<CandidateTable>(std::move(*built));
    const auto start = Bench::Clock::now();
    CandidateListModel model;
    model.list({.table = t,
                .positions = 7,
                .allRows = true,
                .idxWindow = std::make_pair(int64_t(1), int64_t(CandidateListModel::kPageSize))});
    qlonglong checksum = 0;
    for (int r = 0; r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            checksum += model.data(model.index(r, c)).toLongLong();
    Bench::print("first_page_after_build_ms", Bench::secondsSince(start) * 1000.0);
    if (model.rowCount() != CandidateListModel::kPageSize || checksum == 0)
        Bench::fail(QStringLiteral("the first page after the build"));
}
