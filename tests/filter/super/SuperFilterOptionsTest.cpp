#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>
#include <QTest>

#include "OptionWindowFixture.h"
#include "filter/templates/MobanTable.h"

namespace {

class SuperFilterOptionsTest : public OptionWindowFixture {
protected:
    void SetUp() override
    {
        OptionWindowFixture::SetUp();
        const std::vector<int> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        picks = {all, all, all};
        // Draws for the history filters' count question, which asks only when there are some.
        addDraws({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {9, 0, 1}, {2, 3, 4}, {5, 6, 7},
                  {8, 9, 0}, {1, 3, 5}, {2, 4, 6}});
        openWindow();
    }
    void answer(std::initializer_list<const char*> answers)
    {
        for (const char* a : answers)
            prompter.queueInput(QString::fromUtf8(a));
    }
    std::vector<MobanTable::Step> steps() { return MobanTable::steps(Database::get(hub.store().connectionName())); }
    static bool blue(QRadioButton* b) { return b->styleSheet().contains(QStringLiteral("rgb(0,0,255)")); }
};

} // namespace

TEST_F(SuperFilterOptionsTest, TheOptionsStandInTheSuperFilterFrame)
{
    const std::vector<std::pair<const char*, const char*>> options = {
        {"Option3", "相克号分组过滤"}, {"Option4", "保留号分组过滤"}, {"Option25(0)", "相克号过滤"},
        {"Option25(1)", "相生号过滤"}, {"Option25(2)", "保留号过滤"},   {"Option12", "多重号重号滤"},
        {"Option13", "读取定位生克滤"}, {"Option43", "组合模版同号滤"}};
    QButtonGroup* group = option("Option2")->group();
    ASSERT_NE(group, nullptr);
    for (const auto& [name, caption] : options) {
        QRadioButton* b = option(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->text(), QString::fromUtf8(caption));
        EXPECT_EQ(b->group(), group) << name; // one exclusive group with the history filters
    }
    EXPECT_TRUE(option("Option25(1)")->styleSheet().contains(QStringLiteral("rgb(255,0,0)")));
}

TEST_F(SuperFilterOptionsTest, ALeftPressAppliesARightPressRecords)
{
    auto t = window->table();
    // Keep groups of two of 1, 2, 3 in any order ("否" is chosen in a new window).
    answer({"3", "2", "1", "2", "3", "0"});
    press("Option4", Qt::LeftButton);
    size_t expected = 0;
    for (size_t r = 0; r < t->rowCount(); ++r) {
        int held = 0;
        for (int v : {1, 2, 3})
            held += t->digit(r, 1) == v || t->digit(r, 2) == v || t->digit(r, 3) == v;
        expected += held >= 2;
    }
    EXPECT_EQ(t->keptCount(), expected);
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("合计：%1注").arg(expected)));
    EXPECT_TRUE(option("Option4")->isChecked());
    EXPECT_TRUE(blue(option("Option4")));

    // A right press asks the same and records instead; the order choice goes with the step.
    const CandidateTable before = *t;
    window->findChild<QRadioButton*>(QStringLiteral("Option1(2)"))->setChecked(true);
    answer({"2", "3", "5"});
    prompter.queueMenuChoice(0);
    press("Option25(1)", Qt::RightButton);
    // Only a left press chooses: the chosen option stays Option4.
    EXPECT_FALSE(option("Option25(1)")->isChecked());
    EXPECT_TRUE(option("Option4")->isChecked());
    EXPECT_FALSE(blue(option("Option25(1)"))) << "a recorded step has not filtered";
    // The pool-A exclusion records step 18 and stays unchosen and uncoloured on a right press.
    prompter.queueMenuChoice(0);
    press("Option43", Qt::RightButton);
    EXPECT_FALSE(option("Option43")->isChecked());
    EXPECT_FALSE(blue(option("Option43")));
    // A history filter's right press offers the same menu; dismissing it records nothing.
    prompter.queueInput(QStringLiteral("10"));
    press("Option2", Qt::RightButton);
    EXPECT_TRUE(t->sameContent(before));

    const std::vector<MobanTable::Step> rec = steps();
    ASSERT_EQ(rec.size(), 2u);
    EXPECT_EQ(rec[0].code, 11);
    EXPECT_TRUE(rec[0].values.value(QStringLiteral("xianhou")).toBool());
    EXPECT_EQ(rec[0].values.value(QStringLiteral("sk2")).toInt(), 5);
    EXPECT_EQ(rec[1].code, 18);
    EXPECT_EQ(prompter.callsOf(QStringLiteral("menu")).size(), 3u);

    // Closing and opening again shows the captions in their own colours.
    window->close();
    window->load();
    EXPECT_FALSE(blue(option("Option4")));
    EXPECT_FALSE(window->session()->superFilters().keyReady);
}

// A press whose question is cancelled chooses nothing: the frame's choice stays
// what it was before the press, for every option that asks (history filters too).
TEST_F(SuperFilterOptionsTest, ACancelledQuestionLeavesTheChoiceAsItWas)
{
    QButtonGroup* group = option("Option2")->group();
    ASSERT_NE(group, nullptr);
    QRadioButton* chosenBefore = option("Option43"); // asks nothing
    for (const char* name : {"Option3", "Option4", "Option25(0)", "Option25(1)", "Option25(2)", "Option12", "Option13",
                             "Option2", "Option7"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(group->checkedButton(), nullptr);
        press(name, Qt::LeftButton); // no answer: the first question is cancelled
        EXPECT_EQ(group->checkedButton(), nullptr);

        press("Option43", Qt::LeftButton);
        ASSERT_EQ(group->checkedButton(), chosenBefore);
        prompter.queueInput(QString()); // an empty answer ends it too
        press(name, Qt::LeftButton);
        EXPECT_EQ(group->checkedButton(), chosenBefore);

        group->setExclusive(false);
        chosenBefore->setChecked(false);
        group->setExclusive(true);
    }
    // An answered press keeps its option chosen.
    answer({"1", "5"});
    press("Option25(1)", Qt::LeftButton);
    EXPECT_EQ(group->checkedButton(), option("Option25(1)"));
}

TEST_F(SuperFilterOptionsTest, SelfContainedFiltersRunOnAnyButton)
{
    auto t = window->table();
    // Two 7s, on the right button: applied, no menu.
    answer({"2", "1", "7"});
    press("Option12", Qt::RightButton);
    EXPECT_EQ(t->keptCount(), 1000u - 28u);
    EXPECT_FALSE(option("Option12")->isChecked());
    EXPECT_TRUE(prompter.callsOf(QStringLiteral("menu")).empty());

    // The pattern file reads the ticked position boxes: positions 1 and 3 here.
    window->findChild<QCheckBox*>(QStringLiteral("ChkBt(2)"))->setChecked(false);
    const QString path = userDir + QStringLiteral("/p.txt");
    TestEnv::writeFile(path, "1 2\r\n");
    answer({"1"});
    prompter.queueFile(path);
    press("Option13", Qt::MiddleButton);
    EXPECT_EQ(t->keptCount(), 10u); // 1?2
}

TEST_F(SuperFilterOptionsTest, PoolExclusionListsWithItsOwnCaptionAndFlagColumn)
{
    auto t = window->table();
    answer({"1", "9"});
    press("Option25(2)", Qt::LeftButton); // keep the candidates with a 9
    ASSERT_EQ(t->keptCount(), 271u);
    window->poolButton(FilterWindowConfig::PoolButton::AddToA);
    window->resetAll();

    press("Option43", Qt::LeftButton);
    EXPECT_EQ(t->keptCount(), 729u);
    EXPECT_TRUE(option("Option43")->isChecked());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("复选组合情况排列总表（每页至多显示10000注）   合计：729注"));
    CandidateListModel* m = window->listing();
    ASSERT_EQ(m->columnCount(), 5);
    EXPECT_EQ(m->headerData(4, Qt::Horizontal).toString(), QStringLiteral("选择"));
    EXPECT_EQ(m->data(m->index(0, 4)).toString(), QStringLiteral("否"));
}
