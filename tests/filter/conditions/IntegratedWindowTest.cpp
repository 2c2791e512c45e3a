// The integrated filter pressed in a filter window: the boxes, ticks and switches
// of the window become one run.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "../FilterFixture.h"
#include "filter/FilterWindow.h"
#include "filter/templates/MobanTable.h"
#include "filter/templates/TemplateRecording.h"
#include <QPushButton>

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Drives a filter window the way a user does: controls are looked up by object name, set directly
// or pressed through QTest, and the outcome is read back from the candidate table, the listing,
// the template rows in the database or the recorded prompts. The base fixture supplies the shared
// state: picks, rules, env, hub and prompter. Rules, picks and tables are put in place before a
// window is loaded, and prompt answers are queued before the press that asks for them. Each
// expected result is worked out separately in the test, from the digits or from the controls.
class IntegratedWindowTest : public FilterFixture {
protected:
    // The check is EXPECT_NE because the fatal ASSERT macros need a function returning void. A
    // name or type that doesn't match is reported with the name and then returned as null, which
    // callers dereference at once.
    template <class T> static T* find(QWidget* w, const QString& name)
    {
        T* c = w->findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    // A loaded GAgan window over the 27 candidates of the digits 0 to 2.
    std::unique_ptr<FilterWindow> loadedWindow()
    {
        // Three digits in each of three positions give 3 x 3 x 3 = 27 candidates, the full count
        // that the tests below start from and return to.
        for (int p = 0; p < 3; ++p)
            picks[size_t(p)] = {0, 1, 2};
        auto w = std::make_unique<FilterWindow>(FilterWindowConfig::forInstance(QStringLiteral("GAgan")), env);
        w->load();
        return w;
    }
};

// Works out the result of two or-joined conditions row by row, apart from the window's own
// calculation, and then checks that a single undo covers both.
TEST_F(IntegratedWindowTest, ALeftPressRunsTheTickedConditionsWithTheWindowsSwitches)
{
    const std::unique_ptr<FilterWindow> window = loadedWindow();
    FilterWindow& w = *window;
    ASSERT_EQ(w.table()->keptCount(), 27u);

    // Check1(0) goes with the txtSh boxes, a digit sum of 2 to 4, and Check1(2) with the txtJs
    // boxes, exactly one odd digit.
    find<QCheckBox>(&w, QStringLiteral("Check1(0)"))->setChecked(true);
    find<QCheckBox>(&w, QStringLiteral("Check1(2)"))->setChecked(true);
    find<QLineEdit>(&w, QStringLiteral("txtSh(0)"))->setText(QStringLiteral("2"));
    find<QLineEdit>(&w, QStringLiteral("txtSh(1)"))->setText(QStringLiteral("4"));
    find<QLineEdit>(&w, QStringLiteral("txtJs(0)"))->setText(QStringLiteral("1"));
    find<QLineEdit>(&w, QStringLiteral("txtJs(1)"))->setText(QStringLiteral("1"));
    // "逻辑或": a candidate stays when it satisfies either condition.
    find<QRadioButton>(&w, QStringLiteral("Option37(1)"))->setChecked(true);

    QRadioButton* integrated = find<QRadioButton>(&w, QStringLiteral("Option29"));
    // A disabled button ignores mouse events, so the press below would run nothing and the row
    // checks would fail for a misleading reason.
    ASSERT_TRUE(integrated->isEnabled());
    // Only a press is sent, with no release, so the run has to start on the press itself and not
    // on a click.
    QTest::mousePress(integrated, Qt::LeftButton);

    size_t expected = 0;
    const auto t = w.table();
    // The loop visits dropped rows as well, since a filtered row stays in the table and merely
    // loses its kept mark.
    for (size_t r = 0; r < t->rowCount(); ++r) {
        const RowDigits d = t->rowDigits(r);
        const int sum = d.d[0] + d.d[1] + d.d[2];
        const int odd = d.d[0] % 2 + d.d[1] % 2 + d.d[2] % 2;
        // 1 2 2 has sum 5 but one odd digit, so it stays; 0 0 2 has no odd digit but sum 2, so it
        // stays too. Only 0 0 0 and 2 2 2 fail both, leaving 25 rows. Joined by "and" the same
        // conditions would leave 6, so a wrong switch shows up clearly.
        const bool stays = (sum >= 2 && sum <= 4) || odd == 1;
        EXPECT_EQ(t->kept(r), stays) << r;
        expected += stays;
    }
    EXPECT_EQ(size_t(w.listing()->rowCount()), expected);
    EXPECT_TRUE(integrated->styleSheet().contains(QStringLiteral("0,0,255")));
    // The ticked condition's own button takes the same colour as the integrated one, although it
    // was never pressed.
    EXPECT_TRUE(find<QRadioButton>(&w, QStringLiteral("OptSh"))->styleSheet().contains(QStringLiteral("0,0,255")));

    // The undo takes the whole run back.
    w.undoLast();
    // Two conditions ran but undoLast was called once, so the run has to count as one undo step.
    EXPECT_EQ(w.table()->keptCount(), 27u);
}

// Compares a recorded template row with the controls column by column, in both modes, and checks
// that recording leaves the candidates alone.
TEST_F(IntegratedWindowTest, ARightPressRecordsTheWindowsSettingsOnlyWhenTheMenuItemIsChosen)
{
    const std::unique_ptr<FilterWindow> window = loadedWindow();
    FilterWindow& w = *window;
    QSqlDatabase db = Database::get(hub.store().connectionName());

    find<QCheckBox>(&w, QStringLiteral("Check1(0)"))->setChecked(true);
    find<QCheckBox>(&w, QStringLiteral("Check1(31)"))->setChecked(true);
    find<QCheckBox>(&w, QStringLiteral("Check2(7)"))->setChecked(false); // 偶 of position 2
    find<QLineEdit>(&w, QStringLiteral("txtSh(0)"))->setText(QStringLiteral("2"));
    // The trailing space, and the "abc" below, show that box texts are recorded as typed, neither
    // trimmed nor turned into numbers.
    find<QLineEdit>(&w, QStringLiteral("txtSh(1)"))->setText(QStringLiteral("4 "));
    find<QLineEdit>(&w, QStringLiteral("txtTsqh(1)"))->setText(QStringLiteral("abc"));
    find<QLineEdit>(&w, QStringLiteral("TxtRc(1)"))->setText(QStringLiteral("15"));
    find<QRadioButton>(&w, QStringLiteral("Option37(1)"))->setChecked(true);
    find<QRadioButton>(&w, QStringLiteral("Option1(1)"))->setChecked(true);
    QRadioButton* integrated = find<QRadioButton>(&w, QStringLiteral("Option29"));

    // The menu dismissed: nothing written, nothing filtered.
    QTest::mousePress(integrated, Qt::RightButton);
    // No menu choice has been queued at this point, which stands for dismissing the menu. An empty
    // step count is accepted as zero.
    EXPECT_EQ(MobanTable::stepCount(db).value_or(0), 0);
    EXPECT_EQ(w.table()->keptCount(), 27u);

    // The item chosen, in range mode and then in list mode: every column of the
    // new row is read back against the window's controls; columns of other
    // steps and of the other mode stay empty.
    auto text = [&](const QString& name) { return find<QLineEdit>(&w, name)->text(); };
    auto ticked = [&](const QString& name) { return find<QCheckBox>(&w, name)->isChecked(); };
    // Both passes use the same window and database, so settings from the first carry over into the
    // second and the step number goes from 1 to 2.
    for (const bool listMode : {false, true}) {
        if (listMode) {
            find<QRadioButton>(&w, QStringLiteral("Option36"))->setChecked(true);
            find<QLineEdit>(&w, QStringLiteral("txtSh(3)"))->setText(QStringLiteral("1 3"));
            find<QLineEdit>(&w, QStringLiteral("txtW(15)"))->setText(QStringLiteral("0"));
            find<QCheckBox>(&w, QStringLiteral("Check3"))->setChecked(true); // recorded with the count
        }
        // The choice must be queued first, because the press is handled before mousePress returns
        // and the menu is asked for during it.
        prompter.queueMenuChoice(0);
        QTest::mousePress(integrated, Qt::RightButton);
        const int idx = listMode ? 2 : 1;
        ASSERT_EQ(MobanTable::stepCount(db), idx);

        // Keys are column names, and a column left out of this map is expected to be NULL. A
        // chosen switch is not stored alike everywhere: opt36 and the j and o columns hold -1,
        // while RCchk, ChkBt and chk hold 1.
        QVariantMap expected{{"idx", idx},
                             {"intCmdnb", 0},
                             {"opt36", listMode ? -1 : 0},
                             {"RCperct", text("TxtRc(1)")},
                             {"RCcount", text("TxtRc(0)")},
                             {"RCchk", ticked("Check3") ? 1 : 0},
                             {"ljh", 0},
                             {"baoliu", 0}};
        for (int p = 1; p <= 7; ++p)
            expected.insert(QStringLiteral("ChkBt%1").arg(p), ticked(QStringLiteral("ChkBt(%1)").arg(p)) ? 1 : 0);
        // Walking the registry brings a newly registered condition into the comparison without a
        // change here. Its tick is expected in both modes, its box texts only for the mode in use.
        for (const ConditionDescriptor& d : ConditionRegistry::all()) {
            if (listMode) {
                expected.insert(d.savedList, text(d.listBoxName()));
            } else {
                expected.insert(d.savedLow, text(d.lowBoxName()));
                expected.insert(d.savedHigh, text(d.highBoxName()));
            }
            expected.insert(QStringLiteral("chk%1").arg(d.index()), ticked(QStringLiteral("Check1(%1)").arg(d.index())) ? 1 : 0);
        }
        for (int p = 1; !listMode && p <= 7; ++p) {
            // Position p owns the boxes 2p + 2 and 2p + 3: for position 2 these are Check2(6),
            // saved in 2j, and Check2(7), saved in 2o.
            expected.insert(QStringLiteral("%1j").arg(p), ticked(QStringLiteral("Check2(%1)").arg(2 * p + 2)) ? -1 : 0);
            expected.insert(QStringLiteral("%1o").arg(p), ticked(QStringLiteral("Check2(%1)").arg(2 * p + 3)) ? -1 : 0);
        }
        // These two lines test the expectation itself, so that a slip in building the map can't
        // hide: an unticked box is 0 in range mode, not NULL, and the space after the 4 survives.
        EXPECT_EQ(expected.value("2o"), listMode ? QVariant() : QVariant(0));
        EXPECT_EQ(expected.value("sh_2"), listMode ? QVariant() : QVariant("4 "));

        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT * FROM moban WHERE idx = %1").arg(idx)));
        ASSERT_TRUE(q.next());
        const QSqlRecord row = q.record();
        // With equal column counts, the loop over the row's fields covers the whole table.
        ASSERT_EQ(row.count(), MobanTable::columns().size());
        for (int c = 0; c < row.count(); ++c) {
            const QString name = row.fieldName(c);
            // A name missing from the map yields an invalid QVariant, which counts as null, so a
            // value written to a column of the other mode fails the next check.
            const QVariant want = expected.value(name);
            EXPECT_EQ(row.value(c).isNull(), want.isNull()) << name.toStdString() << (listMode ? " list" : " range");
            if (!want.isNull()) {
                // Compared as text, since the database driver may return another number type than
                // the one put into the map.
                EXPECT_EQ(row.value(c).toString(), want.toString()) << name.toStdString();
            }
        }
    }
    // Recording filters nothing.
    EXPECT_EQ(w.table()->keptCount(), 27u);
    EXPECT_TRUE(w.table()->fliter(0).isEmpty());
}

// A two-column workbook table in a seven-position game: a run whose every
// ticked condition refuses changes nothing, and the undo still takes back the
// step before it; so does a template whose step refuses.
TEST_F(IntegratedWindowTest, ARefusedRunLeavesTheUndoOfTheStepBefore)
{
    // Seven positions give the window ticks for positions 3 to 7, which the two-column table can't
    // serve; the refusal below depends on this gap.
    rules.positionCount = 7;
    QSqlDatabase db = Database::get(hub.store().connectionName());
    ASSERT_TRUE(MobanTable::ensure(db));
    // The template holds one step with the digit sum ticked. It is stored once, before the loop,
    // and replayed in the second pass.
    IntegratedFilter::Settings digitSumOnly = IntegratedFilter::designSettings();
    digitSumOnly.ticked[size_t(ConditionId::DigitSum)] = true;
    ASSERT_TRUE(MobanTable::append(db, TemplateRecording::kIntegratedStep, IntegratedFilter::record(digitSumOnly)));

    for (const bool byTemplate : {false, true}) {
        SCOPED_TRACE(byTemplate ? "a replayed template" : "a press");
        // Table and window are built anew in each pass, so the second also starts from 10 x 10 =
        // 100 kept rows with no earlier step to undo.
        auto narrow = std::make_shared<CandidateTable>(2);
        for (uint8_t a = 0; a <= 9; ++a)
            for (uint8_t b = 0; b <= 9; ++b)
                narrow->appendRow(RowDigits{{a, b, RowDigits::kEmpty, RowDigits::kEmpty, RowDigits::kEmpty,
                                             RowDigits::kEmpty, RowDigits::kEmpty}});
        ASSERT_TRUE(hub.replace(CandidateTableName::ZuheExl, narrow));
        // Drops the refusal message of the first pass; otherwise the check for no messages and the
        // later count of one would fail in the second.
        prompter.clear();
        FilterWindow w(FilterWindowConfig::forInstance(QStringLiteral("GAganExl")), env);
        w.load();
        w.show();
        ASSERT_EQ(w.listing()->rowCount(), 100);
        // 连同号个数 1..1 over positions 1 and 2: the ten pairs of equal digits stay.
        for (int p = 3; p <= 7; ++p)
            find<QCheckBox>(&w, QStringLiteral("ChkBt(%1)").arg(p))->setChecked(false);
        find<QLineEdit>(&w, QStringLiteral("txtLt(0)"))->setText(QStringLiteral("1"));
        find<QLineEdit>(&w, QStringLiteral("txtLt(1)"))->setText(QStringLiteral("1"));
        QTest::mousePress(find<QRadioButton>(&w, QStringLiteral("OptLt")), Qt::LeftButton);
        // This step has to succeed first, since it is the one the undo must still reach after the
        // refusal.
        ASSERT_EQ(w.table()->keptCount(), 10u);
        ASSERT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join('|').toStdString();

        // 各位数和 alone, with position 3 ticked, which the table lacks: refused.
        find<QCheckBox>(&w, QStringLiteral("ChkBt(3)"))->setChecked(true);
        if (byTemplate) {
            QTest::mouseClick(find<QPushButton>(&w, QStringLiteral("Command9")), Qt::LeftButton);
        } else {
            find<QCheckBox>(&w, QStringLiteral("Check1(0)"))->setChecked(true);
            QTest::mousePress(find<QRadioButton>(&w, QStringLiteral("Option29")), Qt::LeftButton);
        }
        // Fatal, because the next check reads the first message and would go out of range on an
        // empty list.
        ASSERT_EQ(prompter.messages().size(), 1);
        EXPECT_TRUE(prompter.messages()[0].contains(QStringLiteral("各位数和"))
                    && prompter.messages()[0].contains(QStringLiteral("该组号表没有第3位号码")))
            << prompter.messages()[0].toStdString();
        EXPECT_EQ(w.table()->keptCount(), 10u);
        EXPECT_EQ(w.listing()->rowCount(), 10);

        // "过滤复位" takes back the 连同号 step.
        QTest::mouseClick(find<QPushButton>(&w, QStringLiteral("cmdRetn")), Qt::LeftButton);
        // Had the refused run left an undo step of its own, the reset would have used that one up
        // and the count would still be 10.
        EXPECT_EQ(w.table()->keptCount(), 100u);
        EXPECT_EQ(w.listing()->rowCount(), 100);
        // The undo must reach the stored table too, not just the one the window holds.
        EXPECT_TRUE(storedTable(CandidateTableName::ZuheExl)->sameContent(*w.table()));
    }
}

// Covers switches that act on the window itself: swapping the boxes, enabling the percentage and
// asking before the keys are prepared.
TEST_F(IntegratedWindowTest, TheModeSwitches)
{
    const std::unique_ptr<FilterWindow> window = loadedWindow();
    FilterWindow& w = *window;
    // Qt reports child widgets as not visible until their window is shown, so the visibility
    // checks need this.
    w.show();
    QWidget* listBoxes = find<QWidget>(&w, QStringLiteral("Frame10"));
    QWidget* rangeBoxes = find<QWidget>(&w, QStringLiteral("Frame9"));

    // The list boxes show exactly while "最值查询" is chosen, however it is chosen.
    EXPECT_FALSE(listBoxes->isVisible());
    QTest::mouseClick(find<QRadioButton>(&w, QStringLiteral("Option36")), Qt::LeftButton);
    EXPECT_TRUE(listBoxes->isVisible());
    EXPECT_FALSE(rangeBoxes->isVisible());
    QTest::mouseClick(find<QRadioButton>(&w, QStringLiteral("Option21")), Qt::LeftButton);
    EXPECT_FALSE(listBoxes->isVisible());
    EXPECT_TRUE(rangeBoxes->isVisible());
    // setChecked sends no mouse event, so the boxes must follow the change of state and not just a
    // click.
    find<QRadioButton>(&w, QStringLiteral("Option36"))->setChecked(true);
    EXPECT_TRUE(listBoxes->isVisible());
    find<QRadioButton>(&w, QStringLiteral("Option22"))->setChecked(true);
    EXPECT_FALSE(listBoxes->isVisible());

    // Any press on "均差幅", the right one too, makes its percentage available.
    QComboBox* percent = find<QComboBox>(&w, QStringLiteral("Combo2"));
    EXPECT_TRUE(percent->isEnabled());
    // The earlier click already enabled the box. Disabling it by hand makes the right press prove
    // that it does so itself.
    percent->setEnabled(false);
    QTest::mousePress(find<QRadioButton>(&w, QStringLiteral("Option21")), Qt::RightButton);
    EXPECT_TRUE(percent->isEnabled());
    // The right press leaves the choice where it was, on Option22.
    EXPECT_TRUE(find<QRadioButton>(&w, QStringLiteral("Option22"))->isChecked());

    // "否" asks before the sorted keys are got ready: Cancel leaves them and the
    // choice before it ("是"), and asks again at the next choice; OK gets them
    // ready, keeps "否" and asks no more.
    QRadioButton* orderFree = find<QRadioButton>(&w, QStringLiteral("Option1(3)"));
    QRadioButton* ordered = find<QRadioButton>(&w, QStringLiteral("Option1(2)"));
    // Cancel has to come first: after OK the keys stay ready and the question would not come up
    // again.
    for (const Prompter::Answer answer : {Prompter::Answer::Cancel, Prompter::Answer::Ok}) {
        prompter.clear();
        // Returns to "是" first, so that the next click is a real change and Cancel has a known
        // choice to go back to.
        ordered->click();
        prompter.queueAnswer(answer);
        orderFree->click();
        ASSERT_EQ(prompter.callsOf("message").size(), 1u);
        EXPECT_EQ(prompter.callsOf("message")[0].title, QStringLiteral("是否选定"));
        EXPECT_TRUE(prompter.messages()[0].endsWith(QStringLiteral("可能需要比较长的时间，请继续？")));
        EXPECT_EQ(w.session()->superFilters().keyReady, answer == Prompter::Answer::Ok);
        EXPECT_EQ(orderFree->isChecked(), answer == Prompter::Answer::Ok);
        EXPECT_EQ(ordered->isChecked(), answer == Prompter::Answer::Cancel);
    }
    // Clears the question recorded in the OK pass, so an empty call list shows that the same two
    // clicks now ask nothing.
    prompter.clear();
    ordered->click();
    orderFree->click();
    EXPECT_TRUE(prompter.calls().empty());
}

} // namespace
