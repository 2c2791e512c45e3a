// The filter window as a person sees it: the building window makes ten million
// candidates, then each press (the digit-sum condition's option button, the
// integrated run with every condition ticked) is timed until the candidate list
// has painted again. After each press the event loop is watched for two seconds,
// as a person reads the list, and its longest stall is noted. The same session
// runs in a child process for its peak resident memory. A second session opens
// the same rows held a byte a digit, stored as a text import leaves them, in the
// import's window.
#include <algorithm>
#include <vector>

#include <cstdio>

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include "BenchSupport.h"
#include "filter/ConditionWidgets.h"
#include "filter/FilterWindow.h"
#include "history/HistoryStore.h"
#include "platform/Database.h"
#include "platform/Prompter.h"
#include "platform/Templates.h"

namespace {

// Notes each paint of the list.
class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

void idleFor(int ms)
{
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Runs the event loop for `ms` and returns its longest stall: the longest time
// between two turns of the loop (a turn waits at most 2 ms for events).
double longestStallMs(int ms)
{
    QElapsedTimer idle;
    idle.start();
    qint64 last = idle.nsecsElapsed(), longest = 0;
    while (idle.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 2);
        const qint64 now = idle.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    }
    return double(longest) / 1e6;
}

double maxOf(const std::vector<double>& v)
{
    return *std::max_element(v.begin(), v.end());
}

struct WindowFigures {
    double open = 0;                 // the window's opening, its build or its stored table's load included
    std::vector<double> conditions;  // press to painted list, the first right after the build
    std::vector<double> integrated;
    std::vector<double> stalls;      // the longest stall after each press
    size_t rows = 0;
};

void useRoot(const QString& root)
{
    QDir().mkpath(root + QStringLiteral("/data"));
    QDir().mkpath(root + QStringLiteral("/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
}

QString userFolder(const QString& root)
{
    return root + QStringLiteral("/甲");
}

// The user's databases, fresh from the templates; for a table held as bytes, ten
// million candidates stored as the text import's table. Done before the session,
// in the parent of a memory child, so that the child's peak is the session's own.
void prepareUser(const QString& root, Bench::DigitsHeld held)
{
    useRoot(root);
    if (!Templates::ensureTemplates())
        Bench::fail(QStringLiteral("templates for the window"));
    const QString user = userFolder(root);
    QDir().mkpath(user);
    if (!QFile::copy(Templates::path(Templates::kHistory), user + QStringLiteral("/甲.mdb"))
        || !QFile::copy(Templates::path(Templates::kCandidates), user + QStringLiteral("/filnum.mdb")))
        Bench::fail(QStringLiteral("user databases for the window"));
    if (held == Bench::DigitsHeld::AsBytes) {
        CandidateStore store;
        QString error;
        if (!store.open(user + QStringLiteral("/filnum.mdb"), &error))
            Bench::fail(error);
        auto built = CandidateTable::build(Bench::picksFor(7), 7);
        if (!built)
            Bench::fail(QStringLiteral("the imported table for the window"));
        CandidateTable bytes = Bench::heldAsBytes(*built);
        built.reset();
        if (!store.save(CandidateTableName::ZuheRead, bytes, &error))
            Bench::fail(QStringLiteral("the imported table for the window ") + error);
        store.close();
    }
}

// The window of a user of its own in `root`: the building window with its build,
// or the text import's window opening its stored table; then five presses of the
// digit-sum condition and three integrated runs of every condition.
WindowFigures windowSession(const QString& root, Bench::DigitsHeld held)
{
    WindowFigures figures;
    if (!QFile::exists(userFolder(root) + QStringLiteral("/filnum.mdb")))
        prepareUser(root, held);
    useRoot(root);
    const QString user = userFolder(root);
    const QString historyConnection = QStringLiteral("bench-window-history");
    const QString candidateConnection = QStringLiteral("bench-window-candidates");
    if (Database::open(user + QStringLiteral("/甲.mdb"), historyConnection) != Database::OpenStatus::Ok
        || Database::open(user + QStringLiteral("/filnum.mdb"), candidateConnection) != Database::OpenStatus::Ok)
        Bench::fail(QStringLiteral("open the user databases"));
    {
        ScriptedPrompter prompter;
        GameRules rules;
        rules.positionCount = 7;
        HistoryStore history;
        if (!history.load(Database::get(historyConnection), rules))
            Bench::fail(QStringLiteral("history for the window"));
        // Draws for the conditions that compare with the latest ones.
        if (history.appendDraws(Bench::randomDraws(30, 30)) != HistoryStore::AppendResult::Appended)
            Bench::fail(QStringLiteral("draws for the window"));
        history.setCandidateDatabase(Database::get(candidateConnection));
        CandidateHub hub;
        if (!hub.open(user + QStringLiteral("/filnum.mdb")))
            Bench::fail(QStringLiteral("candidate store for the window"));
        FilterEnvironment env;
        env.rules = &rules;
        env.history = &history;
        env.hub = &hub;
        env.userFolder = user;
        env.picks = [] { return Bench::picksFor(7); };

        const bool built = held == Bench::DigitsHeld::AsPicks;
        const auto opening = Bench::Clock::now();
        FilterWindow window(FilterWindowConfig::forInstance(built ? QStringLiteral("GAgan") : QStringLiteral("GAganRead")),
                            env);
        window.load();
        window.show();
        if (!QTest::qWaitForWindowExposed(&window) || !window.table() || window.table()->rowCount() != 10'000'000)
            Bench::fail(QStringLiteral("the window's ten million candidates"));
        figures.open = Bench::secondsSince(opening);
        auto* grid = window.findChild<QTableView*>(QStringLiteral("MSFlexGrid1"));
        const ConditionDescriptor& sum = ConditionRegistry::descriptor(ConditionId::DigitSum);
        auto* low = window.findChild<ConditionBox*>(sum.lowBoxName());
        auto* high = window.findChild<ConditionBox*>(sum.highBoxName());
        auto* button = window.findChild<ConditionButton*>(sum.optionName);
        if (!grid || !low || !high || !button)
            Bench::fail(QStringLiteral("the digit-sum controls"));
        PaintWatch watch;
        grid->viewport()->installEventFilter(&watch);
        figures.rows = window.table()->rowCount();
        // The press and the time until the list has painted again, then two
        // seconds of reading the list.
        auto press = [&](QAbstractButton* b, std::vector<double>& times) {
            idleFor(50);
            watch.painted = false;
            const auto start = Bench::Clock::now();
            QTest::mousePress(b, Qt::LeftButton);
            while (!watch.painted)
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
            times.push_back(Bench::secondsSince(start));
            QTest::mouseRelease(b, Qt::LeftButton);
            figures.stalls.push_back(longestStallMs(2000));
        };

        for (int round = 0; round < 5; ++round) {
            low->setText(QString::number(20 + 2 * round));
            high->setText(QString::number(43 - 2 * round));
            press(button, figures.conditions);
        }
        if (!prompter.messages().isEmpty() || window.listing()->totalRows() != window.table()->keptCount())
            Bench::fail(QStringLiteral("the digit-sum condition in the window"));

        // Every condition ticked, each box 1 to 20, a tolerance of three.
        for (const ConditionDescriptor& c : ConditionRegistry::all()) {
            auto* tick = window.findChild<QCheckBox*>(QStringLiteral("Check1(%1)").arg(c.index()));
            auto* from = window.findChild<ConditionBox*>(c.lowBoxName());
            auto* to = window.findChild<ConditionBox*>(c.highBoxName());
            if (!tick || !from || !to)
                Bench::fail(QStringLiteral("the integrated filter's controls"));
            tick->setChecked(true);
            from->setText(QStringLiteral("1"));
            to->setText(QStringLiteral("20"));
        }
        auto* integrated = window.findChild<QRadioButton*>(QStringLiteral("Option29"));
        if (!integrated || !integrated->isEnabled())
            Bench::fail(QStringLiteral("the integrated filter's button"));
        for (int round = 0; round < 3; ++round) {
            press(integrated, figures.integrated);
            window.undoLast();
            idleFor(50);
        }
        if (!prompter.messages().isEmpty())
            Bench::fail(QStringLiteral("the integrated filter in the window: ") + prompter.messages().join(' '));
        window.close();
        hub.store().close();
    }
    Database::close(historyConnection);
    Database::close(candidateConnection);
    return figures;
}


} // namespace

int Bench::windowMemoryChild(const QString& folder, DigitsHeld held)
{
    const WindowFigures figures = windowSession(folder, held);
    std::printf("rows %zu peak %lld\n", figures.rows, peakResidentBytes());
    return 0;
}

// The building window's presses alone (no memory child, no table held as bytes),
// for repeated runs.
ORVANE_BENCH_CASE(windowpresses)
{
    const WindowFigures f =
        windowSession(QDir(dir.path()).filePath(QStringLiteral("window-user")), Bench::DigitsHeld::AsPicks);
    Bench::print("window_condition_10M_s", Bench::median(f.conditions));
    Bench::print("window_integrated_32_10M_s", Bench::median(f.integrated));
    Bench::print("window_integrated_32_max_10M_s", maxOf(f.integrated));
    Bench::print("window_stall_after_step_ms", Bench::median(f.stalls));
}

ORVANE_BENCH_CASE(windowcondition)
{
    const WindowFigures f =
        windowSession(QDir(dir.path()).filePath(QStringLiteral("window-user")), Bench::DigitsHeld::AsPicks);
    Bench::print("window_first_condition_after_build_10M_s", f.conditions.front());
    Bench::print("window_condition_10M_s", Bench::median(f.conditions));
    Bench::print("window_condition_max_10M_s", maxOf(f.conditions));
    Bench::print("window_integrated_32_10M_s", Bench::median(f.integrated));
    Bench::print("window_integrated_32_max_10M_s", maxOf(f.integrated));
    Bench::print("window_stall_after_step_ms", Bench::median(f.stalls));
    Bench::print("window_stall_after_step_max_ms", maxOf(f.stalls));

    Bench::print("window_rss_bytes_per_row",
                 Bench::childPeakBytesPerRow("--window-memory", QDir(dir.path()).filePath(QStringLiteral("window-memory"))));

    // The same rows held a byte a digit, as a text import leaves them.
    const WindowFigures b =
        windowSession(QDir(dir.path()).filePath(QStringLiteral("window-user-bytes")), Bench::DigitsHeld::AsBytes);
    Bench::print("window_open_bytes_10M_s", b.open);
    Bench::print("window_condition_bytes_10M_s", Bench::median(b.conditions));
    Bench::print("window_integrated_32_bytes_10M_s", Bench::median(b.integrated));
    const QString memoryRoot = QDir(dir.path()).filePath(QStringLiteral("window-memory-bytes"));
    prepareUser(memoryRoot, Bench::DigitsHeld::AsBytes);
    Bench::print("window_rss_bytes_per_row_bytes", Bench::childPeakBytesPerRow("--window-memory-bytes", memoryRoot));
}
