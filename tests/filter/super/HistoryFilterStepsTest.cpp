#include <gtest/gtest.h>

#include "../FilterFixture.h"
#include "filter/super/HistoryFilterSteps.h"
#include "filter/templates/MobanTable.h"
#include "platform/Database.h"

using K = HistoryFilterKind;

namespace {

class HistoryFilterStepsTest : public FilterFixture {
protected:
    // 27 candidates: every digit of {0, 1, 2} at three positions.
    std::shared_ptr<CandidateTable> built(FilterSession& s)
    {
        return s.build({std::vector<int>{0, 1, 2}, {0, 1, 2}, {0, 1, 2}}, 3);
    }
};

} // namespace

TEST_F(HistoryFilterStepsTest, ARunStoresListsOnceAndShowsTheSearchStart)
{
    addDraws({{9, 9, 9}, {0, 1, 2}, {2, 1, 0}, {5, 5, 5}});
    std::vector<std::pair<int, int>> cells;
    env.showHistoryCell = [&cells](int row, int column) { cells.push_back({row, column}); };
    FilterSession s(CandidateTableName::Zuhe, env);
    int listings = 0;
    QObject::connect(&s, &FilterSession::relistRequested, [&listings] { ++listings; });
    auto t = built(s);

    // The latest three draws: 0 1 2, 2 1 0 and 5 5 5.
    const HistoryFilterOutcome out = HistoryFilterSteps::run(s, K::Same3, QStringLiteral("3"), false);
    ASSERT_TRUE(out.applied);
    EXPECT_EQ(out.removed, 2u);
    EXPECT_EQ(listings, 1);
    EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{2, 1}}));
    EXPECT_TRUE(prompter.calls().empty());
    const auto stored = storedTable(CandidateTableName::Zuhe);
    ASSERT_EQ(stored->keptCount(), 25u);
    EXPECT_EQ(stored->fliter(5), QStringLiteral("历史同 3号过滤 检索 3 期")); // 0 1 2

    // The whole number and the patterns search no period window: the cell stays.
    HistoryFilterSteps::run(s, K::Same7, QStringLiteral("3"), false);
    HistoryFilterSteps::run(s, K::OddEven, QStringLiteral("0"), false);
    EXPECT_EQ(cells.size(), 1u);
    EXPECT_EQ(listings, 3);

    // The digit-set filter leaves the order-free filters' sorted keys to be made again.
    s.superFilters().keyReady = true;
    HistoryFilterSteps::run(s, K::OddEven, QStringLiteral("0"), false);
    EXPECT_TRUE(s.superFilters().keyReady);
    HistoryFilterSteps::run(s, K::DigitSet, QStringLiteral("0"), false);
    EXPECT_FALSE(s.superFilters().keyReady);
}

TEST_F(HistoryFilterStepsTest, AFilterThatCannotRunSaysWhyOnceAndChangesNothing)
{
    FilterSession s(CandidateTableName::Zuhe, env);
    int listings = 0;
    QObject::connect(&s, &FilterSession::relistRequested, [&listings] { ++listings; });
    auto t = built(s);
    const CandidateTable before = *t;
    const HistoryFilterOutcome out = HistoryFilterSteps::run(s, K::RiseFall, QStringLiteral("0"), false);
    EXPECT_FALSE(out.applied);
    EXPECT_TRUE(t->sameContent(before));
    EXPECT_EQ(listings, 1);
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("还没有历史号码，无法进行历史过滤。")});
}

// The count question names the range it takes, 0 (every draw) to the draws loaded,
// and refuses what lies outside it: the answers given in turn, the messages shown,
// and the count handed on (nothing when the person leaves), in a history of 500
// draws and in one of 3.
TEST_F(HistoryFilterStepsTest, CountQuestionTakesOnlyTheDrawsLoaded)
{
    using Answer = Prompter::Answer;
    struct Case {
        K kind;
        int drawCount;
        std::vector<std::optional<QString>> inputs;
        std::vector<Answer> messageAnswers;
        QStringList messages;
        std::optional<QString> count;
    };
    const QString past500 = QStringLiteral("请输入0~500之间的数字");
    const Case cases[] = {
        {K::OddEven, 500, {"500"}, {}, {}, "500"},
        {K::OddEven, 500, {"0"}, {}, {}, "0"},
        {K::OddEven, 500, {" 12 "}, {}, {}, "12"},
        // A whole number of draws: rounded half to even, as every box rounds.
        {K::OddEven, 500, {"2.5"}, {}, {}, "2"},
        {K::OddEven, 500, {"3.5"}, {}, {}, "4"},
        {K::OddEven, 500, {"500.4"}, {}, {}, "500"},
        {K::OddEven, 500, {std::nullopt}, {}, {}, std::nullopt},
        {K::OddEven, 500, {""}, {}, {}, std::nullopt},
        // The pattern filters only offer OK: the question comes again.
        {K::OddEven, 500, {"9999", "99999", "501", "500.6", "-1", "-0.6", "abc", "7"}, {}, {past500, past500, past500, past500, past500, past500, "请输入数字"}, "7"},
        {K::DigitSet, 500, {"x", "3"}, {}, {"请输入数字"}, "3"},
        {K::DigitSet, 3, {"4", "3"}, {}, {"请输入0~3之间的数字"}, "3"},
        // The same-k filters offer Cancel on their error messages.
        {K::Same2, 500, {"abc", "4"}, {Answer::Ok}, {"请输入数字"}, "4"},
        {K::Same2, 500, {"99999", "4"}, {Answer::Ok}, {past500}, "4"},
        {K::Same2, 500, {"abc"}, {Answer::Cancel}, {"请输入数字"}, std::nullopt},
        {K::Same7, 500, {"-1"}, {Answer::Cancel}, {past500}, std::nullopt},
        {K::Same5, 3, {"99999"}, {Answer::Cancel}, {"请输入0~3之间的数字"}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inputs.empty() || !c.inputs[0] ? std::string("cancel") : c.inputs[0]->toStdString());
        prompter.clear();
        for (const auto& in : c.inputs)
            prompter.queueInput(in);
        for (const Answer a : c.messageAnswers)
            prompter.queueAnswer(a);
        EXPECT_EQ(HistoryFilterSteps::askCount(c.kind, c.drawCount), c.count);
        EXPECT_EQ(prompter.messages(), c.messages);
        EXPECT_EQ(prompter.callsOf(QStringLiteral("input")).size(), c.messages.size() + (c.count || c.messageAnswers.empty() ? 1 : 0));
        for (const ScriptedPrompter::Call& call : prompter.callsOf(QStringLiteral("input"))) {
            // The range and the default search the draws loaded, which the question says.
            EXPECT_EQ(call.text, QStringLiteral("请输入过滤检索历史号码的期数（0~%1），所填数字表示最近前若干期，"
                                                "填0或缺省将检索已载入的全部%1期，所检索到的历史开出号码将被滤除。")
                                     .arg(c.drawCount));
            EXPECT_EQ(call.title, QStringLiteral("历史过滤"));
            EXPECT_EQ(call.extra, QString::number(c.drawCount));
        }
        for (const ScriptedPrompter::Call& call : prompter.callsOf(QStringLiteral("message")))
            EXPECT_EQ(call.title, QStringLiteral("输入错误"));
    }

    // With no draws loaded nothing can be searched: it says so and asks nothing.
    prompter.clear();
    prompter.queueInput(QStringLiteral("5"));
    EXPECT_EQ(HistoryFilterSteps::askCount(K::Same3, 0), std::nullopt);
    EXPECT_TRUE(prompter.callsOf(QStringLiteral("input")).empty());
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("还没有历史号码，无法进行历史过滤。")});
}

TEST_F(HistoryFilterStepsTest, RecordingWritesOneStepWithItsCodeAndCount)
{
    FilterSession s(CandidateTableName::Zuhe, env);
    auto t = built(s);
    ASSERT_TRUE(HistoryFilterSteps::record(s, K::Same2, QStringLiteral("30"), true));
    ASSERT_TRUE(HistoryFilterSteps::record(s, K::DigitSet, QStringLiteral("2.5"), true));
    ASSERT_TRUE(HistoryFilterSteps::record(s, K::Same3, QStringLiteral("4"), false));
    ASSERT_TRUE(HistoryFilterSteps::record(s, K::Same7, QStringLiteral("4"), true));
    EXPECT_EQ(t->keptCount(), 27u);
    const std::vector<MobanTable::Step> steps = MobanTable::steps(Database::get(hub.store().connectionName()));
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0].idx, 1);
    EXPECT_EQ(steps[0].code, 9);
    // The same 2 to 6 keep "历史同号限连续" with the count; the others have no use for it.
    EXPECT_EQ(steps[0].values, (QVariantMap{{QStringLiteral("sknum"), QStringLiteral("30")}, {QStringLiteral("lianxu"), 1}}));
    EXPECT_EQ(steps[1].idx, 2);
    EXPECT_EQ(steps[1].code, 16);
    EXPECT_EQ(steps[1].values, (QVariantMap{{QStringLiteral("sknum"), QStringLiteral("2.5")}}));
    EXPECT_EQ(steps[2].values.value(QStringLiteral("lianxu")).toInt(), 0);
    EXPECT_FALSE(steps[3].values.contains(QStringLiteral("lianxu")));
    EXPECT_TRUE(prompter.calls().empty());
}
