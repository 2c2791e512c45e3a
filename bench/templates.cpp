// Replaying a recorded template of ten steps on ten million candidates: from the
// replay command to the last step's stored result.
#include <random>

#include <QDir>

#include "filter/FilterSession.h"
#include "filter/conditions/IntegratedFilter.h"
#include "filter/super/HistoryFilters.h"
#include "filter/templates/MobanTable.h"
#include "filter/templates/TemplateReplay.h"
#include "history/HistoryStore.h"
#include "platform/Database.h"
#include "platform/Templates.h"
#include "BenchSupport.h"

using namespace Bench;

// Sets up two databases, one for the history and one for the candidates, and fills the history
// with a thousand made-up draws. The session then builds its table, and the steps are written as
// template records through the candidate store's own connection. The build and the recording come
// before the clock starts, so the figure holds the replay call alone. A count of the replayed
// steps decides whether the figure is printed.
ORVANE_BENCH_CASE(templates)
{
    const QString historyFile = QDir(dir.path()).filePath(QStringLiteral("replay-history.mdb"));
    const QString candidateFile = QDir(dir.path()).filePath(QStringLiteral("replay-filnum.mdb"));
    // The chain stops at the first failure, so the history file is opened only once both files
    // exist.
    if (!Database::create(historyFile, Templates::historySchema()) ||
        !Database::create(candidateFile, Templates::candidateSchema()) ||
        Database::open(historyFile, QStringLiteral("bench-replay-hist")) != Database::OpenStatus::Ok)
        fail(QStringLiteral("history for the template replay"));

    GameRules rules;
    rules.positionCount = 7;
    HistoryStore history;
    if (!history.load(Database::get(QStringLiteral("bench-replay-hist")), rules))
        fail(QStringLiteral("history load for the template replay"));
    // A fixed seed, so that each run replays against the same draws.
    std::mt19937 rng(2026);
    std::vector<DrawDigits> draws;
    for (int i = 0; i < 1000; ++i) {
        DrawDigits d{};
        // Slot 0 takes a number that rises by one a draw, from 2000001 to 2001000; the digits go
        // in slots 1 to 7.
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
        // The environment holds plain pointers to the rules, the history and the hub. All three
        // are declared before the session, so they outlive it.
        FilterEnvironment env;
        env.rules = &rules;
        env.history = &history;
        env.hub = &hub;
        env.userFolder = dir.path();
        FilterSession session(CandidateTableName::Zuhe, env);
        if (!session.build(picksFor(7), 7))
            fail(QStringLiteral("build for the template replay"));

        // Ten steps: an integrated step of seven conditions, a digit-group filter,
        // the history filters and the inversions.
        QSqlDatabase db = Database::get(hub.store().connectionName());
        IntegratedFilter::Settings integrated = IntegratedFilter::designSettings();
        integrated.toleranceCount = QStringLiteral("1");
        const std::vector<std::tuple<ConditionId, const char*, const char*>> conditions{
            {ConditionId::DigitSum, "20", "45"},      {ConditionId::OddCount, "2", "5"},
            {ConditionId::BigCount, "2", "5"},        {ConditionId::AcValue, "3", "20"},
            {ConditionId::Position1, "0", "7"},       {ConditionId::SumUnitsDigit, "1", "8"},
            {ConditionId::DistinctDigits, "4", "7"},
        };
        // The condition's id is the index into both arrays, so a tick and its limits land in the
        // same slot. The limits are text: DigitSum gets "20" and "45".
        for (const auto& [id, low, high] : conditions) {
            integrated.ticked[size_t(id)] = true;
            integrated.runs[size_t(id)].lowText = QString::fromLatin1(low);
            integrated.runs[size_t(id)].highText = QString::fromLatin1(high);
        }
        const QVariantMap group{{"xianhou", 0}, {"sknum", "4"}, {"skzu", 2},
                                {"sk1", 1},     {"sk2", 2},     {"sk3", 3}, {"sk4", 4}};
        const std::vector<std::pair<int, QVariantMap>> steps{
            {0, IntegratedFilter::record(integrated)},
            {13, group},
            {3, {{"sknum", "100"}}},
            {15, {{"sknum", "100"}}},
            {17, {{"sknum", "100"}}},
            {16, {{"sknum", "100"}}},
            {9, {{"sknum", "30"}}},
            {2, {}},
            {8, {{"sknum", "200"}}},
            {1, {}},
        };
        // The steps are appended in the order listed, and one that cannot be stored ends the case
        // before anything is timed.
        for (const auto& [code, values] : steps)
            if (!MobanTable::append(db, code, values))
                fail(QStringLiteral("template for the replay"));
        const auto start = Clock::now();
        const TemplateReplay::Outcome out = TemplateReplay::replay(session, {});
        const double seconds = secondsSince(start);
        // A replay that stopped early would look fast, so anything but ten replayed steps fails
        // and prints no figure.
        if (out.replayed != int(steps.size()))
            fail(QStringLiteral("template replay ran %1 steps").arg(out.replayed));
        print("template_replay_10M_s", seconds);
        hub.store().close();
    }
    Database::close(QStringLiteral("bench-replay-hist"));
}
