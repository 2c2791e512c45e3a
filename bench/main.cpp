// Measures the candidate engine: prints one figure a line, its name and its value.
#include <chrono>
#include <cstdio>
#include <map>

#include <QApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QVariant>

#include "candidates/CandidateStore.h"
#include "filter/ConditionRunner.h"
#include "history/HistoryBench.h"
#include "platform/Database.h"
#include "platform/Workbook.h"
#include "BenchSupport.h"

using namespace Bench;

namespace Bench {
std::map<QString, CaseFn>& registeredCases();
}

namespace {

const double kLow = 25, kHigh = 38;

QString reasonFor(NullableInt v)
{
    return QStringLiteral("各位数和大小:%1 保留25~38").arg(v.isEmpty() ? QString() : QString::number(v.value()));
}

struct EngineTimes {
    double build = 0;
    double condition = 0;
};

// Build and store, then one condition step and store, through the engine.
EngineTimes runEngine(const QString& path, int fullPositions, std::shared_ptr<CandidateTable>* keep = nullptr)
{
    CandidateStore store;
    QString error;
    if (!store.open(path, &error))
        fail(error);
    EngineTimes times;
    auto start = Clock::now();
    auto built = CandidateTable::build(picksFor(fullPositions), 7);
    if (!built)
        fail(QStringLiteral("build"));
    auto t = std::make_shared<CandidateTable>(std::move(*built));
    if (!store.save(CandidateTableName::Zuhe, *t, &error))
        fail(error);
    times.build = secondsSince(start);

    start = Clock::now();
    t->computeValueBlocks(digitSumValues());
    t->takeUndoCopy();
    t->removeFailing(ValueTest::range(true, kLow, kHigh), reasonFor);
    if (!store.save(CandidateTableName::Zuhe, *t, &error))
        fail(error);
    times.condition = secondsSince(start);
    if (keep)
        *keep = t;
    return times;
}

// The digit-sum condition of the filter window, through its condition runner, in
// normal mode, on a freshly built and stored table of ten million rows: from the
// values to the stored result.
double runDigitSumCondition(const QString& path)
{
    CandidateStore store;
    CandidateTable built = buildStored(store, path);
    ConditionContext ctx;
    ctx.rules.positionCount = 7;
    for (int p = 1; p <= 7; ++p)
        ctx.ticked[size_t(p)] = true;
    ConditionRun run;
    run.caption = QStringLiteral("各位数和");
    run.lowText = QStringLiteral("25");
    run.highText = QStringLiteral("38");
    const auto start = Clock::now();
    const ConditionOutcome out = ConditionRunner::run(built, ConditionId::DigitSum, ctx, run);
    if (!out.computed || !store.save(CandidateTableName::Zuhe, built))
        fail(QStringLiteral("digit-sum condition"));
    return secondsSince(start);
}

// The same build and condition as SQL statements on a table of the classic layout.
EngineTimes runSql(const QString& path, int fullPositions)
{
    const QString conn = QStringLiteral("bench-sql");
    EngineTimes times;
    {
        if (Database::open(path, conn) != Database::OpenStatus::Ok)
            fail(QStringLiteral("open ") + path);
        QSqlDatabase db = Database::get(conn);
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        auto run = [&](const QString& sql) {
            if (!q.exec(sql))
                fail(q.lastError().text() + QStringLiteral(" [") + sql + QLatin1Char(']'));
        };
        auto start = Clock::now();
        run(QStringLiteral("CREATE TABLE zuhe(idx integer, fig1 integer, fig2 integer, fig3 integer, fig4 integer, "
                           "fig5 integer, fig6 integer, fig7 integer, canshu integer, Numstring text, "
                           "NumstringArr text, Fliter text, unslt boolean NOT NULL DEFAULT 0, "
                           "preunslt boolean NOT NULL DEFAULT 0, tmpunslt boolean NOT NULL DEFAULT 0, "
                           "Gpslt boolean NOT NULL DEFAULT 0, Errnum integer)"));
        // One statement, as a careful user of the database writes it: every
        // combination of the positions' picks from small tables of the picks,
        // idx worked out from the picks' places (a cross join keeps its loops in
        // the order written, position 1 outermost, so the rows come in idx order).
        const Picks picks = picksFor(fullPositions);
        QString from, digits, idx = QStringLiteral("1");
        qlonglong repeat = 1;
        for (int p = 7; p >= 1; --p) {
            const QString pick = QStringLiteral("pick%1").arg(p);
            run(QStringLiteral("CREATE TEMP TABLE %1(place INTEGER PRIMARY KEY, digit INTEGER)").arg(pick));
            for (size_t k = 0; k < picks[size_t(p - 1)].size(); ++k)
                run(QStringLiteral("INSERT INTO %1 VALUES(%2, %3)").arg(pick).arg(k).arg(picks[size_t(p - 1)][k]));
            idx += QStringLiteral(" + p%1.place * %2").arg(p).arg(repeat);
            repeat *= qlonglong(picks[size_t(p - 1)].size());
        }
        for (int p = 1; p <= 7; ++p) {
            from += (p > 1 ? QStringLiteral(" CROSS JOIN ") : QString()) + QStringLiteral("pick%1 p%1").arg(p);
            digits += QStringLiteral(", p%1.digit").arg(p);
        }
        run(QStringLiteral("INSERT INTO zuhe(idx, fig1, fig2, fig3, fig4, fig5, fig6, fig7) SELECT %1%2 FROM %3")
                .arg(idx, digits, from));
        times.build = secondsSince(start);

        start = Clock::now();
        run(QStringLiteral("UPDATE zuhe SET canshu = fig1 + fig2 + fig3 + fig4 + fig5 + fig6 + fig7"));
        run(QStringLiteral("UPDATE zuhe SET preunslt = unslt"));
        run(QStringLiteral("UPDATE zuhe SET unslt = -1, Fliter = '各位数和大小:' || canshu || ' 保留25~38' "
                           "WHERE unslt = 0 AND (canshu < 25 OR canshu > 38)"));
        times.condition = secondsSince(start);
    }
    Database::close(conn);
    return times;
}

} // namespace

// The build and one condition step of ten million candidates, each with its
// store, alone: the figures of the whole run's first lines, for repeated runs.
ORVANE_BENCH_CASE(engine10m)
{
    const EngineTimes big = runEngine(newCandidateFile(dir, QStringLiteral("engine10m.mdb")), 7);
    print("build_10M_s", big.build);
    print("condition_10M_s", big.condition);
}

// The history store: loading and recomputing 4096 draws, restating 20,000.
ORVANE_BENCH_CASE(history)
{
    QTextStream out(stdout);
    benchHistory(out);
}

int main(int argc, char** argv)
{
    // The window case shows a filter window; it is drawn off screen unless a
    // platform is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The workbook reader and writer programs are built beside the program, not
    // beside the benchmark.
    Workbook::setXlsReaderForTests(QStringLiteral(ORVANE_BENCH_XLS_READER));
    if (argc == 3 && qstrcmp(argv[1], "--peak-memory") == 0)
        return peakMemoryChild(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && qstrcmp(argv[1], "--window-memory") == 0)
        return windowMemoryChild(QString::fromLocal8Bit(argv[2]), DigitsHeld::AsPicks);
    if (argc == 3 && qstrcmp(argv[1], "--window-memory-bytes") == 0)
        return windowMemoryChild(QString::fromLocal8Bit(argv[2]), DigitsHeld::AsBytes);
    QTemporaryDir dir;
    if (!dir.isValid())
        fail(QStringLiteral("no temporary folder"));
    // Names on the command line run those registered cases only.
    if (argc > 1) {
        for (int i = 1; i < argc; ++i) {
            const auto it = registeredCases().find(QString::fromLocal8Bit(argv[i]));
            if (it == registeredCases().end())
                fail(QStringLiteral("no case ") + QString::fromLocal8Bit(argv[i]));
            it->second(dir);
        }
        return 0;
    }

    // The targets are set for eight cores; a figure that uses every core is judged
    // against them by its time times cores / 8.
    print("cores", double(QThread::idealThreadCount()));

    // Ten million candidates: every digit at seven positions.
    std::shared_ptr<CandidateTable> table;
    const EngineTimes big = runEngine(newCandidateFile(dir, QStringLiteral("filnum.mdb")), 7, &table);
    print("build_10M_s", big.build);
    print("condition_10M_s", big.condition);

    auto start = Clock::now();
    print("bytes_per_row", double(table->memoryBytes()) / double(table->rowCount()));

    // Opening a window reads its table back.
    {
        CandidateStore store;
        if (!store.open(QDir(dir.path()).filePath(QStringLiteral("filnum.mdb"))))
            fail(QStringLiteral("reopen"));
        start = Clock::now();
        auto back = store.load(CandidateTableName::Zuhe);
        if (!back || back->keptCount() != table->keptCount())
            fail(QStringLiteral("load"));
        print("load_10M_s", secondsSince(start));

        // A built table keeps its digits as the picks; an imported or merged one
        // stores them, two a byte.
        CandidateTable plain(7);
        for (size_t i = 0; i < table->rowCount(); ++i)
            plain.appendRow(table->rowDigits(i));
        start = Clock::now();
        if (!store.save(CandidateTableName::ZuheRead, plain))
            fail(QStringLiteral("store plain digits"));
        print("store_10M_plain_digits_s", secondsSince(start));

    }
    table.reset();
    print("digit_sum_condition_10M_s", runDigitSumCondition(newCandidateFile(dir, QStringLiteral("window.mdb"))));

    // One million, the engine and SQL statements side by side.
    const EngineTimes sql = runSql(newCandidateFile(dir, QStringLiteral("sql.mdb")), 6);
    const EngineTimes engine = runEngine(newCandidateFile(dir, QStringLiteral("engine.mdb")), 6);
    print("sqlite_build_1M_s", sql.build);
    print("sqlite_condition_1M_s", sql.condition);
    print("engine_build_1M_s", engine.build);
    print("engine_condition_1M_s", engine.condition);
    print("sqlite_over_engine_build_1M", sql.build / engine.build);
    print("sqlite_over_engine_condition_1M", sql.condition / engine.condition);

    for (const auto& [name, run] : registeredCases())
        run(dir);
    return 0;
}
