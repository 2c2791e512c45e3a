// The history analysis window on the most draws the program holds: making its
// grid (the counts over every draw, the omission row read back) and reading the
// cells of the screenful it opens on, the newest draws and the summary rows.
#include <QDir>

#include "BenchSupport.h"
#include "charts/AnalysisGrid.h"
#include "history/HistoryStore.h"
#include "picking/PickModel.h"
#include "platform/Database.h"
#include "platform/Templates.h"

ORVANE_BENCH_CASE(analysis)
{
    const QString path = QDir(dir.path()).filePath(QStringLiteral("analysis.mdb"));
    const QString connection = QStringLiteral("analysis-bench");
    if (!Database::create(path, Templates::historySchema())
        || Database::open(path, connection) != Database::OpenStatus::Ok)
        Bench::fail(QStringLiteral("analysis database"));
    {
        GameRules rules;
        rules.positionCount = 7;
        HistoryStore store;
        store.load(Database::get(connection), rules);
        const std::vector<DrawDigits> draws = Bench::randomDraws(HistoryStore::kMaxDraws, 99u);
        if (store.appendDraws(draws) != HistoryStore::AppendResult::Appended)
            Bench::fail(QStringLiteral("analysis draws"));
        PickModel picks;
        double best = 1e9;
        for (int run = 0; run < 5; ++run) {
            const auto start = Bench::Clock::now();
            AnalysisGrid grid(store, picks, 7);
            grid.countSince(0);
            OmissionTable omission{};
            AnalysisData::readLastOmissionRow(Database::get(connection), 7, omission);
            grid.setOmission(omission);
            qlonglong filled = 0;
            for (int r = std::max(0, grid.rowCount() - 40); r < grid.rowCount(); ++r)
                for (int c = 0; c < grid.columnCount(); ++c) {
                    const QModelIndex i = grid.index(r, c);
                    filled += grid.data(i, Qt::DisplayRole).toString().size();
                    filled += grid.data(i, Qt::BackgroundRole).isValid() ? 1 : 0;
                }
            best = std::min(best, Bench::secondsSince(start) * 1000.0);
            if (filled == 0)
                Bench::fail(QStringLiteral("empty analysis grid"));
        }
        Bench::print("analysis_grid_open_4096_ms", best);
    }
    Database::close(connection);
}
