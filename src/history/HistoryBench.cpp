/*
 * Times the history store against throwaway databases in temporary directories and writes one
 * result line per figure. A fixed generator supplies the draws, so runs on different days work on
 * the same data. benchHistory loads and recomputes a full set of held draws, then ends by calling
 * benchRestatement, so one call gives both groups of figures. If its own database cannot be set
 * up, it returns before that call.
 */
#include "HistoryBench.h"

#include <algorithm>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include "history/HistoryStore.h"
#include "platform/Database.h"
#include "platform/Templates.h"

namespace {

std::vector<DrawDigits> sampleDraws(int count)
{
    std::vector<DrawDigits> out;
    unsigned x = 12345;
    for (int i = 0; i < count; ++i) {
        DrawDigits d{};
        d[0] = 2000001 + i;
        for (int p = 1; p <= 7; ++p) {
            // Unsigned arithmetic wraps, which the generator relies on. The low bits of such a
            // generator repeat quickly, so the digit comes from the upper half: the first step
            // gives x = 3554416254, upper half 54236, digit 6.
            x = x * 1103515245u + 12345u;
            d[p] = int((x >> 16) % 10);
        }
        out.push_back(d);
    }
    return out;
}

} // namespace

void benchHistory(QTextStream& out)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/bench.mdb");
    const QString connection = QStringLiteral("history-bench");
    if (!Database::create(path, Templates::historySchema())
        || Database::open(path, connection) != Database::OpenStatus::Ok) {
        out << "history_load_4096_ms failed\n";
        return;
    }
    GameRules rules;
    rules.positionCount = 7;
    {
        HistoryStore writer;
        writer.load(Database::get(connection), rules);
        writer.appendDraws(sampleDraws(HistoryStore::kMaxDraws));

        // Best of a few runs, so that a cold cache does not decide the figure.
        double best = 1e9;
        for (int run = 0; run < 5; ++run) {
            // A new store for each run makes every load start from nothing; building it stays
            // outside the timing.
            HistoryStore store;
            QElapsedTimer t;
            t.start();
            store.load(Database::get(connection), rules);
            best = std::min(best, t.nsecsElapsed() / 1e6);
        }
        out << "history_load_4096_ms " << best << '\n';

        // Every statistic of every held draw, from the first draw on.
        best = 1e9;
        // Draws are numbered from 1, hence the extra element. Allocating here keeps memory
        // requests out of the timed loop.
        std::vector<StatRow> stats(HistoryStore::kMaxDraws + 1);
        std::vector<DigitDiffRow> diffs(HistoryStore::kMaxDraws + 1);
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer t;
            t.start();
            // Each run must restart the counts at 1, or it would continue from the previous run's
            // end. After the first draw a drawn digit stands at 0 and the others at 2.
            OmissionTable om{};
            for (auto& row : om)
                row.fill(1);
            for (int r = 1; r <= writer.drawCount(); ++r) {
                stats[r] = computeDrawStatistics(writer.draw(r), r > 1 ? &writer.draw(r - 1) : nullptr, om,
                                                 rules, writer.stats(r), &diffs[r]);
                // Must follow the computation, which expects the counts as they stood before the
                // draw.
                advanceOmission(om, writer.draw(r), rules.positionCount);
            }
            best = std::min(best, t.nsecsElapsed() / 1e6);
        }
        out << "history_recompute_4096_ms " << best << '\n';
    }
    Database::close(connection);
    benchRestatement(out);
}

void benchRestatement(QTextStream& out)
{
    constexpr int kStored = 20000;
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/restate.mdb");
    const QString connection = QStringLiteral("history-bench-restate");
    if (!Database::create(path, Templates::historySchema())
        || Database::open(path, connection) != Database::OpenStatus::Ok) {
        out << "history_restate_20000_median_ms failed\n";
        return;
    }
    GameRules seven;
    seven.positionCount = 7;
    GameRules five = seven;
    five.positionCount = 5;
    HistoryStore store;
    store.load(Database::get(connection), seven);
    store.replaceAll(sampleDraws(kStored));
    // A change of the number of positions, each run the other way: min, median and max.
    std::vector<double> runs;
    GameRules last = seven;
    for (int run = 0; run < 3; ++run) {
        // The store starts on seven positions, so the runs go five, seven, five and none repeats
        // the rules in force. `last` ends as five, which the load below needs.
        last = run % 2 == 0 ? five : seven;
        QElapsedTimer t;
        t.start();
        store.setRules(last);
        runs.push_back(t.nsecsElapsed() / 1e6);
    }
    // The fixed indexes below fit exactly three runs; another number of runs needs other indexes.
    std::sort(runs.begin(), runs.end());
    out << "history_restate_20000_min_ms " << runs[0] << '\n';
    out << "history_restate_20000_median_ms " << runs[1] << '\n';
    out << "history_restate_20000_max_ms " << runs[2] << '\n';
    // A load under the rules the statistics were stored under restates nothing.
    QElapsedTimer t;
    t.start();
    HistoryStore again;
    again.load(Database::get(connection), last);
    out << "history_load_20000_ms " << t.nsecsElapsed() / 1e6 << '\n';
    Database::close(connection);
}
