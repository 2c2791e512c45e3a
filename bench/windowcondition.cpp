// The digit-sum condition as a person sees it: the building filter window makes
// ten million candidates, then each press on the condition's option button is
// timed until the candidate list has painted again. Between presses the window
// stays idle for a moment, as it does while a person reads the list.
#include <algorithm>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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

} // namespace

ORVANE_BENCH_CASE(windowcondition)
{
    // A user of its own inside the benchmark's folder.
    const QString root = QDir(dir.path()).filePath(QStringLiteral("window-user"));
    QDir().mkpath(root + QStringLiteral("/data"));
    QDir().mkpath(root + QStringLiteral("/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
    if (!Templates::ensureTemplates())
        Bench::fail(QStringLiteral("templates for the window"));
    const QString user = root + QStringLiteral("/甲");
    QDir().mkpath(user);
    if (!QFile::copy(Templates::path(Templates::kHistory), user + QStringLiteral("/甲.mdb"))
        || !QFile::copy(Templates::path(Templates::kCandidates), user + QStringLiteral("/filnum.mdb")))
        Bench::fail(QStringLiteral("user databases for the window"));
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

        FilterWindow window(FilterWindowConfig::forInstance(QStringLiteral("GAgan")), env);
        window.load();
        window.show();
        if (!QTest::qWaitForWindowExposed(&window) || window.table()->rowCount() != 10'000'000)
            Bench::fail(QStringLiteral("the building window"));
        auto* grid = window.findChild<QTableView*>(QStringLiteral("MSFlexGrid1"));
        const ConditionDescriptor& sum = ConditionRegistry::descriptor(ConditionId::DigitSum);
        auto* low = window.findChild<ConditionBox*>(sum.lowBoxName());
        auto* high = window.findChild<ConditionBox*>(sum.highBoxName());
        auto* button = window.findChild<ConditionButton*>(sum.optionName);
        if (!grid || !low || !high || !button)
            Bench::fail(QStringLiteral("the digit-sum controls"));
        PaintWatch watch;
        grid->viewport()->installEventFilter(&watch);
        idleFor(2 * CandidateStore::kIdleCheckpointMs);

        std::vector<double> presses;
        for (int round = 0; round < 5; ++round) {
            low->setText(QString::number(20 + 2 * round));
            high->setText(QString::number(43 - 2 * round));
            idleFor(50);
            watch.painted = false;
            const auto start = Bench::Clock::now();
            QTest::mousePress(button, Qt::LeftButton);
            while (!watch.painted)
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
            presses.push_back(Bench::secondsSince(start));
            QTest::mouseRelease(button, Qt::LeftButton);
            idleFor(2 * CandidateStore::kIdleCheckpointMs);
        }
        if (!prompter.messages().isEmpty() || window.listing()->totalRows() != window.table()->keptCount())
            Bench::fail(QStringLiteral("the digit-sum condition in the window"));
        Bench::print("window_condition_10M_s", Bench::median(presses));
        Bench::print("window_condition_max_10M_s", *std::max_element(presses.begin(), presses.end()));
        window.close();
        hub.store().close();
    }
    Database::close(historyConnection);
    Database::close(candidateConnection);
}
