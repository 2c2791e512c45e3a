// The suggestions of every condition over the most draws the program holds, and
// the export of a million kept candidates to a workbook.
#include <QDir>

#include <QFileInfo>

#include "BenchSupport.h"
#include "filter/Suggestions.h"
#include "filter/export/CandidateExport.h"
#include "history/HistoryStore.h"
#include "platform/Database.h"
#include "platform/Templates.h"

// The ranges and the value lists of all 32 conditions over 4096 draws, as a
// window's opening and the all-conditions chooser fill them.
ORVANE_BENCH_CASE(suggest_all)
{
    const QString path = QDir(dir.path()).filePath(QStringLiteral("suggest.mdb"));
    const QString connection = QStringLiteral("suggest-bench");
    if (!Database::create(path, Templates::historySchema())
        || Database::open(path, connection) != Database::OpenStatus::Ok)
        Bench::fail(QStringLiteral("suggestion database"));
    {
        GameRules rules;
        rules.positionCount = 7;
        HistoryStore store;
        store.load(Database::get(connection), rules);
        const std::vector<DrawDigits> draws = Bench::randomDraws(HistoryStore::kMaxDraws, 7u);
        if (store.appendDraws(draws) != HistoryStore::AppendResult::Appended)
            Bench::fail(QStringLiteral("suggestion draws"));
        const auto count = [](ConditionId) { return QStringLiteral("15"); };
        double best = 1e9;
        for (int run = 0; run < 5; ++run) {
            const auto start = Bench::Clock::now();
            Suggestions::WindowChoice choice{.chooser = 20, .latestDraws = 0, .hotValuesMode = false,
                                             .meanSpread = true, .percentText = QStringLiteral("100")};
            const auto ranges = Suggestions::forChoice(&store, choice, count);
            choice.hotValuesMode = true;
            const auto lists = Suggestions::forChoice(&store, choice, count);
            best = std::min(best, Bench::secondsSince(start) * 1000.0);
            if (ranges.size() != 32 || lists.size() != 32)
                Bench::fail(QStringLiteral("suggestions missing"));
        }
        Bench::print("suggest_all_4096_ms", best);
    }
    Database::close(connection);
}

// A million kept candidates of six positions, six a line, to a workbook.
ORVANE_BENCH_CASE(export_1m)
{
    auto table = CandidateTable::build(Bench::picksFor(6), 6);
    if (!table || table->keptCount() != 1000000)
        Bench::fail(QStringLiteral("export table"));
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Zuhe.xlsx"));
    const auto start = Bench::Clock::now();
    const auto out = CandidateExport::write(*table, 6, 6, path);
    const double seconds = Bench::secondsSince(start);
    if (!out.written || QFileInfo(path).size() < 1000000)
        Bench::fail(QStringLiteral("export: ") + out.message);
    Bench::print("export_1M_s", seconds);
    QFile::remove(path);
}
