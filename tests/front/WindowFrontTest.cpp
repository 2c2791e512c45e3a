// Every window the program opens comes to the front with the keyboard focus under
// a real window manager: ctest runs this program on an X server of its own with
// openbox managing it (see with-window-manager.sh). Each command of the main
// window's menus, of the analysis window's menus and of the candidate window's
// buttons is run as a person runs it, after working in the window it belongs to,
// and every window it opens (a window, a dialog, a question, a message) must be
// the active one; it is then closed as a person closes it, and the command goes on.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <xcb/xcb.h>

#include "TestEnv.h"
#include "app/AppState.h"
#include "app/Frmmain.h"
#include "app/MainWiring.h"
#include "app/UserRegistry.h"
#include "candidates/CandidateTable.h"
#include "charts/Frmpic.h"
#include "filter/CandidateHub.h"
#include "filter/FilterWindow.h"
#include "filter/FilterWindowConfig.h"
#include "filter/templates/CanshuTable.h"
#include "history/HistoryText.h"
#include "picking/PickModel.h"
#include "platform/Database.h"
#include "platform/QtPrompter.h"
#include "platform/SettingsStore.h"
#include "platform/Templates.h"
#include "platform/WindowPlacement.h"

namespace {

// The program's dialogs, shown for real; nothing is launched.
class ShowingPrompter : public QtPrompter {
public:
    bool openUrl(const QUrl&) override { return true; }
    bool startProgram(const QString&, const QStringList&) override { return true; }
    void beep() override {}
};

// Windows a person sees framed: not menus, tool tips or the like.
bool isFramedWindow(const QWidget* w)
{
    return w->isWindow() && w->isVisible() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog);
}

QString described(const QWidget* w)
{
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), w->windowTitle());
}

// What the program shows, for a failure's message: the visible windows, the
// modal one and the one with the focus.
QString windowsShown()
{
    QStringList visible;
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            visible << described(w);
    const QWidget* modal = QApplication::activeModalWidget();
    const QWidget* active = QApplication::activeWindow();
    const QWindow* focus = QGuiApplication::focusWindow();
    return QStringLiteral("shown: %1; modal: %2; active: %3; focus: %4")
        .arg(visible.join(QStringLiteral(", ")), modal ? described(modal) : QStringLiteral("none"),
             active ? described(active) : QStringLiteral("none"),
             focus ? focus->title() : QStringLiteral("none"));
}

// Waits until `w` is the window with the keyboard focus, as the window system says.
bool becomesActive(QWidget* w, int ms = 4000)
{
    return QTest::qWaitFor([w] { return QApplication::activeWindow() == w && QGuiApplication::focusWindow() == w->windowHandle(); }, ms);
}

// The window that has the keyboard focus as the X server says, by the title of
// the program's window it belongs to, for a failure's message.
QString serverFocus()
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return QStringLiteral("unknown");
    xcb_connection_t* c = x11->connection();
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    if (!reply)
        return QStringLiteral("unknown");
    const xcb_window_t focus = reply->focus;
    free(reply);
    for (const QWindow* w : QGuiApplication::topLevelWindows())
        if (w->handle() && xcb_window_t(w->winId()) == focus)
            return QStringLiteral("\"%1\"").arg(w->title());
    return QStringLiteral("window 0x%1, not the program's").arg(focus, 0, 16);
}

// Asks the window manager to give `w` the focus on the person's behalf, as a
// click on its entry in the task bar does.
bool askWindowManagerToActivate(QWidget* w)
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !w->windowHandle())
        return false;
    xcb_connection_t* c = x11->connection();
    const char name[] = "_NET_ACTIVE_WINDOW";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    if (!atom)
        return false;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(w->windowHandle()->winId());
    event.type = atom->atom;
    event.data.data32[0] = 2; // asked for by the person, through a pager or task bar
    event.data.data32[1] = XCB_CURRENT_TIME;
    free(atom);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
    return true;
}

// The person turns to `w` and it takes the focus. When the toolkit and the X
// server disagree on which window has the focus (the server's focus already on
// `w`, so that asking again changes nothing and tells nothing), the person
// turns to another window and back, as one would; that is said on the output.
bool turnTo(QWidget* w)
{
    if (!askWindowManagerToActivate(w))
        return false;
    if (becomesActive(w))
        return true;
    std::cout << "turning to " << described(w).toStdString() << " took a second try (" << windowsShown().toStdString()
              << "; the server's focus: " << serverFocus().toStdString() << ")" << std::endl;
    QWidget other;
    other.setWindowTitle(QStringLiteral("another window"));
    other.resize(200, 100);
    other.show();
    becomesActive(&other);
    other.hide();
    return askWindowManagerToActivate(w) && becomesActive(w);
}

// The program's framed windows from the bottom of the stack to its top, as the
// window manager stacks them.
std::vector<xcb_window_t> stackingOrder()
{
    std::vector<xcb_window_t> out;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return out;
    xcb_connection_t* c = x11->connection();
    const char name[] = "_NET_CLIENT_LIST_STACKING";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    if (!atom)
        return out;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 4096), nullptr);
    free(atom);
    if (!reply)
        return out;
    const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    out.assign(windows, windows + xcb_get_property_value_length(reply) / int(sizeof(xcb_window_t)));
    free(reply);
    return out;
}

// Whether the window manager stacks `upper` above `lower`.
bool stackedAbove(const QWidget* upper, const QWidget* lower)
{
    const std::vector<xcb_window_t> order = stackingOrder();
    const auto at = [&](const QWidget* w) {
        const auto it = std::find(order.begin(), order.end(), xcb_window_t(w->windowHandle()->winId()));
        return it == order.end() ? -1 : int(it - order.begin());
    };
    return at(upper) >= 0 && at(lower) >= 0 && at(upper) > at(lower);
}

// Watches what one command opens: every window that shows must become the
// active one; each is then closed (rejected, as Esc does) so the command goes
// on. Windows open before the command are left alone.
class CommandWatch {
public:
    explicit CommandWatch(const QString& command)
        : m_command(command)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (isFramedWindow(w))
                m_before.insert(w);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start(20);
    }

    // Runs the command (from the event loop, as a menu runs it) and waits until it
    // has ended and nothing it opened is left.
    void run(const std::function<void()>& command)
    {
        bool ended = false;
        QTimer::singleShot(0, [&] {
            command();
            ended = true;
        });
        const bool finished = QTest::qWaitFor(
            [&] {
                return ended && !m_current && m_sinceLast.isValid() ? m_sinceLast.elapsed() > 150 : false;
            },
            60000);
        if (!finished)
            problems << m_command + QStringLiteral(": did not end");
        m_timer.stop();
    }

    QStringList problems;
    QStringList opened; // the windows the command opened, in turn

private:
    QWidget* nextWindow() const
    {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && isFramedWindow(modal) && isNew(modal))
            return modal;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (isFramedWindow(w) && isNew(w))
                return w;
        return nullptr;
    }
    bool isNew(QWidget* w) const
    {
        if (m_before.count(w))
            return false;
        for (const QPointer<QWidget>& done : m_done)
            if (done == w)
                return false;
        return true;
    }
    void look()
    {
        if (!m_sinceLast.isValid())
            m_sinceLast.start();
        if (!m_current) {
            m_current = nextWindow();
            if (!m_current)
                return;
            m_shownFor.start();
            opened << described(m_current);
        }
        QWidget* w = m_current;
        const bool active = QApplication::activeWindow() == w && QGuiApplication::focusWindow() == w->windowHandle();
        if (!active && m_shownFor.elapsed() < 4000)
            return;
        if (!active) {
            const QWidget* holder = QApplication::activeWindow();
            problems << QStringLiteral("%1: %2 opened without the focus (it is on %3)")
                            .arg(m_command, described(w), holder ? described(holder) : QStringLiteral("no window of the program"));
        }
        m_done.push_back(w);
        m_current = nullptr;
        m_sinceLast.restart();
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
        else
            w->close();
    }

    QString m_command;
    std::set<QWidget*> m_before;
    std::vector<QPointer<QWidget>> m_done;
    QPointer<QWidget> m_current;
    QElapsedTimer m_shownFor;
    QElapsedTimer m_sinceLast;
    QTimer m_timer;
};

// A user of a seven-position game with three hundred draws, entered, the main
// window shown as the program shows it, a pick on every position and a table of
// candidates built.
class WindowFront : public ::testing::Test {
protected:
    void SetUp() override
    {
        WindowPlacement::install();
        TestEnv::useFreshFolders();
        Prompter::install(&prompter);
        Templates::ensureTemplates();
        registry.load();
        registry.create(user, QString());
        state.UserName = user;
        state.userIndex = 1;
        SettingsStore::save(QStringLiteral("OV") + user, QStringLiteral("Base"), QStringLiteral("Rulebit"), QStringLiteral("7"));
        ASSERT_TRUE(windowManagerRuns()) << "no window manager frames the windows on this display";
    }
    void TearDown() override
    {
        wiring.reset();
        main.reset();
        Prompter::install(nullptr);
    }

    // A window manager frames a window it manages: its frame is told once it is shown.
    static bool windowManagerRuns()
    {
        QWidget probe;
        probe.resize(200, 100);
        probe.show();
        return QTest::qWaitFor([&] { return probe.windowHandle() && probe.windowHandle()->frameMargins().top() > 0; },
                               10000);
    }

    static std::vector<DrawDigits> draws(int count)
    {
        std::vector<DrawDigits> out;
        unsigned x = 12345;
        for (int i = 0; i < count; ++i) {
            DrawDigits d{2000001 + i};
            for (int p = 1; p <= 7; ++p) {
                x = x * 1103515245u + 12345u;
                d[size_t(p)] = int((x >> 16) % 10);
            }
            out.push_back(d);
        }
        return out;
    }

    void openMain()
    {
        main = std::make_unique<Frmmain>(state, &registry);
        wiring = std::make_unique<MainWiring>(*main, state);
        ASSERT_TRUE(main->start());
    }

    void enterWithDraws(int count)
    {
        openMain();
        state.history.replaceAll(draws(count));
        main->fillHistoryGrid();
        main->updateHistoryCommands();
        std::array<std::vector<int>, 7> picks;
        for (int p = 1; p <= 7; ++p)
            for (int d : {1, 2}) {
                wiring->picks().cliskselAdd(p, d);
                picks[size_t(p - 1)].push_back(d);
            }
        std::optional<CandidateTable> t = CandidateTable::build(picks, 7);
        ASSERT_TRUE(t);
        for (CandidateTableName name : {CandidateTableName::Zuhe, CandidateTableName::ZuheMoban})
            wiring->hub().replace(name, std::make_shared<CandidateTable>(*t));
        QSqlDatabase db = Database::get(AppState::candidateConnection());
        ASSERT_TRUE(CanshuTable::save(db, QStringLiteral("过滤设置保存于26-3-5日9.7.2秒"), {}));
        main->show();
        ASSERT_TRUE(becomesActive(main.get())) << "the main window did not take the focus";
    }

    // Works in `window` (it takes the focus as a click would give it), then runs
    // the command; what the command opens is checked and closed.
    QStringList run(QWidget* window, const QString& command, const std::function<void()>& act,
                    QStringList* opened = nullptr)
    {
        if (!turnTo(window))
            return {command + QStringLiteral(": ") + described(window) + QStringLiteral(" could not be worked in (")
                    + windowsShown() + QStringLiteral("; the server's focus: ") + serverFocus() + QStringLiteral(")")};
        CommandWatch watch(command);
        watch.run(act);
        if (opened)
            *opened = watch.opened;
        return watch.problems;
    }

    // Every command of a window's menus, its submenus' included, but those of `skipped`.
    static std::vector<QAction*> menuCommands(QMenuBar* bar, const QStringList& skippedMenus)
    {
        std::vector<QAction*> out;
        std::function<void(QMenu*)> walk = [&](QMenu* menu) {
            for (QAction* a : menu->actions()) {
                if (a->isSeparator() || !a->isEnabled())
                    continue;
                if (QMenu* sub = a->menu())
                    walk(sub);
                else
                    out.push_back(a);
            }
        };
        for (QAction* a : bar->actions())
            if (a->menu() && !skippedMenus.contains(a->objectName()))
                walk(a->menu());
        return out;
    }

    const QString user = QStringLiteral("王先生");
    ShowingPrompter prompter;
    UserRegistry registry{1000};
    AppState state;
    std::unique_ptr<Frmmain> main;
    std::unique_ptr<MainWiring> wiring;
};

// The message a start-up shows (more draws stored than the program holds) comes
// to the front with the focus, as the list of users closes and before the main
// window shows.
TEST_F(WindowFront, TheMessageAtStartUpTakesTheKeys)
{
    {
        // An earlier run stored the draws.
        AppState earlier;
        earlier.UserName = user;
        earlier.userIndex = 1;
        Frmmain window(earlier, &registry);
        MainWiring wired(window, earlier);
        ASSERT_TRUE(window.start());
        ASSERT_TRUE(earlier.history.replaceAll(draws(4200)));
        // ...and wrote their text, as the reading commands do.
        ASSERT_TRUE(HistoryText::write(earlier.history, user));
    }

    QDialog users; // the list of users the person entered from
    users.setWindowTitle(QStringLiteral("用户"));
    users.show();
    ASSERT_TRUE(becomesActive(&users));
    QStringList opened;
    const QStringList problems = run(&users, QStringLiteral("start"), [&] {
        users.accept();
        openMain();
    }, &opened);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(opened.size(), 1) << opened.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(opened[0].contains(QStringLiteral("QMessageBox"))) << opened[0].toStdString();
}

// Every command of the main window's menus, of the analysis window's menus and
// of the candidate window's setting buttons.
TEST_F(WindowFront, EveryWindowACommandOpensTakesTheFocus)
{
    enterWithDraws(300);
    QStringList problems;
    int windows = 0;
    const auto runAll = [&](QWidget* window, const std::vector<QAction*>& commands) {
        for (QAction* a : commands) {
            QStringList opened;
            problems << run(window, a->objectName() + QLatin1Char(' ') + a->text(), [a] { a->trigger(); }, &opened);
            windows += int(opened.size());
        }
    };
    runAll(main.get(), menuCommands(main->menuBar(), {QStringLiteral("meuT")}));

    // The analysis window's charts and pickers.
    main->action(QStringLiteral("mnuSy"))->trigger();
    auto* analysis = main->findChild<Frmpic*>();
    ASSERT_NE(analysis, nullptr);
    ASSERT_TRUE(becomesActive(analysis));
    runAll(analysis, menuCommands(analysis->menuBar(), {}));
    analysis->close();

    // The candidate window's finder of saved settings and its question for a name.
    FilterWindow* candidates = wiring->filterWindow(QStringLiteral("GAganZhMb"));
    ASSERT_NE(candidates, nullptr);
    ASSERT_FALSE(candidates->config().modal);
    {
        candidates->showWindow();
        ASSERT_TRUE(becomesActive(candidates));
        for (const char* name : {"Command6", "Command7"}) {
            auto* button = candidates->findChild<QPushButton*>(QString::fromLatin1(name));
            ASSERT_NE(button, nullptr) << name;
            QStringList opened;
            problems << run(candidates, QString::fromLatin1(name) + QLatin1Char(' ') + button->text(), [button] { button->click(); }, &opened);
            EXPECT_EQ(opened.size(), 1) << name;
            windows += int(opened.size());
        }
        candidates->close();
    }
    // Last, the game's rules, which change the game the commands above ran in
    // (and tell of picks they drop).
    std::vector<QAction*> rules;
    for (QAction* a : menuCommands(main->menuBar(), {}))
        if (a->parent() && a->parent()->objectName() == QLatin1String("meuT"))
            rules.push_back(a);
    EXPECT_FALSE(rules.empty());
    runAll(main.get(), rules);
    problems.removeAll(QString());
    std::cout << windows << " windows opened by the commands\n";
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_GE(windows, 40);
}

// A frequency picker run from the analysis window's menu asks its period over
// that window, which stays in front of the main window; run from the main
// window's menu, over the main window, the analysis window staying behind it.
// Return presses the period dialog's button.
TEST_F(WindowFront, AFrequencyPickerAsksOverTheWindowItRunsFrom)
{
    enterWithDraws(300);
    main->action(QStringLiteral("mnuSy"))->trigger();
    auto* analysis = main->findChild<Frmpic*>();
    ASSERT_NE(analysis, nullptr);
    ASSERT_TRUE(becomesActive(analysis));
    struct Origin {
        const char* what;
        QWidget* window;
        QWidget* other;
        QAction* command;
    } origins[] = {
        {"the analysis window", analysis, main.get(), analysis->action(QStringLiteral("Gao3"))},
        {"the main window", main.get(), analysis, main->action(QStringLiteral("Gao3"))},
        {"the analysis window again", analysis, main.get(), analysis->action(QStringLiteral("Di2"))},
    };
    for (const Origin& o : origins) {
        SCOPED_TRACE(o.what);
        ASSERT_NE(o.command, nullptr);
        ASSERT_TRUE(turnTo(o.window));
        ASSERT_TRUE(QTest::qWaitFor([&] { return stackedAbove(o.window, o.other); }))
            << "the window worked in is not in front";
        const int picked = wiring->picks().pickCount(3) + wiring->picks().pickCount(2);
        QStringList seen;
        bool periodShown = false, inFront = false, returnPressed = false;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            answer.stop(); // the waits below run the event loop
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || !becomesActive(modal, 2000)) {
                answer.start(20);
                return;
            }
            seen << described(modal);
            if (modal->objectName() == QLatin1String("frmXhfw")) {
                periodShown = true;
                // The stack as the window manager leaves it once the dialog is up.
                QTest::qWait(300);
                inFront = stackedAbove(o.window, o.other);
                QTest::keyClick(modal, Qt::Key_Return);
                returnPressed = QTest::qWaitFor([modal] { return !modal->isVisible(); }, 2000);
                if (!returnPressed)
                    static_cast<QDialog*>(modal)->reject();
            } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->accept(); // the count question: its proposed 2
            }
            answer.start(20);
        });
        answer.start(20);
        bool ended = false;
        QTimer::singleShot(0, [&] {
            o.command->trigger();
            ended = true;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 30000)) << seen.join(QStringLiteral(", ")).toStdString();
        answer.stop();
        EXPECT_TRUE(periodShown) << seen.join(QStringLiteral(", ")).toStdString();
        EXPECT_TRUE(inFront) << "the period dialog lifted the other window over the one it was asked from";
        EXPECT_TRUE(returnPressed) << "Return did not press 确定";
        EXPECT_EQ(wiring->picks().pickCount(3) + wiring->picks().pickCount(2), picked + 2);
        EXPECT_TRUE(QTest::qWaitFor([&] { return stackedAbove(o.window, o.other); }))
            << "the window it was asked from did not stay in front";
    }
    analysis->close();
}

// A window already open, asked for again after the person has worked in the
// main window, comes to the front with the focus once more.
TEST_F(WindowFront, AWindowAskedForAgainComesBackToTheFront)
{
    enterWithDraws(300);
    for (const char* name : {"meuYk", "mnuSy", "mnusltmoban", "meuAbt", "meuDtl", "mnuYsfx", "mnuCallZhmb"}) {
        SCOPED_TRACE(name);
        QAction* a = main->action(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->isEnabled());
        a->trigger(); // each of these windows is modeless
        QWidget* w = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            w = QApplication::activeWindow();
            return w && w != main.get();
        })) << "nothing opened with the focus";
        ASSERT_FALSE(w->isModal()) << described(w).toStdString();
        ASSERT_TRUE(turnTo(main.get()));
        a->trigger();
        EXPECT_TRUE(becomesActive(w)) << described(w).toStdString() << " stays behind; the focus is on "
                                      << (QApplication::activeWindow() ? described(QApplication::activeWindow()).toStdString() : "nothing");
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
