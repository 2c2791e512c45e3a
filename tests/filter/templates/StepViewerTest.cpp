// The step viewer and the replay in a filter window: an integrated step fills the
// window's boxes, ticks and switches from its record.
#include <QPushButton>
#include <QSqlQuery>
#include <QScrollBar>
#include <QTest>

#include "ParametersFixture.h"
#include "filter/templates/MobanTable.h"
#include "filter/templates/TemplateRecording.h"

namespace {

class StepViewerTest : public ParametersFixture {
protected:
    QSqlDatabase candidates() { return Database::get(hub.store().connectionName()); }

    // A right press on the integrated filter with the menu item chosen.
    void recordIntegrated(FilterWindow& w)
    {
        prompter.queueMenuChoice(0);
        QTest::mousePress(control<QRadioButton>(w, "Option29"), Qt::RightButton);
    }
};

} // namespace

TEST_F(StepViewerTest, ShowingAnIntegratedStepFillsEveryColumnOfItsRecordIntoTheWindow)
{
    const auto from = openWindow();
    fillDistinct(*from, QStringLiteral("a"));
    for (int i : {0, 7, 31})
        control<QCheckBox>(*from, QStringLiteral("Check1(%1)").arg(i))->setChecked(true);
    // Three ticks at 15% never recount the tolerance, so the count shown is the one recorded.
    control<QLineEdit>(*from, "TxtRc(1)")->setText("15");
    control<QLineEdit>(*from, "TxtRc(0)")->setText("2");
    control<QRadioButton>(*from, "Option37(1)")->setChecked(true);
    control<QRadioButton>(*from, "Option1(1)")->setChecked(true);
    recordIntegrated(*from); // step 1: range mode
    setListMode(*from, true);
    recordIntegrated(*from); // step 2: list mode
    QSqlDatabase db = candidates();
    ASSERT_EQ(MobanTable::stepCount(db), 2);

    std::vector<FilterParameters::Column> columns = FilterParameters::savedColumns();
    for (const FilterParameters::Column& c : FilterParameters::integratedColumns())
        columns.push_back(c);
    for (const bool listMode : {false, true}) {
        SCOPED_TRACE(listMode ? "list mode" : "range mode");
        const auto into = openWindow("GAganMb");
        fillDistinct(*into, QStringLiteral("bb"));
        setListMode(*into, !listMode);
        const qint64 tableBefore = qint64(into->table()->keptCount());

        auto* bar = control<QScrollBar>(*into, "HScroll1");
        const int idx = listMode ? 2 : 1;
        {
            const QSignalBlocker quiet(bar); // the bar must move for a step to show
            bar->setValue(idx == 1 ? 2 : 1);
        }
        bar->setValue(idx);
        const std::optional<MobanTable::Step> step = MobanTable::stepByIdx(db, idx);
        ASSERT_TRUE(step);

        // Every column the step holds reads back from the window as it was stored.
        const FilterParameters::Record shown = FilterParameterControls::read(*into, columns);
        for (auto it = step->values.cbegin(); it != step->values.cend(); ++it)
            EXPECT_EQ(shown.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
        // The mode, the boxes, the tolerance and its tick, the condition ticks, the
        // switches and the positions counted.
        EXPECT_EQ(step->values.size(),
                  listMode ? 1 + 32 + 2 + 1 + 32 + 2 + 7 : 1 + 64 + 14 + 2 + 1 + 32 + 2 + 7);
        // The other mode's boxes are the window's own; nothing is filtered.
        expectRestored(*into, *from, listMode, QStringLiteral("bb"));
        EXPECT_EQ(listFrameShown(*into), listMode);
        EXPECT_EQ(qint64(into->table()->keptCount()), tableBefore);
    }
}

TEST_F(StepViewerTest, AReplayedIntegratedStepLeavesItsSettingsInTheWindow)
{
    const auto from = openWindow();
    control<QCheckBox>(*from, "Check1(0)")->setChecked(true);
    control<QLineEdit>(*from, "txtSh(0)")->setText("7");
    control<QLineEdit>(*from, "txtSh(1)")->setText("9");
    control<QRadioButton>(*from, "Option1(1)")->setChecked(true);
    recordIntegrated(*from);

    const auto into = openWindow("GAganMb");
    ASSERT_FALSE(control<QCheckBox>(*into, "Check1(0)")->isChecked());
    control<QPushButton>(*into, "Command9")->click();
    EXPECT_TRUE(control<QCheckBox>(*into, "Check1(0)")->isChecked());
    EXPECT_EQ(text(*into, "txtSh(0)"), "7");
    EXPECT_EQ(text(*into, "txtSh(1)"), "9");
    EXPECT_TRUE(ticked(*into, "Option1(1)"));
    EXPECT_TRUE(control<QRadioButton>(*into, "Option29")->styleSheet().contains("0,0,255"));
    // "排除" with "逻辑和": the candidates whose digit sum is 7 to 9 are gone.
    const auto t = into->table();
    for (size_t r = 0; r < t->rowCount(); ++r) {
        const RowDigits d = t->rowDigits(r);
        const int sum = d.d[0] + d.d[1] + d.d[2];
        EXPECT_EQ(t->kept(r), sum < 7 || sum > 9) << r;
    }
}

// After a replay the window shows the tolerance the integrated step ran with,
// not the count its ticks would recount, so that a press of the filter with what
// the window shows does what the replay did.
TEST_F(StepViewerTest, AReplayedIntegratedStepShowsTheToleranceItRanWith)
{
    const auto from = openWindow();
    // Twelve ticks at 15 per cent recount to 2; the count typed afterwards is 1.
    control<QLineEdit>(*from, "TxtRc(1)")->setText("15");
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 13, 14, 15})
        control<QCheckBox>(*from, QStringLiteral("Check1(%1)").arg(i))->setChecked(true);
    ASSERT_EQ(text(*from, "TxtRc(0)"), "2");
    control<QLineEdit>(*from, "TxtRc(0)")->setText("1");
    recordIntegrated(*from);

    const auto into = openWindow("GAganMb");
    control<QPushButton>(*into, "Command9")->click();
    EXPECT_EQ(into->checkedCount(), 12);
    EXPECT_EQ(text(*into, "TxtRc(0)"), "1");
    EXPECT_EQ(text(*into, "TxtRc(1)"), "15");
}

// Shown in the step viewer, an integrated step shows the tolerance it records,
// not the count its ticks recount: a press of the filter then runs the step.
TEST_F(StepViewerTest, ShowingAnIntegratedStepShowsTheToleranceItRecords)
{
    const auto from = openWindow();
    control<QLineEdit>(*from, "TxtRc(1)")->setText("15");
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 13, 14, 15})
        control<QCheckBox>(*from, QStringLiteral("Check1(%1)").arg(i))->setChecked(true);
    ASSERT_EQ(text(*from, "TxtRc(0)"), "2");
    control<QLineEdit>(*from, "TxtRc(0)")->setText("1");
    recordIntegrated(*from);
    control<QLineEdit>(*from, "TxtRc(0)")->setText("0");
    recordIntegrated(*from);

    const auto into = openWindow("GAganMb");
    auto* bar = control<QScrollBar>(*into, "HScroll1");
    ASSERT_EQ(bar->maximum(), 2);
    for (const auto& [idx, count] : {std::pair{2, "0"}, std::pair{1, "1"}}) {
        SCOPED_TRACE(idx);
        bar->setValue(idx);
        EXPECT_EQ(into->checkedCount(), 12);
        EXPECT_EQ(text(*into, "TxtRc(0)"), count);
        EXPECT_EQ(text(*into, "TxtRc(1)"), "15");
    }
}

// The tick "整合过滤容错比" of an integrated step is recorded with its count: the
// step viewer shows it, and after a replay the window shows the tick the last
// step ran with, whatever its own was. A step recorded before the tick was kept
// leaves the window's tick as it is.
TEST_F(StepViewerTest, TheToleranceTickOfAnIntegratedStepIsShownAndLeftAfterItsReplay)
{
    const auto from = openWindow();
    control<QCheckBox>(*from, "Check1(0)")->setChecked(true);
    auto* fromTick = control<QCheckBox>(*from, "Check3");
    fromTick->setChecked(true);
    recordIntegrated(*from); // step 1: the tolerance applies
    fromTick->setChecked(false);
    recordIntegrated(*from); // step 2: it does not
    recordIntegrated(*from); // step 3: as recorded before the tick was kept
    QSqlDatabase db = candidates();
    ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral("UPDATE moban SET RCchk = NULL WHERE idx = 3")));

    for (const bool windowTick : {false, true}) {
        SCOPED_TRACE(windowTick);
        const auto into = openWindow("GAganMb");
        auto* tick = control<QCheckBox>(*into, "Check3");
        auto* bar = control<QScrollBar>(*into, "HScroll1");
        ASSERT_EQ(bar->maximum(), 3);
        for (const auto& [idx, shown] : {std::pair{2, false}, std::pair{1, true}}) {
            tick->setChecked(windowTick);
            bar->setValue(idx);
            EXPECT_EQ(tick->isChecked(), shown) << idx;
        }
        tick->setChecked(windowTick);
        bar->setValue(3);
        EXPECT_EQ(tick->isChecked(), windowTick);
    }
    // Replays: the steps 1 to 3 leave the window's tick (step 3 runs with it);
    // the steps 1 and 2, the tick of step 2; step 1 alone, its tick.
    for (const auto& [steps, windowTick, shown] :
         {std::tuple{3, true, true}, {3, false, false}, {2, true, false}, {1, false, true}}) {
        SCOPED_TRACE(testing::Message() << steps << " steps, window " << windowTick);
        while (MobanTable::stepCount(db) > steps)
            ASSERT_TRUE(MobanTable::deleteLast(db));
        const auto into = openWindow("GAganMb");
        auto* tick = control<QCheckBox>(*into, "Check3");
        tick->setChecked(windowTick);
        control<QPushButton>(*into, "Command9")->click();
        EXPECT_EQ(tick->isChecked(), shown);
    }
}

// The positions an integrated step counted ("参数过滤选择") go with the step: shown,
// replayed and left in the window as recorded, whatever the window had ticked; a
// step recorded before they were kept counts the window's; a position past the
// game's stays unticked and disabled.
TEST_F(StepViewerTest, ThePositionsAnIntegratedStepCountedAreShownReplayedAndLeftAsRecorded)
{
    // The candidates 134, 135, 234 and 235; the digit sum kept from 8 to 9 over
    // positions 1 and 3 keeps none of them, over every position all but 235.
    const auto from = openWindow();
    control<QCheckBox>(*from, "Check1(0)")->setChecked(true);
    control<QLineEdit>(*from, "txtSh(0)")->setText("8");
    control<QLineEdit>(*from, "txtSh(1)")->setText("9");
    control<QCheckBox>(*from, "ChkBt(2)")->setChecked(false);
    recordIntegrated(*from);
    QSqlDatabase db = candidates();
    ASSERT_TRUE(MobanTable::append(db, TemplateRecording::kInvertAllStep, {}));
    ASSERT_TRUE(MobanTable::append(db, TemplateRecording::kInvertAllStep, {}));
    ASSERT_EQ(MobanTable::stepCount(db), 3);
    const std::optional<MobanTable::Step> step = MobanTable::stepByIdx(db, 1);
    ASSERT_TRUE(step);
    for (int p = 1; p <= 7; ++p)
        EXPECT_EQ(step->values.value(QStringLiteral("ChkBt%1").arg(p)).toInt(), p == 1 || p == 3 ? 1 : 0) << p;
    // A step of a larger game, ticking a position this game has not.
    ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral("UPDATE moban SET ChkBt4 = 1")));

    auto positionsTicked = [](FilterWindow& w) {
        QString ticks;
        for (int p = 1; p <= 7; ++p)
            ticks += ticked(w, QStringLiteral("ChkBt(%1)").arg(p)) ? QLatin1Char('1') : QLatin1Char('0');
        return ticks;
    };
    {
        const auto into = openWindow("GAganMb");
        ASSERT_EQ(positionsTicked(*into), "1110000");
        auto* bar = control<QScrollBar>(*into, "HScroll1");
        bar->setValue(2);
        bar->setValue(1);
        EXPECT_EQ(positionsTicked(*into), "1010000");
        EXPECT_FALSE(control<QCheckBox>(*into, "ChkBt(4)")->isEnabled());
    }
    for (const bool marked : {true, false}) {
        SCOPED_TRACE(marked ? "marked" : "recorded before the positions were kept");
        if (!marked) {
            ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral(
                "UPDATE moban SET ChkBt1 = NULL, ChkBt2 = NULL, ChkBt3 = NULL, ChkBt4 = NULL, ChkBt5 = NULL, "
                "ChkBt6 = NULL, ChkBt7 = NULL")));
        }
        openWindow(); // the four candidates built again
        const auto into = openWindow("GAganMb");
        ASSERT_EQ(into->table()->keptCount(), 4u);
        control<QPushButton>(*into, "Command9")->click();
        // The step, then every row inverted twice.
        EXPECT_EQ(into->table()->keptCount(), marked ? 0u : 3u);
        EXPECT_EQ(positionsTicked(*into), marked ? "1010000" : "1110000");
    }
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();
}

// A same-k history step shows the "历史同号限连续" tick it recorded, and a replay
// leaves the tick its last same-k step ran with; a step recorded before the tick
// was kept leaves the window's.
TEST_F(StepViewerTest, ASameKStepShowsAndLeavesTheNeighbouringTickItRecorded)
{
    QSqlDatabase db = candidates();
    ASSERT_TRUE(MobanTable::ensure(db));
    ASSERT_TRUE(MobanTable::append(db, 9, {{"sknum", "0"}, {"lianxu", 1}})); // the same 2
    ASSERT_TRUE(MobanTable::append(db, 8, {{"sknum", "0"}}));                // the same 3, unmarked
    ASSERT_TRUE(MobanTable::append(db, TemplateRecording::kInvertAllStep, {}));
    {
        const auto w = openWindow("GAganMb");
        auto* tick = control<QCheckBox>(*w, "Check4");
        auto* bar = control<QScrollBar>(*w, "HScroll1");
        ASSERT_FALSE(tick->isChecked());
        bar->setValue(3);
        bar->setValue(1);
        EXPECT_TRUE(tick->isChecked());
        tick->setChecked(false);
        bar->setValue(2);
        EXPECT_FALSE(tick->isChecked());
    }
    for (const bool lastMarked : {false, true}) {
        SCOPED_TRACE(lastMarked);
        if (lastMarked) {
            ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral("UPDATE moban SET lianxu = 0 WHERE idx = 2")));
        }
        openWindow();
        const auto w = openWindow("GAganMb");
        auto* tick = control<QCheckBox>(*w, "Check4");
        tick->setChecked(true);
        control<QPushButton>(*w, "Command9")->click();
        EXPECT_EQ(tick->isChecked(), !lastMarked);
    }
}

TEST_F(StepViewerTest, ShowingADigitStepSetsTheOrderChoiceAndItsInputs)
{
    QSqlDatabase db = candidates();
    // Step 1: keep set 3 5, ordered ("是"); step 2: conflict groups in any order with the 胆 digit 7.
    ASSERT_TRUE(MobanTable::append(db, 12, {{"xianhou", 1}, {"sknum", "2"}, {"sk1", 3}, {"sk2", 5}}));
    ASSERT_TRUE(MobanTable::append(db, 13, {{"xianhou", 0}, {"sknum", "3"}, {"skzu", 2}, {"sk1", 1}, {"sk2", 4},
                                            {"sk3", 6}, {"dannum", "1"}, {"dan1", 7}}));
    ASSERT_TRUE(MobanTable::append(db, 2, {}));
    const auto w = openWindow();
    auto* bar = control<QScrollBar>(*w, "HScroll1");
    ASSERT_EQ(bar->maximum(), 3);
    // A click in the bar's track moves one step.
    EXPECT_EQ(bar->pageStep(), 1);
    EXPECT_EQ(bar->singleStep(), 1);

    const qint64 kept = qint64(w->table()->keptCount());
    bar->setValue(2);
    EXPECT_TRUE(ticked(*w, "Option1(3)")); // "否"
    const SuperFilterState& state = w->session()->superFilters();
    EXPECT_EQ(state.paramNum, "3");
    EXPECT_EQ(state.groupSize, 2);
    EXPECT_EQ(state.paramDigits[3], 6);
    EXPECT_EQ(state.danCount, "1");
    EXPECT_EQ(state.danDigits[0], 7);
    bar->setValue(1);
    EXPECT_TRUE(ticked(*w, "Option1(2)")); // "是"
    EXPECT_FALSE(ticked(*w, "Option1(3)"));
    EXPECT_EQ(state.paramNum, "2");
    EXPECT_EQ(state.paramDigits[2], 5);
    // An inversion step leaves the choice as it is; nothing is filtered or asked.
    bar->setValue(3);
    EXPECT_TRUE(ticked(*w, "Option1(2)"));
    EXPECT_EQ(qint64(w->table()->keptCount()), kept);
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(StepViewerTest, ARightPressOnAnOptionChoosesNothing)
{
    const auto w = openWindow();
    for (const char* name : {"Option29", "OptSh", "Option3", "Option25(2)", "Option2"}) {
        auto* option = control<QRadioButton>(*w, QString::fromLatin1(name));
        ASSERT_FALSE(option->isChecked()) << name;
        for (int i = 0; i < 8; ++i)
            prompter.queueInput(QString()); // any question ends at once
        prompter.queueMenuChoice(std::nullopt);
        QTest::mousePress(option, Qt::RightButton);
        EXPECT_FALSE(option->isChecked()) << name;
    }
}
