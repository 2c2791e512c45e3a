// The history filters on ten million candidates against 4096 draws (and the
// same-3 filter against the latest 30): each from the press to the stored result.
#include <random>

#include <QDir>

#include "candidates/CandidateStore.h"
#include "filter/super/HistoryFilters.h"
#include "BenchSupport.h"

using namespace Bench;

// Runs each filter on one shared table of ten million rows and times it together with the save of
// its result. Building the table and making the draws stay outside the figures.
ORVANE_BENCH_CASE(historyfilters)
{
    CandidateStore store;
    QString error;
    if (!store.open(newCandidateFile(dir, QStringLiteral("history.mdb")), &error))
        fail(error);
    auto built = CandidateTable::build(picksFor(7), 7);
    if (!built)
        fail(QStringLiteral("build for the history filters"));
    // A reference into the optional, not a copy, so the filters change the one table that built
    // owns.
    CandidateTable& table = *built;
    if (!store.save(CandidateTableName::Zuhe, table, &error))
        fail(error);

    // The fixed seed gives the same draws on every run, and the standard fixes this engine's
    // output, so figures from different machines rest on the same data.
    std::mt19937 rng(4096);
    HeldDraws draws;
    for (int i = 0; i < 4096; ++i) {
        DrawDigits d{};
        // Index 0 holds the period, here 2000001 to 2004096 in rising order; the digits take
        // indices 1 to 7.
        d[0] = 2000001 + i;
        for (int p = 1; p <= 7; ++p)
            d[size_t(p)] = int(rng() % 10);
        draws.push_back(d);
    }

    struct Case {
        const char* name;
        HistoryFilterKind kind;
        bool consecutive;
        // The default lets most cases leave the count out; only the last one passes its own, "30".
        const char* count = "0"; // the latest draws searched, 0 every draw
    };
    const Case cases[] = {
        {"historyfilter_oddeven_10M_s", HistoryFilterKind::OddEven, false},
        {"historyfilter_bigsmall_10M_s", HistoryFilterKind::BigSmall, false},
        {"historyfilter_risefall_10M_s", HistoryFilterKind::RiseFall, false},
        {"historyfilter_digitset_10M_s", HistoryFilterKind::DigitSet, false},
        {"historyfilter_same2_10M_s", HistoryFilterKind::Same2, false},
        {"historyfilter_same3_10M_s", HistoryFilterKind::Same3, false},
        {"historyfilter_same4_10M_s", HistoryFilterKind::Same4, false},
        {"historyfilter_same5_10M_s", HistoryFilterKind::Same5, false},
        {"historyfilter_same6_10M_s", HistoryFilterKind::Same6, false},
        {"historyfilter_same2_consecutive_10M_s", HistoryFilterKind::Same2, true},
        {"historyfilter_same3_consecutive_10M_s", HistoryFilterKind::Same3, true},
        {"historyfilter_same4_consecutive_10M_s", HistoryFilterKind::Same4, true},
        {"historyfilter_same5_consecutive_10M_s", HistoryFilterKind::Same5, true},
        {"historyfilter_same6_consecutive_10M_s", HistoryFilterKind::Same6, true},
        {"historyfilter_same7_10M_s", HistoryFilterKind::Same7, false},
        // Few draws leave many rows to test against each: the costly case.
        {"historyfilter_same3_latest30_10M_s", HistoryFilterKind::Same3, false, "30"},
    };
    for (const Case& c : cases) {
        // Every filter starts from the whole table, stored.
        table.resetAll();
        // This save is not timed. It puts the full table back in the file, so that each filter's
        // own save starts from the same stored state.
        if (!store.save(CandidateTableName::Zuhe, table, &error))
            fail(error);
        HistoryFilterArgs args;
        args.positionCount = 7;
        args.count = QString::fromLatin1(c.count);
        // The same2 to same6 kinds run both with and without this flag, and each way has its own
        // figure.
        args.consecutive = c.consecutive;
        const auto start = Clock::now();
        const HistoryFilterOutcome out = HistoryFilters::apply(table, c.kind, draws, args);
        // A filter that was not applied ends the benchmark before anything is saved, so no figure
        // is printed for work that was not done.
        if (!out.applied || !store.save(CandidateTableName::Zuhe, table, &error))
            fail(QStringLiteral("%1: %2 %3").arg(QString::fromLatin1(c.name), out.why, error));
        print(c.name, secondsSince(start));
    }
}
