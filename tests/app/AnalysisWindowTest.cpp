/*
 * Drives the main window and the analysis window it opens, and checks that picks, game rules and
 * draws agree between the two. Each test writes its settings first, then builds the Frmmain, wires
 * it with MainWiring and calls start(), so the game is set before a draw is stored. The fixture's
 * state holds the history and the rules, the wiring holds the picks, and both are handed to the
 * windows built here for comparison. Where the analysis window is open during a change, its
 * content is compared with that of a second Frmpic built on the same objects after the change.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "FrmmainTestUtil.h"
#include "app/MainWiring.h"
#include "charts/AnalysisGrid.h"
#include "charts/ChartCatalog.h"
#include "charts/FrmJcsarr.h"
#include "charts/Frmpic.h"
#include "charts/StatGrid.h"
#include "charts/frmGl.h"
#include "history/HistoryText.h"
#include "picking/PickModel.h"
#include "platform/WindowPlacement.h"

// The analysis window opens from the main window; what is picked in its grid
// shows on the main window's pick panel at once.
TEST_F(FrmmainFixture, AnalysisWindowPicksOnTheMainPanel)
{
    setting("Base", "Rulebit", QStringLiteral("3"));
    win = std::make_unique<Frmmain>(state, &reg);
    Frmmain& main = *win;
    MainWiring wiring(main, state);
    ASSERT_TRUE(main.start());
    QAction* analysis = main.action(QStringLiteral("mnuSy"));
    EXPECT_FALSE(analysis->isEnabled());
    // Slot 0 of DrawDigits is a filler, so position p sits at index p; a three-position draw
    // leaves slots 4 to 7 at zero.
    for (auto d : {std::array<int, 3>{1, 2, 3}, {4, 5, 6}})
        ASSERT_TRUE(state.history.appendTypedDraw(DrawDigits{0, d[0], d[1], d[2], 0, 0, 0, 0}));
    // The draws went straight into the history, past the commands of the main window, so its grid
    // and the enabled state of its commands have to be refreshed by hand. The analysis command,
    // disabled above with no draws, becomes available only through this.
    main.fillHistoryGrid();
    main.updateHistoryCommands();
    ASSERT_TRUE(analysis->isEnabled());

    main.button(QStringLiteral("CmdHtyals"))->click();
    auto* window = main.findChild<Frmpic*>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->grid()->gridRowCount(), 6);

    QTableView* view = window->view();
    // digitColumn() counts the columns of the grid, and the model's index for the same column is
    // one less. The cell is the one for digit 5 in position 2.
    const QModelIndex cell = view->model()->index(0, AnalysisGrid::digitColumn(2, 5) - 1);
    const QPoint at = view->visualRect(cell).center();
    // A release without a press is enough to pick: the grid acts on the release. The next test
    // relies on this, since the release of a double click would otherwise pick too.
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
    auto* toggle = main.findChild<QPushButton*>(QStringLiteral("Command2(5)"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isChecked());
    // The button shows that digit 5 was picked, and the label shows that it went to position 2 and
    // not to another one.
    EXPECT_EQ(main.findChild<QLabel*>(QStringLiteral("Label200(2)"))->text(), QStringLiteral(" 5 "));

    // Asked again while it is open, the same window comes to the front.
    analysis->trigger();
    // Counting the children catches a second window that a mere visibility check would miss.
    EXPECT_EQ(main.findChildren<Frmpic*>().size(), 1);
    window->close();
    // Closing only schedules the deletion. No event loop runs here, so the deferred delete is
    // delivered by hand; before that, the closed window would still be found among the children.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main.findChildren<Frmpic*>().isEmpty());
    // The pick belongs to the main window's side and outlives the window it was made in.
    EXPECT_TRUE(toggle->isChecked());
}

// A double click on the main window's 历史分析 button opens the analysis window
// under the pointer: its second click, falling on a cell of the grid, picks
// nothing there; a click of the person's own afterwards picks as ever.
TEST_F(FrmmainFixture, ADoubleClickOnTheAnalysisButtonPicksNothingInTheWindowItOpens)
{
    WindowPlacement::install(); // as the program does at start
    setting("Base", "Rulebit", QStringLiteral("3"));
    win = std::make_unique<Frmmain>(state, &reg);
    Frmmain& main = *win;
    MainWiring wiring(main, state);
    ASSERT_TRUE(main.start());
    for (auto d : {std::array<int, 3>{1, 2, 3}, {4, 5, 6}})
        ASSERT_TRUE(state.history.appendTypedDraw(DrawDigits{0, d[0], d[1], d[2], 0, 0, 0, 0}));
    main.fillHistoryGrid();
    main.updateHistoryCommands();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

    // Sends one mouse event with a chosen timestamp, directly and synchronously, so that event
    // filters on the application see it as well. On a release the held buttons are empty, because
    // Qt leaves the button just released out of them.
    const auto send = [](QWidget* widget, QPoint at, QEvent::Type type, quint64 time) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        event.setTimestamp(time);
        QApplication::sendEvent(widget, &event);
    };
    QWidget* button = main.button(QStringLiteral("CmdHtyals"));
    // The first click of the double click: pressed at 50000 ms and released at 50070. The release
    // opens the window before send() returns, so it can be looked up right away.
    send(button, button->rect().center(), QEvent::MouseButtonPress, 50000);
    send(button, button->rect().center(), QEvent::MouseButtonRelease, 50070);
    auto* window = main.findChild<Frmpic*>();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());
    QTableView* view = window->view();
    const QModelIndex cell = view->model()->index(0, AnalysisGrid::digitColumn(2, 5) - 1);
    const QPoint at = view->visualRect(cell).center();
    auto* toggle = main.findChild<QPushButton*>(QStringLiteral("Command2(5)"));
    ASSERT_NE(toggle, nullptr);
    // The second click, 180 ms after the first press, now falls on the new window. It arrives as a
    // press and a double click with the same timestamp, followed by the release at 50260, and none
    // of the three may reach the pick.
    send(view->viewport(), at, QEvent::MouseButtonPress, 50180);
    send(view->viewport(), at, QEvent::MouseButtonDblClick, 50180);
    send(view->viewport(), at, QEvent::MouseButtonRelease, 50260);
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_EQ(main.findChildren<Frmpic*>().size(), 1);

    // Pressed 1740 ms after the last release, this is a click of its own. It hits the same cell as
    // before, so the earlier lack of a pick cannot come from a wrong position.
    send(view->viewport(), at, QEvent::MouseButtonPress, 52000);
    send(view->viewport(), at, QEvent::MouseButtonRelease, 52080);
    EXPECT_TRUE(toggle->isChecked());
}

// A four-position game offers no frequency picker for positions 5 to 7, in the
// main window's menus or the analysis window's, and its every-position pickers
// leave those positions empty.
TEST_F(FrmmainFixture, FrequencyPickersOfPositionsPastTheGameAreGreyed)
{
    setting("Base", "Rulebit", QStringLiteral("4"));
    win = std::make_unique<Frmmain>(state, &reg);
    Frmmain& main = *win;
    MainWiring wiring(main, state);
    ASSERT_TRUE(main.start());
    for (auto d : {std::array<int, 4>{1, 2, 3, 4}, {4, 5, 6, 7}})
        ASSERT_TRUE(state.history.appendTypedDraw(DrawDigits{0, d[0], d[1], d[2], d[3], 0, 0, 0}));
    main.fillHistoryGrid();
    main.updateHistoryCommands();
    // Writes one character for each position from 1 to 7, '1' where the picker is enabled:
    // "1111000" means that positions 1 to 4 are offered. It is generic because both window classes
    // have action().
    const auto offered = [](auto& window, const char* prefix) {
        QString out;
        for (int p = 1; p <= 7; ++p)
            out += window.action(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(p))->isEnabled() ? QLatin1Char('1')
                                                                                                           : QLatin1Char('0');
        return out;
    };
    EXPECT_EQ(offered(main, "Gao"), "1111000");
    EXPECT_EQ(offered(main, "Di"), "1111000");

    // The draws to count over are chosen in a dialog: closed, it counts every draw.
    QTimer closer;
    // The trigger below does not return while the dialog is open, so the dialog has to be closed
    // from inside its own event loop. The timer tries every 20 ms and does nothing as long as no
    // modal window is up.
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    closer.start(20);
    // The answer must be queued before the trigger, which asks for it while it runs. It is the
    // number of digits to pick in each position.
    sp.queueInput(QStringLiteral("3"));
    main.action(QStringLiteral("Gaoge"))->trigger();
    closer.stop();
    // Two draws give each position only two different digits, 1 and 4 in position 1, yet three
    // picks are expected, so digits that were not drawn count as candidates too. The loop runs on
    // to 7 to prove that positions 5 to 7 stay empty.
    for (int p = 1; p <= 7; ++p)
        EXPECT_EQ(wiring.picks().pickCount(p), p <= 4 ? 3 : 0) << "position " << p;

    main.button(QStringLiteral("CmdHtyals"))->click();
    auto* window = main.findChild<Frmpic*>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(offered(*window, "Gao"), "1111000");
    EXPECT_EQ(offered(*window, "Di"), "1111000");
    window->close();

    // Going from four to seven positions must enable the greyed pickers again, in the same main
    // window and without a restart.
    main.action(QStringLiteral("mnubit7"))->trigger();
    EXPECT_EQ(offered(main, "Gao"), "1111111");
    EXPECT_EQ(offered(main, "Di"), "1111111");
}

// The rules changed in the main window while the analysis window is open: the
// window and every window opened from it follow them, as a fresh opening does.
TEST_F(FrmmainFixture, AnOpenAnalysisWindowFollowsARulesChange)
{
    // Five positions with a special number in the last one. "Rule" is the highest digit it may
    // take, so 9 allows the 8 that the first draw has in position 5.
    setting("Base", "Rulebit", QStringLiteral("5"));
    setting("EspeSL", "Exist", QStringLiteral("True"));
    setting("Special", "Rule", QStringLiteral("9"));
    win = std::make_unique<Frmmain>(state, &reg);
    Frmmain& main = *win;
    MainWiring wiring(main, state);
    ASSERT_TRUE(main.start());
    for (auto d : {std::array<int, 5>{1, 2, 3, 4, 8}, {4, 5, 6, 7, 1}, {9, 0, 1, 2, 3}})
        ASSERT_TRUE(state.history.appendTypedDraw(DrawDigits{0, d[0], d[1], d[2], d[3], d[4], 0, 0}));
    main.fillHistoryGrid();
    main.updateHistoryCommands();
    main.button(QStringLiteral("CmdHtyals"))->click();
    auto* window = main.findChild<Frmpic*>();
    ASSERT_NE(window, nullptr);

    // The ideal mean of every position and the number of listed positions, as
    // the statistics window opened from the analysis window shows them.
    const auto opened = [&](Frmpic& from) {
        QStringList shown;
        // The runner takes the place of the blocking dialog call: it shows the dialog, reads its
        // grid and returns. It holds a reference to the local list, so it must be reset before
        // this lambda returns.
        ChartCatalog::setModalRunner([&](QDialog* d) {
            d->show();
            if (auto* gl = qobject_cast<frmGl*>(d))
                for (int p = 1; p <= 7; ++p)
                    shown << gl->MSFlexGrid1()->text(1, p);
            if (auto* list = qobject_cast<FrmJcsarr*>(d))
                shown << QString::number(list->MSFlexGrid1()->model()->columnCount());
        });
        from.action(QStringLiteral("mnuGaiv"))->trigger();
        from.action(QStringLiteral("mnuLit"))->trigger();
        ChartCatalog::setModalRunner(nullptr);
        return shown;
    };
    const auto offered = [](Frmpic& from) {
        QString out;
        for (int p = 1; p <= 7; ++p)
            out += from.action(QStringLiteral("Gao%1").arg(p))->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return out;
    };
    struct Step {
        const char* item;
        const char* pickers; // the frequency pickers offered
    };
    // The steps run one after the other on the same open window, each starting from the rules the
    // last one left. The first three keep five positions, so only the comparison with a fresh
    // window can show whether they were followed.
    for (const Step& s : {Step{"meu04", "1111100"}, Step{"meuFls", "1111100"}, Step{"meu02", "1111100"},
                          Step{"mnubit4", "1111000"}, Step{"mnubit7", "1111111"}}) {
        SCOPED_TRACE(s.item);
        main.action(QString::fromLatin1(s.item))->trigger();
        EXPECT_EQ(window->grid()->positionCount(), state.rules.positionCount);
        EXPECT_EQ(offered(*window), QString::fromLatin1(s.pickers));
        const QStringList now = opened(*window);
        // Seven means from frmGl and one column count from FrmJcsarr make eight. Without this
        // check, two empty lists would compare equal when neither dialog opened.
        ASSERT_EQ(now.size(), 8) << now.join(QLatin1Char('|')).toStdString();
        // Built directly and not through the menu, so the grid must be built by an explicit call.
        // It shares the history, rules and picks with the open window, and is destroyed at the end
        // of each round, before the next rules change.
        Frmpic fresh(state.history, state.rules, wiring.picks(), &main);
        fresh.fitAndBuildGrid();
        EXPECT_EQ(now, opened(fresh));
        EXPECT_EQ(offered(fresh), QString::fromLatin1(s.pickers));
    }
    window->close();
}

// Draws typed, deleted, appended or cleared in the main window while the analysis
// window is open: its digit map and summary rows are those a fresh opening shows,
// in games of three, five (special number 0~4) and seven positions.
namespace {
struct AnalysisGame {
    int positions;
    int special; // 0: none
};
class AnalysisHistoryTest : public FrmmainFixture, public ::testing::WithParamInterface<AnalysisGame> {};
} // namespace

TEST_P(AnalysisHistoryTest, AnOpenAnalysisWindowFollowsEveryChangeOfTheHistory)
{
    {
        const AnalysisGame g = GetParam();
        setting("Base", "Rulebit", QString::number(g.positions));
        setting("EspeSL", "Exist", g.special ? QStringLiteral("True") : QStringLiteral("False"));
        // The highest digit of the special number; games without one get 9.
        setting("Special", "Rule", QString::number(g.special ? g.special : 9));
        win = std::make_unique<Frmmain>(state, &reg);
        Frmmain& main = *win;
        MainWiring wiring(main, state);
        ASSERT_TRUE(main.start());
        main.show();
        // Makes the digits of draw i by a fixed formula, so that a draw can be written to a file
        // or typed with the same result. Draw 0 gives 7, 14 and 21, hence "741". With a special
        // number up to 4, the last position is taken modulo 5: in draw 0 of the five-position game
        // 35 becomes 0, giving "74180".
        const auto digitsOf = [&](int i) {
            QString s;
            for (int p = 1; p <= g.positions; ++p)
                s += QString::number((i * 3 + p * 7) % ((g.special && p == g.positions) ? g.special + 1 : 10));
            return s;
        };
        QStringList lines;
        // Twelve lines with periods 3000001 to 3000012. The first reading gets ten of them, and
        // the later one gets all twelve.
        for (int i = 0; i < 12; ++i)
            lines << QStringLiteral("%1 %2").arg(3000001 + i).arg(digitsOf(i));
        const QString path = TestEnv::dataDir() + QStringLiteral("/mine/in.txt");
        TestEnv::writeFile(path, lines.mid(0, 10).join(QStringLiteral("\r\n")).toUtf8());
        sp.queueFile(path);
        main.action(QStringLiteral("mnuRed"))->trigger();
        ASSERT_EQ(state.history.drawCount(), 10);
        main.action(QStringLiteral("mnuSy"))->trigger();
        auto* window = main.findChild<Frmpic*>();
        ASSERT_NE(window, nullptr);

        const auto gridTexts = [](Frmpic& w) {
            QStringList rows;
            for (int r = 0; r < w.grid()->gridRowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < w.grid()->gridColumnCount(); ++c)
                    cells << w.grid()->gridText(r, c);
                rows << cells.join(QLatin1Char(','));
            }
            return rows;
        };
        // Compares the open window with a fresh one after a step. The two counts come first,
        // because equal texts alone would not show that the step took effect. A failed ASSERT
        // leaves only this lambda, so the steps after it still run.
        const auto expectFresh = [&](const char* step, int draws) {
            SCOPED_TRACE(step);
            ASSERT_EQ(state.history.drawCount(), draws);
            EXPECT_EQ(window->grid()->drawCount(), draws);
            Frmpic fresh(state.history, state.rules, wiring.picks(), &main);
            fresh.fitAndBuildGrid();
            EXPECT_EQ(gridTexts(*window), gridTexts(fresh));
        };

        main.typeNewDraw();
        // The focus is looked up again for each key, as it may move while the digits are typed.
        // The last digit completes the draw; no confirming key is sent.
        for (const QChar c : digitsOf(10))
            QTest::keyClick(main.focusWidget(), c.toLatin1());
        expectFresh("typed", 11);
        main.button(QStringLiteral("CmdDellst"))->click();
        expectFresh("deleted", 10);
        // The file now repeats the ten draws already held and adds two, so 12 draws are expected
        // and not 22.
        TestEnv::writeFile(path, lines.join(QStringLiteral("\r\n")).toUtf8());
        sp.queueFile(path);
        main.action(QStringLiteral("mnuRead"))->trigger();
        expectFresh("appended", 12);
        // Clearing asks for confirmation, and the answer has to be waiting before the command
        // runs.
        sp.queueAnswer(Prompter::Answer::Ok);
        main.action(QStringLiteral("meuCln"))->trigger();
        expectFresh("cleared", 0);
        // Its charts still open over no draw.
        ChartCatalog::setModalRunner([](QDialog* d) { d->show(); d->close(); });
        // There is no expectation inside the loop: what is tested is that each chart can be built,
        // shown and closed with zero draws.
        for (const char* item : {"mnuWei", "mnuBiaozhuncha", "mnuJh", "mnuTjheshu", "mnuGaiv", "mnuDv3"})
            window->action(QString::fromLatin1(item))->trigger();
        // The runner is static and would otherwise stay in place for the tests that follow.
        ChartCatalog::setModalRunner(nullptr);
        window->close();
        // Deletes the closed window while the wiring, whose picks it was given, still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

INSTANTIATE_TEST_SUITE_P(Games, AnalysisHistoryTest,
                         ::testing::Values(AnalysisGame{3, 0}, AnalysisGame{5, 4}, AnalysisGame{7, 0}),
                         [](const ::testing::TestParamInfo<AnalysisGame>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them to be unique; the second game becomes
                             // "positions5special4".
                             return "positions" + std::to_string(info.param.positions) + "special"
                                 + std::to_string(info.param.special);
                         });
