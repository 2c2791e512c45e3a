#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include "AppTestUtil.h"
#include "app/AppState.h"
#include "app/Frmmain.h"
#include "app/Frmpre.h"
#include "app/MainWiring.h"
#include "app/UserRegistry.h"
#include "filter/ConditionWidgets.h"
#include "filter/FilterWindow.h"
#include "picking/PickPanel.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include "prize/AmountBox.h"
#include "prize/GAganDj.h"
#include "prize/PrizeRulesDialog.h"

// The road a person takes: a new user, three draws, picks for every position,
// the candidates built, the digit sum applied, and the prize check of what is kept.
TEST(MainRoad, FromANewUserToACheckedList)
{
    TestEnv::useFreshFolders();
    ScriptedPrompter sp;
    UserRegistry reg{1000};
    AppState state;
    const QString user = QStringLiteral("王先生[3位]");
    {
        Frmpre list(reg, state);
        sp.queueInput(user);
        sp.queueInput(QString()); // no password
        sp.queueInput(QString());
        list.createUser();
        list.enterSystem();
        ASSERT_EQ(list.result(), QDialog::Accepted);
    }
    ASSERT_EQ(state.UserName, user);
    SettingsStore::save("OV" + user, "Base", "Rulebit", "3");

    Frmmain main(state, &reg);
    MainWiring wiring(main, state);
    std::vector<QWidget*> opened;
    // The modal windows are driven here instead of waiting for a person.
    std::function<void(QWidget*)> drive;
    MainWiring::setModalRunner([&](QWidget* w) { drive(w); });
    ASSERT_TRUE(main.start());
    ASSERT_EQ(state.rules.positionCount, 3);

    for (auto d : {std::array<int, 3>{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}) {
        DrawDigits draw{0, d[0], d[1], d[2], 0, 0, 0, 0};
        ASSERT_TRUE(state.history.appendTypedDraw(draw));
    }
    main.fillHistoryGrid();
    ASSERT_EQ(state.history.drawCount(), 3);
    EXPECT_EQ(state.history.period(3), 3);

    QAction* suplst = main.action("mnuSuplst");
    ASSERT_NE(suplst, nullptr);
    EXPECT_FALSE(suplst->isEnabled());
    for (const char* name : {"Command1(7)", "Command1(8)", "Command2(8)", "Command2(1)", "Command3(9)"}) {
        auto* t = main.findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(t, nullptr) << name;
        QTest::mouseClick(t, Qt::LeftButton);
    }
    EXPECT_TRUE(suplst->isEnabled());
    QTest::mouseClick(main.findChild<QPushButton*>("Command3(0)"), Qt::LeftButton);

    // The building window: digit sums 15 to 24 are kept.
    size_t kept = 0;
    drive = [&](QWidget* w) {
        auto* fw = qobject_cast<FilterWindow*>(w);
        ASSERT_NE(fw, nullptr);
        EXPECT_EQ(fw->listing()->rowCount(), 8);
        fw->findChild<ConditionBox*>("txtSh(0)")->setText("15");
        fw->findChild<ConditionBox*>("txtSh(1)")->setText("24");
        fw->show();
        QTest::mousePress(fw->findChild<ConditionButton*>("OptSh"), Qt::LeftButton);
        kept = fw->table()->keptCount();
        fw->close();
    };
    suplst->trigger();
    EXPECT_EQ(kept, 5u); // 789, 780, 719, 880, 819

    // The prize check of the last build against the latest draw 7 8 9.
    PrizeCheckResult result;
    drive = [&](QWidget* w) {
        auto* dj = qobject_cast<GAganDj*>(w);
        ASSERT_NE(dj, nullptr);
        result = dj->checkResult();
    };
    QAction* check = main.action("mnuzhInq");
    ASSERT_TRUE(check->isEnabled());
    check->trigger();
    EXPECT_EQ(state.CheckTable, "zuhe");
    ASSERT_TRUE(result.drawHeld);
    EXPECT_EQ(result.keptRows.size(), 5u);
    EXPECT_EQ(result.removedRows.size(), 3u);
    // Under the default rules a run of three matching positions is level 5 (20) and
    // a run of two level 6 (5): 789 and 780 win, 719 matches two positions but no run.
    EXPECT_EQ(result.keptPerLevel[5], 1);
    EXPECT_EQ(result.keptPerLevel[6], 1);
    EXPECT_EQ(result.totals.betCost, 10);
    EXPECT_EQ(result.totals.prizeIncome, 25);
    EXPECT_EQ(result.totals.profit(), 15);

    // The person raises the amount of level 5 in the prize rules; the next check uses it.
    drive = [&](QWidget* w) {
        auto* dlg = qobject_cast<frmPrize1*>(w);
        ASSERT_NE(dlg, nullptr);
        dlg->show();
        auto* box = dlg->findChild<AmountBox*>("MaskEdBox1(4)");
        ASSERT_NE(box, nullptr);
        box->selectAll();
        QTest::keyClicks(box, "0000100");
        dlg->acceptRules();
    };
    main.action("meuReg")->trigger();
    drive = [&](QWidget* w) { result = qobject_cast<GAganDj*>(w)->checkResult(); };
    check->trigger();
    EXPECT_EQ(result.totals.prizeIncome, 105);

    // A candidate list read from a text file opens in its own window.
    const QString listFile = TestEnv::dataDir() + "/list.txt";
    TestEnv::writeFile(listFile, "1 2 3\n4-5\n7 8 9\n");
    sp.queueFile(listFile);
    sp.queueInput(QStringLiteral("1"));
    main.action("mnuRdtxt")->trigger();
    FilterWindow* read = wiring.filterWindow("GAganRead");
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->isVisible());
    ASSERT_EQ(read->listing()->rowCount(), 2);
    EXPECT_EQ(read->listing()->data(read->listing()->index(1, 1)).toString(), "7");

    // The same-2 filter over the latest two draws removes 7 8 9 and shows where its
    // search starts in the history grid: the second draw's period.
    sp.queueInput(QStringLiteral("2"));
    QTest::mousePress(read->findChild<QRadioButton*>("Option7"), Qt::LeftButton);
    EXPECT_EQ(read->table()->keptCount(), 1u);
    EXPECT_EQ(main.historyGrid()->currentRow(), 1);
    EXPECT_EQ(main.historyGrid()->currentColumn(), 1);
    read->close();
    MainWiring::setModalRunner({});
}
