#include <gtest/gtest.h>

#include <QSqlQuery>

#include "FilterFixture.h"
#include "filter/FilterSession.h"

namespace {

// Records what a session asks of its window.
struct SessionEvents {
    explicit SessionEvents(FilterSession& s)
    {
        QObject::connect(&s, &FilterSession::relistRequested, [this](FilterSession::Listing l, const QString& title) {
            listings.push_back({l, title});
        });
        QObject::connect(&s, &FilterSession::rowToggled, [this] { ++toggles; });
        QObject::connect(&s, &FilterSession::tableReplacedElsewhere, [this] { ++replacedElsewhere; });
    }
    std::vector<std::pair<FilterSession::Listing, QString>> listings;
    int toggles = 0;
    int replacedElsewhere = 0;
};

class FilterSessionTest : public FilterFixture {
protected:
    PositionTicks allTicked() const
    {
        PositionTicks t{};
        t.fill(true);
        return t;
    }
    static ConditionRun sumRun(QString low, QString high)
    {
        ConditionRun r;
        r.caption = QStringLiteral("各位数和");
        r.lowText = low;
        r.highText = high;
        return r;
    }
    // 27 candidates: every digit of {0, 1, 2} at three positions.
    std::shared_ptr<CandidateTable> built(FilterSession& s)
    {
        return s.build({std::vector<int>{0, 1, 2}, {0, 1, 2}, {0, 1, 2}}, 3);
    }
};

TEST_F(FilterSessionTest, AConditionRemovesStoresAndAsksForOneListingWithItsTitle)
{
    FilterSession s(CandidateTableName::Zuhe, env);
    SessionEvents events(s);
    auto t = built(s);
    ASSERT_EQ(t->rowCount(), 27u);
    EXPECT_TRUE(events.listings.empty()) << "the build lists its own first page";

    const ConditionOutcome out = s.runCondition(ConditionId::DigitSum, sumRun("3", "3"), allTicked());
    ASSERT_TRUE(out.computed);
    EXPECT_EQ(t->keptCount(), 7u); // 111, 012 in its six orders
    EXPECT_EQ(out.failed, 20u);
    ASSERT_EQ(events.listings.size(), 1u);
    EXPECT_EQ(events.listings[0].first, FilterSession::Listing::KeptWithValue);
    EXPECT_EQ(events.listings[0].second, "各位数和");
    EXPECT_TRUE(storedTable(CandidateTableName::Zuhe)->sameContent(*t));

    // Only the ticked positions count.
    PositionTicks firstOnly{};
    firstOnly[1] = true;
    s.runCondition(ConditionId::DigitSum, sumRun("1", "1"), firstOnly);
    EXPECT_EQ(t->keptCount(), 3u); // 102, 111, 120
}

TEST_F(FilterSessionTest, SelectionStepsAndManualRemovalAreStoredEachTime)
{
    FilterSession s(CandidateTableName::Zuhe, env);
    SessionEvents events(s);
    auto t = s.build({std::vector<int>{1, 2, 3}, {3}, {4}}, 3);
    EXPECT_TRUE(s.toggleRow(1));
    EXPECT_TRUE(s.toggleRow(2));
    EXPECT_FALSE(s.toggleRow(99)) << "no row has that idx";
    EXPECT_EQ(events.toggles, 3);
    EXPECT_TRUE(events.listings.empty()) << "a manual removal does not relist";
    EXPECT_EQ(t->keptCount(), 1u);
    EXPECT_TRUE(t->preunslt(1)) << "the unknown idx still renewed the undo copy";

    struct Step {
        void (FilterSession::*command)();
        std::vector<bool> removed;
        QStringList reasons;
    };
    // The unknown idx renewed the undo copy, so the undo brings nothing back.
    const Step steps[] = {
        {&FilterSession::undoLast, {true, true, false}, {"手工删除", "手工删除", ""}},
        {&FilterSession::invertAll, {false, false, true}, {"全部反选-手工删除", "全部反选-手工删除", "全部反选-"}},
        {&FilterSession::invertLast, {false, false, false}, {"全部反选-手工删除", "全部反选-手工删除", "上次反选-全部反选-"}},
        {&FilterSession::resetAll, {false, false, false}, {"", "", ""}},
    };
    for (const Step& step : steps) {
        events.listings.clear();
        (s.*step.command)();
        ASSERT_EQ(events.listings.size(), 1u);
        EXPECT_EQ(events.listings[0].first, FilterSession::Listing::Kept);
        for (size_t r = 0; r < 3; ++r) {
            EXPECT_EQ(t->unslt(r), step.removed[r]) << "row " << r << " reason " << t->fliter(r).toStdString();
            EXPECT_EQ(t->fliter(r), step.reasons[int(r)]);
        }
        EXPECT_TRUE(storedTable(CandidateTableName::Zuhe)->sameContent(*t));
    }
}

TEST_F(FilterSessionTest, AConditionThatCannotComputeRelistsAndSaysWhyOnce)
{
    FilterSession s(CandidateTableName::Zuhe, env);
    SessionEvents events(s);
    auto t = built(s);
    ConditionRun parity = sumRun("0", "0");
    parity.caption = QStringLiteral("奇偶同上期");
    const ConditionOutcome out = s.runCondition(ConditionId::ParityAsLatest, parity, allTicked());
    EXPECT_FALSE(out.computed);
    EXPECT_EQ(t->keptCount(), 27u);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0], out.why);
    // It relists without a value column: there is no value of it to show.
    ASSERT_EQ(events.listings.size(), 1u);
    EXPECT_EQ(events.listings[0].first, FilterSession::Listing::Kept);
    EXPECT_EQ(events.listings[0].second, QString());

    // In the integrated filter's counting mode it neither relists nor stores.
    events.listings.clear();
    ConditionRun counting = sumRun("3", "3");
    counting.mode = ConditionRun::Mode::Integrated;
    t->zeroErrnum();
    EXPECT_TRUE(s.runCondition(ConditionId::DigitSum, counting, allTicked()).computed);
    EXPECT_TRUE(events.listings.empty());
    EXPECT_EQ(t->keptCount(), 27u);
    EXPECT_EQ(t->errnum(0), NullableInt(1));
}

TEST_F(FilterSessionTest, PoolsReplaceTablesOfOtherSessionsOnly)
{
    FilterSession building(CandidateTableName::Zuhe, env);
    FilterSession poolA(CandidateTableName::ZuheMoban, env);
    SessionEvents buildingEvents(building);
    SessionEvents poolEvents(poolA);
    built(building);
    ASSERT_TRUE(building.addToPool(CandidateTableName::ZuheMoban));
    EXPECT_EQ(poolA.table()->rowCount(), 27u);
    EXPECT_EQ(poolEvents.replacedElsewhere, 1);
    EXPECT_EQ(buildingEvents.replacedElsewhere, 0) << "its own build is not news to a session";

    // Emptying its own pool: one listing, no echo of the replacement.
    ASSERT_TRUE(poolA.emptyPool(CandidateTableName::ZuheMoban));
    EXPECT_EQ(poolA.table()->rowCount(), 0u);
    EXPECT_EQ(poolEvents.replacedElsewhere, 1);
    EXPECT_EQ(poolEvents.listings.size(), 1u);
    EXPECT_EQ(storedTable(CandidateTableName::ZuheMoban)->rowCount(), 0u);
    EXPECT_EQ(storedTable(CandidateTableName::Zuhe)->rowCount(), 27u);
}

// A stored table that no longer reads is told once and stays as stored: steps on
// the empty stand-in never write over it, a new build does replace it.
TEST_F(FilterSessionTest, ADamagedStoredTableIsToldAndNeverOverwrittenByASession)
{
    {
        FilterSession first(CandidateTableName::Zuhe, env);
        built(first);
    }
    const QString damage = QStringLiteral("UPDATE candidate_blobs SET data = x'0000000000000040ffffffff' "
                                          "WHERE table_name = 'zuhe' AND column_name = 'fig1'");
    QSqlQuery q(Database::get("fw-cand"));
    ASSERT_TRUE(q.exec(damage));
    const auto storedBlob = [&] {
        QSqlQuery b(Database::get("fw-cand"));
        EXPECT_TRUE(b.exec(QStringLiteral("SELECT data FROM candidate_blobs WHERE table_name = 'zuhe' "
                                          "AND column_name = 'fig1'")) && b.next());
        return b.value(0).toByteArray();
    };
    const QByteArray damaged = storedBlob();

    CandidateHub again;
    ASSERT_TRUE(again.open(userDir + "/filnum.mdb"));
    FilterEnvironment env2 = env;
    env2.hub = &again;
    FilterSession session(CandidateTableName::Zuhe, env2);
    prompter.clear();
    EXPECT_EQ(session.table()->rowCount(), 0u);
    EXPECT_EQ(session.table()->rowCount(), 0u);
    EXPECT_TRUE(again.isDamaged(CandidateTableName::Zuhe));
    ASSERT_EQ(prompter.messages().size(), 1); // told once
    EXPECT_EQ(prompter.messages()[0], CandidateHub::damagedMessage(CandidateTableName::Zuhe));

    session.resetAll();
    EXPECT_FALSE(session.addToPool(CandidateTableName::ZuheMoban));
    EXPECT_EQ(storedBlob(), damaged);
    EXPECT_TRUE(prompter.messages().last().contains(QStringLiteral("已损坏")));

    built(session);
    EXPECT_FALSE(again.isDamaged(CandidateTableName::Zuhe));
    again.store().close();
    EXPECT_EQ(storedTable(CandidateTableName::Zuhe)->rowCount(), 27u);
}

TEST_F(FilterSessionTest, TheConditionContextCarriesTheLatestDraws)
{
    FilterSession s(CandidateTableName::Zuhe, env);
    PositionTicks ticks{};
    ticks[2] = true;
    ConditionContext empty = s.conditionContext(ticks);
    EXPECT_FALSE(empty.latest);
    EXPECT_FALSE(empty.previous);
    EXPECT_EQ(empty.omission[5][1], 1);

    addDraws({{1, 2, 3}, {4, 5, 6}, {4, 0, 0}});
    const ConditionContext ctx = s.conditionContext(ticks);
    EXPECT_EQ(ctx.rules.positionCount, 3);
    EXPECT_TRUE(ctx.ticked[2]);
    EXPECT_FALSE(ctx.ticked[1]);
    EXPECT_EQ(ctx.drawCount, 3);
    ASSERT_TRUE(ctx.latest && ctx.previous && ctx.latestStats);
    EXPECT_EQ((*ctx.latest)[1], 4);
    EXPECT_EQ((*ctx.previous)[2], 5);
    EXPECT_EQ((*ctx.latestStats)[Stat::Sumnum], 4);
    EXPECT_EQ(ctx.omission[4][1], 0) << "4 fell at position 1 in the latest draw";
    EXPECT_EQ(ctx.omission[1][1], 2);
}

} // namespace

TEST_F(FilterSessionTest, ARebuildLetsGoOfTheOldTableBeforeMakingTheNewOne)
{
    FilterSession s(CandidateTableName::Zuhe, env);
    std::weak_ptr<CandidateTable> old = built(s);
    ASSERT_FALSE(old.expired());
    bool oldHeldWhileBuilding = false;
    auto again = s.build({std::vector<int>{0, 1}, {0, 1}, {0, 1}}, 3,
                         [&](int64_t, int64_t) { oldHeldWhileBuilding |= !old.expired(); });
    EXPECT_FALSE(oldHeldWhileBuilding);
    EXPECT_EQ(again->rowCount(), 8u);
    EXPECT_EQ(s.table(), again);
    EXPECT_TRUE(storedTable(CandidateTableName::Zuhe)->sameContent(*again));
}
