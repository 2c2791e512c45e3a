/*
 * Connects the main window's commands to the pick panel, the filter windows, the prize checks, the
 * analysis window and the downloads, and passes changed rules and draws on to those that are open.
 * The constructor builds the panel and the connections once; database handles arrive only when the
 * window reports that it has loaded, and are dropped again before the databases close. Candidate
 * tables are reached through one CandidateHub, opened by ensureHub when first needed and shared by
 * the filter windows, the imports and the prize check.
 */
#include "MainWiring.h"

#include <QAction>
#include <QFileInfo>
#include <QVBoxLayout>

#include "AppState.h"
#include "Frmmain.h"
#include "HistoryGridEditor.h"
#include "UserFiles.h"
#include "UserSession.h"
#include "charts/Frmpic.h"
#include "dialogs/frmLstUrl.h"
#include "history/CandidateImport.h"
#include "history/HistoryDownload.h"
#include "history/HistoryText.h"
#include "PanelRules.h"
#include "filter/CandidateHub.h"
#include "filter/FilterWindow.h"
#include "picking/PickCommands.h"
#include "picking/PickHistory.h"
#include "picking/PickModel.h"
#include "picking/PickPanel.h"
#include "picking/frmSltnum.h"
#include "platform/BusyCursor.h"
#include "platform/Database.h"
#include "platform/DownloadProgress.h"
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/WaitProgress.h"
#include "platform/WindowPlacement.h"
#include "prize/GAganDj.h"
#include "prize/PrizeRulesDialog.h"
#include "prize/PrizeSources.h"
#include "prize/frmYk.h"

namespace {
// One runner for the whole process. While it is empty, dialogs run through exec.
std::function<void(QWidget*)> g_modalRunner;

// A runner that is set takes the place of exec. The callers keep their dialogs on the stack, so
// the runner must be done with the dialog when it returns.
void runModal(QDialog* d)
{
    if (g_modalRunner)
        g_modalRunner(d);
    else
        d->exec();
}
}

void MainWiring::setModalRunner(std::function<void(QWidget*)> runner)
{
    g_modalRunner = std::move(runner);
}

MainWiring::MainWiring(Frmmain& window, AppState& state)
    : QObject(&window)
    , m_window(window)
    , m_state(state)
    , m_picks(std::make_unique<PickModel>())
    , m_historyView(std::make_unique<HistoryView<HistoryStore>>(state.history))
{
    QWidget* area = window.pickPanelArea();
    m_panel = new PickPanel(*m_picks, area);
    // An area that already has a layout keeps it, since a widget takes only one.
    if (!area->layout()) {
        auto* l = new QVBoxLayout(area);
        l->setContentsMargins(0, 0, 0, 0);
    }
    area->layout()->addWidget(m_panel);
    // The panel is given a function, not figures: a later refreshProbabilities reads whatever the
    // history holds at that time.
    m_panel->setProbabilitySource([this](int p, int d) { return m_state.history.probability(p, d); });

    m_commands = new PickCommands(*m_picks, &window);
    m_commands->setPanel(m_panel);
    m_commands->setHistory(m_historyView.get());
    QList<QAction*> actions;
    for (const QString& n : window.actionNames())
        if (QAction* a = window.action(n))
            actions << a;
    m_commands->connectActions(actions);
    // The pick commands, and the menus that hold them, are ready once connected.
    const QMetaObject* meta = m_commands->metaObject();
    for (QAction* a : actions) {
        // A pick command is tied to its action by name: an action called "Gao1" looks for a slot
        // "Gao1()".
        const QByteArray slot = a->objectName().toLatin1() + "()";
        // Slot indexes run through the base classes too. Comparing with methodOffset keeps only
        // slots that PickCommands declares itself, so an action named like an inherited slot is
        // not enabled; the -1 for no match fails the test as well.
        if (meta->indexOfSlot(slot.constData()) >= meta->methodOffset())
            a->setEnabled(true);
    }
    for (const char* menu : {"mnuSelect", "mnuHihg", "mnuLow"})
        if (QAction* a = window.action(QString::fromLatin1(menu)))
            a->setEnabled(true);

    // The super arrangement opens the building window while every position has a pick.
    window.wire(QStringLiteral("mnuSuplst"), [this] { openFilterWindow(QStringLiteral("GAgan")); });
    auto launch = [this](bool ready) {
        if (QAction* a = m_window.action(QStringLiteral("mnuSuplst")))
            a->setEnabled(ready);
    };
    connect(m_panel, &PickPanel::launchReadyChanged, this, launch);
    // The signal reports changes only, so the present state is applied once by hand.
    launch(m_panel->launchReady());

    window.wire(QStringLiteral("mnuCallfd"), [this] { openFilterWindow(QStringLiteral("GAganMb")); });
    window.wire(QStringLiteral("mnuCallZhmb"), [this] { openFilterWindow(QStringLiteral("GAganZhMb")); });
    window.wire(QStringLiteral("mnuCallZhmbB"), [this] { openFilterWindow(QStringLiteral("GAganZhMbB")); });
    window.wire(QStringLiteral("mnuCatxt"), [this] { openFilterWindow(QStringLiteral("GAganRead")); });
    window.wire(QStringLiteral("mnuRdtxt"), [this] {
        // The reading runs while the arguments are being worked out, so importCandidates starts
        // with a finished result.
        importCandidates(CandidateImport::readTextCommand(m_state.rules.positionCount), CandidateTableName::ZuheRead,
                         QStringLiteral("GAganRead"));
    });
    window.wire(QStringLiteral("mnuRdExl"), [this] {
        // An .xls workbook is read by a program of its own: the window waits for
        // it with the busy pointer and a cancel button.
        WaitProgress progress(&m_window, QStringLiteral("workbookReadProgress"), QStringLiteral("正在读取工作簿……"));
        importCandidates(CandidateImport::readWorkbookCommand(progress.callback()), CandidateTableName::ZuheExl,
                         QStringLiteral("GAganExl"));
    });
    window.wire(QStringLiteral("mnuNew"), [this] { downloadHistoryText(); });
    window.wire(QStringLiteral("mnuNewol"), [this] { downloadHistoryDatabase(); });
    window.wire(QStringLiteral("mnuzhInq"), [this] { openPrizeCheck(QStringLiteral("zuhe")); });
    window.wire(QStringLiteral("mnuMbInq"), [this] { openPrizeCheck(QStringLiteral("zuheMoban")); });
    window.wire(QStringLiteral("meuReg"), [this] {
        // Looked up at each click, because the rules may have changed since the wiring was made.
        if (m_state.rules.specialExists) {
            frmPrize dlg(m_state.UserName, PrizeRules::shared(), &m_window);
            runModal(&dlg);
        } else {
            frmPrize1 dlg(m_state.UserName, PrizeRules::shared(), &m_window);
            runModal(&dlg);
        }
    });
    window.wire(QStringLiteral("meuYk"), [this] {
        // The viewer is one window for the run: shown again, not made again.
        if (!m_viewer) {
            m_viewer = new frmYk(m_state.UserName, &m_window);
            // Makes it a window of its own although it has a parent.
            m_viewer->setWindowFlag(Qt::Window);
            m_viewer->setAttribute(Qt::WA_DeleteOnClose);
        }
        WindowPlacement::bringToFront(m_viewer);
    });

    window.wire(QStringLiteral("mnuSy"), [this] { openAnalysis(); });

    connect(&window, &Frmmain::loaded, this, &MainWiring::onLoaded);
    connect(&window, &Frmmain::historyChanged, this, &MainWiring::onHistoryChanged);
    // Clearing blanks the percentages and does not work them out from an empty history.
    connect(&window, &Frmmain::historyCleared, this, [this] { m_panel->showNoProbabilities(); });
    connect(&window, &Frmmain::rulesChanged, this, &MainWiring::applyRules);
    connect(&window, &Frmmain::databasesClosing, this, &MainWiring::releaseDatabases);
}

// Empty handles replace the ones PickCommands holds. Qt can close and remove a connection properly
// only when no copy of its handle is in use, so this must come before the databases are closed.
void MainWiring::releaseDatabases()
{
    m_commands->setDatabases(QSqlDatabase(), QSqlDatabase());
}

// The windows that keep a handle (the picking template window) outlive the
// wiring when the main window is destroyed without being closed first.
MainWiring::~MainWiring()
{
    releaseDatabases();
}

// The handles are set first, so that the pick commands have their databases by the time rules and
// draws are applied to the panel.
void MainWiring::onLoaded()
{
    m_commands->setDatabases(Database::get(AppState::candidateConnection()),
                             Database::get(AppState::savedPicksConnection()));
    applyRules();
    onHistoryChanged();
}

void MainWiring::onHistoryChanged()
{
    m_panel->refreshProbabilities();
    m_panel->FormPL();
    // An open analysis window shows the draws held now, not those of its opening.
    if (auto* analysis = qobject_cast<Frmpic*>(m_analysis.data()))
        analysis->followHistory();
}

// Brings everything that depends on the rules into line: the picks first, then the panel, then the
// open windows. The notice about dropped picks waits until the end.
void MainWiring::applyRules()
{
    // Picks the game can no longer draw would build candidates it never draws.
    const QString dropped = PickModel::droppedNotice(m_picks->setRules(m_state.rules));
    const auto toggles = PanelRules::enabledDigits(m_state.rules);
    const auto labels = PanelRules::enabledLabels(m_state.rules);
    const auto bars = PanelRules::enabledBars(m_state.rules);
    // All seven positions are gone through, not just those in use, so that positions switched off
    // for a game of 5 come back when 7 are chosen. The tables are indexed by the position itself,
    // from 1.
    for (int p = 1; p <= 7; ++p) {
        m_panel->setPositionEnabled(p, PanelRules::positionEnabled(m_state.rules, p));
        for (int d = 0; d <= 9; ++d)
            m_panel->setDigitEnabled(p, d, toggles[size_t(p)][size_t(d)], labels[size_t(p)][size_t(d)],
                                     bars[size_t(p)][size_t(d)]);
    }
    // The frequency pickers of positions past the game are not offered.
    for (int p = 1; p <= 7; ++p)
        for (const char* prefix : {"Gao", "Di"})
            if (QAction* a = m_window.action(QString::fromLatin1(prefix) + QString::number(p)))
                a->setEnabled(PanelRules::positionEnabled(m_state.rules, p));
    // Positions the game no longer uses lose their percentages at once.
    m_panel->setUsedPositions(m_state.rules.positionCount);
    m_panel->refreshProbabilities();
    m_panel->FormPL();
    // An open analysis window, and every window opened from it, follow the new rules.
    if (auto* analysis = qobject_cast<Frmpic*>(m_analysis.data()))
        analysis->setRules(m_state.rules);
    // The map keeps an entry for each name ever opened, so an entry without a window is skipped.
    for (const auto& [name, filter] : m_filters)
        if (filter)
            filter->followRules();
    // Told over the panel as the new rules show it.
    if (!dropped.isEmpty())
        Prompter::instance().message(dropped, QStringLiteral("选号规则"), Prompter::Buttons::Ok,
                                     Prompter::Icon::Information);
}

// Creates the hub object once and opens it on first need. After a success later calls return at
// once; after a failure m_hubOpen stays false, so the next command tries again and tells the
// failure again.
bool MainWiring::ensureHub()
{
    if (!m_hub) {
        m_hub = std::make_unique<CandidateHub>();
    }
    if (m_hubOpen)
        return true;
    const QString path = UserFiles::candidateDb(m_state.UserName);
    // A candidate database gone since entering is made again from its template, as
    // entering does, and the program's own connection follows the new file.
    if (!QFileInfo::exists(path) && UserFiles::copyMissingTemplates(m_state.UserName, UserFiles::TemplateSet::Three).isEmpty()) {
        // Both holders give up their handles before the connection is closed, and get new ones
        // only if the new file opens. If it does not, they are left with empty handles.
        releaseDatabases();
        m_state.history.setCandidateDatabase(QSqlDatabase());
        Database::close(AppState::candidateConnection());
        if (Database::open(path, AppState::candidateConnection()) == Database::OpenStatus::Ok) {
            m_state.history.setCandidateDatabase(Database::get(AppState::candidateConnection()));
            m_commands->setDatabases(Database::get(AppState::candidateConnection()),
                                     Database::get(AppState::savedPicksConnection()));
        }
    }
    QString error;
    // The hub opens the file by its path, apart from the program's own connection handled above.
    m_hubOpen = m_hub->open(path, &error);
    if (!m_hubOpen)
        Prompter::instance().message(Database::candidateDatabaseUnopenedMessage(m_hub->store().lastFailure()),
                                     QStringLiteral("数据库错误"), Prompter::Buttons::Ok, Prompter::Icon::Critical);
    return m_hubOpen;
}

// ensureHub creates the object even when opening fails, so the reference is valid in either case;
// the hub behind it may still be unopened, and the person has then been told.
CandidateHub& MainWiring::hub()
{
    ensureHub();
    return *m_hub;
}

// Returns the window kept under this name or makes it. Null means that the hub could not be
// opened, which has already been told.
FilterWindow* MainWiring::filterWindow(const QString& name)
{
    if (!ensureHub())
        return nullptr;
    auto it = m_filters.find(name);
    if (it != m_filters.end() && it->second)
        return it->second;
    // Rules, history and hub are passed as pointers, so they must outlive the window, and the
    // window sees later changes in them.
    FilterEnvironment env;
    env.rules = &m_state.rules;
    env.history = &m_state.history;
    env.hub = m_hub.get();
    env.userFolder = userFolder();
    // Collects the picks at the moment of the call. Position p goes to index p - 1, so position 1
    // fills out[0].
    env.picks = [this] {
        std::array<std::vector<int>, 7> out;
        for (int p = 1; p <= 7; ++p)
            for (int d : m_picks->picks(p))
                out[size_t(p - 1)].push_back(d);
        return out;
    };
    // The window counts draws from 1 and the grid counts rows from 0: draw 10 marks row 9. Columns
    // are the same in both.
    env.showHistoryCell = [this](int row, int column) { m_window.historyEditor().markCell(row - 1, column); };
    auto* w = new FilterWindow(FilterWindowConfig::forInstance(name), env, &m_window);
    m_filters[name] = w;
    return w;
}

void MainWiring::openFilterWindow(const QString& name)
{
    FilterWindow* w = filterWindow(name);
    if (!w)
        return;
    // With a runner set, a modal window is loaded here and handed to the runner, without going
    // through showWindow.
    if (w->config().modal && g_modalRunner) {
        w->load();
        g_modalRunner(w);
        return;
    }
    w->showWindow();
}

void MainWiring::openPrizeCheck(const QString& checkTable)
{
    m_state.CheckTable = checkTable;
    if (!ensureHub())
        return;
    // A text that names no known table falls back to Zuhe.
    const CandidateTableName name = tableNameFromText(checkTable).value_or(CandidateTableName::Zuhe);
    // The shared pointer is held here so that the table outlives the rows and the dialog that read
    // from it, even if the hub lets go of it.
    std::shared_ptr<CandidateTable> table;
    {
        // The busy pointer covers only the fetching of the table and ends before the dialog opens.
        BusyCursor busy;
        table = m_hub->table(name);
    }
    CandidateTableRows rows(*table);
    GAganDj dlg(m_state.UserName, m_state.rules, rows, latestDrawOf(m_state.history), &m_window);
    runModal(&dlg);
}

// Takes the result by value, so its table can be moved into the hub without copying the rows.
void MainWiring::importCandidates(CandidateImport::Result result, CandidateTableName table,
                                  const QString& windowName)
{
    if (!result.showWindow() || !ensureHub())
        return;
    // Only a new table replaces the one in the hub. Any other result that asks for the window
    // shows the table already there.
    if (result.status == CandidateImport::Result::NewTable && result.table) {
        QString error;
        // The window opens only after the table is stored; a failed save tells its cause, or the
        // error text when no cause is known, and ends the command.
        if (!m_hub->replace(table, std::make_shared<CandidateTable>(std::move(*result.table)), &error)) {
            const QString cause = Database::causeText(m_hub->lastFailure());
            Prompter::instance().message(cause.isEmpty() ? QStringLiteral("组号数据保存失败：") + error
                                                         : cause + QStringLiteral("，读入的组号没有保存。"),
                                         QStringLiteral("数据库错误"), Prompter::Buttons::Ok, Prompter::Icon::Critical);
            return;
        }
    }
    openFilterWindow(windowName);
}

// Worked out from the user name at each call, so it follows a renamed user.
QString MainWiring::userFolder() const
{
    return Paths::beside(m_state.UserName);
}

void MainWiring::openAnalysis()
{
    // One analysis window at a time: showing it again brings it to the front.
    if (!m_analysis) {
        auto* w = new Frmpic(m_state.history, m_state.rules, *m_picks, &m_window);
        w->setWindowFlag(Qt::Window);
        // The analysis window starts pick commands by name. The name must be that of a slot or
        // invokable method without arguments in PickCommands, otherwise Qt calls nothing.
        w->setPickerRunner([this](const QString& name) { QMetaObject::invokeMethod(m_commands, name.toLatin1().constData()); });
        // Closing the analysis window runs FormPL on the panel.
        connect(w, &Frmpic::closed, m_panel, &PickPanel::FormPL);
        w->fitAndBuildGrid();
        m_analysis = w;
    }
    if (auto* analysis = qobject_cast<Frmpic*>(m_analysis.data()))
        analysis->setUserFolder(userFolder()); // the user may have been renamed since it opened
    WindowPlacement::bringToFront(m_analysis);
}

// The download hands back a status, and the history is replaced only when that status asks for the
// text to be read.
void MainWiring::downloadHistoryText()
{
    HistoryDownload::TextContext ctx;
    ctx.choose = [this] { return frmLstUrl::choose(&m_window); };
    ctx.store = &m_state.history;
    DownloadProgress progress(&m_window, QStringLiteral("正在下载历史号码文本文件……"));
    ctx.options.progress = progress.callback();
    const HistoryDownload::TextResult r = HistoryDownload::downloadHistoryText(ctx);
    if (r.status == HistoryDownload::TextResult::ReadRequested)
        m_window.readHistoryReplacing();
}

// Downloads a history database and, if the databases were closed on the way, starts the user's
// session again. The order after the download is fixed: open the databases, mark the text as
// pending, load the history, write the text.
void MainWiring::downloadHistoryDatabase()
{
    HistoryDownload::DatabaseContext ctx;
    ctx.choose = [this] { return frmLstUrl::choose(&m_window); };
    ctx.userName = m_state.UserName;
    ctx.userFolder = userFolder();
    ctx.mainDbPath = m_state.HistoryDbPath;
    ctx.candidateDbPath = Paths::beside(m_state.UserName + QStringLiteral("/filnum.mdb"));
    ctx.settingsApp = QStringLiteral("OV") + m_state.UserName;
    ctx.store = &m_state.history;
    // Run by the download when it needs the files released. The pick commands drop their handles
    // before the session closes the connections.
    ctx.closeDatabases = [this] {
        releaseDatabases();
        UserSession::close(m_state);
    };
    DownloadProgress progress(&m_window, QStringLiteral("正在下载历史号码数据库……"));
    ctx.options.progress = progress.callback();
    std::optional<BusyCursor> busy;
    // Switching on twice keeps the one cursor already made, so a single "off" is enough to end it.
    ctx.setBusy = [&busy](bool on) {
        if (on && !busy)
            busy.emplace();
        else if (!on)
            busy.reset();
    };
    const HistoryDownload::DatabaseResult r = HistoryDownload::downloadHistoryDatabase(ctx);
    // Ends the busy pointer even if the download left it on, before anything below can show a
    // message.
    busy.reset();
    // Without this need the databases in use are kept and nothing has to be loaded again.
    if (!r.needsReinitialise())
        return;
    // The main window opens the (new) databases again and reloads the history;
    // a new database that holds more draws than are held says so again.
    if (r.status == HistoryDownload::DatabaseResult::Replaced)
        UserSession::forgetLimitNotice(m_state.UserName);
    // If the databases cannot be opened, neither the load nor the writing of the text is tried.
    if (!m_window.openUserDatabases())
        return;
    // Until the text is written from the new history, the database says it is
    // still to be written: a program ended meanwhile writes it at the next entry.
    if (r.status == HistoryDownload::DatabaseResult::Replaced)
        HistoryStore::markTextFilePending(m_state.history.historyDatabase());
    // The load must come before writeOrTell, which writes the text from the draws then held in
    // m_state.history.
    m_window.load();
    if (r.status == HistoryDownload::DatabaseResult::Replaced)
        HistoryText::writeOrTell(m_state.history, m_state.UserName);
}
