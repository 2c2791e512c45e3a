#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <map>

#include <sys/wait.h>
#include <unistd.h>

#include <QSqlQuery>

#include "../FilterFixture.h"
#include "candidates/RowBlocks.h"
#include "filter/super/HistoryFilterSteps.h"
#include "filter/super/SuperFilterState.h"
#include "filter/super/SuperFilterSteps.h"
#include "filter/templates/MobanTable.h"
#include "filter/templates/TemplateRecording.h"
#include "filter/templates/TemplateReplay.h"

using K = HistoryFilterKind;

namespace {

class TemplateReplayTest : public FilterFixture {
protected:
    std::shared_ptr<CandidateTable> built(FilterSession& s)
    {
        const std::vector<int> digits{0, 1, 2, 3, 4, 5, 6};
        return s.build({digits, digits, digits}, 3);
    }
    QSqlDatabase candidates() { return Database::get(hub.store().connectionName()); }

    // A template of every kind of step that changes the table of a three-digit game.
    static constexpr int kMixedSteps = 8;
    void appendMixedSteps()
    {
        QSqlDatabase db = candidates();
        // Counted reasons first, which the later steps' reasons replace.
        IntegratedFilter::Settings integrated = IntegratedFilter::designSettings();
        integrated.ticked[size_t(ConditionId::DigitSum)] = true;
        integrated.runs[size_t(ConditionId::DigitSum)].lowText = QStringLiteral("4");
        integrated.runs[size_t(ConditionId::DigitSum)].highText = QStringLiteral("14");
        using namespace SuperFilterSteps;
        const std::vector<std::pair<int, QVariantMap>> steps{
            {TemplateRecording::kIntegratedStep, IntegratedFilter::record(integrated)},
            {9, {{"sknum", "3"}}},
            {3, {{"sknum", "2"}}},
            {SetConflict, {{"sknum", "2"}, {"sk1", 1}, {"sk2", 2}, {"xianhou", 0}}},
            {TemplateRecording::kInvertAllStep, {}},
            {ConflictGroups, {{"sknum", "3"}, {"skzu", 2}, {"sk1", 1}, {"sk2", 5}, {"sk3", 6}, {"xianhou", 1}}},
            {TemplateRecording::kInvertLastStep, {}},
            {4, {{"sknum", ""}}},
        };
        static_assert(kMixedSteps == 8);
        for (const auto& [code, values] : steps)
            ASSERT_TRUE(MobanTable::append(db, code, values));
    }

    struct Rows {
        std::vector<bool> kept;
        QStringList reasons;
        bool operator==(const Rows&) const = default;
    };
    static Rows rowsOf(const CandidateTable& t)
    {
        Rows r;
        for (size_t i = 0; i < t.rowCount(); ++i) {
            r.kept.push_back(t.kept(i));
            r.reasons << t.fliter(i);
        }
        return r;
    }
};

} // namespace

TEST_F(TemplateReplayTest, AReplayedTemplateGivesWhatTheDirectPressesGave)
{
    addDraws({{1, 2, 3}, {3, 2, 1}, {0, 5, 5}, {6, 4, 2}, {2, 2, 2}, {1, 3, 5}, {4, 0, 6}});
    // Pool A: the candidates of the digits 0 to 2.
    {
        FilterSession pool(CandidateTableName::Zuhe, env);
        pool.build({std::vector<int>{0, 1, 2}, {0, 1, 2}, {0, 1, 2}}, 3);
        ASSERT_TRUE(pool.addToPool(CandidateTableName::ZuheMoban));
    }
    FilterSession s(CandidateTableName::Zuhe, env);
    built(s);

    // The integrated filter: "保留" with "逻辑或" and a tolerance of one; the
    // tolerance tick is the window's, not the step's.
    IntegratedFilter::Settings integrated = IntegratedFilter::designSettings();
    integrated.logicalAnd = false;
    integrated.toleranceOn = true;
    integrated.toleranceCount = QStringLiteral("1");
    auto rangeOf = [&](ConditionId id, const char* low, const char* high) {
        integrated.ticked[size_t(id)] = true;
        integrated.runs[size_t(id)].lowText = QString::fromLatin1(low);
        integrated.runs[size_t(id)].highText = QString::fromLatin1(high);
    };
    rangeOf(ConditionId::DigitSum, "6", "12");
    rangeOf(ConditionId::OddCount, "1", "2");
    rangeOf(ConditionId::Position2, "0", "4");
    integrated.runs[size_t(ConditionId::Position2)].evenTicked = false;

    // A digit-set or digit-group press: the inputs as its questions leave them.
    SuperFilterState& state = s.superFilters();
    auto superInputs = [&](std::vector<int> digits, int groupSize) {
        state.paramNum = QString::number(digits.size());
        for (size_t k = 0; k < digits.size(); ++k)
            state.paramDigits[k + 1] = digits[k];
        state.groupSize = groupSize;
        state.paramText.clear();
    };
    using namespace SuperFilterSteps;
    auto setPress = [&](int code, std::vector<int> digits, bool orderFree) {
        superInputs(std::move(digits), 0);
        ASSERT_TRUE(TemplateRecording::record(s, code, setColumns(state, !orderFree)));
        applySet(s, SetKind(code - SetConflict), orderFree);
    };
    auto groupPress = [&](int code, std::vector<int> digits, int groupSize, bool orderFree) {
        superInputs(std::move(digits), groupSize);
        ASSERT_TRUE(TemplateRecording::record(s, code, groupColumns(state, !orderFree)));
        applyGroups(s, code == ConflictGroups, orderFree);
    };
    // Every history filter once.
    struct Press {
        int code;
        K kind;
        QString count;
    };
    const std::vector<Press> historyPresses{
        {3, K::OddEven, "2"}, {15, K::BigSmall, "3"}, {9, K::Same2, "2"},    {8, K::Same3, ""},
        {7, K::Same4, "5"},   {6, K::Same5, "5"},     {5, K::Same6, "5"},    {4, K::Same7, "4.5"},
        {16, K::DigitSet, "3"}, {17, K::RiseFall, "6"},
    };
    auto historyPress = [&](const Press& p) {
        HistoryFilterSteps::run(s, p.kind, p.count, true);
        ASSERT_TRUE(HistoryFilterSteps::record(s, p.kind, p.count, true));
    };
    auto inversion = [&](int code) {
        code == 1 ? s.invertLast() : s.invertAll();
        ASSERT_TRUE(TemplateRecording::record(s, code, {}));
    };

    int steps = 0;
    auto count = [&steps] { ++steps; };
    IntegratedFilter::run(s, integrated);
    ASSERT_TRUE(TemplateRecording::record(s, 0, IntegratedFilter::record(integrated)));
    count();
    setPress(SetGeneration, {3, 5}, false), count();
    groupPress(ConflictGroups, {1, 2, 3, 4}, 2, true), count();
    historyPress(historyPresses[0]), count();
    inversion(2), count();
    setPress(SetKeep, {1, 2}, true), count();
    historyPress(historyPresses[1]), count();
    inversion(1), count();
    groupPress(KeepGroups, {5, 6, 0}, 3, false), count();
    inversion(2), count();
    setPress(SetConflict, {4}, true), count();
    applyPoolExclusion(s);
    ASSERT_TRUE(TemplateRecording::record(s, PoolA, {}));
    count();
    for (size_t i = 2; i < historyPresses.size(); ++i)
        historyPress(historyPresses[i]), count();
    inversion(2), count();
    const int presses = steps;
    const Rows direct = rowsOf(*s.table());
    const QStringList directMessages = prompter.messages();
    ASSERT_GT(std::count(direct.kept.begin(), direct.kept.end(), false), 0);
    ASSERT_GT(std::count(direct.kept.begin(), direct.kept.end(), true), 0);
    s.undoLast();
    const Rows directUndone = rowsOf(*s.table());

    prompter.clear();
    FilterSession fresh(CandidateTableName::Zuhe, env);
    built(fresh);
    int listings = 0;
    QObject::connect(&fresh, &FilterSession::relistRequested, [&listings] { ++listings; });
    std::vector<int> progress;
    // "历史同号限连续" clear in the replaying window: the same-k steps run with the
    // tick they recorded.
    TemplateReplay::WindowInputs inputs{.consecutiveOnly = false};
    inputs.integrated.toleranceOn = true;
    const TemplateReplay::Outcome out = TemplateReplay::replay(fresh, inputs, [&](int done, int total) {
        EXPECT_EQ(total, presses);
        progress.push_back(done);
        return true;
    });
    EXPECT_EQ(out.replayed, presses);
    EXPECT_EQ(out.skipped, 0);
    EXPECT_TRUE(out.integratedRan);
    EXPECT_EQ(out.inputs.orderFree, true); // the last digit step matched in any order
    EXPECT_TRUE(out.inputs.consecutiveOnly); // as the same-k steps recorded it
    EXPECT_EQ(progress.size(), size_t(presses));
    EXPECT_EQ(listings, presses);
    EXPECT_EQ(rowsOf(*fresh.table()), direct);
    EXPECT_EQ(rowsOf(*storedTable(CandidateTableName::Zuhe)), direct);
    // No question; only the same 4 to 6, which a game of three positions cannot
    // use, say why: once each when pressed, in one notice at the end of the replay.
    const QString why = QStringLiteral("当前选号规则只有3位号码，无法使用此过滤。");
    EXPECT_EQ(directMessages, QStringList({why, why, why}));
    ASSERT_EQ(prompter.messages().size(), 1);
    const QStringList told = prompter.messages()[0].split(QLatin1Char('\n'));
    ASSERT_EQ(told.size(), 3);
    for (const QString& line : told)
        EXPECT_TRUE(line.endsWith(why)) << line.toStdString();
    EXPECT_TRUE(prompter.callsOf("input").empty());

    // The replay's steps are steps of their own: an undo takes back the last.
    fresh.undoLast();
    EXPECT_EQ(rowsOf(*fresh.table()), directUndone);
}

// An integrated step replays with the tolerance tick ("整合过滤容错比") it was
// recorded with, whatever the replaying window's tick: the replay keeps exactly
// what the recorded run kept. A step recorded before the tick was kept runs
// with the window's tick, as it always did.
TEST_F(TemplateReplayTest, AnIntegratedStepReplaysWithTheToleranceTickItWasRecordedWith)
{
    addDraws({{1, 2, 3}, {3, 2, 1}, {0, 5, 5}, {6, 4, 2}, {2, 2, 2}, {1, 3, 5}, {4, 0, 6}});
    // Three integrated steps, each of several conditions with a tolerance above 0,
    // the last in list mode and with "排除".
    std::vector<IntegratedFilter::Settings> runs(3, IntegratedFilter::designSettings());
    auto range = [](IntegratedFilter::Settings& st, ConditionId id, const char* low, const char* high) {
        st.ticked[size_t(id)] = true;
        st.runs[size_t(id)].lowText = QString::fromLatin1(low);
        st.runs[size_t(id)].highText = QString::fromLatin1(high);
    };
    range(runs[0], ConditionId::DigitSum, "6", "12");
    range(runs[0], ConditionId::OddCount, "1", "2");
    range(runs[0], ConditionId::Position2, "0", "4");
    runs[0].toleranceCount = QStringLiteral("1");
    range(runs[1], ConditionId::BigCount, "0", "1");
    range(runs[1], ConditionId::AcValue, "2", "3");
    range(runs[1], ConditionId::Position1, "1", "5");
    runs[1].logicalAnd = false;
    runs[1].toleranceCount = QStringLiteral("1");
    runs[2].listMode = true;
    for (ConditionId id : {ConditionId::DigitSum, ConditionId::OddCount, ConditionId::DistinctDigits}) {
        runs[2].ticked[size_t(id)] = true;
        runs[2].runs[size_t(id)].listText = id == ConditionId::DigitSum ? QStringLiteral("3456789")
                                            : id == ConditionId::OddCount ? QStringLiteral("12")
                                                                          : QStringLiteral("3");
    }
    runs[2].keep = false;
    runs[2].toleranceCount = QStringLiteral("2");

    // What the three presses keep with these ticks.
    auto pressed = [&](std::array<bool, 3> ticks) {
        FilterSession s(CandidateTableName::Zuhe, env);
        built(s);
        for (size_t i = 0; i < runs.size(); ++i) {
            IntegratedFilter::Settings run = runs[i];
            run.toleranceOn = ticks[i];
            IntegratedFilter::run(s, run);
        }
        return rowsOf(*s.table());
    };
    // The steps recorded with the tick clear and ticked.
    QSqlDatabase db = candidates();
    ASSERT_TRUE(MobanTable::ensure(db));
    std::map<bool, std::vector<MobanTable::Step>> recorded;
    for (const bool tick : {false, true}) {
        ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral("DELETE FROM moban")));
        FilterSession s(CandidateTableName::Zuhe, env);
        for (IntegratedFilter::Settings run : runs) {
            run.toleranceOn = tick;
            ASSERT_TRUE(TemplateRecording::record(s, TemplateRecording::kIntegratedStep, IntegratedFilter::record(run)));
        }
        recorded[tick] = MobanTable::steps(db);
        ASSERT_EQ(recorded[tick].size(), runs.size());
        for (const MobanTable::Step& step : recorded[tick])
            EXPECT_EQ(step.values.value("RCchk").toInt(), tick ? 1 : 0);
    }
    ASSERT_NE(pressed({false, false, false}).kept, pressed({true, true, true}).kept)
        << "the tolerance changes nothing here";

    // Every (tick when recorded, tick of the replaying window): the steps as
    // recorded; the same steps without the mark, as recorded before it was
    // kept; and marked steps followed by an unmarked one, which runs with the
    // window's tick, not with the one the steps before it restored.
    enum class Marks { All, None, AllButLast };
    for (const Marks marks : {Marks::All, Marks::None, Marks::AllButLast}) {
        for (const bool recordedTick : {false, true}) {
            for (const bool windowTick : {false, true}) {
                SCOPED_TRACE(testing::Message() << "marks " << int(marks) << ", recorded " << recordedTick
                                                << ", window " << windowTick);
                std::vector<MobanTable::Step> steps = recorded[recordedTick];
                std::array<bool, 3> ran{recordedTick, recordedTick, recordedTick};
                for (size_t i = 0; i < steps.size(); ++i) {
                    if (marks == Marks::None || (marks == Marks::AllButLast && i + 1 == steps.size())) {
                        steps[i].values.remove(QStringLiteral("RCchk"));
                        ran[i] = windowTick;
                    }
                }
                FilterSession s(CandidateTableName::Zuhe, env);
                built(s);
                TemplateReplay::WindowInputs inputs;
                inputs.integrated.toleranceOn = windowTick;
                const TemplateReplay::Outcome out = TemplateReplay::replay(s, steps, inputs);
                EXPECT_EQ(out.replayed, 3);
                EXPECT_EQ(rowsOf(*s.table()), pressed(ran));
                // The window then shows the tick the last step ran with.
                EXPECT_EQ(out.inputs.integrated.toleranceOn, ran[2]);
            }
        }
    }
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
}

// A same-k history step replays with the "历史同号限连续" tick it was recorded
// with, whatever the replaying window's tick; a step recorded before the tick was
// kept runs with the window's, also after marked steps. The window then shows the
// tick the last of them ran with.
TEST_F(TemplateReplayTest, ASameKStepReplaysWithTheNeighbouringTickItWasRecordedWith)
{
    addDraws({{1, 2, 3}, {3, 5, 1}, {0, 5, 5}});
    // The same 2 over every draw, then over the latest two, each with its own tick.
    const std::vector<std::pair<K, QString>> presses{{K::Same2, "0"}, {K::Same2, "2"}};
    auto pressed = [&](std::array<bool, 2> ticks) {
        FilterSession s(CandidateTableName::Zuhe, env);
        built(s);
        for (size_t i = 0; i < presses.size(); ++i)
            HistoryFilterSteps::run(s, presses[i].first, presses[i].second, ticks[i]);
        return rowsOf(*s.table());
    };
    ASSERT_NE(pressed({false, false}).kept, pressed({true, true}).kept) << "the tick changes nothing here";

    QSqlDatabase db = candidates();
    ASSERT_TRUE(MobanTable::ensure(db));
    for (const std::array<bool, 2> recorded : {std::array{false, true}, std::array{true, false}}) {
        ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral("DELETE FROM moban")));
        {
            FilterSession s(CandidateTableName::Zuhe, env);
            for (size_t i = 0; i < presses.size(); ++i)
                ASSERT_TRUE(HistoryFilterSteps::record(s, presses[i].first, presses[i].second, recorded[i]));
        }
        for (const bool lastMarked : {true, false}) {
            std::vector<MobanTable::Step> steps = MobanTable::steps(db);
            if (!lastMarked)
                steps.back().values.remove(QStringLiteral("lianxu"));
            for (const bool windowTick : {false, true}) {
                SCOPED_TRACE(testing::Message() << "recorded " << recorded[0] << recorded[1] << ", last marked "
                                                << lastMarked << ", window " << windowTick);
                const std::array<bool, 2> ran{recorded[0], lastMarked ? recorded[1] : windowTick};
                FilterSession s(CandidateTableName::Zuhe, env);
                built(s);
                const TemplateReplay::Outcome out =
                    TemplateReplay::replay(s, steps, TemplateReplay::WindowInputs{.consecutiveOnly = windowTick});
                EXPECT_EQ(out.replayed, 2);
                EXPECT_EQ(rowsOf(*s.table()), pressed(ran));
                EXPECT_EQ(out.inputs.consecutiveOnly, ran[1]);
            }
        }
    }
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
}

TEST_F(TemplateReplayTest, AReplayIsStoredOnceWhenItEnds)
{
    addDraws({{1, 2, 3}, {3, 2, 1}, {0, 5, 5}, {6, 4, 2}, {2, 2, 2}});
    FilterSession s(CandidateTableName::Zuhe, env);
    built(s);
    appendMixedSteps();
    // While the replay runs the stored table is the one before it; once it has
    // ended, the one after it, in one store.
    const std::shared_ptr<CandidateTable> before = storedTable(CandidateTableName::Zuhe);
    std::vector<int> storedBefore, expected;
    int columnsWritten = 0;
    CandidateStore::setColumnWrittenHook([&](const QString&) { ++columnsWritten; });
    const TemplateReplay::Outcome out = TemplateReplay::replay(s, {}, [&](int done, int) {
        expected.push_back(done);
        if (storedTable(CandidateTableName::Zuhe)->sameContent(*before))
            storedBefore.push_back(done);
        EXPECT_EQ(columnsWritten, 0) << done;
        return true;
    });
    CandidateStore::setColumnWrittenHook({});
    EXPECT_EQ(out.replayed, kMixedSteps);
    EXPECT_FALSE(out.storeFailed);
    EXPECT_EQ(storedBefore, expected);
    EXPECT_GT(columnsWritten, 0);
    EXPECT_FALSE(s.table()->sameContent(*before));
    EXPECT_TRUE(storedTable(CandidateTableName::Zuhe)->sameContent(*s.table()));
    EXPECT_FALSE(s.table()->countingSteps().empty());
    // The last step's undo is stored with it: a new start undoes the same step.
    const std::shared_ptr<CandidateTable> again = storedTable(CandidateTableName::Zuhe);
    again->undoLast();
    s.undoLast();
    EXPECT_EQ(rowsOf(*again).kept, rowsOf(*s.table()).kept);
}

// Killed at any moment of a replay (after any of its steps, in the middle of its
// one store, or once it has ended), the table found at the next start is the one
// before the replay or the one after the whole replay, never one part way.
TEST_F(TemplateReplayTest, AReplayKilledAtAnyMomentLeavesTheTableBeforeOrAfterIt)
{
    addDraws({{1, 2, 3}, {3, 2, 1}, {0, 5, 5}, {6, 4, 2}, {2, 2, 2}});
    FilterSession s(CandidateTableName::Zuhe, env);
    built(s);
    s.toggleRow(5);
    appendMixedSteps();
    hub.store().waitForIdleCheckpoint();
    const std::shared_ptr<CandidateTable> before = storedTable(CandidateTableName::Zuhe);
    ASSERT_TRUE(before->sameContent(*s.table()));

    // The program replays the template in a process of its own, which is killed
    // at the chosen moment.
    enum class Moment { AfterStep, InTheStore, AfterTheReplay };
    auto killedReplay = [&](Moment moment, int step) {
        const pid_t child = fork();
        if (child == 0) {
            // The row workers are not in this process: their wait states are copies.
            RowBlocks::setThreadCount(1);
            CandidateHub own;
            if (!own.open(userDir + "/filnum.mdb"))
                _exit(3);
            FilterEnvironment e = env;
            e.hub = &own;
            FilterSession replaying(CandidateTableName::Zuhe, e);
            if (moment == Moment::InTheStore)
                CandidateStore::setColumnWrittenHook([](const QString&) { ::raise(SIGKILL); });
            TemplateReplay::replay(replaying, {}, [&](int done, int) {
                if (moment == Moment::AfterStep && done == step)
                    ::raise(SIGKILL);
                return true;
            });
            if (moment == Moment::AfterTheReplay)
                ::raise(SIGKILL);
            _exit(4); // not killed where it should have been
        }
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "exit status " << status;
        return storedTable(CandidateTableName::Zuhe);
    };
    for (int k = 1; k <= kMixedSteps; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(killedReplay(Moment::AfterStep, k)->sameContent(*before));
    }
    EXPECT_TRUE(killedReplay(Moment::InTheStore, 0)->sameContent(*before));
    const std::shared_ptr<CandidateTable> afterKill = killedReplay(Moment::AfterTheReplay, 0);

    // The whole replay, here: what the killed process had stored once it ended.
    EXPECT_EQ(TemplateReplay::replay(s, {}).replayed, kMixedSteps);
    EXPECT_FALSE(s.table()->sameContent(*before));
    EXPECT_TRUE(afterKill->sameContent(*s.table()));
}

TEST_F(TemplateReplayTest, StepsWithoutAFilterAreSkippedAndAnEmptyTemplateChangesNothing)
{
    FilterSession s(CandidateTableName::Zuhe, env);
    auto t = built(s);
    t->takeUndoCopy();
    t->invertAll();
    const CandidateTable before = *t;

    EXPECT_EQ(TemplateReplay::replay(s, {}).replayed, 0); // no step recorded yet
    EXPECT_TRUE(s.table()->sameContent(before));

    QSqlDatabase db = candidates();
    ASSERT_TRUE(MobanTable::ensure(db));
    QSqlQuery q(db);
    for (const char* code : {"'abc'", "NULL", "99", "-3", "''", "70000"})
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO moban (idx, intCmdnb, sknum) VALUES (1, %1, '3')")
                               .arg(QLatin1String(code))));
    const TemplateReplay::Outcome out = TemplateReplay::replay(s, {});
    EXPECT_EQ(out.replayed, 0);
    EXPECT_EQ(out.skipped, 6);
    EXPECT_TRUE(s.table()->sameContent(before));
    // Told once, at the end, a line a step.
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.messages()[0].count(QStringLiteral("步骤代码无法识别，此步已跳过。")), 6);
    prompter.clear();

    // Two whole inversions bring every row back.
    ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM moban")));
    ASSERT_TRUE(MobanTable::append(db, 2, {}));
    ASSERT_TRUE(MobanTable::append(db, 2, {}));
    EXPECT_EQ(TemplateReplay::replay(s, {}).replayed, 2);
    EXPECT_EQ(rowsOf(*s.table()).kept, rowsOf(before).kept);
}

TEST_F(TemplateReplayTest, ThePoolExclusionComparesEachWindowWithPoolA)
{
    // Pool A {123}; pool B {001, 003, 021, 023, 101, 103, 121, 123}.
    {
        FilterSession source(CandidateTableName::Zuhe, env);
        source.build({std::vector<int>{1}, {2}, {3}}, 3);
        ASSERT_TRUE(source.addToPool(CandidateTableName::ZuheMoban));
        source.build({std::vector<int>{0, 1}, {0, 2}, {1, 3}}, 3);
        ASSERT_TRUE(source.addToPool(CandidateTableName::ZuheMobanB));
    }
    // The main table and pool B lose the candidates of pool A only; pool A's
    // own window compares pool A with itself and loses every candidate.
    FilterSession main(CandidateTableName::Zuhe, env);
    built(main);
    QSqlDatabase db = candidates();
    ASSERT_TRUE(MobanTable::append(db, SuperFilterSteps::PoolA, {}));
    const struct {
        CandidateTableName name;
        size_t before, after;
    } cases[]{
        {CandidateTableName::Zuhe, 343, 342},
        {CandidateTableName::ZuheMoban, 1, 0},
        {CandidateTableName::ZuheMobanB, 8, 7},
    };
    for (const auto& c : cases) {
        FilterSession s(c.name, env);
        ASSERT_EQ(s.table()->keptCount(), c.before) << int(c.name);
        EXPECT_EQ(TemplateReplay::replay(s, {}).replayed, 1);
        EXPECT_EQ(s.table()->keptCount(), c.after) << int(c.name);
        if (c.name == CandidateTableName::ZuheMobanB) {
            EXPECT_FALSE(s.table()->kept(*s.table()->rowOfIdx(s.table()->rowCount())));
            EXPECT_TRUE(s.table()->kept(0)); // 001 stays
        }
    }
}

TEST(MobanStepCode, ReadAsANumberRoundedHalfToEven)
{
    const std::vector<std::pair<QVariant, std::optional<int>>> cases{
        {QVariant(3), 3},         {QVariant("17"), 17},        {QVariant(2.5), 2},     {QVariant("3.5"), 4},
        {QVariant(" 0 "), 0},     {QVariant(), std::nullopt},  {QVariant("abc"), std::nullopt},
        {QVariant(""), std::nullopt}, {QVariant("1e9"), std::nullopt}, {QVariant(-32768), -32768},
    };
    for (const auto& [value, code] : cases)
        EXPECT_EQ(MobanTable::codeOf(value), code) << value.toString().toStdString();
}

TEST_F(TemplateReplayTest, ADigitGroupStepReplaysWithTheDanDigitsItRecorded)
{
    using namespace SuperFilterSteps;
    // Keep groups of 1 2 3 4 in twos, with the 胆 digit 5, by hand.
    auto groupAnswers = [&](const char* danCount, std::vector<const char*> danDigits) {
        for (const char* a : {"4", "2", "1", "2", "3", "4"})
            prompter.queueInput(QString::fromUtf8(a));
        prompter.queueInput(QString::fromUtf8(danCount));
        for (const char* d : danDigits)
            prompter.queueInput(QString::fromUtf8(d));
    };
    Rows byHand, withoutDan;
    {
        FilterSession s(CandidateTableName::Zuhe, env);
        built(s);
        groupAnswers("0", {});
        ASSERT_TRUE(askGroups(s.superFilters(), false, s.positions()));
        applyGroups(s, false, true);
        withoutDan = rowsOf(*s.table());
        s.resetAll();
        groupAnswers("1", {"5"});
        ASSERT_TRUE(askGroups(s.superFilters(), false, s.positions()));
        ASSERT_TRUE(TemplateRecording::record(s, KeepGroups, groupColumns(s.superFilters(), false)));
        applyGroups(s, false, true);
        byHand = rowsOf(*s.table());
        ASSERT_NE(byHand.kept, withoutDan.kept);
    }
    QSqlDatabase db = candidates();
    const std::vector<MobanTable::Step> steps = MobanTable::steps(db);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].values.value("dannum").toString(), "1");
    EXPECT_EQ(steps[0].values.value("dan1").toInt(), 5);

    // A fresh window (no 胆 typed in it) replays the step as it was pressed.
    {
        FilterSession s(CandidateTableName::Zuhe, env);
        s.resetAll();
        EXPECT_EQ(TemplateReplay::replay(s, {}).replayed, 1);
        EXPECT_EQ(rowsOf(*s.table()), byHand);
        EXPECT_EQ(s.superFilters().danCount, "1");
        EXPECT_EQ(s.superFilters().danDigits[0], 5);
    }
    // A step recorded without the 胆 columns uses the window's 胆 values, as before.
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("UPDATE moban SET dannum = NULL, dan1 = NULL"));
    {
        FilterSession s(CandidateTableName::Zuhe, env);
        s.resetAll();
        s.superFilters().danCount = QStringLiteral("0");
        EXPECT_EQ(TemplateReplay::replay(s, {}).replayed, 1);
        EXPECT_EQ(rowsOf(*s.table()).kept, withoutDan.kept);
    }
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(TemplateReplayTest, OlderTemplatesGainTheDanColumns)
{
    QSqlDatabase db = candidates();
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("CREATE TABLE moban (idx INTEGER, intCmdnb INTEGER, sknum TEXT, skzu INTEGER, xianhou INTEGER)"));
    ASSERT_TRUE(q.exec("INSERT INTO moban (idx, intCmdnb) VALUES (1, 2)"));
    ASSERT_TRUE(MobanTable::append(db, SuperFilterSteps::KeepGroups, {{"sknum", "2"}, {"dannum", "1"}, {"dan1", 3}}));
    const std::vector<MobanTable::Step> steps = MobanTable::steps(db);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_FALSE(steps[0].values.contains("dannum"));
    EXPECT_FALSE(steps[0].values.contains("RCchk")); // replays with the window's tolerance tick
    EXPECT_FALSE(steps[0].values.contains("ChkBt1")); // and the window's positions
    EXPECT_EQ(steps[1].values.value("dannum").toString(), "1");
    EXPECT_EQ(steps[1].values.value("dan1").toInt(), 3);
}

TEST_F(TemplateReplayTest, StepsThatCannotRunAreSkippedAndToldOnceAtTheEnd)
{
    using namespace SuperFilterSteps;
    FilterSession s(CandidateTableName::Zuhe, env);
    built(s);
    const Rows before = rowsOf(*s.table());
    QSqlDatabase db = candidates();
    const QVariantMap keepSet{{"sknum", "abc"}, {"sk1", 1}, {"sk2", 2}, {"xianhou", 0}};
    QVariantMap keepGroups{{"sknum", "x"}, {"skzu", 2}, {"sk1", 1}, {"sk2", 2}, {"xianhou", 0}};
    const struct {
        int code;
        QVariantMap values;
        const char* told;
    } cases[]{
        {SetKeep, keepSet, "模板第1步（保留号过滤）：总个数“abc”不是数字，此步已跳过。"},
        {KeepGroups, keepGroups, "模板第2步（保留号分组过滤）：总个数“x”不是数字，此步已跳过。"},
        {KeepGroups, {{"sknum", "2"}, {"skzu", "two"}, {"sk1", 1}, {"sk2", 2}},
         "模板第3步（保留号分组过滤）：每组个数“two”不是数字，此步已跳过。"},
        {SetConflict, {{"sknum", "2"}, {"sk1", 1}, {"sk2", "y"}}, "模板第4步（相克号过滤）：第2个数“y”不是数字，此步已跳过。"},
        // A 胆 count or 胆 digit that is not a number: neither without 胆 nor with a 0.
        {KeepGroups, {{"sknum", "2"}, {"skzu", 2}, {"sk1", 1}, {"sk2", 2}, {"dannum", "one"}, {"dan1", 3}},
         "模板第5步（保留号分组过滤）：胆数“one”不是数字，此步已跳过。"},
        {ConflictGroups, {{"sknum", "2"}, {"skzu", 2}, {"sk1", 1}, {"sk2", 2}, {"dannum", "1"}, {"dan1", "x"}},
         "模板第6步（相克号分组过滤）：第1个胆“x”不是数字，此步已跳过。"},
        {MobanTable::kUnknownCode, {}, "模板第7步：步骤代码无法识别，此步已跳过。"},
        // No draw held: each history step says why, naming itself.
        {9, {{"sknum", "3"}}, "模板第8步（历史同 2号过滤）："},
        {3, {{"sknum", "3"}}, "模板第9步（历史奇偶检索滤）："},
        // A 胆 digit or 胆 count the window never takes (three positions here).
        {KeepGroups, {{"sknum", "2"}, {"skzu", 2}, {"sk1", 1}, {"sk2", 2}, {"dannum", "1"}, {"dan1", 12}},
         "模板第10步（保留号分组过滤）：第1个胆“12”不在0~9之间，此步已跳过。"},
        {ConflictGroups, {{"sknum", "2"}, {"skzu", 2}, {"sk1", 1}, {"sk2", 2}, {"dannum", "2"}, {"dan1", 3}, {"dan2", -1}},
         "模板第11步（相克号分组过滤）：第2个胆“-1”不在0~9之间，此步已跳过。"},
        {KeepGroups, {{"sknum", "2"}, {"skzu", 2}, {"sk1", 1}, {"sk2", 2}, {"dannum", "11"}, {"dan1", 3}},
         "模板第12步（保留号分组过滤）：胆数“11”不在0~3之间，此步已跳过。"},
        {ConflictGroups, {{"sknum", "2"}, {"skzu", 2}, {"sk1", 1}, {"sk2", 2}, {"dannum", "-2"}},
         "模板第13步（相克号分组过滤）：胆数“-2”不在0~3之间，此步已跳过。"},
        {KeepGroups, {{"sknum", "2"}, {"skzu", 2}, {"sk1", 1}, {"sk2", 2}, {"dannum", "4"}, {"dan1", 3}},
         "模板第14步（保留号分组过滤）：胆数“4”不在0~3之间，此步已跳过。"},
    };
    for (const auto& c : cases)
        ASSERT_TRUE(MobanTable::append(db, c.code, c.values));
    const TemplateReplay::Outcome out = TemplateReplay::replay(s, {});
    EXPECT_EQ(out.skipped, int(std::size(cases)) - 2);
    EXPECT_EQ(rowsOf(*s.table()).kept, before.kept);
    // One message, a line for each step that could not run.
    ASSERT_EQ(prompter.messages().size(), 1);
    const QStringList lines = prompter.messages()[0].split('\n');
    ASSERT_EQ(lines.size(), int(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_TRUE(lines[int(i)].startsWith(QString::fromUtf8(cases[i].told))) << lines[int(i)].toStdString();
    EXPECT_EQ(prompter.callsOf("message")[0].title, "过滤提示");
}

TEST_F(TemplateReplayTest, ATemplateThatCannotBeReadWholeIsRefusedAndSaysWhy)
{
    FilterSession s(CandidateTableName::Zuhe, env);
    built(s);
    s.toggleRow(5);
    QSqlDatabase db = candidates();
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(MobanTable::append(db, TemplateRecording::kInvertAllStep, {}));
    // The read fails after the third step, as a damaged page makes it fail.
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("ALTER TABLE moban RENAME TO mobanWhole"));
    ASSERT_TRUE(q.exec("CREATE VIEW moban AS SELECT *, CASE WHEN idx > 3 THEN abs(-9223372036854775807 - 1) END "
                       "AS damaged FROM mobanWhole"));
    const Rows before = rowsOf(*s.table());
    const TemplateReplay::Outcome out = TemplateReplay::replay(s, {});
    EXPECT_TRUE(out.unreadable);
    EXPECT_EQ(out.replayed, 0);
    EXPECT_EQ(rowsOf(*s.table()), before); // not one step of the three read
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].startsWith("过滤模板已损坏，无法读取，没有调用任何一步：\n"));
    EXPECT_TRUE(prompter.messages()[0].contains("overflow")) << prompter.messages()[0].toStdString();

    // A template that cannot be read at all says why too.
    prompter.clear();
    ASSERT_TRUE(q.exec("DROP VIEW moban"));
    ASSERT_TRUE(q.exec("CREATE VIEW moban AS SELECT abs(-9223372036854775807 - 1) AS idx"));
    EXPECT_TRUE(TemplateReplay::replay(s, {}).unreadable);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].contains("overflow"));
    EXPECT_EQ(rowsOf(*s.table()), before);
}

TEST_F(TemplateReplayTest, ACancelledReplayStopsBetweenStepsKeepingEachStepDone)
{
    FilterSession s(CandidateTableName::Zuhe, env);
    auto t = built(s);
    s.toggleRow(5);
    QSqlDatabase db = candidates();
    // Three steps: invert all, invert all, keep the set 1 2.
    ASSERT_TRUE(MobanTable::append(db, TemplateRecording::kInvertAllStep, {}));
    ASSERT_TRUE(MobanTable::append(db, TemplateRecording::kInvertAllStep, {}));
    ASSERT_TRUE(MobanTable::append(db, SuperFilterSteps::SetKeep, {{"sknum", "2"}, {"sk1", 1}, {"sk2", 2}, {"xianhou", 0}}));
    const Rows before = rowsOf(*t);
    std::vector<int> seen;
    const TemplateReplay::Outcome out = TemplateReplay::replay(s, {}, [&](int done, int total) {
        seen.push_back(done);
        EXPECT_EQ(total, 3);
        return done < 1; // cancelled after the first step
    });
    EXPECT_TRUE(out.cancelled);
    EXPECT_EQ(out.replayed, 1);
    EXPECT_EQ(seen, std::vector<int>({1}));
    // The first inversion stays done and stored; the others never ran.
    EXPECT_NE(rowsOf(*t).kept, before.kept);
    EXPECT_TRUE(storedTable(CandidateTableName::Zuhe)->sameContent(*t));
    EXPECT_EQ(t->keptCount(), 1u);

    // A cancel that comes after the last step stops nothing.
    const TemplateReplay::Outcome whole =
        TemplateReplay::replay(s, {}, [](int done, int total) { return done < total; });
    EXPECT_FALSE(whole.cancelled);
    EXPECT_EQ(whole.replayed, 3);
}
