#include <gtest/gtest.h>

#include <QSqlQuery>

#include "../FilterFixture.h"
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
        ASSERT_TRUE(HistoryFilterSteps::record(s, p.kind, p.count));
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
    TemplateReplay::WindowInputs inputs{.consecutiveOnly = true};
    inputs.integrated.toleranceOn = true;
    const TemplateReplay::Outcome out = TemplateReplay::replay(fresh, inputs, [&](int done, int total) {
        EXPECT_EQ(total, presses);
        progress.push_back(done);
    });
    EXPECT_EQ(out.replayed, presses);
    EXPECT_EQ(out.skipped, 0);
    EXPECT_TRUE(out.integratedRan);
    EXPECT_EQ(out.inputs.orderFree, true); // the last digit step matched in any order
    EXPECT_EQ(progress.size(), size_t(presses));
    EXPECT_EQ(listings, presses);
    EXPECT_EQ(rowsOf(*fresh.table()), direct);
    EXPECT_EQ(rowsOf(*storedTable(CandidateTableName::Zuhe)), direct);
    EXPECT_EQ(prompter.messages(), directMessages); // no question, only what the filters say
    EXPECT_TRUE(prompter.callsOf("input").empty());

    // The replay's steps are steps of their own: an undo takes back the last.
    fresh.undoLast();
    EXPECT_EQ(rowsOf(*fresh.table()), directUndone);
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
    EXPECT_TRUE(prompter.calls().empty());

    // Two whole inversions bring every row back.
    ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM moban")));
    ASSERT_TRUE(MobanTable::append(db, 2, {}));
    ASSERT_TRUE(MobanTable::append(db, 2, {}));
    EXPECT_EQ(TemplateReplay::replay(s, {}).replayed, 2);
    EXPECT_EQ(rowsOf(*s.table()).kept, rowsOf(before).kept);
}

TEST_F(TemplateReplayTest, ThePoolExclusionInAPoolWindowRemovesEveryCandidateOfIt)
{
    // Pool A from a small table, pool B from the same.
    {
        FilterSession source(CandidateTableName::Zuhe, env);
        source.build({std::vector<int>{0, 1, 2}, {0, 1, 2}, {0, 1, 2}}, 3);
        ASSERT_TRUE(source.addToPool(CandidateTableName::ZuheMoban));
        ASSERT_TRUE(source.addToPool(CandidateTableName::ZuheMobanB));
    }
    // The larger table loses the pool's candidates only; a pool window's own
    // table stands for pool A and loses every candidate.
    FilterSession main(CandidateTableName::Zuhe, env);
    built(main);
    QSqlDatabase db = candidates();
    ASSERT_TRUE(MobanTable::append(db, SuperFilterSteps::PoolA, {}));
    for (const CandidateTableName name :
         {CandidateTableName::Zuhe, CandidateTableName::ZuheMoban, CandidateTableName::ZuheMobanB}) {
        FilterSession s(name, env);
        ASSERT_EQ(s.table()->keptCount(), name == CandidateTableName::Zuhe ? 343u : 27u);
        EXPECT_EQ(TemplateReplay::replay(s, {}).replayed, 1);
        EXPECT_EQ(s.table()->keptCount(), name == CandidateTableName::Zuhe ? 343u - 27u : 0u) << int(name);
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
