#include <gtest/gtest.h>

#include <QSqlQuery>

#include "../FilterFixture.h"
#include "filter/super/HistoryFilterSteps.h"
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
    FilterSession s(CandidateTableName::Zuhe, env);
    built(s);

    // Every history filter once, the inversions between them; each press recorded.
    struct Press {
        int code;
        K kind;
        QString count;
    };
    const std::vector<Press> presses{
        {3, K::OddEven, "2"},  {2, K::OddEven, {}},  {15, K::BigSmall, "3"}, {1, K::OddEven, {}},
        {9, K::Same2, "2"},    {8, K::Same3, ""},    {7, K::Same4, "5"},     {6, K::Same5, "5"},
        {5, K::Same6, "5"},    {4, K::Same7, "4.5"}, {16, K::DigitSet, "3"}, {17, K::RiseFall, "6"},
        {2, K::OddEven, {}},
    };
    for (const Press& p : presses) {
        if (p.code == 1)
            s.invertLast();
        else if (p.code == 2)
            s.invertAll();
        else
            HistoryFilterSteps::run(s, p.kind, p.count, true);
        if (p.code == 1 || p.code == 2)
            ASSERT_TRUE(TemplateRecording::record(s, p.code, {}));
        else
            ASSERT_TRUE(HistoryFilterSteps::record(s, p.kind, p.count));
    }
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
    const TemplateReplay::Outcome out =
        TemplateReplay::replay(fresh, {.consecutiveOnly = true}, [&](int done, int total) {
            EXPECT_EQ(total, int(presses.size()));
            progress.push_back(done);
        });
    EXPECT_EQ(out.replayed, int(presses.size()));
    EXPECT_EQ(out.skipped, 0);
    EXPECT_EQ(progress.size(), presses.size());
    EXPECT_EQ(listings, int(presses.size()));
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
