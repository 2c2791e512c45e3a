#include <gtest/gtest.h>

#include <QCheckBox>
#include <QRadioButton>
#include <QTest>

#include "OptionWindowFixture.h"
#include "filter/super/HistoryFilters.h"
#include "filter/templates/MobanTable.h"

namespace {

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
    window->resetAll();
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
    prompter.queueInput(std::nullopt);
    press("Option2", Qt::LeftButton);
    prompter.queueInput(QString());
    press("Option27", Qt::RightButton);
    prompter.queueInput(QStringLiteral("abc"));
    prompter.queueAnswer(Prompter::Answer::Cancel);
    press("Option26", Qt::LeftButton);
    EXPECT_TRUE(t->sameContent(before));
    EXPECT_EQ(MobanTable::steps(Database::get(hub.store().connectionName())).size(), 0u);
    // The last button pressed is the chosen one; every one pressed shows blue.
    EXPECT_TRUE(option("Option26")->isChecked());
    EXPECT_FALSE(option("Option2")->isChecked());
    EXPECT_TRUE(option("Option2")->styleSheet().contains(QStringLiteral("rgb(0,0,255)")));
}

TEST_F(HistoryFilterOptionsTest, ARightPressRecordsTheStepWhenItsMenuItemIsChosen)
{
    auto t = window->table();
    const CandidateTable before = *t;
    prompter.queueInput(QStringLiteral("30"));
    prompter.queueMenuChoice(0);
    press("Option5", Qt::RightButton);
    prompter.queueInput(QStringLiteral("2.5"));
    prompter.queueMenuChoice(std::nullopt); // dismissed
    press("Option9", Qt::RightButton);
    prompter.queueInput(QStringLiteral("0"));
    prompter.queueMenuChoice(0);
    press("Option10", Qt::RightButton);

    const auto steps = MobanTable::steps(Database::get(hub.store().connectionName()));
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].code, 7);
    EXPECT_EQ(steps[0].values.value(QStringLiteral("sknum")).toString(), QStringLiteral("30"));
    EXPECT_EQ(steps[1].code, 17);
    EXPECT_EQ(steps[1].values.value(QStringLiteral("sknum")).toString(), QStringLiteral("0"));
    EXPECT_EQ(prompter.callsOf(QStringLiteral("menu")).size(), 3u);
    EXPECT_TRUE(t->sameContent(before));
    // A right press leaves the window's choice as it was.
    EXPECT_FALSE(option("Option10")->isChecked());
    EXPECT_FALSE(option("Option5")->isChecked());
}
