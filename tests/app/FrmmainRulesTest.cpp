/*
 * Exercises how the rules of a number game (how many positions, the special number's range, the
 * digit base, the first position's range) take effect when they are chosen in the main window's
 * menu. Plain tests call the rule functions with hand-built rules. Fixture tests store settings,
 * start the window so that it loads them, trigger actions by name, then read back the shared
 * state, the settings, the check marks and the widgets. Where picks, the prize check or an open
 * filter window are involved, a MainWiring joins the window to them, and a modal runner stands in
 * for windows that would otherwise block. Settings must be stored before the window starts, and a
 * runner that captures locals must be removed before they go out of scope.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>

#include "FrmmainTestUtil.h"
#include "app/EntryRules.h"
#include "app/MainWiring.h"
#include "app/PanelRules.h"
#include "candidates/CandidateTable.h"
#include "filter/FilterWindow.h"
#include "picking/PickModel.h"
#include "prize/GAganDj.h"
#include "picking/PickPanel.h"
#include "platform/Paths.h"

namespace {

using Grid = std::array<std::array<bool, 10>, 8>;

// Digits enabled at one position, as a string of digits ("0123").
QString enabledAt(const Grid& g, int p)
{
    QString s;
    // Rows are indexed by position, counted from 1 to 7, which is why a grid has eight of them;
    // digits index the columns directly from 0. A position with nothing enabled gives an empty
    // string.
    for (int d = 0; d <= 9; ++d)
        if (g[p][d])
            s += QString::number(d);
    return s;
}

// The defaults describe a game with ten digits everywhere and no special number, so a case names
// only what departs from that. Arguments are positional: a first position of 0..6 needs the
// earlier ones written out, as in rules(5, false, 9, 0, 6).
GameRules rules(int n, bool special = false, int specialMax = 9, int base = 0, int first = 9)
{
    GameRules r;
    r.positionCount = n;
    r.specialExists = special;
    r.specialMax = specialMax;
    r.digitBase = base;
    r.firstPositionMax = first;
    return r;
}

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class RulesMenuTest : public FrmmainFixture {};

} // namespace

TEST(PanelRules, DigitsOfEachPositionFollowTheRules)
{
    // Toggles and labels have separate expectations because the digit base takes 0 away from the
    // toggles only, while the special range and the first position's range narrow both.
    struct Case {
        const char* what;
        GameRules r;
        int position;
        const char* toggles;
        const char* labels;
    };
    // The limits combine. In the last case the first position's range leaves 0..6 and digit base 1
    // then removes the 0, so the toggles are 123456 while the labels stay 0123456. Where the
    // special number applies, its range decides alone: with base 1 and special 0..4 the sixth
    // position still offers 0.
    const Case cases[] = {
        {"position beyond the game", rules(3), 4, "", ""},
        {"position 3 of a 3-position game", rules(3), 3, "0123456789", "0123456789"},
        {"special 0..3 at the last of 7", rules(7, true, 3), 7, "0123", "0123"},
        {"the position before the special one", rules(7, true, 3), 6, "0123456789", "0123456789"},
        {"special 0..1 at the last of 6", rules(6, true, 1), 6, "01", "01"},
        {"special 0..9 leaves all ten", rules(7, true, 9), 7, "0123456789", "0123456789"},
        {"a special number needs five positions", rules(4, true, 3), 4, "0123456789", "0123456789"},
        {"first position 0..6", rules(5, false, 9, 0, 6), 1, "0123456", "0123456"},
        {"digit base 1: no digit 0 at a basic position", rules(7, false, 9, 1), 3, "123456789", "0123456789"},
        {"digit base 1 spares position 7", rules(7, false, 9, 1), 7, "0123456789", "0123456789"},
        {"digit base 1 spares the special number", rules(6, true, 4, 1), 6, "01234", "01234"},
        {"digit base 1 and first position 0..6", rules(7, false, 9, 1, 6), 1, "123456", "0123456"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(enabledAt(PanelRules::enabledDigits(c.r), c.position), QString::fromLatin1(c.toggles)) << c.what;
        EXPECT_EQ(enabledAt(PanelRules::enabledLabels(c.r), c.position), QString::fromLatin1(c.labels)) << c.what;
    }
    // Positions count from 1, so 0 is as much outside the game as the one after the last.
    EXPECT_TRUE(PanelRules::positionEnabled(rules(5), 5));
    EXPECT_FALSE(PanelRules::positionEnabled(rules(5), 6));
    EXPECT_FALSE(PanelRules::positionEnabled(rules(5), 0));
}

TEST_F(RulesMenuTest, ThreePositionsClearTheSpecialNumberAndFiveDoNotBringItBack)
{
    // The settings have to be in place before open(), because the window takes its rules from them
    // while it loads.
    setting("Base", "Rulebit", QStringLiteral("5"));
    setting("EspeSL", "Exist", QStringLiteral("True"));
    setting("Special", "Rule", QStringLiteral("5"));
    Frmmain& m = open();
    EXPECT_TRUE(noteShown());
    EXPECT_EQ(checkedOf(specialItems()), QStringList{QStringLiteral("meu05")});
    // The spy is attached after the load, so it counts only the signals caused by the menu choices
    // below.
    QSignalSpy changed(&m, &Frmmain::rulesChanged);

    // Shrinking to three positions switches the special number off, since it needs at least five.
    // The range 0..5 is left alone in memory and in the settings, so specialMax stays 5 while
    // specialExists turns false.
    m.action(QStringLiteral("mnubit3"))->trigger();
    // One choice gives one signal, even though both the position count and the special number
    // change.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(state.rules.positionCount, 3);
    EXPECT_FALSE(state.rules.specialExists);
    EXPECT_EQ(state.rules.specialMax, 5);
    EXPECT_EQ(state.history.rules().positionCount, 3);
    EXPECT_EQ(setting("Base", "Rulebit"), QStringLiteral("3"));
    EXPECT_EQ(setting("EspeSL", "Exist"), QStringLiteral("False"));
    EXPECT_EQ(setting("Special", "Rule"), QStringLiteral("5"));
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(boxShown(i), i <= 3) << i;
    EXPECT_FALSE(noteShown());
    EXPECT_EQ(checkedOf(specialItems()), QStringList{QStringLiteral("meuFls")});
    EXPECT_EQ(checkedOf({"mnubit3", "mnubit4", "mnubit5", "mnubit6", "mnubit7"}), QStringList{QStringLiteral("mnubit3")});
    // Positions 4 to 7 lie outside a three-position game and must offer no digit at all.
    const Grid g = PanelRules::enabledDigits(state.rules);
    for (int p = 4; p <= 7; ++p)
        EXPECT_EQ(enabledAt(g, p), QString()) << p;

    // Growing back to five does not revive the special number. The remembered maximum of 5
    // therefore has no effect, and position 5 offers all ten digits instead of 0..5.
    m.action(QStringLiteral("mnubit5"))->trigger();
    EXPECT_FALSE(state.rules.specialExists);
    EXPECT_EQ(setting("EspeSL", "Exist"), QStringLiteral("False"));
    EXPECT_EQ(checkedOf(specialItems()), QStringList{QStringLiteral("meuFls")});
    EXPECT_EQ(enabledAt(PanelRules::enabledDigits(state.rules), 5), QStringLiteral("0123456789"));
    EXPECT_TRUE(boxShown(5));
    EXPECT_FALSE(boxShown(6));
}

TEST_F(RulesMenuTest, SevenPositionsApplyTheSpecialRangeAndWriteNoSpecialSetting)
{
    setting("Base", "Rulebit", QStringLiteral("6"));
    setting("EspeSL", "Exist", QStringLiteral("True"));
    setting("Special", "Rule", QStringLiteral("3"));
    Frmmain& m = open();
    removeSetting("EspeSL", "Exist"); // shows whether the seven-position item writes it

    // The special number sits at the last position, so going from six to seven moves its range
    // 0..3 from position 6 to position 7, and position 6 gets its ten digits back.
    m.action(QStringLiteral("mnubit7"))->trigger();
    EXPECT_EQ(setting("EspeSL", "Exist"), QStringLiteral("<none>"));
    EXPECT_EQ(setting("Base", "Rulebit"), QStringLiteral("7"));
    const Grid g = PanelRules::enabledDigits(state.rules);
    EXPECT_EQ(enabledAt(g, 7), QStringLiteral("0123"));
    EXPECT_EQ(enabledAt(g, 6), QStringLiteral("0123456789"));
    EXPECT_EQ(checkedOf(specialItems()), QStringList{QStringLiteral("meu03")});
    EXPECT_TRUE(noteShown());
    // No digit base was stored, so the seven-position set-up ticks the item for base 0.
    EXPECT_TRUE(checked(QStringLiteral("Jbmeu09")));
    EXPECT_FALSE(checked(QStringLiteral("Jbmeu19")));
}

TEST_F(RulesMenuTest, TheLoadRunsTheStoredSizeAndItsDigitBase)
{
    struct Case {
        const char* rulebit;
        const char* base;
        const char* existAfter;
        QStringList digitBaseChecked;
    };
    const Case cases[] = {
        // A four-position game cannot keep a special number.
        {"4", "0", "False", {}},
        // Only the seven-position set-up shows the digit base.
        {"7", "1", "True", {QStringLiteral("Jbmeu19")}},
        {"6", "1", "True", {}},
    };
    // Each case goes through a complete load, so what is checked is the outcome of starting with
    // the stored values, not of choosing a menu item.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rulebit);
        // SetUp runs again by hand so that each case begins from the fixture's starting point
        // instead of the settings and state left by the case before.
        SetUp();
        setting("Base", "Rulebit", QString::fromLatin1(c.rulebit));
        setting("Base", "Rule", QString::fromLatin1(c.base));
        setting("EspeSL", "Exist", QStringLiteral("True"));
        open();
        EXPECT_EQ(setting("EspeSL", "Exist"), QString::fromLatin1(c.existAfter));
        EXPECT_EQ(checkedOf({"Jbmeu09", "Jbmeu19"}), c.digitBaseChecked);
        EXPECT_EQ(checkedOf({"mnubit3", "mnubit4", "mnubit5", "mnubit6", "mnubit7"}),
                  QStringList{QStringLiteral("mnubit") + QString::fromLatin1(c.rulebit)});
        // The window was built on the fixture's state, so it is destroyed before the next round
        // sets that state up again.
        win.reset();
    }
}

TEST_F(RulesMenuTest, SpecialRangeItemsAndNoSpecialNumber)
{
    setting("Base", "Rulebit", QStringLiteral("5"));
    Frmmain& m = open();
    EXPECT_FALSE(noteShown());
    EXPECT_EQ(checkedOf(specialItems()), QStringList{QStringLiteral("meuFls")});

    // Choosing a range also switches the special number on, so two settings change together: the
    // maximum and whether it exists.
    m.action(QStringLiteral("meu03"))->trigger();
    EXPECT_TRUE(state.rules.specialExists);
    EXPECT_EQ(state.rules.specialMax, 3);
    EXPECT_EQ(setting("Special", "Rule"), QStringLiteral("3"));
    EXPECT_EQ(setting("EspeSL", "Exist"), QStringLiteral("True"));
    EXPECT_EQ(checkedOf(specialItems()), QStringList{QStringLiteral("meu03")});
    EXPECT_TRUE(noteShown());
    // In a five-position game only position 5 is narrowed; the four basic positions keep all ten
    // digits.
    const Grid g = PanelRules::enabledDigits(state.rules);
    EXPECT_EQ(enabledAt(g, 5), QStringLiteral("0123"));
    for (int p = 1; p <= 4; ++p)
        EXPECT_EQ(enabledAt(g, p), QStringLiteral("0123456789")) << p;

    // Two choices in a row show that dropping the special number keeps the last range: the maximum
    // remains 4, not the earlier 3, both in memory and in the settings, although position 5 is
    // back to ten digits.
    m.action(QStringLiteral("meu04"))->trigger();
    m.action(QStringLiteral("meuFls"))->trigger();
    EXPECT_FALSE(state.rules.specialExists);
    EXPECT_FALSE(noteShown());
    EXPECT_EQ(setting("EspeSL", "Exist"), QStringLiteral("False"));
    EXPECT_EQ(checkedOf(specialItems()), QStringList{QStringLiteral("meuFls")});
    EXPECT_EQ(state.rules.specialMax, 4);
    EXPECT_EQ(setting("Special", "Rule"), QStringLiteral("4"));
    EXPECT_EQ(enabledAt(PanelRules::enabledDigits(state.rules), 5), QStringLiteral("0123456789"));

    // In a game of three positions a range sets the rule and shows the note.
    m.action(QStringLiteral("mnubit3"))->trigger();
    m.action(QStringLiteral("meu02"))->trigger();
    EXPECT_TRUE(state.rules.specialExists);
    EXPECT_TRUE(noteShown());
    // The rule is set, yet no digit is taken away: the range only narrows a position when the game
    // has at least five.
    EXPECT_EQ(enabledAt(PanelRules::enabledDigits(state.rules), 3), QStringLiteral("0123456789"));
}

TEST_F(RulesMenuTest, DigitBaseAndFirstPositionItems)
{
    Frmmain& m = open();
    QSignalSpy changed(&m, &Frmmain::rulesChanged);
    // Base 1 removes 0 from the toggles of position 1 but leaves its label enabled, so the two
    // grids differ from here on.
    m.action(QStringLiteral("Jbmeu19"))->trigger();
    EXPECT_EQ(state.rules.digitBase, 1);
    EXPECT_EQ(setting("Base", "Rule"), QStringLiteral("1"));
    EXPECT_EQ(checkedOf({"Jbmeu09", "Jbmeu19"}), QStringList{QStringLiteral("Jbmeu19")});
    EXPECT_EQ(enabledAt(PanelRules::enabledDigits(state.rules), 1), QStringLiteral("123456789"));
    EXPECT_EQ(enabledAt(PanelRules::enabledLabels(state.rules), 1), QStringLiteral("0123456789"));

    // The first position's range, unlike the digit base, narrows the labels as well.
    m.action(QStringLiteral("mnuF06"))->trigger();
    EXPECT_EQ(state.rules.firstPositionMax, 6);
    EXPECT_EQ(setting("Base", "intFst"), QStringLiteral("6"));
    EXPECT_EQ(checkedOf({"mnuF09", "mnuF06"}), QStringList{QStringLiteral("mnuF06")});
    EXPECT_EQ(enabledAt(PanelRules::enabledLabels(state.rules), 1), QStringLiteral("0123456"));

    m.action(QStringLiteral("mnuF09"))->trigger();
    m.action(QStringLiteral("Jbmeu09"))->trigger();
    EXPECT_EQ(setting("Base", "intFst"), QStringLiteral("9"));
    EXPECT_EQ(setting("Base", "Rule"), QStringLiteral("0"));
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // comma between the two names would otherwise split the macro's argument.
    EXPECT_EQ(checkedOf({"mnuF09", "mnuF06", "Jbmeu09", "Jbmeu19"}),
              (QStringList{QStringLiteral("mnuF09"), QStringLiteral("Jbmeu09")}));
    EXPECT_EQ(enabledAt(PanelRules::enabledDigits(state.rules), 1), QStringLiteral("0123456789"));
    // Four items were chosen and each announced itself once, including the two that restored the
    // starting values.
    EXPECT_EQ(changed.count(), 4);
    // The rules reach the history's statistics at once.
    EXPECT_EQ(state.history.rules().firstPositionMax, 9);
    EXPECT_EQ(state.history.rules().digitBase, 0);
}

TEST_F(RulesMenuTest, PrintSetupTakesOneToThirtyRoundedHalfToEvenAndAsksAgainOtherwise)
{
    Frmmain& m = open();
    // With nothing stored the question offers 6, and Cancel stores it.
    m.gameRulesMenu().askPicksPerLine();
    ASSERT_EQ(sp.callsOf(QStringLiteral("input")).size(), 1u);
    EXPECT_EQ(sp.callsOf(QStringLiteral("input"))[0].title, QStringLiteral("打印设置"));
    EXPECT_EQ(sp.callsOf(QStringLiteral("input"))[0].text, QStringLiteral("请输入打印的时候每一行的注数（1~30）"));
    EXPECT_EQ(sp.callsOf(QStringLiteral("input"))[0].extra, QStringLiteral("6"));
    EXPECT_EQ(setting("setup", "dayin"), QStringLiteral("6"));

    // A refused answer is told and asked again; the second question is cancelled here.
    const QString outside = QStringLiteral("请输入1~30之间的数字");
    const QString noNumber = QStringLiteral("请输入数字");
    // The number offered as default is 6 in each case, so an expected 6 means that the answer
    // changed nothing, except for 6.5, which rounds to it.
    struct Case {
        std::optional<QString> answer;
        int expected;
        QString refusal; // empty: the answer is taken, or the question cancelled
    };
    // Halves go to the even neighbour: 7.5 becomes 8 but 6.5 becomes 6. An empty answer counts
    // like Cancel and brings no message, whereas text that is no number and numbers outside 1 to
    // 30 are refused. Blanks around a number are ignored.
    const Case cases[] = {
        {QStringLiteral("8"), 8, {}},       {QStringLiteral("7.5"), 8, {}},       {QStringLiteral("6.5"), 6, {}},
        {std::nullopt, 6, {}},              {QStringLiteral(""), 6, {}},          {QStringLiteral("abc"), 6, noNumber},
        {QStringLiteral("0"), 6, outside},  {QStringLiteral("-3"), 6, outside},   {QStringLiteral("40000"), 6, outside},
        {QStringLiteral(" 12 "), 12, {}},   {QStringLiteral("30"), 30, {}},       {QStringLiteral("31"), 6, outside},
        {QStringLiteral("40"), 6, outside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.value_or(QStringLiteral("<cancel>")).toStdString());
        // A first question sets the value to 6, so that a case does not inherit the result of the
        // one before. The recorder is then cleared, and the counts below cover the second call
        // only.
        sp.queueInput(QStringLiteral("6"));
        m.gameRulesMenu().askPicksPerLine();
        sp.clear();
        sp.queueInput(c.answer);
        m.gameRulesMenu().askPicksPerLine();
        EXPECT_EQ(state.rules.picksPerLine, c.expected);
        EXPECT_EQ(setting("setup", "dayin"), QString::number(c.expected));
        EXPECT_EQ(sp.messages(), c.refusal.isEmpty() ? QStringList{} : QStringList{c.refusal});
        // A refusal shows itself as a second question. By then the queue is empty, which the test
        // prompter treats as Cancel, so the loop ends and the value in use stays.
        EXPECT_EQ(sp.callsOf(QStringLiteral("input")).size(), c.refusal.isEmpty() ? 1u : 2u);
    }
    // After a refusal an answer inside the range is taken.
    sp.clear();
    sp.queueInput(QStringLiteral("31"));
    sp.queueInput(QStringLiteral("9"));
    m.gameRulesMenu().askPicksPerLine();
    EXPECT_EQ(state.rules.picksPerLine, 9);
    EXPECT_EQ(setting("setup", "dayin"), QStringLiteral("9"));
    // A longer line stored before the bound is offered as the longest allowed.
    sp.clear();
    setting("setup", "dayin", QStringLiteral("40"));
    // The stored 40 is brought down to 30 before it is offered, so cancelling cannot put an
    // oversized value back into use.
    m.gameRulesMenu().askPicksPerLine();
    EXPECT_EQ(sp.callsOf(QStringLiteral("input"))[0].extra, QStringLiteral("30"));
    // A stored value that is no number leaves the one in use as the question's default.
    sp.clear();
    setting("setup", "dayin", QStringLiteral("x"));
    m.gameRulesMenu().askPicksPerLine();
    EXPECT_EQ(sp.callsOf(QStringLiteral("input"))[0].extra, QString::number(state.rules.picksPerLine));
    // Cancel stores the number that was offered, so the unreadable text in the settings is
    // replaced by a valid one.
    EXPECT_EQ(setting("setup", "dayin"), QString::number(state.rules.picksPerLine));
}

TEST(EntryRules, WholeNumbersAndGridValues)
{
    struct Number {
        const char* text;
        std::optional<int> value;
    };
    // Blanks at the ends and a sign are accepted. The text must otherwise be a whole number from
    // start to end, so 7a, 7.5 and 1e3 give no value, and neither does 99999999999, which does not
    // fit in an int.
    const Number numbers[] = {{"7", 7},           {" 7 ", 7},      {"-2", -2},        {"+3", 3},
                              {"", std::nullopt}, {"7a", std::nullopt}, {"7.5", std::nullopt},
                              {"1e3", std::nullopt}, {"99999999999", std::nullopt}, {"-", std::nullopt}};
    for (const Number& n : numbers)
        EXPECT_EQ(EntryRules::wholeNumber(QString::fromLatin1(n.text)), n.value) << n.text;

    // The arguments after the rules are the grid column and the typed value. Column 1 holds the
    // period and position p stands in column p + 1, so column 8 is the seventh position, where the
    // special range 0..5 refuses 6, and column 7 is an ordinary position that takes 9.
    const GameRules special7 = rules(7, true, 5);
    EXPECT_FALSE(EntryRules::gridValueAccepted(special7, 8, 6, 1, 1));
    EXPECT_TRUE(EntryRules::gridValueAccepted(special7, 8, 0, 1, 1));
    EXPECT_TRUE(EntryRules::gridValueAccepted(special7, 7, 9, 1, 1));
    EXPECT_FALSE(EntryRules::gridValueAccepted(special7, 2, 10, 1, 1));
    EXPECT_FALSE(EntryRules::gridValueAccepted(special7, 2, -1, 1, 1));
    // A game without a special number takes any digit in its last column.
    EXPECT_TRUE(EntryRules::gridValueAccepted(rules(7, false, 5), 8, 9, 1, 1));
    // The special number of a five-position game stands in column 6.
    EXPECT_FALSE(EntryRules::gridValueAccepted(rules(5, true, 2), 6, 3, 1, 1));
    // Periods: at least 1, and every renumbered period within seven digits.
    EXPECT_TRUE(EntryRules::gridValueAccepted(special7, 1, 9999990, 3, 10));
    // The last two arguments matter for periods: with draw 3 of 10, seven more are numbered on
    // after it. 9999990 ends at 9999997 and fits, while 9999993 would end at 10000000, which has
    // eight digits.
    EXPECT_FALSE(EntryRules::gridValueAccepted(special7, 1, 9999993, 3, 10));
    EXPECT_FALSE(EntryRules::gridValueAccepted(special7, 1, 0, 3, 10));
}

TEST_F(RulesMenuTest, HelpOpensTheHelpFileOrSaysItIsMissing)
{
    Frmmain& m = open();
    // The help file has not been written yet, so the command must name it in a message and open
    // nothing.
    m.action(QStringLiteral("meuHelp"))->trigger();
    ASSERT_EQ(sp.messages().size(), 1);
    EXPECT_TRUE(sp.messages()[0].contains(QStringLiteral("数字帮助.chm")));
    EXPECT_TRUE(sp.callsOf(QStringLiteral("url")).empty());

    sp.clear();
    const QString help = Paths::beside(QStringLiteral("数字帮助.chm"));
    TestEnv::writeFile(help, "help");
    m.openHelp();
    EXPECT_TRUE(sp.messages().isEmpty());
    ASSERT_EQ(sp.callsOf(QStringLiteral("url")).size(), 1u);
    // Comparing QFileInfo objects asks whether both refer to the same file, so a different
    // spelling of the path does not matter.
    EXPECT_EQ(QFileInfo(sp.callsOf(QStringLiteral("url"))[0].extra), QFileInfo(help));
}

TEST_F(RulesMenuTest, TheAboutWindowOpensOnce)
{
    Frmmain& m = open();
    m.action(QStringLiteral("meuAbt"))->trigger();
    // The second choice must bring back the existing window: a new one would show up as a second
    // child with the same name.
    m.action(QStringLiteral("meuAbt"))->trigger();
    const QList<QDialog*> about = m.findChildren<QDialog*>(QStringLiteral("frmAbout"));
    ASSERT_EQ(about.size(), 1);
    EXPECT_TRUE(about[0]->isVisible());
    // The window must not be modal, so the main window stays usable while it is open.
    EXPECT_FALSE(about[0]->isModal());
    EXPECT_EQ(about[0]->windowTitle(), QStringLiteral("关于"));
}

TEST_F(RulesMenuTest, WebPagesAndMailOpenTheirSettingsAsOneAddress)
{
    Frmmain& m = open();
    const QString app = QStringLiteral("NLMOVDX");
    // Nothing set: the person is told which setting to fill in, nothing opens.
    for (const char* cmd : {"mnuPage", "mnuMsg", "mnuCont", "mnuDown(2)"}) {
        sp.clear();
        m.action(QString::fromLatin1(cmd))->trigger();
        EXPECT_EQ(sp.messages().size(), 1) << cmd;
        EXPECT_TRUE(sp.callsOf(QStringLiteral("url")).empty()) << cmd;
    }

    SettingsStore::save(app, QStringLiteral("Download"), QStringLiteral("BaseUrl"), QStringLiteral("https://svc.example/"));
    // Blanks and quotes in the address must arrive as part of one address, not split it or cut it
    // short.
    SettingsStore::save(app, QStringLiteral("Web"), QStringLiteral("Download2"),
                        QStringLiteral("https://soft.example/a b?q=\"x\"&r='y'"));
    SettingsStore::save(app, QStringLiteral("Web"), QStringLiteral("Mail"), QStringLiteral("maker@example.org"));
    // A file address is stored on purpose: the command for it has to refuse with a message instead
    // of handing a local path to the system.
    SettingsStore::save(app, QStringLiteral("Web"), QStringLiteral("Download3"), QStringLiteral("file:///etc/passwd"));
    struct Case {
        const char* cmd;
        const char* url; // nullptr: refused with a message
    };
    const Case cases[] = {
        {"mnuPage", "https://svc.example/"},
        {"mnuMsg", "https://svc.example/contact.html"},
        {"mnuCont", "mailto:maker@example.org"},
        {"mnuDown(2)", "https://soft.example/a b?q=\"x\"&r='y'"},
        {"mnuDown(3)", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmd);
        sp.clear();
        m.action(QString::fromLatin1(c.cmd))->trigger();
        const auto urls = sp.callsOf(QStringLiteral("url"));
        if (!c.url) {
            EXPECT_TRUE(urls.empty());
            EXPECT_EQ(sp.messages().size(), 1);
            continue;
        }
        ASSERT_EQ(urls.size(), 1u);
        // Both sides are parsed as QUrl, so a blank written as such and one written as %20 compare
        // equal.
        EXPECT_EQ(QUrl(urls[0].text), QUrl(QString::fromUtf8(c.url)));
        EXPECT_TRUE(sp.messages().isEmpty());
    }

    // The tutorial asks first; Cancel opens nothing.
    sp.clear();
    sp.queueAnswer(Prompter::Answer::Cancel);
    m.action(QStringLiteral("mnuDmodn"))->trigger();
    EXPECT_EQ(sp.calls().size(), 1u);
    EXPECT_EQ(sp.calls()[0].title, QStringLiteral("演示下载"));
    sp.clear();
    // No answer is queued this time, and the test prompter then lets the question pass, unlike a
    // number question, where an empty queue means Cancel.
    m.action(QStringLiteral("mnuDmodn"))->trigger();
    ASSERT_EQ(sp.callsOf(QStringLiteral("url")).size(), 1u);
    EXPECT_EQ(sp.callsOf(QStringLiteral("url"))[0].text, QStringLiteral("https://svc.example/download/sz.rar"));
}

// The rules reach the pick panel and the grid of the running window at once:
// the digit base disables toggles only, the first-position range toggles and
// labels, never the bars; unused positions and a cleared history show no percentages.
TEST_F(RulesMenuTest, RulesReachThePanelAndTheGridAtOnce)
{
    setting("Base", "Rulebit", QStringLiteral("7"));
    // The window is built by hand instead of through open(), so that the wiring is already
    // attached when start() loads the rules.
    win = std::make_unique<Frmmain>(state, &reg);
    Frmmain& m = *win;
    MainWiring wiring(m, state);
    ASSERT_TRUE(m.start());
    // Four identical draws make the percentages easy to read: at position p the digit p was drawn
    // each time and shows 100.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(state.history.appendTypedDraw(DrawDigits{0, 1, 2, 3, 4, 5, 6, 7}));
    // The draws went straight into the history, past the window, so the grid is filled and the
    // change announced here by hand.
    m.fillHistoryGrid();
    emit m.historyChanged();

    // Enabled digits of one kind of control at a position, as "0123...".
    const auto enabled = [&](const char* kind, int p) {
        QString s;
        for (int d = 0; d <= 9; ++d)
            if (m.findChild<QWidget*>(QStringLiteral("%1%2(%3)").arg(QLatin1String(kind)).arg(p).arg(d))->isEnabled())
                s += QString::number(d);
        return s;
    };
    const auto label = [&](int p, int d) {
        return m.findChild<QLabel*>(QStringLiteral("Label%1(%2)").arg(p).arg(d))->text();
    };
    const QString all = QStringLiteral("0123456789");

    // Base 1 and the range 0..6 overlap at position 1 and leave 1..6 for the toggles. Position 2
    // feels only the base, and an ordinary position 7 feels neither.
    m.action(QStringLiteral("Jbmeu19"))->trigger();
    m.action(QStringLiteral("mnuF06"))->trigger();
    EXPECT_EQ(enabled("Command", 1), QStringLiteral("123456"));
    EXPECT_EQ(enabled("Label", 1), QStringLiteral("0123456"));
    EXPECT_EQ(enabled("Picture", 1), all);
    EXPECT_EQ(enabled("Command", 2), QStringLiteral("123456789"));
    EXPECT_EQ(enabled("Label", 2), all);
    EXPECT_EQ(enabled("Picture", 2), all);
    EXPECT_EQ(enabled("Command", 7), all);
    EXPECT_EQ(label(7, 7), QStringLiteral("100"));

    m.action(QStringLiteral("mnubit3"))->trigger();
    // Three positions make five columns: column 0, the period in column 1 and the positions in
    // columns 2 to 4.
    EXPECT_EQ(m.historyGrid()->columnCount(), 5);
    EXPECT_EQ(label(3, 3), QStringLiteral("100"));
    EXPECT_EQ(enabled("Picture", 4), QString());
    // A position out of use shows an empty label, not 0, which would read as a digit that was
    // never drawn.
    for (int d = 0; d <= 9; ++d)
        EXPECT_EQ(label(4, d), QString()) << d;

    // Clearing the history asks first, so the consent has to be queued before the call.
    sp.queueAnswer(Prompter::Answer::Ok);
    m.clearHistory();
    // With no draws left the positions still in use go blank too, not just the unused ones, and
    // the bars drop to zero.
    for (int p = 1; p <= 7; ++p)
        for (int d = 0; d <= 9; ++d) {
            EXPECT_EQ(label(p, d), QString()) << p << d;
            EXPECT_EQ(m.findChild<ProbabilityBar*>(QStringLiteral("Picture%1(%2)").arg(p).arg(d))->probability(), 0);
        }
}

// Draws typed under a three-position game have no digit at positions 4 to 7:
// when the game grows to seven positions those positions count no digit for
// them, at once and after a restart alike; a draw typed afterwards counts.
TEST_F(RulesMenuTest, PositionsComingBackIntoUseCountOnlyDrawsThatHaveThem)
{
    setting("Base", "Rulebit", QStringLiteral("3"));
    Frmmain& m = open();
    MainWiring wiring(m, state);
    // The last four fields are zero only because the type has room for seven digits. They must not
    // be counted as drawn zeros once those positions come into use.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(state.history.appendTypedDraw(DrawDigits{0, 1, 2, 3, 0, 0, 0, 0}));
    emit m.historyChanged();
    const auto label = [&](int p, int d) {
        return m.findChild<QLabel*>(QStringLiteral("Label%1(%2)").arg(p).arg(d))->text();
    };
    // Percentages of positions 4..7, digit by digit, as one text per position.
    const auto labelsOf = [&](int p) {
        QStringList out;
        for (int d = 0; d <= 9; ++d)
            out << label(p, d);
        return out.join(QLatin1Char(' '));
    };
    // A position in use whose draws have no digit there shows 0 for each digit, unlike an unused
    // position, whose labels are empty.
    const QString none = QStringLiteral("0 0 0 0 0 0 0 0 0 0");

    m.action(QStringLiteral("mnubit7"))->trigger();
    EXPECT_EQ(label(1, 1), QStringLiteral("100"));
    for (int p = 4; p <= 7; ++p)
        EXPECT_EQ(labelsOf(p), none) << "at once, position " << p;

    // The restart reads the same draws back from the database.
    HistoryStore reloaded;
    // A separate store loads from the same database, so it knows only what was saved. Which
    // positions a draw really has must therefore survive in the stored data, not just in memory.
    ASSERT_TRUE(reloaded.load(state.history.historyDatabase(), state.rules));
    for (int p = 4; p <= 7; ++p)
        for (int d = 0; d <= 9; ++d)
            EXPECT_EQ(reloaded.probability(p, d), 0.0) << "after a restart, position " << p << " digit " << d;
    // Draw 1 is asked about positions 4 and 3: it was typed with three digits, so the answer
    // changes between them.
    EXPECT_FALSE(reloaded.hasDigit(1, 4));
    EXPECT_TRUE(reloaded.hasDigit(1, 3));

    // A seven-digit draw typed now is the only one with digits there.
    ASSERT_TRUE(state.history.appendTypedDraw(DrawDigits{0, 1, 2, 3, 0, 5, 6, 7}));
    emit m.historyChanged();
    // Five draws are now held and one of them has a 0 at position 4, hence 1 / 5 = 20. The divisor
    // is the number of draws held, not of those with a digit there, which would give 100. At
    // position 5 the 0 stays at 0, since the older draws contribute no digit.
    EXPECT_EQ(label(4, 0), QStringLiteral("20"));
    EXPECT_EQ(label(5, 0), QStringLiteral("0"));
    EXPECT_EQ(label(5, 5), QStringLiteral("20"));
    ASSERT_TRUE(reloaded.load(state.history.historyDatabase(), state.rules));
    EXPECT_EQ(reloaded.probability(4, 0), 20.0);
    EXPECT_EQ(reloaded.probability(5, 5), 20.0);
    // Editing an old draw under seven positions gives it the digits it now shows.
    ASSERT_TRUE(reloaded.replaceDraw(1, reloaded.period(1), DrawDigits{0, 1, 2, 3, 4, 4, 4, 4}));
    EXPECT_TRUE(reloaded.hasDigit(1, 7));
    // The edited draw is now the only one of five with a 4 at position 4, which again makes 20
    // percent.
    EXPECT_EQ(reloaded.probability(4, 4), 20.0);
    EXPECT_TRUE(reloaded.paracount(2));
}

// Picks the game can no longer draw leave with the change of the rules, told
// once; the super arrangement then builds only candidates the game can draw.
TEST_F(RulesMenuTest, ARulesChangeDropsThePicksTheGameCanNoLongerDraw)
{
    struct Case {
        const char* what;
        const char* positions; // the stored game
        const char* specialMax; // "" for no special number
        std::vector<std::vector<int>> picks; // positions 1..7
        std::vector<const char*> items; // chosen in the menu, in order
        const char* told; // the dropped picks named, "" when nothing is dropped
        std::vector<std::vector<int>> kept; // positions 1..7 afterwards
        int built; // candidates of the super arrangement, -1: it is not offered
    };
    // The number built is the product of the picks kept at the positions in use: 1 x 1 x 1 x 1 x 2
    // = 2 in the second case. As soon as one of those positions is left without a pick the value
    // is -1. Dropped and kept digits both stay in the order they were picked, so 9, 2, 7, 6 under
    // 0..6 drops 9 and 7 and keeps 2 and 6.
    const std::vector<Case> cases = {
        {"special 0~9 to 0~4", "5", "9", {{1}, {1}, {1}, {1}, {8}}, {"meu04"}, "第5位的8",
         {{1}, {1}, {1}, {1}, {}}, -1},
        {"special 0~9 to 0~4 keeps the drawable picks", "5", "9", {{1}, {1}, {1}, {1}, {8, 3, 9, 4}}, {"meu04"},
         "第5位的8、9", {{1}, {1}, {1}, {1}, {3, 4}}, 2},
        {"a special number comes to the seventh", "7", "", {{2}, {2}, {2}, {2}, {2}, {2}, {6, 0, 7}}, {"meu05"},
         "第7位的6、7", {{2}, {2}, {2}, {2}, {2}, {2}, {0}}, 1},
        {"seven to five positions", "7", "", {{1, 2}, {3}, {4}, {5}, {6}, {7}, {8, 9}}, {"mnubit5"},
         "第6位的7；第7位的8、9", {{1, 2}, {3}, {4}, {5}, {6}, {}, {}}, 2},
        {"five and back to seven brings nothing back", "7", "", {{1}, {3}, {4}, {5}, {6}, {7}, {8}},
         {"mnubit5", "mnubit7"}, "第6位的7；第7位的8", {{1}, {3}, {4}, {5}, {6}, {}, {}}, -1},
        {"six positions with special 0~2 to four", "6", "2", {{0}, {1}, {2}, {3}, {4, 5}, {2, 1}}, {"mnubit4"},
         "第5位的4、5；第6位的2、1", {{0}, {1}, {2}, {3}, {}, {}}, 1},
        {"dropping the special number drops nothing", "5", "3", {{1}, {2}, {3}, {4}, {3, 0}}, {"meuFls"}, "",
         {{1}, {2}, {3}, {4}, {3, 0}}, 2},
        {"a wider special range drops nothing", "6", "2", {{1}, {2}, {3}, {4}, {5}, {2}}, {"meu09"}, "",
         {{1}, {2}, {3}, {4}, {5}, {2}}, 1},
        {"first position 0~9 to 0~6", "5", "4", {{9, 2, 7, 6}, {9}, {9}, {9}, {4}}, {"mnuF06"}, "第1位的9、7",
         {{2, 6}, {9}, {9}, {9}, {4}}, 2},
        {"first position 0~6 chosen twice tells once", "3", "", {{8, 1}, {0}, {9}}, {"mnuF06", "mnuF06"}, "第1位的8",
         {{1}, {0}, {9}}, 1},
        {"basic 1~9 spares an ordinary seventh position", "7", "", {{0, 1}, {0, 2}, {3}, {4}, {5}, {6, 0}, {0}},
         {"Jbmeu19"}, "第1位的0；第2位的0；第6位的0", {{1}, {2}, {3}, {4}, {5}, {6}, {0}}, 1},
        {"basic 1~9 spares the special number", "5", "4", {{0, 1}, {1}, {1}, {1}, {0, 3}}, {"Jbmeu19"}, "第1位的0",
         {{1}, {1}, {1}, {1}, {0, 3}}, 2},
        {"basic 1~9 in three positions, then first 0~6 drops nothing more", "3", "", {{0, 6}, {0, 1}, {0, 2}},
         {"Jbmeu19", "mnuF06"}, "第1位的0；第2位的0；第3位的0", {{6}, {1}, {2}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        setting("Base", "Rulebit", QString::fromLatin1(c.positions));
        const bool special = *c.specialMax != '\0';
        setting("EspeSL", "Exist", special ? QStringLiteral("True") : QStringLiteral("False"));
        if (special)
            setting("Special", "Rule", QString::fromLatin1(c.specialMax));
        win = std::make_unique<Frmmain>(state, &reg);
        // The wiring is held by pointer so that it can be destroyed before the window it is
        // attached to.
        auto wiring = std::make_unique<MainWiring>(*win, state);
        std::vector<RowDigits> candidates;
        // The runner takes the place of showing the filter window modally. It copies the rows off
        // the table while the window still exists and returns at once, so the test does not wait
        // for a person.
        MainWiring::setModalRunner([&](QWidget* w) {
            auto* fw = qobject_cast<FilterWindow*>(w);
            ASSERT_NE(fw, nullptr);
            for (size_t r = 0; r < fw->table()->rowCount(); ++r)
                candidates.push_back(fw->table()->rowDigits(r));
        });
        ASSERT_TRUE(win->start());
        PickModel& picks = wiring->picks();
        // The picks are made after the start, under the stored rules, so that each one is valid
        // until the menu items below change the game.
        for (size_t p = 0; p < c.picks.size(); ++p)
            for (int d : c.picks[p])
                picks.clisksel(int(p) + 1, d);
        // Anything said during the start is discarded; only messages from the rule changes are
        // compared.
        sp.clear();
        for (const char* item : c.items)
            win->action(QString::fromLatin1(item))->trigger();

        // One message at most is expected per case, even where two items are chosen. A second
        // change that finds nothing more to drop has to stay silent.
        QStringList expected;
        if (*c.told != '\0')
            expected << QStringLiteral("选号规则已改变，新的规则不会开出下列已选的号码，已从选号中去掉：%1。")
                            .arg(QString::fromUtf8(c.told));
        EXPECT_EQ(sp.messages(), expected) << sp.messages().join(QLatin1Char('|')).toStdString();
        for (int p = 1; p <= 7; ++p) {
            // Positions beyond those listed in the case are expected to be empty, so short lists
            // need no padding.
            const std::vector<int> kept = size_t(p) <= c.kept.size() ? c.kept[size_t(p - 1)] : std::vector<int>{};
            const QVector<int> now = picks.picks(p);
            EXPECT_EQ(std::vector<int>(now.begin(), now.end()), kept) << "position " << p;
            // The toggles on the panel must follow the picks, or a dropped digit would still look
            // chosen.
            for (int d = 0; d <= 9; ++d)
                EXPECT_EQ(win->findChild<QPushButton*>(QStringLiteral("Command%1(%2)").arg(p).arg(d))->isChecked(),
                          std::find(kept.begin(), kept.end(), d) != kept.end())
                    << "toggle " << p << " " << d;
        }

        QAction* arrange = win->action(QStringLiteral("mnuSuplst"));
        // The arrangement needs a pick at each position in use, so the command is disabled when
        // the change has emptied one of them.
        EXPECT_EQ(arrange->isEnabled(), c.built >= 0);
        if (c.built >= 0) {
            arrange->trigger();
            ASSERT_EQ(int(candidates.size()), c.built);
            // Every digit combined is one whose toggle the panel enables.
            const GameRules& r = state.rules;
            // A candidate must have no digit beyond the game's last position. Its digits are
            // stored from index 0 while positions count from 1, hence the p - 1.
            for (const RowDigits& row : candidates)
                for (int p = 1; p <= 7; ++p) {
                    if (p > r.positionCount)
                        EXPECT_FALSE(row.has(p)) << "position " << p;
                    else
                        EXPECT_TRUE(win->findChild<QPushButton*>(
                                           QStringLiteral("Command%1(%2)").arg(p).arg(int(row.d[size_t(p - 1)])))
                                        ->isEnabled())
                            << "position " << p << " digit " << int(row.d[size_t(p - 1)]);
                }
        }
        // The order matters: the runner refers to this round's candidates and the wiring to the
        // window, so each goes before the thing it depends on.
        MainWiring::setModalRunner(nullptr);
        wiring.reset();
        win.reset();
    }
}

// A filter window open while the rules change shows what it shows when opened
// afresh under the new rules: the positions it offers, the suggestions from the
// statistics and the listed digit columns.
TEST_F(RulesMenuTest, AnOpenFilterWindowFollowsARulesChange)
{
    setting("Base", "Rulebit", QStringLiteral("5"));
    setting("EspeSL", "Exist", QStringLiteral("True"));
    setting("Special", "Rule", QStringLiteral("9"));
    win = std::make_unique<Frmmain>(state, &reg);
    MainWiring wiring(*win, state);
    ASSERT_TRUE(win->start());
    std::vector<DrawDigits> draws;
    // The formulas give each position its own pattern, so the statistics behind the suggestions
    // are not the same everywhere. The first field is the period, followed by positions 1 to 7.
    for (int i = 0; i < 30; ++i)
        draws.push_back(DrawDigits{2026001 + i, (i * 7) % 10, (i * 3) % 10, (i + 4) % 10, (i * 9) % 10, i % 5,
                                   (i * 2) % 10, (i * 7 + 3) % 10});
    ASSERT_EQ(state.history.appendDraws(draws), HistoryStore::AppendResult::Appended);
    // The draws were added directly to the history, so the grid and the state of the history
    // commands are brought up to date before the menu is used.
    win->fillHistoryGrid();
    win->updateHistoryCommands();

    // Every box text, and every tick and option with its state, by name.
    const auto shown = [](FilterWindow& w) {
        QStringList out;
        // The line edit inside a combo box is skipped, being an internal part of that control.
        for (QLineEdit* e : w.findChildren<QLineEdit*>())
            if (!e->objectName().isEmpty() && !qobject_cast<QComboBox*>(e->parentWidget()))
                out << e->objectName() + QLatin1Char('=') + e->text();
        for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
            if (!b->objectName().isEmpty())
                out << QStringLiteral("%1:%2%3").arg(b->objectName()).arg(b->isEnabled()).arg(b->isChecked());
        out << QStringLiteral("columns %1").arg(w.listing()->columnCount());
        // Sorting makes two snapshots comparable without depending on the order in which the
        // window's children are found.
        out.sort();
        return out;
    };
    win->action(QStringLiteral("mnuCatxt"))->trigger();
    FilterWindow* open = wiring.filterWindow(QStringLiteral("GAganRead"));
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(open->isVisible());
    const QStringList before = shown(*open);
    // A large snapshot is demanded first, because comparing two nearly empty lists would succeed
    // without showing anything.
    ASSERT_GT(before.size(), 200);
    // The changes build on each other: special 0..4 at position 5, then at position 7, then none,
    // then four positions, six, and finally special 0..2 at position 6.
    for (const char* item : {"meu04", "mnubit7", "meuFls", "mnubit4", "mnubit6", "meu02"}) {
        SCOPED_TRACE(item);
        win->action(QString::fromLatin1(item))->trigger();
        // The snapshot is taken while the window is still open. Closing and showing it again then
        // gives the reference it has to match under the same rules.
        const QStringList followed = shown(*open);
        open->close();
        open->showWindow();
        EXPECT_EQ(followed, shown(*open));
    }
    // The last rules differ from the first, so the contents must too; otherwise a window that
    // never reacted at all could pass the loop.
    EXPECT_NE(shown(*open), before);
    open->close();
}

// The prize check after the special number is chosen or dropped checks by the
// rules in force: the special position matched as the special number only
// while the game has one.
TEST_F(RulesMenuTest, ThePrizeCheckFollowsTheSpecialNumberInForce)
{
    setting("Base", "Rulebit", QStringLiteral("5"));
    setting("EspeSL", "Exist", QStringLiteral("True"));
    setting("Special", "Rule", QStringLiteral("4"));
    win = std::make_unique<Frmmain>(state, &reg);
    MainWiring wiring(*win, state);
    PrizeCheckResult result;
    // Two kinds of window come through this runner. A filter window loads its candidates, and the
    // prize window has its result copied out before it goes away.
    MainWiring::setModalRunner([&](QWidget* w) {
        if (auto* fw = qobject_cast<FilterWindow*>(w))
            fw->load();
        if (auto* dj = qobject_cast<GAganDj*>(w))
            result = dj->checkResult();
    });
    ASSERT_TRUE(win->start());
    // The later draw, 12342, is the one the check runs against; the earlier 56780 shares no digit
    // with the candidates at the same position.
    ASSERT_TRUE(state.history.appendTypedDraw(DrawDigits{2026001, 5, 6, 7, 8, 0, 0, 0}));
    ASSERT_TRUE(state.history.appendTypedDraw(DrawDigits{2026002, 1, 2, 3, 4, 2, 0, 0}));
    win->fillHistoryGrid();
    win->updateHistoryCommands();
    PickModel& picks = wiring.picks();
    // One pick at each basic position and two at the fifth give two candidates, 12342 and 12343.
    for (int p = 1; p <= 4; ++p)
        picks.clisksel(p, p);
    for (int d : {2, 3})
        picks.clisksel(5, d);
    // The candidates are built once, before the steps, so the same two are checked each time and
    // only the rules differ.
    win->action(QStringLiteral("mnuSuplst"))->trigger();

    struct Step {
        const char* item; // "" for the rules the game starts with
        bool special;
        std::vector<int> tebie; // 12342, 12343: special matched (1), not (0), no special (-1)
        std::vector<int> jiben; // the longest run of matching basic positions
    };
    // With a special number the run covers four basic positions, so both candidates reach 4 and
    // only 12342 matches the special. Without one the fifth position is basic too: 12342 runs to
    // 5, 12343 stops at 4, and the special result is -1 for both.
    for (const Step& s : {Step{"", true, {1, 0}, {4, 4}}, Step{"meuFls", false, {-1, -1}, {5, 4}},
                          Step{"meu04", true, {1, 0}, {4, 4}}}) {
        SCOPED_TRACE(*s.item ? s.item : "start");
        if (*s.item)
            win->action(QString::fromLatin1(s.item))->trigger();
        // The previous result is wiped so that a step whose check never ran cannot pass on
        // leftover values.
        result = PrizeCheckResult{};
        win->action(QStringLiteral("mnuzhInq"))->trigger();
        ASSERT_TRUE(result.drawHeld);
        EXPECT_EQ(result.special, s.special);
        EXPECT_EQ(std::vector<int>(result.tebie.begin(), result.tebie.end()), s.tebie);
        EXPECT_EQ(std::vector<int>(result.jiben.begin(), result.jiben.end()), s.jiben);
    }
    // The runner captures local variables by reference, so it is removed before the test returns.
    MainWiring::setModalRunner(nullptr);
}
