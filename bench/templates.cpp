// Replaying a recorded template of ten steps on ten million candidates: from the
// replay command to the last step's stored result.
#include <random>

#include <QDir>

#include "filter/FilterSession.h"
#include "filter/super/HistoryFilters.h"
#include "filter/templates/MobanTable.h"
#include "filter/templates/TemplateReplay.h"
#include "history/HistoryStore.h"
#include "platform/Database.h"
#include "platform/Templates.h"
#include "BenchSupport.h"

using namespace Bench;

ORVANE_BENCH_CASE(templates)
{
    const QString historyFile = QDir(dir.path()).filePath(QStringLiteral("replay-history.mdb"));
    const QString candidateFile = QDir(dir.path()).filePath(QStringLiteral("replay-filnum.mdb"));
    if (!Database::create(historyFile, Templates::historySchema()) ||
        !Database::create(candidateFile, Templates::candidateSchema()) ||
        Database::open(historyFile, QStringLiteral("bench-replay-hist")) != Database::OpenStatus::Ok)
        fail(QStringLiteral("history for the template replay"));

    GameRules rules;
    rules.positionCount = 7;
    HistoryStore history;
    if (!history.load(Database::get(QStringLiteral("bench-replay-hist")), rules))
        fail(QStringLiteral("history load for the template replay"));
    std::mt19937 rng(2026);
    std::vector<DrawDigits> draws;
    for (int i = 0; i < 1000; ++i) {
        DrawDigits d{};
        d[0] = 2000001 + i;
        for (int p = 1; p <= 7; ++p)
            d[size_t(p)] = int(rng() % 10);
        draws.push_back(d);
    }
    if (history.appendDraws(draws) != HistoryStore::AppendResult::Appended)
        fail(QStringLiteral("draws for the template replay"));

    {
        CandidateHub hub;
        if (!hub.open(candidateFile))
            fail(QStringLiteral("candidates for the template replay"));
        FilterEnvironment env;
        env.rules = &rules;
        env.history = &history;
        env.hub = &hub;
        env.userFolder = dir.path();
        FilterSession session(CandidateTableName::Zuhe, env);
        if (!session.build(picksFor(7), 7))
            fail(QStringLiteral("build for the template replay"));

        // Ten steps: the history filters and the inversions.
        QSqlDatabase db = Database::get(hub.store().connectionName());
        const std::vector<std::pair<int, QString>> steps{
            {3, "100"}, {15, "100"}, {17, "100"}, {16, "100"}, {9, "30"},
            {8, "200"}, {7, "0"},    {2, {}},     {4, "0"},    {1, {}},
        };
        for (const auto& [code, count] : steps) {
            QVariantMap values;
            if (!count.isNull())
                values.insert(QStringLiteral("sknum"), count);
            if (!MobanTable::append(db, code, values))
                fail(QStringLiteral("template for the replay"));
        }
        const auto start = Clock::now();
        const TemplateReplay::Outcome out = TemplateReplay::replay(session, {});
        const double seconds = secondsSince(start);
        if (out.replayed != int(steps.size()))
            fail(QStringLiteral("template replay ran %1 steps").arg(out.replayed));
        print("template_replay_10M_s", seconds);
        hub.store().close();
    }
    Database::close(QStringLiteral("bench-replay-hist"));
}
