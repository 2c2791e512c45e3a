/*
 * Drives the two prize rule dialogs, frmPrize with ten levels and frmPrize1 with six, through
 * their child widgets and checks what reaches the settings store. Widgets are found by object
 * name, where the number in parentheses is the zero-based tab, while the stored sections and the
 * rule arrays count levels from 1, so tab 3 belongs to "prize4". The tests pin down when a change
 * is written: frmPrize stores edits as they happen, while frmPrize1 holds typed amounts back until
 * OK. Reopening a dialog within a test shows what survived from the one before.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest/QTest>

#include "TestEnv.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include "prize/AmountBox.h"
#include "prize/PrizeRulesDialog.h"

namespace {

const QString kUser = QStringLiteral("u");

QString stored(const char* section, const char* key)
{
    return SettingsStore::get(PrizeRules::settingsApp(kUser), QString::fromLatin1(section), QString::fromLatin1(key),
                              QStringLiteral("<none>"));
}

// A wrong object name is reported here by name, before the caller goes on to use the null pointer.
template <class T> T* child(QWidget& w, const QString& name)
{
    T* c = w.findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name.toStdString();
    return c;
}

class PrizeDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { TestEnv::useFreshFolders(); }
    ScriptedPrompter prompter;
};

TEST_F(PrizeDialogsTest, SpecialDialogShowsTheDefaultsAtFirstOpening)
{
    PrizeRules rules;
    frmPrize dlg(kUser, rules);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("中奖规则管理"));
    auto* tabs = child<QTabWidget>(dlg, QStringLiteral("tbsOptions"));
    ASSERT_EQ(tabs->count(), 10);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("6基1特"));
    EXPECT_EQ(tabs->tabText(9), QStringLiteral("2基0特"));
    EXPECT_EQ(tabs->tabToolTip(9), QStringLiteral("十等奖设置选项"));

    // The digit after "Option" is the run it stands for, so Option6(0) with Check1(0) ticked is
    // the "6基1特" of tab 0.
    EXPECT_TRUE(child<QRadioButton>(dlg, QStringLiteral("Option6(0)"))->isChecked());
    EXPECT_TRUE(child<QCheckBox>(dlg, QStringLiteral("Check1(0)"))->isChecked());
    EXPECT_EQ(child<QComboBox>(dlg, QStringLiteral("Combo1(0)"))->currentText(), QStringLiteral("特等"));
    EXPECT_EQ(child<AmountBox>(dlg, QStringLiteral("MaskEdBox1(0)"))->text(), QStringLiteral("5000000"));
    EXPECT_TRUE(child<QRadioButton>(dlg, QStringLiteral("Option2(9)"))->isChecked());
    EXPECT_FALSE(child<QCheckBox>(dlg, QStringLiteral("Check1(9)"))->isChecked());
    EXPECT_EQ(child<QComboBox>(dlg, QStringLiteral("Combo1(9)"))->currentText(), QStringLiteral("9等"));
    EXPECT_EQ(child<AmountBox>(dlg, QStringLiteral("MaskEdBox1(9)"))->text(), QStringLiteral("5"));
    EXPECT_EQ(child<QComboBox>(dlg, QStringLiteral("Combo1(0)"))->count(), 11);
    // Opening stores nothing.
    EXPECT_EQ(stored("prize1", "0"), QStringLiteral("<none>"));
}

TEST_F(PrizeDialogsTest, SpecialDialogStoresEveryChangeAtOnce)
{
    // Stored before the dialog is built, because opening it is what loads the rules. The options
    // offer runs 1 to 6, so 7 has no button.
    SettingsStore::save(PrizeRules::settingsApp(kUser), QStringLiteral("prize4"), QStringLiteral("0"), QStringLiteral("7"));
    PrizeRules rules;
    {
        frmPrize dlg(kUser, rules);
        dlg.show();
        // A stored run no option stands for selects none.
        for (int run = 1; run <= 6; ++run)
            EXPECT_FALSE(child<QRadioButton>(dlg, QStringLiteral("Option%1(3)").arg(run))->isChecked());

        // Key "0" of a level's section holds the run and key "1" the special flag; tab 1 writes to
        // "prize2".
        child<QRadioButton>(dlg, QStringLiteral("Option3(1)"))->click();
        EXPECT_EQ(stored("prize2", "0"), QStringLiteral("3"));
        child<QCheckBox>(dlg, QStringLiteral("Check1(0)"))->click(); // untick
        EXPECT_EQ(stored("prize1", "1"), QStringLiteral("0"));
        auto* combo = child<QComboBox>(dlg, QStringLiteral("Combo1(2)"));
        const int noPrize = combo->findText(QStringLiteral("无奖"));
        combo->setCurrentIndex(noPrize);
        // setCurrentIndex() does not emit activated(), which Qt reserves for a user's choice, so
        // the test emits it by hand.
        emit combo->activated(noPrize);
        EXPECT_EQ(stored("Prizerank", "3"), QString());
        EXPECT_TRUE(rules.name[3].isEmpty());

        // Seven digits typed are stored as the amount as soon as they are complete.
        auto* box = child<AmountBox>(dlg, QStringLiteral("MaskEdBox1(9)"));
        // Six digits are still incomplete, so nothing is written; the seventh makes 0000800,
        // stored as the number 800 without its leading zeros.
        QTest::keyClicks(box, QStringLiteral("000080"));
        EXPECT_EQ(stored("prize10", "Money"), QStringLiteral("<none>"));
        QTest::keyClicks(box, QStringLiteral("0"));
        EXPECT_EQ(stored("prize10", "Money"), QStringLiteral("800"));
        dlg.reject(); // the close box keeps what was stored
    }
    // An empty rule set shows that the second dialog takes its values from the store and not from
    // the object the first one changed.
    PrizeRules again;
    frmPrize dlg(kUser, again);
    EXPECT_EQ(child<QComboBox>(dlg, QStringLiteral("Combo1(2)"))->currentText(), QString());
    EXPECT_TRUE(child<QRadioButton>(dlg, QStringLiteral("Option3(1)"))->isChecked());
    EXPECT_FALSE(child<QCheckBox>(dlg, QStringLiteral("Check1(0)"))->isChecked());
    EXPECT_EQ(child<AmountBox>(dlg, QStringLiteral("MaskEdBox1(9)"))->text(), QStringLiteral("800"));
    // The run without a button is still 7: showing no selection did not overwrite it.
    EXPECT_EQ(again.rule[4][0], 7);
}

TEST_F(PrizeDialogsTest, OkRefusesAnIncompleteAmountAndKeepsTheLevelsBeforeIt)
{
    PrizeRules rules;
    frmPrize dlg(kUser, rules);
    dlg.show();
    auto* box = child<AmountBox>(dlg, QStringLiteral("MaskEdBox1(4)"));
    QTest::keyClicks(box, QStringLiteral("12ab3")); // letters take no place
    EXPECT_TRUE(box->inEntryMode());
    EXPECT_FALSE(box->amount().has_value());
    dlg.acceptRules();
    // Must be fatal, since the lines below index the first message.
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(prompter.callsOf(QStringLiteral("message"))[0].title, QStringLiteral("Error"));
    EXPECT_TRUE(prompter.messages()[0].endsWith(QStringLiteral("\n输入奖金额应为7位,不足应用'0'补齐7位!")));
    EXPECT_TRUE(prompter.messages()[0].startsWith(QStringLiteral("Error # ")));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), 0);
    // OK works through the levels in order and stops at the first incomplete amount: levels 1 to 4
    // are already written when tab 4, level 5, is refused.
    EXPECT_EQ(stored("prize4", "Money"), QStringLiteral("5000"));
    EXPECT_EQ(stored("prize5", "Money"), QStringLiteral("<none>"));
    EXPECT_EQ(box->text(), QStringLiteral("123"));

    // Completing the amount lets OK store all ten and close.
    QTest::keyClicks(box, QStringLiteral("4567"));
    dlg.acceptRules();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(stored("prize5", "Money"), QStringLiteral("1234567"));
    // An untouched box passes OK with its short default "5"; the seven-digit demand concerns a box
    // being typed into.
    EXPECT_EQ(stored("prize10", "Money"), QStringLiteral("5"));
}

TEST_F(PrizeDialogsTest, PlainDialogStoresRunsAtOnceAndAmountsOnlyAtOk)
{
    PrizeRules rules;
    {
        frmPrize1 dlg(kUser, rules);
        dlg.show();
        auto* tabs = child<QTabWidget>(dlg, QStringLiteral("tbsOptions"));
        ASSERT_EQ(tabs->count(), 6);
        EXPECT_EQ(tabs->tabText(0), QStringLiteral("中7基"));
        EXPECT_TRUE(child<QRadioButton>(dlg, QStringLiteral("Option7(0)"))->isChecked());
        EXPECT_EQ(child<QComboBox>(dlg, QStringLiteral("Combo1(0)"))->currentText(), QStringLiteral("特等奖"));
        EXPECT_EQ(child<QComboBox>(dlg, QStringLiteral("Combo1(0)"))->count(), 8);
        EXPECT_TRUE(child<QRadioButton>(dlg, QStringLiteral("Option2(5)"))->isChecked());
        EXPECT_EQ(child<QComboBox>(dlg, QStringLiteral("Combo1(5)"))->currentText(), QStringLiteral("5等奖"));
        EXPECT_EQ(child<AmountBox>(dlg, QStringLiteral("MaskEdBox1(5)"))->text(), QStringLiteral("5"));
        auto* group = child<QCheckBox>(dlg, QStringLiteral("Check1"));
        EXPECT_FALSE(group->isChecked());

        child<QRadioButton>(dlg, QStringLiteral("Option3(0)"))->click();
        EXPECT_EQ(stored("OVDX", "Rnak1"), QStringLiteral("3"));
        group->click();
        EXPECT_EQ(stored("OVDX", "Zhuxuan"), QStringLiteral("True"));
        // All seven digits are there, yet unlike in frmPrize nothing is stored, as the check after
        // this block shows.
        QTest::keyClicks(child<AmountBox>(dlg, QStringLiteral("MaskEdBox1(3)")), QStringLiteral("0000300"));
        dlg.reject(); // typed amounts are dropped
    }
    EXPECT_EQ(stored("prize4", "Money"), QStringLiteral("<none>"));

    frmPrize1 dlg(kUser, rules);
    dlg.show();
    EXPECT_TRUE(child<QCheckBox>(dlg, QStringLiteral("Check1"))->isChecked());
    EXPECT_TRUE(child<QRadioButton>(dlg, QStringLiteral("Option3(0)"))->isChecked());
    auto* box = child<AmountBox>(dlg, QStringLiteral("MaskEdBox1(3)"));
    // Five digits make OK stop at level 4, after level 3's default of 5000 has been stored.
    QTest::keyClicks(box, QStringLiteral("00003"));
    dlg.acceptRules();
    EXPECT_EQ(prompter.messages().size(), 1);
    EXPECT_EQ(stored("prize3", "Money"), QStringLiteral("5000"));
    EXPECT_EQ(stored("prize4", "Money"), QStringLiteral("<none>"));
    // Two more zeros complete 0000300, which is stored as 300.
    QTest::keyClicks(box, QStringLiteral("00"));
    dlg.acceptRules();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(stored("prize4", "Money"), QStringLiteral("300"));
}

} // namespace
