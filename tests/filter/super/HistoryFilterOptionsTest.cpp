/*
 * Presses the history filter options of a window and checks what happens to the candidate table,
 * the recorded steps, the messages and the buttons. Answers are queued in the prompter before each
 * press, which takes them in order as its questions come up. Left and middle presses apply the
 * filter to the table, while a right press offers a menu and records a step without touching the
 * table. The last test also runs a filter step directly on a session, without the window.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QRadioButton>
#include <QTest>

#include "OptionWindowFixture.h"
#include "filter/super/HistoryFilterSteps.h"
#include "filter/super/HistoryFilters.h"
#include "filter/templates/MobanTable.h"

namespace {

// Picks and draws are set before the window opens, so it starts with them. Three digits in each of
// three positions allow 27 combinations, and the draw 9 9 9 agrees with none of them at any
// position.
class HistoryFilterOptionsTest : public OptionWindowFixture {
protected:
    void SetUp() override
    {
        OptionWindowFixture::SetUp();
        picks = {std::vector<int>{0, 1, 2}, {0, 1, 2}, {0, 1, 2}};
        addDraws({{9, 9, 9}, {0, 1, 2}, {2, 1, 0}});
        openWindow();
    }
};

} // namespace

TEST_F(HistoryFilterOptionsTest, EveryHistoryFilterHasItsOptionInTheSuperFilterFrame)
{
    for (const HistoryFilterInfo& f : HistoryFilters::all()) {
        QRadioButton* b = option(f.control);
        // Has to stop the test here, because the next line reads through the pointer.
        ASSERT_NE(b, nullptr) << f.control;
        EXPECT_EQ(b->text(), QString::fromUtf8(f.caption));
    }
    EXPECT_NE(window->findChild<QCheckBox*>(QStringLiteral("Check4")), nullptr);
}

TEST_F(HistoryFilterOptionsTest, APressAsksTheCountAndApplies)
{
    // The same 2 over the latest two draws, 0 1 2 and 2 1 0: any two positions.
    prompter.queueInput(QStringLiteral("2"));
    press("Option7", Qt::LeftButton);
    const auto inputs = prompter.callsOf(QStringLiteral("input"));
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0].title, QStringLiteral("历史过滤"));
    EXPECT_EQ(inputs[0].extra, QStringLiteral("3")); // the draws held
    auto t = window->table();
    // The expected count is worked out apart from the filter. Each of the two draws agrees with 7
    // of the 27 combinations in two or more positions, and 0 1 0 and 2 2 aside from the middle 1
    // are shared, so 12 go and 15 stay.
    size_t expectedKept = 0;
    for (size_t r = 0; r < t->rowCount(); ++r) {
        const int a = t->digit(r, 1), b = t->digit(r, 2), c = t->digit(r, 3);
        const auto agree = [&](int x, int y, int z) { return (a == x) + (b == y) + (c == z) >= 2; };
        expectedKept += !agree(0, 1, 2) && !agree(2, 1, 0);
    }
    EXPECT_EQ(t->keptCount(), expectedKept);
    EXPECT_TRUE(option("Option7")->isChecked());
    EXPECT_TRUE(option("Option7")->styleSheet().contains(QStringLiteral("rgb(0,0,255)")));
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("合计：%1注").arg(expectedKept)));

    // The switch makes the same 2 compare neighbouring positions.
    window->findChild<QCheckBox*>(QStringLiteral("Check4"))->setChecked(true);
    // Clears the marks of the first press. The row 0 0 2 was removed then, agreeing with 0 1 2 at
    // positions 1 and 3, but it has no neighbouring pair and must now be unmarked.
    window->resetAll();
    // Zero takes in every draw held, so the check below goes over all three.
    prompter.queueInput(QStringLiteral("0"));
    press("Option7", Qt::MiddleButton);
    for (size_t r = 0; r < t->rowCount(); ++r) {
        const int a = t->digit(r, 1), b = t->digit(r, 2), c = t->digit(r, 3);
        const bool run = [&] {
            for (const auto& h : {std::array<int, 3>{9, 9, 9}, {0, 1, 2}, {2, 1, 0}})
                if ((a == h[0] && b == h[1]) || (b == h[1] && c == h[2]))
                    return true;
            return false;
        }();
        EXPECT_EQ(t->unslt(r), run) << a << b << c;
    }
}

TEST_F(HistoryFilterOptionsTest, CancelOrAnEmptyAnswerChangesNothing)
{
    auto t = window->table();
    t->takeUndoCopy();
    const CandidateTable before = *t;
    // Three ways to end the question: cancelling it, leaving it empty, and giving a text that is
    // no number and then cancelling the prompt that follows.
    prompter.queueInput(std::nullopt);
    press("Option2", Qt::LeftButton);
    prompter.queueInput(QString());
    press("Option27", Qt::RightButton);
    prompter.queueInput(QStringLiteral("abc"));
    prompter.queueAnswer(Prompter::Answer::Cancel);
    press("Option6", Qt::LeftButton);
    EXPECT_TRUE(t->sameContent(before));
    // Option27 had a right press, which would have recorded a step had its question been answered.
    EXPECT_EQ(MobanTable::steps(Database::get(hub.store().connectionName())).size(), 0u);
    // A press whose question ended chooses nothing and turns nothing blue.
    for (const char* name : {"Option2", "Option27", "Option6"})
        EXPECT_FALSE(option(name)->isChecked()) << name;
    for (const char* name : {"Option2", "Option27", "Option6"})
        EXPECT_FALSE(option(name)->styleSheet().contains(QStringLiteral("rgb(0,0,255)"))) << name;
}

// The step holds the count the question took: past the three draws loaded it is
// refused and asked again, and a fraction is taken as the whole number it rounds to.
TEST_F(HistoryFilterOptionsTest, ARightPressRecordsTheStepWhenItsMenuItemIsChosen)
{
    auto t = window->table();
    const CandidateTable before = *t;
    prompter.queueInput(QStringLiteral("30"));
    prompter.queueInput(QStringLiteral("2.6"));
    prompter.queueMenuChoice(0);
    press("Option6", Qt::RightButton);
    // Lies within 0 to 3 whichever way it rounds, so the question passes and only the dismissed
    // menu keeps the step from being recorded.
    prompter.queueInput(QStringLiteral("2.5"));
    prompter.queueMenuChoice(std::nullopt); // dismissed
    press("Option9", Qt::RightButton);
    prompter.queueInput(QStringLiteral("0"));
    prompter.queueMenuChoice(0);
    press("Option10", Qt::RightButton);

    const auto steps = MobanTable::steps(Database::get(hub.store().connectionName()));
    // Three menus were shown but two items chosen, so Option9 leaves no step.
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].code, 8);
    EXPECT_EQ(steps[0].values.value(QStringLiteral("sknum")).toString(), QStringLiteral("3"));
    EXPECT_EQ(steps[1].code, 17);
    EXPECT_EQ(steps[1].values.value(QStringLiteral("sknum")).toString(), QStringLiteral("0"));
    EXPECT_EQ(prompter.callsOf(QStringLiteral("menu")).size(), 3u);
    // Only 30 draws a message; 2.6, 2.5 and 0 are accepted silently.
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("请输入0~3之间的数字")});
    EXPECT_TRUE(t->sameContent(before));
    // A right press leaves the window's choice as it was.
    EXPECT_FALSE(option("Option10")->isChecked());
    EXPECT_FALSE(option("Option6")->isChecked());
}

// The same-k filters compare k positions: a game with fewer shows them greyed;
// the whole number (same 7) compares every position any game has. A step that
// reaches one anyway (a template of a larger game) removes nothing and says why.
TEST_F(HistoryFilterOptionsTest, SameKFiltersPastTheGameAreGreyedAndSayWhy)
{
    // Pairs each option with the number of positions it compares. In a game of five, Option28 with
    // 6 is greyed while Option27 with 7 stays enabled.
    const std::pair<const char*, int> sameK[] = {{"Option7", 2},  {"Option6", 3},  {"Option5", 4},
                                                 {"Option26", 5}, {"Option28", 6}, {"Option27", 7}};
    for (int n : {3, 4, 5, 7}) {
        rules.positionCount = n;
        // Drops the picks of the previous round, so that exactly n positions are filled before the
        // window is opened again.
        picks = {};
        for (int p = 0; p < n; ++p)
            picks[size_t(p)] = {0, 1};
        openWindow();
        for (const auto& [name, k] : sameK)
            EXPECT_EQ(option(name)->isEnabled(), k <= n || k == 7) << name << " in a game of " << n;
        for (const char* name : {"Option2", "Option8", "Option9", "Option10"})
            EXPECT_TRUE(option(name)->isEnabled()) << name;
    }

    rules.positionCount = 4;
    FilterSession s(CandidateTableName::Zuhe, env);
    s.build({std::vector<int>{0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}}, 4);
    const CandidateTable before = *s.table();
    // Forgets earlier messages, so the list checked at the end holds only what this run says.
    prompter.clear();
    // Goes straight to the step, since the greyed button cannot be pressed. Same5 needs five
    // positions and the session has four, so the refusal must leave the table as it was.
    const HistoryFilterOutcome out = HistoryFilterSteps::run(s, HistoryFilterKind::Same5, QStringLiteral("0"), false);
    EXPECT_FALSE(out.applied);
    EXPECT_TRUE(s.table()->sameContent(before));
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("当前选号规则只有4位号码，无法使用此过滤。")});
}
