/*
 * Tests the picking windows with real widgets, found by object name, on top of a real PickModel.
 * Clicks in PickPanel go to the model, and the model's state comes back as checked buttons, label
 * colours, bars and the launch signal. The second half runs the template window and the menu
 * commands: a step is stored in the "cand" database and later run against a history to pick
 * digits. That half needs the fixture's databases and scripted answers, and an answer has to be
 * queued before the call that asks for it.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include "FakeHistory.h"
#include "PickTestUtil.h"
#include "TestEnv.h"
#include "picking/PickCommands.h"
#include "picking/PickModel.h"
#include "picking/PickPanel.h"
#include "picking/SelectionTemplate.h"
#include "picking/frmSltnum.h"
#include "platform/Database.h"
#include "platform/Prompter.h"
#include "platform/Templates.h"

namespace {

GameRules rules(int n)
{
    GameRules r;
    r.positionCount = n;
    return r;
}

// EXPECT records a name that is not found and lets the test go on, so the caller still gets the
// null pointer; the message tells which control it was.
template <typename T>
T* child(QWidget& w, const QString& name)
{
    T* c = w.findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name.toStdString();
    return c;
}

// Height in pixels of the coloured part of a bar, measured on its picture.
int barPixels(ProbabilityBar* bar, QColor* colour = nullptr)
{
    // grab renders a widget that was never shown, which lets the bars without a window be
    // measured. Only pure red or pure blue counts towards the height, and colour is left untouched
    // when no such pixel is found.
    const QImage img = bar->grab().toImage();
    const int x = img.width() / 2;
    int n = 0;
    for (int y = 0; y < img.height(); ++y) {
        const QColor c = img.pixelColor(x, y);
        if (c == QColor(255, 0, 0) || c == QColor(0, 0, 255)) {
            ++n;
            if (colour)
                *colour = c;
        }
    }
    return n;
}

} // namespace

TEST(PickPanel, ClickingTogglesSignalsTheLaunchExactlyWhenEveryPositionHasAPick)
{
    PickModel model;
    model.setRules(rules(3));
    PickPanel panel(model);
    panel.resize(1000, 600);
    // Shown at a real size so that the layout gives the controls their places before clicks are
    // aimed at their centres.
    panel.show();
    QSignalSpy spy(&panel, &PickPanel::launchReadyChanged);

    auto click = [&](const QString& name, Qt::MouseButton button = Qt::LeftButton) {
        QWidget* w = child<QWidget>(panel, name);
        QTest::mouseClick(w, button, Qt::NoModifier, w->rect().center());
    };

    click(QStringLiteral("Command1(3)"));
    click(QStringLiteral("Command5(2)")); // a position above the game's size takes no pick
    EXPECT_FALSE(model.pickFlag(5, 2));
    click(QStringLiteral("Command2(5)"));
    EXPECT_FALSE(panel.launchReady());
    EXPECT_EQ(spy.count(), 0);
    click(QStringLiteral("Command3(0)"), Qt::RightButton); // any button's release picks
    EXPECT_TRUE(panel.launchReady());
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.last().at(0).toBool());

    EXPECT_TRUE(child<QPushButton>(panel, QStringLiteral("Command1(3)"))->isChecked());
    EXPECT_FALSE(child<QPushButton>(panel, QStringLiteral("Command1(4)"))->isChecked());
    EXPECT_EQ(child<QLabel>(panel, QStringLiteral("Label200(1)"))->text(), QStringLiteral(" 3 "));
    EXPECT_EQ(child<QLabel>(panel, QStringLiteral("Label1(3)"))->palette().color(QPalette::WindowText),
              QColor(255, 0, 0));
    EXPECT_EQ(child<QLabel>(panel, QStringLiteral("Label1(4)"))->palette().color(QPalette::WindowText),
              QColor(0, 0, 192));

    // The percentage label and the bar toggle too.
    click(QStringLiteral("Label2(5)"));
    EXPECT_FALSE(panel.launchReady());
    ASSERT_EQ(spy.count(), 2);
    EXPECT_FALSE(spy.last().at(0).toBool());
    EXPECT_FALSE(child<QPushButton>(panel, QStringLiteral("Command2(5)"))->isChecked());
    click(QStringLiteral("Picture2(7)"));
    EXPECT_TRUE(panel.launchReady());
    EXPECT_EQ(child<QLabel>(panel, QStringLiteral("Label200(2)"))->text(), QStringLiteral(" 7 "));

    // Emptying position 5 leaves the launch alone; clearing a game position ends it.
    click(QStringLiteral("Command5(2)"));
    EXPECT_TRUE(panel.launchReady());
    click(QStringLiteral("command13(11)"));
    EXPECT_FALSE(panel.launchReady());
    EXPECT_EQ(child<QLabel>(panel, QStringLiteral("Label200(3)"))->text(), QString());
    EXPECT_FALSE(child<QPushButton>(panel, QStringLiteral("Command3(0)"))->isChecked());
    click(QStringLiteral("command13(12)"));
    EXPECT_TRUE(panel.launchReady());
    // One signal per change: ready after Command3(0), lost by Label2(5), regained by Picture2(7),
    // lost by command13(11), regained by command13(12). The clicks on position 5 add none.
    EXPECT_EQ(spy.count(), 5);

    // A click from code goes through the model too; the box never toggles on its own.
    auto* box = child<QPushButton>(panel, QStringLiteral("Command2(4)"));
    // click() makes no mouse event, so this takes a path that the mouse clicks above do not. The
    // second click must unpick, with box and model still in step.
    box->click();
    EXPECT_TRUE(model.pickFlag(2, 4));
    EXPECT_TRUE(box->isChecked());
    box->click();
    EXPECT_FALSE(model.pickFlag(2, 4));
    EXPECT_FALSE(box->isChecked());

    // A disabled toggle passes no click on.
    panel.setDigitEnabled(1, 9, false);
    click(QStringLiteral("Command1(9)"));
    EXPECT_FALSE(model.pickFlag(1, 9));
}

TEST(PickPanel, BarsShowTheSameShareOfTheBoxAtEverySize)
{
    // The five values fit (p - 8) / 4 held between 0 and 1: 10 gives 2 / 4 = 0.5, 7.5 would be
    // negative and gives 0, 33.3 is cut to 1.
    EXPECT_DOUBLE_EQ(ProbabilityBar::barFraction(10), 0.5);
    EXPECT_DOUBLE_EQ(ProbabilityBar::barFraction(7.5), 0.0);
    EXPECT_DOUBLE_EQ(ProbabilityBar::barFraction(8), 0.0);
    EXPECT_DOUBLE_EQ(ProbabilityBar::barFraction(12), 1.0);
    EXPECT_DOUBLE_EQ(ProbabilityBar::barFraction(33.3), 1.0);

    PickModel model;
    PickPanel panel(model);
    // The source is asked with position and digit and answers in percent. 10.0 must show as 10,
    // without a decimal, and 7.5 with one.
    panel.setProbabilitySource([](int, int d) { return d == 1 ? 10.0 : (d == 2 ? 7.5 : 12.5); });
    EXPECT_EQ(child<QLabel>(panel, QStringLiteral("Label4(1)"))->text(), QStringLiteral("10"));
    EXPECT_EQ(child<QLabel>(panel, QStringLiteral("Label4(2)"))->text(), QStringLiteral("7.5"));

    // A bar on its own, stretched to two sizes.
    ProbabilityBar half;
    ProbabilityBar none;
    half.setProbability(10);
    none.setProbability(7.5);
    // At 10 percent half of the height is coloured, 20 of 40 and 100 of 200 pixels, so the scale
    // follows the widget's size.
    for (int h : {40, 200}) {
        half.resize(10, h);
        none.resize(10, h);
        QColor c;
        EXPECT_EQ(barPixels(&half, &c), h / 2) << h;
        EXPECT_EQ(c, QColor(0, 0, 255));
        EXPECT_EQ(barPixels(&none), 0) << h;
    }
    half.setPicked(true);
    QColor c;
    barPixels(&half, &c);
    EXPECT_EQ(c, QColor(255, 0, 0));

    // The panel's bars follow the percentages and the picks.
    auto* bar = child<ProbabilityBar>(panel, QStringLiteral("Picture4(1)"));
    EXPECT_DOUBLE_EQ(bar->probability(), 10.0);
    EXPECT_FALSE(bar->picked());
    // Picks straight in the model, with no click, so the bar can learn of it only from the model.
    model.clisksel(4, 1);
    EXPECT_TRUE(bar->picked());
}

namespace {
// Gives each test two fresh databases, a prompter that replies from a queue and a history that
// ranks the digits 7, 3, 5, 1, 9, 0, 2, 4, 6, 8 from high to low at positions 1 to 7.
class TemplateWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The helper's own ASSERTs leave only the helper; this wrapper makes SetUp stop too.
        ASSERT_NO_FATAL_FAILURE(openCandidateAndSavedDatabases());
        Prompter::install(&prompter);
        for (int p = 1; p <= 7; ++p)
            history.setProbability(p, {5, 15, 4, 18, 3, 16, 2, 20, 1, 6});
    }
    void TearDown() override
    {
        // The prompter is a member of the fixture, so it is uninstalled before the fixture is
        // destroyed. The databases are closed because the next test opens the same connection
        // names.
        Prompter::install(nullptr);
        Database::close(QStringLiteral("cand"));
        Database::close(QStringLiteral("saved"));
    }
    QStringList rowTexts(frmSltnum& w)
    {
        QStringList out;
        // Row 0 is the heading, and a cell without an item reads as empty text, so the blank last
        // row comes out as a lone "|".
        for (int r = 0; r < w.MSFlexGrid1->rowCount(); ++r) {
            auto* a = w.MSFlexGrid1->item(r, 0);
            auto* b = w.MSFlexGrid1->item(r, 1);
            out << (a ? a->text() : QString()) + QLatin1Char('|') + (b ? b->text() : QString());
        }
        return out;
    }
    ScriptedPrompter prompter;
    FakeHistory history;
};
} // namespace

TEST_F(TemplateWindowTest, AddDeleteAndRunThroughTheWindow)
{
    PickModel model;
    frmSltnum w(model, history, Database::get(QStringLiteral("cand")), Database::get(QStringLiteral("saved")));
    ASSERT_TRUE(w.isUsable());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("选号模板"));
    EXPECT_EQ(rowTexts(w), (QStringList{QStringLiteral("执行步骤|概率选号数目/遗漏最值"), QStringLiteral("|")}));

    // No kind selected: nothing is added.
    w.addPicksToTemplate();
    EXPECT_EQ(w.MSFlexGrid1->rowCount(), 2);

    // Pairs of a row in List1 and the answer typed for it; rows 5, 7 and 9 add the high-frequency
    // steps for positions 1, 2 and 3.
    const std::pair<int, QString> adds[] = {{5, QStringLiteral("1")}, {7, QStringLiteral("2")}, {9, QStringLiteral("3")}};
    for (const auto& [kind, answer] : adds) {
        w.List1->setCurrentRow(kind);
        prompter.queueInput(answer);
        w.addPicksToTemplate();
    }
    EXPECT_EQ(rowTexts(w), (QStringList{QStringLiteral("执行步骤|概率选号数目/遗漏最值"),
                                         QStringLiteral("1位多个高频号码|1"), QStringLiteral("2位多个高频号码|2"),
                                         QStringLiteral("3位多个高频号码|3"), QStringLiteral("|")}));

    // Deleting the second of three steps; then the empty row deletes nothing.
    w.MSFlexGrid1->setCurrentCell(2, 0);
    w.deleteTemplateStep();
    EXPECT_EQ(rowTexts(w), (QStringList{QStringLiteral("执行步骤|概率选号数目/遗漏最值"),
                                         QStringLiteral("1位多个高频号码|1"), QStringLiteral("3位多个高频号码|3"),
                                         QStringLiteral("|")}));
    w.MSFlexGrid1->setCurrentCell(3, 0);
    w.deleteTemplateStep();
    EXPECT_EQ(w.MSFlexGrid1->rowCount(), 4);

    // The step for position 2 is gone. The other two take one digit at position 1, the top-ranked
    // 7, and three at position 3: 7, 3, 5.
    w.pickFromTemplate();
    EXPECT_EQ(model.picks(1), (QVector<int>{7}));
    EXPECT_EQ(model.picks(3), (QVector<int>{7, 3, 5}));

    // Right after listing, deleting without a click removes the last step.
    w.deleteTemplateStep();
    EXPECT_EQ(w.MSFlexGrid1->rowCount(), 3);
}

TEST_F(TemplateWindowTest, AnOpenWindowFollowsItsDatabaseOpenedAgain)
{
    // The candidate database replaced and opened again under the same connection,
    // as a database download does while the window is open.
    PickModel model;
    frmSltnum w(model, history, Database::get(QStringLiteral("cand")), Database::get(QStringLiteral("saved")));
    const QString other = TestEnv::dataDir() + QStringLiteral("/other.mdb");
    ASSERT_TRUE(Database::create(other, Templates::candidateSchema()));
    {
        // Another window puts one step into the new file.
        frmSltnum filler(model, history, Database::get(QStringLiteral("cand")), Database::get(QStringLiteral("saved")));
        // The old file is closed first because the new one opens under the same connection name.
        // Both windows were given their databases before this, so each gets them again through
        // setDatabases before it is used.
        Database::close(QStringLiteral("cand"));
        ASSERT_EQ(Database::open(other, QStringLiteral("cand")), Database::OpenStatus::Ok);
        filler.setDatabases(Database::get(QStringLiteral("cand")), Database::get(QStringLiteral("saved")));
        filler.List1->setCurrentRow(5);
        prompter.queueInput(QStringLiteral("4"));
        filler.addPicksToTemplate();
    }
    w.setDatabases(Database::get(QStringLiteral("cand")), Database::get(QStringLiteral("saved")));
    EXPECT_EQ(rowTexts(w), (QStringList{QStringLiteral("执行步骤|概率选号数目/遗漏最值"),
                                         QStringLiteral("1位多个高频号码|4"), QStringLiteral("|")}));
    w.List1->setCurrentRow(7);
    prompter.queueInput(QStringLiteral("2"));
    w.addPicksToTemplate();
    EXPECT_EQ(SelectionTemplate::steps(Database::get(QStringLiteral("cand"))).size(), 2u);
}

TEST_F(TemplateWindowTest, MenuActionsConnectByName)
{
    PickModel model;
    model.setRules(rules(3));
    QWidget window;
    PickCommands commands(model, &window);
    commands.setHistory(&history);
    commands.setPeriodChooser([] { return PeriodChoice{}; });
    QList<QAction*> actions;
    for (const char* name : {"Gao1", "Dige", "mnuYHigh", "mnuSave", "unknownItem"}) {
        auto* a = new QAction(&window);
        a->setObjectName(QString::fromLatin1(name));
        actions << a;
    }
    // Four of the five names are known; unknownItem is passed over and not counted.
    EXPECT_EQ(commands.connectActions(actions), 4);
    prompter.queueInput(QStringLiteral("1"));
    actions[0]->trigger();
    EXPECT_EQ(model.picks(1), (QVector<int>{7}));
    // Low frequency at every position adds its digit behind the earlier pick: 7 from the first
    // command, then 8, the lowest-ranked digit.
    prompter.queueInput(QStringLiteral("1"));
    actions[1]->trigger();
    EXPECT_EQ(model.picks(1), (QVector<int>{7, 8}));
    EXPECT_TRUE(model.picks(7).isEmpty()); // past the game's three positions
}

TEST_F(TemplateWindowTest, TemplateWindowOpensOnceAndRunsOnTheCurrentHistory)
{
    PickModel model;
    QWidget window;
    PickCommands commands(model, &window);
    commands.setDatabases(Database::get(QStringLiteral("cand")), Database::get(QStringLiteral("saved")));
    commands.mnusltmoban();
    frmSltnum* w = commands.templateWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    commands.mnusltmoban();
    EXPECT_EQ(commands.templateWindow(), w);

    w->List1->setCurrentRow(5);
    prompter.queueInput(QStringLiteral("1"));
    // Storing a step works with no history set yet; only the run reads one.
    w->addPicksToTemplate();
    // The history set after the window opened is the one the run reads.
    commands.setHistory(&history);
    w->pickFromTemplate();
    EXPECT_EQ(model.picks(1), QVector<int>{7});
}
