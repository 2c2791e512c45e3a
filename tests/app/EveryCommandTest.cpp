// Every command of the main window and of the analysis window, in every game
// size, with no draw, one draw, a few hundred and more than memory holds.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include "FrmmainTestUtil.h"
#include "app/MainWiring.h"
#include "charts/ChartCatalog.h"
#include "charts/Frmpic.h"
#include "dialogs/Instructions.h"
#include "history/HistoryText.h"

namespace {

// The special number takes the last of the positions, so positions counts it too: {"five_s4", 5,
// 4} has four digits from 0 to 9 and a fifth from 0 to 4.
struct Game {
    const char* name;
    int positions;
    int special; // 0: none
};

struct Case {
    Game game;
    int draws;
};

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    // GoogleTest wants parameter names that are unique and made of letters, digits and
    // underscores; "five_s4" with 300 draws becomes five_s4_300draws.
    return QStringLiteral("%1_%2draws").arg(QLatin1String(info.param.game.name)).arg(info.param.draws).toStdString();
}

// The visible texts of a window and its children.
QStringList textsOf(QWidget* w)
{
    // The title comes first, then the labels, then the buttons. isVisibleTo(w) asks whether a
    // child would show together with w, so the result does not depend on w itself being on the
    // screen.
    QStringList out{w->windowTitle()};
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->isVisibleTo(w))
            out << l->text();
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(w))
            out << b->text();
    return out;
}

class EveryCommandTest : public FrmmainFixture, public ::testing::WithParamInterface<Case> {
protected:
    void TearDown() override
    {
        // The runners installed by run() capture this, so they must be gone before the fixture is.
        MainWiring::setModalRunner(nullptr);
        ChartCatalog::setModalRunner(nullptr);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != win.get() && w->isVisible())
                w->close();
        // Windows that delete themselves on close only post that deletion. No event loop runs
        // between the tests, so it is carried out here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void openGame()
    {
        const Game g = GetParam().game;
        ASSERT_TRUE(Instructions::ensureFile()); // as the program does at start
        // The settings that describe the game are written before the window is built and started,
        // so that the draws read below fit its size.
        setting("Base", "Rulebit", QString::number(g.positions));
        setting("EspeSL", "Exist", g.special ? QStringLiteral("True") : QStringLiteral("False"));
        if (g.special)
            setting("Special", "Rule", QString::number(g.special));
        win = std::make_unique<Frmmain>(state, &reg);
        wiring = std::make_unique<MainWiring>(*win, state);
        ASSERT_TRUE(win->start());
        win->show();
        const int n = GetParam().draws;
        if (n > 0) {
            QStringList lines;
            for (int i = 0; i < n; ++i) {
                QString digits;
                for (int p = 1; p <= g.positions; ++p) {
                    const int top = (g.special && p == g.positions) ? g.special : 9;
                    // The remainder by top + 1 keeps a digit within 0 to top. With i = 12 and p =
                    // 3 the sum is 84 + 9 + 1 = 94, digit 4; at p = 5 with a special number up to
                    // 4 it is 100 % 5 = 0.
                    digits += QString::number((i * 7 + p * 3 + i / 10) % (top + 1));
                }
                // The first line in a game of three is "2000001 369": the period in seven digits,
                // a blank, then the digits without separators.
                lines << QStringLiteral("%1 %2").arg(2000001 + i, 7, 10, QLatin1Char('0')).arg(digits);
            }
            const QString path = HistoryText::folder() + QStringLiteral("/in.txt");
            TestEnv::writeFile(path, lines.join(QStringLiteral("\r\n")).toUtf8());
            // The file has to be queued before the trigger, because the command asks for it while
            // it runs.
            sp.queueFile(path);
            win->action(QStringLiteral("mnuRed"))->trigger();
            // Of 4200 draws only 4096 are held in memory; the smaller counts are held whole.
            ASSERT_EQ(state.history.drawCount(), std::min(n, 4096)) << sp.messages().join(QLatin1Char('\n')).toStdString();
            sp.clear();
        }
    }
    // Runs a command with every window it shows recorded and closed.
    void run(QAction* a, const QString& where)
    {
        const QString name = where + QLatin1Char(':') + a->objectName();
        // Stands in for a modal run: it shows the window, lets it paint, notes its texts and
        // closes it without waiting. The name is captured by value because the runners stay
        // installed after run() has returned.
        const auto record = [this, name](QWidget* d) {
            d->show();
            QCoreApplication::processEvents();
            shown << name + QStringLiteral(" → ") + QString::fromLatin1(d->metaObject()->className()) + QLatin1Char(' ')
                         + textsOf(d).join(QLatin1Char('|'));
            d->close();
        };
        MainWiring::setModalRunner(record);
        ChartCatalog::setModalRunner([record](QDialog* d) { record(d); });
        QTimer closer;
        // Windows that bypass the runners block inside trigger() with an event loop of their own.
        // The timer fires within that loop and closes the topmost modal window, one per tick, so
        // stacked questions go from the top down and trigger() can return.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                shown << name + QStringLiteral(" ⇒ ") + QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ')
                             + textsOf(w).join(QLatin1Char('|'));
                w->close();
            }
        });
        closer.start(30);
        sp.clear();
        a->trigger();
        closer.stop();
        // No question or window of the command is left waiting once it returns.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << qPrintable(name);
        for (const auto& c : sp.calls())
            shown << name + QStringLiteral(" · ") + c.kind + QLatin1Char(' ') + c.title + QStringLiteral(": ") + c.text;
        // Windows left open without blocking are noted and closed here. Frmpic is spared because
        // its own commands are run one after another from the same window.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != win.get() && w->isVisible() && !qobject_cast<QMenu*>(w) && !qobject_cast<Frmpic*>(w)) {
                shown << name + QStringLiteral(" ▸ ") + QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ')
                             + textsOf(w).join(QLatin1Char('|'));
                w->close();
            }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A member of the derived class is destroyed before the base class's win. The window owns its
    // wiring as a child, so the wiring has to go first and take itself off that list.
    std::unique_ptr<MainWiring> wiring;
    QStringList shown;
};

const QStringList& notRun()
{
    // Commands that change the game or the user; other tests drive them.
    static const QStringList names{QStringLiteral("mnuDelast"), QStringLiteral("meuCln"), QStringLiteral("mnuName"),
                                   QStringLiteral("mnuNew"), QStringLiteral("mnuNewol")};
    return names;
}

TEST_P(EveryCommandTest, EveryCommandRunsToItsEnd)
{
    openGame();
    for (const QString& n : win->actionNames()) {
        QAction* a = win->action(n);
        // Disabled commands depend on the case: without draws several of them are off. An action
        // with a menu only opens its submenu, and a checkable one switches a state that would
        // carry over into the commands after it.
        if (!a->isEnabled() || a->menu() || notRun().contains(n) || a->isCheckable())
            continue;
        run(a, QStringLiteral("main"));
    }
    // Without draws mnuSy is disabled and the analysis window is left out; with draws the command
    // opens the Frmpic whose actions are run below.
    if (win->action(QStringLiteral("mnuSy"))->isEnabled()) {
        win->action(QStringLiteral("mnuSy"))->trigger();
        auto* pic = win->findChild<Frmpic*>();
        ASSERT_NE(pic, nullptr);
        for (QAction* a : pic->findChildren<QAction*>())
            if (a->isEnabled() && !a->menu() && !a->objectName().isEmpty())
                run(a, QStringLiteral("pic"));
        pic->close();
    }
    // Every command ran to its end; the person met each of these on the way.
    EXPECT_FALSE(shown.isEmpty());
}

// Five games by four draw counts make twenty cases. 4200 lies 104 above the 4096 draws held in
// memory, so those cases run the commands on a history that is only partly loaded.
INSTANTIATE_TEST_SUITE_P(
    Games, EveryCommandTest,
    ::testing::Values(Case{{"three", 3, 0}, 0}, Case{{"three", 3, 0}, 1}, Case{{"three", 3, 0}, 300},
                      Case{{"three", 3, 0}, 4200}, Case{{"four", 4, 0}, 0}, Case{{"four", 4, 0}, 1},
                      Case{{"four", 4, 0}, 300}, Case{{"four", 4, 0}, 4200}, Case{{"five_s4", 5, 4}, 0},
                      Case{{"five_s4", 5, 4}, 1}, Case{{"five_s4", 5, 4}, 300}, Case{{"five_s4", 5, 4}, 4200},
                      Case{{"six_s9", 6, 9}, 0}, Case{{"six_s9", 6, 9}, 1}, Case{{"six_s9", 6, 9}, 300},
                      Case{{"six_s9", 6, 9}, 4200}, Case{{"seven", 7, 0}, 0}, Case{{"seven", 7, 0}, 1},
                      Case{{"seven", 7, 0}, 300}, Case{{"seven", 7, 0}, 4200}),
    caseName);

} // namespace
