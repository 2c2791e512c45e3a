/*
 * Drives filter sessions without a window and checks the rows in memory, the signals a window
 * would act on, and the table read back from the database. Most tests use tables small enough to
 * count by hand, while the random test compares long runs of steps with a model written in plain
 * loops. Steps build on the flags and undo copy that earlier steps left, so their order inside a
 * test matters. Table accessors count rows from 0, but the idx given to a toggle and the position
 * ticks count from 1.
 */
#include <gtest/gtest.h>

#include <random>

#include <QSqlQuery>

#include "FilterFixture.h"
#include "filter/FilterSession.h"
#include "filter/conditions/IntegratedFilter.h"

namespace {

// Records what a session asks of its window.
struct SessionEvents {
    // The lambdas capture this, and no context object ends the connections. The recorder must
    // therefore stay where it was built and be alive whenever the session emits.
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
    // Also fills index 0, which stands for no position; position 1 is at index 1.
    PositionTicks allTicked() const
    {
        PositionTicks t{};
        t.fill(true);
        return t;
    }
    // The bounds are texts, as typed into a window's boxes. Keep and mode stay at their defaults,
    // which the tests rely on to mean "keep what lies inside the range" and "filter at once".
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

// Follows one condition from the flags through the signal to the stored table, then runs a second
// one on what the first left.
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
    // 27 candidates less the 7 kept.
    EXPECT_EQ(out.failed, 20u);
    ASSERT_EQ(events.listings.size(), 1u);
    EXPECT_EQ(events.listings[0].first, FilterSession::Listing::KeptWithValue);
    EXPECT_EQ(events.listings[0].second, "各位数和");
    EXPECT_TRUE(storedTable(CandidateTableName::Zuhe)->sameContent(*t));

    // Only the ticked positions count.
    PositionTicks firstOnly{};
    // Only position 1 is summed, and only the 7 rows still kept can pass: of 111 and the orders of
    // 012, three start with 1.
    firstOnly[1] = true;
    s.runCondition(ConditionId::DigitSum, sumRun("1", "1"), firstOnly);
    EXPECT_EQ(t->keptCount(), 3u); // 102, 111, 120
}

// The three rows are 134, 234 and 334, with idx 1 to 3. The first two are removed by hand before
// the commands run.
TEST_F(FilterSessionTest, SelectionStepsAndManualRemovalAreStoredEachTime)
{
    FilterSession s(CandidateTableName::Zuhe, env);
    SessionEvents events(s);
    auto t = s.build({std::vector<int>{1, 2, 3}, {3}, {4}}, 3);
    EXPECT_TRUE(s.toggleRow(1));
    EXPECT_TRUE(s.toggleRow(2));
    EXPECT_FALSE(s.toggleRow(99)) << "no row has that idx";
    // The signal comes even for idx 99, which changed no row.
    EXPECT_EQ(events.toggles, 3);
    EXPECT_TRUE(events.listings.empty()) << "a manual removal does not relist";
    EXPECT_EQ(t->keptCount(), 1u);
    // Before that call the undo copy still had row 1 as kept, since the copy is taken before a
    // toggle changes its row.
    EXPECT_TRUE(t->preunslt(1)) << "the unknown idx still renewed the undo copy";

    struct Step {
        void (FilterSession::*command)();
        // Expected flags and reasons of the three rows once the command has run.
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
    // Each command starts from the state the one before left, so the entries cannot be reordered.
    // Inverting all copies the flags (removed, removed, kept) and flips them. Inverting the last
    // step then flips only the rows that copy had as kept, here the third, so all three end up
    // kept.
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

// With no draw in the history there is no latest parity to compare with, so the condition cannot
// be computed and must leave the rows alone.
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
    // The message shown is the very reason the outcome carries, so a caller need not show it
    // again.
    EXPECT_EQ(prompter.messages()[0], out.why);
    // It relists without a value column: there is no value of it to show.
    ASSERT_EQ(events.listings.size(), 1u);
    EXPECT_EQ(events.listings[0].first, FilterSession::Listing::Kept);
    EXPECT_EQ(events.listings[0].second, QString());

    // In the integrated filter's counting mode it neither relists nor stores.
    events.listings.clear();
    ConditionRun counting = sumRun("3", "3");
    counting.mode = ConditionRun::Mode::Integrated;
    // Counting adds to errnum, so it must start from zero for the check below to see a single
    // miss.
    t->zeroErrnum();
    EXPECT_TRUE(s.runCondition(ConditionId::DigitSum, counting, allTicked()).computed);
    EXPECT_TRUE(events.listings.empty());
    EXPECT_EQ(t->keptCount(), 27u);
    // Row 0 is 000. Its sum 0 misses 3..3, which is counted in errnum while the row stays kept.
    EXPECT_EQ(t->errnum(0), NullableInt(1));
}

// Two sessions share one hub, one on the table being built and one on the pool, so a replacement
// made by one can be watched from the other.
TEST_F(FilterSessionTest, PoolsReplaceTablesOfOtherSessionsOnly)
{
    FilterSession building(CandidateTableName::Zuhe, env);
    FilterSession poolA(CandidateTableName::ZuheMoban, env);
    SessionEvents buildingEvents(building);
    SessionEvents poolEvents(poolA);
    built(building);
    ASSERT_TRUE(building.addToPool(CandidateTableName::ZuheMoban));
    // The pool session was created before the pool was filled, so it has to follow the hub to the
    // new table.
    EXPECT_EQ(poolA.table()->rowCount(), 27u);
    EXPECT_EQ(poolEvents.replacedElsewhere, 1);
    EXPECT_EQ(buildingEvents.replacedElsewhere, 0) << "its own build is not news to a session";

    // Emptying its own pool: one listing, no echo of the replacement.
    ASSERT_TRUE(poolA.emptyPool(CandidateTableName::ZuheMoban));
    EXPECT_EQ(poolA.table()->rowCount(), 0u);
    // Still the 1 from the earlier addition, so emptying through its own session added nothing.
    EXPECT_EQ(poolEvents.replacedElsewhere, 1);
    EXPECT_EQ(poolEvents.listings.size(), 1u);
    EXPECT_EQ(storedTable(CandidateTableName::ZuheMoban)->rowCount(), 0u);
    // Emptying the pool leaves the table its rows came from untouched.
    EXPECT_EQ(storedTable(CandidateTableName::Zuhe)->rowCount(), 27u);
}

// A stored table that no longer reads is told once and stays as stored: steps on
// the empty stand-in never write over it, a new build does replace it.
TEST_F(FilterSessionTest, ADamagedStoredTableIsToldAndNeverOverwrittenByASession)
{
    {
        // This session ends with its block, before the stored data is changed beneath it.
        FilterSession first(CandidateTableName::Zuhe, env);
        built(first);
    }
    const QString damage = QStringLiteral("UPDATE candidate_blobs SET data = x'0000000000000040ffffffff' "
                                          "WHERE table_name = 'zuhe' AND column_name = 'fig1'");
    QSqlQuery q(Database::get("fw-cand"));
    ASSERT_TRUE(q.exec(damage));
    // Fetches the column's raw bytes without going through a table, so the later comparison works
    // even though the column no longer reads.
    const auto storedBlob = [&] {
        QSqlQuery b(Database::get("fw-cand"));
        EXPECT_TRUE(b.exec(QStringLiteral("SELECT data FROM candidate_blobs WHERE table_name = 'zuhe' "
                                          "AND column_name = 'fig1'")) && b.next());
        return b.value(0).toByteArray();
    };
    const QByteArray damaged = storedBlob();

    // A new hub has to read the table from the database, while the fixture's hub built it itself.
    CandidateHub again;
    ASSERT_TRUE(again.open(userDir + "/filnum.mdb"));
    // The copy shares rules, history and picks with the fixture and differs only in its hub.
    FilterEnvironment env2 = env;
    env2.hub = &again;
    FilterSession session(CandidateTableName::Zuhe, env2);
    prompter.clear();
    // Asked twice on purpose: both calls give the empty table, but only one message may appear.
    EXPECT_EQ(session.table()->rowCount(), 0u);
    EXPECT_EQ(session.table()->rowCount(), 0u);
    EXPECT_TRUE(again.isDamaged(CandidateTableName::Zuhe));
    ASSERT_EQ(prompter.messages().size(), 1); // told once
    EXPECT_EQ(prompter.messages()[0], CandidateHub::damagedMessage(CandidateTableName::Zuhe));

    // Neither a command nor an addition to a pool may write the empty table back, so the damaged
    // bytes must stay identical.
    session.resetAll();
    EXPECT_FALSE(session.addToPool(CandidateTableName::ZuheMoban));
    EXPECT_EQ(storedBlob(), damaged);
    EXPECT_TRUE(prompter.messages().last().contains(QStringLiteral("已损坏")));

    built(session);
    // A build does not depend on the old content, so it may replace it and clear the damaged
    // state.
    EXPECT_FALSE(again.isDamaged(CandidateTableName::Zuhe));
    again.store().close();
    EXPECT_EQ(storedTable(CandidateTableName::Zuhe)->rowCount(), 27u);
}

// Checks the context first with no draws, then with three. Omission is indexed by digit, then by
// position.
TEST_F(FilterSessionTest, TheConditionContextCarriesTheLatestDraws)
{
    FilterSession s(CandidateTableName::Zuhe, env);
    PositionTicks ticks{};
    ticks[2] = true;
    ConditionContext empty = s.conditionContext(ticks);
    EXPECT_FALSE(empty.latest);
    EXPECT_FALSE(empty.previous);
    // With no draws held the omission reads 1, not 0.
    EXPECT_EQ(empty.omission[5][1], 1);

    addDraws({{1, 2, 3}, {4, 5, 6}, {4, 0, 0}});
    const ConditionContext ctx = s.conditionContext(ticks);
    EXPECT_EQ(ctx.rules.positionCount, 3);
    EXPECT_TRUE(ctx.ticked[2]);
    EXPECT_FALSE(ctx.ticked[1]);
    EXPECT_EQ(ctx.drawCount, 3);
    ASSERT_TRUE(ctx.latest && ctx.previous && ctx.latestStats);
    // Index 1 is the first digit. The latest draw is 4 0 0, whose sum is 4, and the previous one
    // is 4 5 6, with 5 at position 2.
    EXPECT_EQ((*ctx.latest)[1], 4);
    EXPECT_EQ((*ctx.previous)[2], 5);
    EXPECT_EQ((*ctx.latestStats)[Stat::Sumnum], 4);
    EXPECT_EQ(ctx.omission[4][1], 0) << "4 fell at position 1 in the latest draw";
    // 1 fell at position 1 in the first of the three draws, and two draws have passed since.
    EXPECT_EQ(ctx.omission[1][1], 2);
}

} // namespace

TEST_F(FilterSessionTest, ARebuildLetsGoOfTheOldTableBeforeMakingTheNewOne)
{
    FilterSession s(CandidateTableName::Zuhe, env);
    // The returned shared pointer ends with this statement. That the table is still alive on the
    // next line shows that something besides the test holds it.
    std::weak_ptr<CandidateTable> old = built(s);
    ASSERT_FALSE(old.expired());
    // Set from the progress callback, so it tells whether both tables were in memory at once
    // during the build.
    bool oldHeldWhileBuilding = false;
    auto again = s.build({std::vector<int>{0, 1}, {0, 1}, {0, 1}}, 3,
                         [&](int64_t, int64_t) { oldHeldWhileBuilding |= !old.expired(); });
    EXPECT_FALSE(oldHeldWhileBuilding);
    EXPECT_EQ(again->rowCount(), 8u);
    // The session must hand out the very object the build returned, not an equal copy.
    EXPECT_EQ(s.table(), again);
    EXPECT_TRUE(storedTable(CandidateTableName::Zuhe)->sameContent(*again));
}

// Random runs of the window's steps through a session (the commands, manual
// removal, the digit sum pressed and in the integrated filter) on tables of 3, 5
// and 7 positions: every row against a plain model after each step, and the store
// holding what each step left.
TEST_F(FilterSessionTest, RandomStepsAgreeWithAPlainModelAndAreStored)
{
    // One row of the model. The optional reason keeps "never given" apart from "empty", which the
    // table distinguishes too.
    struct Row {
        std::array<int, 7> digit{};
        bool unslt = false, preunslt = false, tmpunslt = false;
        std::optional<QString> fliter;
        NullableInt errnum;
    };
    // The fixed seed makes a failing sequence repeat with the same standard library. Distributions
    // and shuffles may give other values with another one.
    std::mt19937 rng(77);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // The 24 sequences take 3, 5 and 7 positions in turn and alternate between two tables.
    for (int seq = 0; seq < 24; ++seq) {
        const int positions = std::array{3, 5, 7}[size_t(seq % 3)];
        rules.positionCount = positions;
        Picks picks;
        for (int p = 0; p < positions; ++p) {
            std::vector<int> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
            std::shuffle(all.begin(), all.end(), rng);
            // The limits keep tables small, since every row is checked after every step: at most
            // 10^3 = 1000, 4^5 = 1024 or 3^7 = 2187 rows.
            all.resize(size_t(uniform(1, positions == 3 ? 10 : positions == 5 ? 4 : 3)));
            picks[size_t(p)] = all;
        }
        const CandidateTableName name = seq % 2 ? CandidateTableName::ZuheRead : CandidateTableName::Zuhe;
        FilterSession s(name, env);
        auto t = s.build(picks, positions);
        std::vector<Row> m(t->rowCount());
        for (size_t i = 0; i < m.size(); ++i) {
            // Reads the row number as digits of a mixed base, with the last position changing
            // fastest. With picks {1, 2}, {3}, {4, 5, 6}, row 4 gives 4 % 3 = 1, so 5; then 3;
            // then 1 % 2 = 1, so 2: the candidate 235.
            size_t rest = i;
            for (int p = positions - 1; p >= 0; --p) {
                m[i].digit[size_t(p)] = picks[size_t(p)][rest % picks[size_t(p)].size()];
                rest /= picks[size_t(p)].size();
            }
        }
        auto undoCopy = [&] {
            for (Row& r : m)
                r.preunslt = r.unslt;
        };
        QStringList done;
        for (int step = uniform(5, 30); step > 0; --step) {
            // Seven equal chances: one for each of the five numbered cases and two for the digit
            // sum.
            switch (uniform(0, 6)) {
            case 0:
                s.resetAll();
                // A reset leaves the undo copy alone and sets the reason to an empty text, not to
                // none.
                for (Row& r : m) {
                    r.unslt = false;
                    r.fliter = QString("");
                }
                done << "reset";
                break;
            case 1:
                s.undoLast();
                // Undo only brings rows back: one removed now but kept in the copy. It never
                // removes a row, and the copy stays as it is.
                for (Row& r : m)
                    if (!r.preunslt && r.unslt) {
                        r.unslt = false;
                        r.fliter = QString("");
                    }
                done << "undo";
                break;
            case 2:
                s.invertAll();
                for (Row& r : m) {
                    r.preunslt = r.unslt;
                    r.unslt = !r.unslt;
                    // A row without a reason yet gets the prefix alone.
                    r.fliter = QStringLiteral("全部反选-") + r.fliter.value_or(QString());
                }
                done << "invertAll";
                break;
            case 3:
                s.invertLast();
                for (Row& r : m) {
                    // The old copy must be saved before it is overwritten, because it decides
                    // which rows flip. A row kept in the copy and removed now comes back; one
                    // removed in both stays removed.
                    r.tmpunslt = r.preunslt;
                    r.preunslt = r.unslt;
                    if (!r.tmpunslt) {
                        r.unslt = !r.unslt;
                        r.fliter = QStringLiteral("上次反选-") + r.fliter.value_or(QString());
                    }
                }
                done << "invertLast";
                break;
            case 4: {
                // Reaches one past either end, so 0 and an idx beyond the last row are tried too.
                const int idx = uniform(0, int(m.size()) + 1);
                const bool header = uniform(0, 5) == 0;
                s.toggleRow(header ? std::nullopt : std::optional<int64_t>(idx));
                // The copy is renewed even when the header or an unknown idx is toggled, and
                // before the row flips.
                undoCopy();
                if (!header && idx >= 1 && idx <= int(m.size())) {
                    Row& r = m[size_t(idx - 1)];
                    r.unslt = !r.unslt;
                    r.fliter = r.unslt ? QStringLiteral("手工删除") : QString("");
                }
                done << (header ? QStringLiteral("header") : QStringLiteral("toggle %1").arg(idx));
                break;
            }
            default: {
                // The digit sum of the ticked positions, pressed or in the integrated filter.
                PositionTicks ticks{};
                for (int p = 1; p <= 7; ++p)
                    ticks[size_t(p)] = uniform(0, 2) != 0;
                // Makes sure at least one position of the game is ticked. Ticks past the game may
                // also be set, and the sum ignores them.
                ticks[size_t(uniform(1, positions))] = true;
                auto sum = [&](const Row& r) {
                    int v = 0;
                    for (int p = 1; p <= positions; ++p)
                        v += ticks[size_t(p)] ? r.digit[size_t(p - 1)] : 0;
                    return v;
                };
                ConditionRun run;
                run.caption = QStringLiteral("各位数和");
                const int low = uniform(0, 9 * positions / 2);
                run.lowText = QString::number(low);
                run.highText = QString::number(low + uniform(0, 12));
                // With keep on, rows inside the range stay; with it off, those are the rows
                // removed.
                run.keep = uniform(0, 1);
                auto inside = [&](int v) { return v >= low && v <= run.highText.toInt(); };
                // Two times in three the condition is pressed directly, otherwise it runs in the
                // integrated filter.
                if (uniform(0, 2)) {
                    ASSERT_TRUE(s.runCondition(ConditionId::DigitSum, run, ticks).computed);
                    undoCopy();
                    for (Row& r : m)
                        if (!r.unslt && inside(sum(r)) != run.keep) {
                            r.unslt = true;
                            r.fliter = ConditionRunner::reason(run, NullableInt(sum(r)));
                        }
                    done << QStringLiteral("sum %1..%2 keep %3").arg(run.lowText, run.highText).arg(run.keep);
                } else {
                    IntegratedFilter::Settings set = IntegratedFilter::designSettings();
                    set.ticked[size_t(ConditionId::DigitSum)] = true;
                    set.runs[size_t(ConditionId::DigitSum)] = run;
                    set.positions = ticks;
                    set.keep = uniform(0, 1);
                    set.logicalAnd = uniform(0, 1);
                    set.toleranceOn = uniform(0, 1);
                    set.toleranceCount = QString::number(uniform(0, 1));
                    IntegratedFilter::run(s, set);
                    // The integrated filter judges by its own and/or setting in place of the run's
                    // keep, and the reason text is formed from that.
                    ConditionRun counted = run;
                    counted.mode = ConditionRun::Mode::Integrated;
                    counted.keep = set.logicalAnd;
                    // With a single condition ticked errnum is at most 1, so a tolerance of 1
                    // removes no row and 0 removes each miss.
                    const int tolerance = set.toleranceOn ? set.toleranceCount.toInt() : 0;
                    undoCopy();
                    for (Row& r : m) {
                        // Every row is counted, removed ones included, and a miss adds its reason
                        // behind the earlier text instead of replacing it.
                        r.errnum = 0;
                        if (inside(sum(r)) != set.logicalAnd) {
                            r.errnum = 1;
                            r.fliter = r.fliter.value_or(QString()) + ConditionRunner::reason(counted, NullableInt(sum(r)));
                        }
                        if (r.errnum.value() > tolerance)
                            r.unslt = true;
                        // Turns the result round for rows that were kept before the run. With
                        // "and" on, keep off, tolerance 0 and range 3..5, a sum of 4 passes and is
                        // then removed, while a sum of 9 fails and is then kept. Rows removed
                        // earlier stay removed.
                        if (set.keep != set.logicalAnd && !r.preunslt)
                            r.unslt = !r.unslt;
                    }
                    done << QStringLiteral("integrated %1..%2 keep %3 and %4 tolerance %5")
                                .arg(run.lowText, run.highText)
                                .arg(set.keep)
                                .arg(set.logicalAnd)
                                .arg(tolerance);
                }
                break;
            }
            }
            const std::string where =
                QStringLiteral("sequence %1 (%2 rows): %3").arg(seq).arg(m.size()).arg(done.join(", ")).toStdString();
            // Steps change the table in place, so the session must still hold the object the build
            // returned.
            ASSERT_EQ(s.table(), t) << where;
            for (size_t i = 0; i < m.size(); ++i) {
                const Row& r = m[i];
                // The table's reason is compared with the first 255 characters of the model's. The
                // model need not cut its text at each step: adding in front or behind and then
                // cutting gives the same beginning either way.
                ASSERT_TRUE(t->unslt(i) == r.unslt && t->preunslt(i) == r.preunslt && t->tmpunslt(i) == r.tmpunslt
                            && t->hasFliter(i) == r.fliter.has_value() && t->fliter(i) == r.fliter.value_or("").left(255)
                            && t->errnum(i) == r.errnum)
                    << "row " << i << " got " << t->unslt(i) << t->preunslt(i) << t->tmpunslt(i) << " '"
                    << t->fliter(i).toStdString() << "', expected " << r.unslt << r.preunslt << r.tmpunslt << " '"
                    << r.fliter.value_or("<empty>").toStdString() << "'; " << where;
            }
            ASSERT_TRUE(storedTable(name)->sameContent(*t)) << where;
        }
    }
}

// Whatever picks reach it, the build combines only the digits the game can draw:
// none above the special maximum or the first position's maximum, no 0 on an
// ordinary position 1 to 6 under basic digits 1 to 9, none past the game.
TEST_F(FilterSessionTest, TheBuildCombinesOnlyDigitsTheGameCanDraw)
{
    // The last two fields have defaults, so a case names them only when it limits the first
    // position or raises the lowest digit.
    struct Case {
        const char* what;
        int positions;
        int specialMax; // -1: no special number
        std::array<std::vector<int>, 7> picks;
        std::vector<const char*> rows; // the candidates, as digit strings
        int firstMax = 9;
        int digitBase = 0;
    };
    // In the last case 0 falls below the base and 7 above the first maximum, which leaves 5, then
    // 9, then 1: 591. A position left with no digit makes the table empty. Under basic digits 1 to
    // 9 a 0 still passes at the seventh position or as the special number.
    const Case cases[] = {
        {"special 0~4 at the fifth", 5, 4, {{{1}, {1}, {1}, {1}, {8, 3}}}, {"11113"}},
        {"only undrawable special digits", 5, 4, {{{1}, {1}, {1}, {1}, {8}}}, {}},
        {"special 0~2 at the seventh", 7, 2, {{{0}, {0}, {0}, {0}, {0}, {9}, {3, 2}}}, {"0000092"}},
        {"no special number", 5, -1, {{{1}, {1}, {1}, {1}, {8, 3}}}, {"11118", "11113"}},
        {"positions past the game", 3, -1, {{{1}, {2}, {3}, {4}, {5}, {6}, {7}}}, {"123"}},
        {"first position 0~6", 5, 4, {{{9, 6, 7}, {9}, {9}, {9}, {4, 9}}}, {"69994"}, 6},
        {"first position 0~6 with only undrawable first digits", 3, -1, {{{7, 8, 9}, {1}, {1}}}, {}, 6},
        {"basic 1~9", 7, -1, {{{0, 1}, {0, 2}, {3}, {4}, {5}, {0, 6}, {0}}}, {"1234560"}, 9, 1},
        {"basic 1~9 spares the special number", 5, 4, {{{0, 1}, {1}, {1}, {1}, {0}}}, {"11110"}, 9, 1},
        {"basic 1~9 and first position 0~6", 3, -1, {{{0, 7, 5}, {0, 9}, {0, 1}}}, {"591"}, 6, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The session's environment points at these rules, so they are all set before the build.
        rules.positionCount = c.positions;
        rules.specialExists = c.specialMax >= 0;
        rules.specialMax = c.specialMax >= 0 ? c.specialMax : 9;
        rules.firstPositionMax = c.firstMax;
        rules.digitBase = c.digitBase;
        FilterSession s(CandidateTableName::Zuhe, env);
        const auto t = s.build(c.picks, c.positions);
        // Even with nothing to combine the build returns a table, one without rows.
        ASSERT_NE(t, nullptr);
        std::vector<std::string> rows;
        for (size_t r = 0; r < t->rowCount(); ++r) {
            std::string row;
            for (int p = 1; p <= 7; ++p)
                if (t->rowDigits(r).has(p))
                    row += char('0' + t->digit(r, p));
            rows.push_back(row);
        }
        // Compared in order: 11118 comes before 11113 because 8 was picked before 3.
        EXPECT_EQ(rows, std::vector<std::string>(c.rows.begin(), c.rows.end()));
    }
}
