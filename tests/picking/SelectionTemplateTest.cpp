#include <gtest/gtest.h>

#include <QSqlQuery>
#include <vector>

#include "FakeHistory.h"
#include "PickTestUtil.h"
#include "TestEnv.h"
#include "picking/PickModel.h"
#include "picking/SavedPicks.h"
#include "picking/SelectionTemplate.h"
#include "platform/Database.h"
#include "platform/Prompter.h"
#include "platform/Templates.h"

using SelectionTemplate::Step;

namespace {

GameRules rules(int n)
{
    GameRules r;
    r.positionCount = n;
    return r;
}

// Descending 7, 3, 5, 1, 9, 0, 2, 4, 6, 8.
const std::array<double, 10> kSorted = {5, 15, 4, 18, 3, 16, 2, 20, 1, 6};

class SelectionTemplateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(openCandidateAndSavedDatabases());
        cand = Database::get(QStringLiteral("cand"));
        saved = Database::get(QStringLiteral("saved"));
        Prompter::install(&prompter);
        SelectionTemplate::Editor::resetForTests();
        for (int p = 1; p <= 7; ++p)
            history.setProbability(p, kSorted);
        history.add(1, {1, 2, 3, 4, 5});
    }
    void TearDown() override
    {
        Prompter::install(nullptr);
        cand = saved = QSqlDatabase();
        Database::close(QStringLiteral("cand"));
        Database::close(QStringLiteral("saved"));
    }

    QVector<std::pair<int, int>> stored()
    {
        QVector<std::pair<int, int>> out;
        for (const Step& s : SelectionTemplate::steps(cand))
            out.append({s.cmd.value_or(-1), s.nmb.value_or(-1)});
        return out;
    }

    ScriptedPrompter prompter;
    FakeHistory history;
    QSqlDatabase cand;
    QSqlDatabase saved;
};

} // namespace

TEST_F(SelectionTemplateTest, FrequencyStepsPassOverPickedDigitsAndContinueTheOrder)
{
    PickModel m;
    m.setRules(rules(5));
    m.clisksel(1, 5);
    m.clisksel(1, 7);
    SelectionTemplate::run(m, history, {Step{1, 5, 2}}, saved);
    EXPECT_EQ(picksOf(m, 1), (std::vector<int>{5, 7, 3, 1}));

    // The same step again takes the next digits of the same order.
    SelectionTemplate::run(m, history, {Step{2, 5, 2}}, saved);
    EXPECT_EQ(picksOf(m, 1), (std::vector<int>{5, 7, 3, 1, 9, 0}));

    // Every position of the game and none past it, whatever the step.
    PickModel all;
    all.setRules(rules(5));
    SelectionTemplate::run(all, history, {Step{1, 1, 1}, Step{2, 17, 10}, Step{3, 15, 2}, Step{4, 2, 0}}, saved);
    for (int p = 1; p <= 5; ++p)
        EXPECT_EQ(picksOf(all, p).front(), 8) << p;
    EXPECT_EQ(all.pickCount(6), 0);
    EXPECT_EQ(all.pickCount(7), 0);

    // A special number 0~4 at position 5 takes no higher digit from any step.
    GameRules special = rules(5);
    special.specialExists = true;
    special.specialMax = 4;
    PickModel five;
    five.setRules(special);
    SelectionTemplate::run(five, history, {Step{1, 13, 10}, Step{2, 0, 10}, Step{3, 2, 0}}, saved);
    EXPECT_EQ(picksOf(five, 5), (std::vector<int>{3, 1, 0, 2, 4}));

    // Nor a digit above the first position's maximum, nor a 0 under basic digits 1 to 9.
    GameRules narrow = rules(5);
    narrow.firstPositionMax = 6;
    narrow.digitBase = 1;
    PickModel first;
    first.setRules(narrow);
    SelectionTemplate::run(first, history, {Step{1, 5, 3}, Step{2, 6, 3}, Step{3, 1, 5}}, saved);
    EXPECT_EQ(picksOf(first, 1), (std::vector<int>{3, 5, 1, 6, 4, 2}));
    EXPECT_EQ(picksOf(first, 2), (std::vector<int>{8, 6, 4, 2, 9}));
}

TEST_F(SelectionTemplateTest, OmissionAndSavedPickStepsAndSkippedSteps)
{
    // Latest draw 1 2 3 4 5: those digits have count 0, every other digit count 1.
    PickModel m;
    m.setRules(rules(3));
    SelectionTemplate::run(m, history, {Step{1, 3, 0}}, saved);
    EXPECT_EQ(picksOf(m, 1), (std::vector<int>{1}));
    EXPECT_EQ(picksOf(m, 3), (std::vector<int>{3}));
    EXPECT_EQ(m.pickCount(4), 0);
    SelectionTemplate::run(m, history, {Step{1, 2, 0}}, saved);
    EXPECT_EQ(m.pickCount(2), 10);
    EXPECT_EQ(m.pickCount(4), 0);

    // A saved set applied twice leaves the same digits picked, its own digits moved behind.
    PickModel source;
    source.setRules(rules(3));
    source.clisksel(1, 4);
    source.clisksel(1, 8);
    const qint32 idx = SavedPicks::Store(saved).save(QStringLiteral("t"), source, 3).value();
    PickModel t;
    t.setRules(rules(3));
    for (int d : {8, 2, 4, 6})
        t.clisksel(1, d);
    const QVector<Step> twice = {Step{1, 4, idx}, Step{2, 4, idx}};
    SelectionTemplate::run(t, history, twice, saved);
    EXPECT_EQ(picksOf(t, 1), (std::vector<int>{2, 6, 4, 8}));

    // Codes outside 0..18, empty codes and parameters, a missing or no saved set: nothing.
    PickModel none;
    SelectionTemplate::run(none, history,
                           {Step{1, 19, 3}, Step{2, std::nullopt, 3}, Step{3, 5, std::nullopt},
                            Step{4, 4, 0}, Step{5, 4, 999}, Step{6, -1, 2}},
                           saved);
    for (int p = 1; p <= 7; ++p)
        EXPECT_EQ(none.pickCount(p), 0);
}

// A saved set recalled by a step under rules that cannot draw some of its digits
// picks the others, and the person is told once, after the last step, what was
// left out, as the recall from the menu tells it.
TEST_F(SelectionTemplateTest, SavedSetStepsTellOnceWhatTheRulesCannotDraw)
{
    PickModel source;
    source.setRules(rules(5));
    for (int d : {9, 2, 7})
        source.clisksel(1, d);
    source.clisksel(2, 0);
    source.clisksel(5, 3);
    const qint32 idx = SavedPicks::Store(saved).save(QStringLiteral("旧规则"), source, 5).value();
    PickModel other;
    other.setRules(rules(5));
    for (int d : {8, 3})
        other.clisksel(1, d);
    other.clisksel(2, 0);
    const qint32 second = SavedPicks::Store(saved).save(QStringLiteral("另一组"), other, 5).value();

    GameRules narrow = rules(4);
    narrow.firstPositionMax = 6;
    narrow.digitBase = 1;
    PickModel m;
    m.setRules(narrow);
    SelectionTemplate::run(m, history, {Step{1, 4, idx}, Step{2, 1, 1}, Step{3, 4, second}}, saved);
    for (int p = 1; p <= 4; ++p)
        for (int d : picksOf(m, p))
            EXPECT_TRUE(narrow.drawable(p, d)) << p << " " << d;
    EXPECT_FALSE(m.pickFlag(1, 9));
    EXPECT_FALSE(m.pickFlag(1, 7));
    EXPECT_FALSE(m.pickFlag(1, 8));
    EXPECT_TRUE(m.pickFlag(1, 2));
    EXPECT_TRUE(m.pickFlag(1, 3));
    ASSERT_EQ(prompter.messages().size(), 1) << prompter.messages().join('|').toStdString();
    EXPECT_EQ(prompter.messages().front(),
              QStringLiteral("保存的选号中有当前的选号规则不会开出的号码，没有选上：第1位的9、7、8；第2位的0；第5位的3。"));

    // Under the rules it was saved with nothing is told.
    prompter.clear();
    PickModel same;
    same.setRules(rules(5));
    SelectionTemplate::run(same, history, {Step{1, 4, idx}}, saved);
    EXPECT_EQ(picksOf(same, 1), (std::vector<int>{9, 2, 7}));
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(SelectionTemplateTest, EditorAddsNumberedStepsAndNothingWithoutAnAnswer)
{
    using SelectionTemplate::Editor;
    // Cancel, an empty answer or no number adds no step.
    prompter.queueInput(std::nullopt);
    EXPECT_FALSE(Editor::add(cand, 5, {}));
    prompter.queueInput(QStringLiteral("4"));
    ASSERT_TRUE(Editor::add(cand, 0, {}));
    prompter.queueInput(QString());
    EXPECT_FALSE(Editor::add(cand, 2, {}));
    prompter.queueInput(QStringLiteral("abc"));
    EXPECT_FALSE(Editor::add(cand, 2, {}));
    prompter.queueInput(QStringLiteral("7"));
    ASSERT_TRUE(Editor::add(cand, 2, {}));
    // The finder closed without a choice adds no step either.
    EXPECT_FALSE(Editor::add(cand, 4, [] { return 0; }));
    ASSERT_TRUE(Editor::add(cand, 4, [] { return 3; }));
    EXPECT_FALSE(Editor::add(cand, -1, {}));
    EXPECT_EQ(stored(), (QVector<std::pair<int, int>>{{0, 4}, {2, 7}, {4, 3}}));

    const auto inputs = prompter.callsOf(QStringLiteral("input"));
    ASSERT_EQ(inputs.size(), 6u); // "abc" is refused and asked again, then cancelled
    EXPECT_EQ(inputs[0].text, QStringLiteral("请在下面填写1位需要选择的历史号码中高频（出现概率比较大）的号码的个数，软件将从高到底自动检索相应个数的号码并选号，大小必须在1~10之间。"));
    EXPECT_EQ(inputs[0].title, QStringLiteral("高频选号"));
    EXPECT_EQ(inputs[0].extra, QStringLiteral("10"));
    EXPECT_EQ(inputs[2].title, QStringLiteral("高次遗漏选号"));
    EXPECT_TRUE(inputs[2].text.endsWith(QStringLiteral("，大小必须在0~4096之间。")));
    EXPECT_EQ(inputs[2].extra, QStringLiteral("6"));
    EXPECT_EQ(SelectionTemplate::prompt(10),
              QStringLiteral("请在下面填写3有位需要选择的历史号码中低频（出现概率比较小）的号码的个数，软件将从高到底自动检索相应个数的号码并选号"));

    QVector<int> ids;
    for (const Step& s : SelectionTemplate::steps(cand))
        ids << s.idx.value_or(-1);
    EXPECT_EQ(ids, (QVector<int>{1, 2, 3}));

    // Deleting the second step renumbers the rest in their order.
    ASSERT_TRUE(SelectionTemplate::deleteStep(cand, 2));
    ids.clear();
    for (const Step& s : SelectionTemplate::steps(cand))
        ids << s.idx.value_or(-1);
    EXPECT_EQ(ids, (QVector<int>{1, 2}));
    EXPECT_EQ(stored(), (QVector<std::pair<int, int>>{{0, 4}, {4, 3}}));
    // A row number that names no step deletes nothing.
    ASSERT_TRUE(SelectionTemplate::deleteStep(cand, 0));
    EXPECT_EQ(stored().size(), 2);
}

// A step's question refuses a count or bound outside the range it names and asks
// again; Cancel then adds nothing.
TEST_F(SelectionTemplateTest, StepQuestionsRefuseAnswersOutsideTheirRange)
{
    using SelectionTemplate::Editor;
    struct Row {
        int kind;
        const char* answer;
        const char* refusal;
    };
    const Row rows[] = {
        {0, "11", "请输入1~10之间的数字"}, {1, "0", "请输入1~10之间的数字"},   {5, "-1", "请输入1~10之间的数字"},
        {18, "x", "请输入数字"},          {2, "4097", "请输入0~4096之间的数字"}, {3, "-1", "请输入0~4096之间的数字"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "kind " << r.kind << ", answer " << r.answer);
        prompter.clear();
        prompter.queueInput(QString::fromUtf8(r.answer));
        prompter.queueInput(std::nullopt);
        EXPECT_FALSE(Editor::add(cand, r.kind, {}));
        EXPECT_EQ(prompter.messages(), QStringList{QString::fromUtf8(r.refusal)});
        EXPECT_EQ(prompter.callsOf(QStringLiteral("input")).size(), 2u);
    }
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(SelectionTemplateTest, CaptionsOfTheKinds)
{
    EXPECT_EQ(SelectionTemplate::kindEntry(0), QStringLiteral("选择各位高频号码"));
    EXPECT_EQ(SelectionTemplate::kindEntry(18), QStringLiteral("选择7位低频号码"));
    EXPECT_EQ(SelectionTemplate::kindEntry(13), QStringLiteral("选择5位高频号码"));
    EXPECT_EQ(SelectionTemplate::stepCaption(1), QStringLiteral("各位多个低频号码"));
    EXPECT_EQ(SelectionTemplate::stepCaption(4), QStringLiteral("添加历史选号号码"));
    EXPECT_EQ(SelectionTemplate::stepCaption(8), QStringLiteral("2位多个低频号码"));
    EXPECT_EQ(SelectionTemplate::stepCaption(19), QString());
}
