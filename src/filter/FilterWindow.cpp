/*
 * Ties the panels of a filter window to one FilterSession and carries presses, reloads and
 * relisting between them. The window holds little state itself: the session has the table, the
 * panels have the switches and ticks, and conditions run on a snapshot of those controls taken at
 * the press. Results come back as session signals, which make the candidate grid list again. An
 * opening runs load(), which resets the controls, lists or builds the table and then fits the
 * limits to the session's positions; closing runs unloadStep(). The session must exist before the
 * panels, and the panels before the first reset.
 */
#include "FilterWindow.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

#include "panels/CandidateListPanel.h"
#include "panels/FilterParameterControls.h"
#include "panels/ConditionPanel.h"
#include "panels/ExportOption.h"
#include "panels/ModePanel.h"
#include "panels/SelectionCommandBar.h"
#include "panels/HistoryFilterOptions.h"
#include "panels/SuperFilterFrame.h"
#include "panels/SuperFilterOptions.h"
#include "panels/TemplatePanel.h"
#include "platform/BusyCursor.h"
#include "templates/TemplateRecording.h"
#include "super/SuperFilterSteps.h"
#include "platform/Prompter.h"

namespace {

const char* const kDesignCaption = "复选组合情况排列总表（每页至多显示10000注）：";
const char* const kOrderFreeQuestion =
    "选择该选项后，相生相克过滤所选择的号码将不根据先后顺序对应组合结果，而是组合结果任意位出现满足相应生克或者过滤号码条件的都将被"
    "滤掉。该过程需要排序检索，可能需要比较长的时间，请继续？";

// The progress window of the build.
class BuildProgress : public QDialog {
public:
    // CustomizeWindowHint with the title hint alone gives a title bar without a close button, so
    // the bar stays up until its owner destroys it.
    explicit BuildProgress(QWidget* parent)
        : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
    {
        setObjectName(QStringLiteral("Dialog"));
        setWindowTitle(QStringLiteral("组合排列进度栏"));
        auto* l = new QVBoxLayout(this);
        m_bar = new QProgressBar(this);
        m_bar->setObjectName(QStringLiteral("Picture1"));
        m_bar->setRange(0, 64);
        m_bar->setTextVisible(false);
        m_bar->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: rgb(0,0,255); }"));
        l->addWidget(m_bar);
        resize(794, 33);
    }
    // The number of steps is not known beforehand, so the maximum grows with the count: step 10
    // shows 10 of 64, while from step 65 on maximum and value are equal and the bar stays full.
    // repaint() draws at once, without waiting for a return to the event loop, which does not come
    // while the build holds this thread.
    void step(int k)
    {
        m_bar->setMaximum(std::max(64, k));
        m_bar->setValue(k);
        m_bar->repaint();
    }

private:
    QProgressBar* m_bar;
};

} // namespace

// Names are matched exactly and in full. An unknown name is no error: it gives a modeless window
// on Zuhe that does not build, with the default pool buttons.
FilterWindowConfig FilterWindowConfig::forInstance(const QString& name)
{
    FilterWindowConfig c;
    c.name = name;
    if (name == QLatin1String("GAgan")) {
        c.table = CandidateTableName::Zuhe;
        c.modal = true;
        c.builds = true;
    } else if (name == QLatin1String("GAganMb")) {
        c.table = CandidateTableName::Zuhe;
        c.modal = true;
    } else if (name == QLatin1String("GAganRead")) {
        c.table = CandidateTableName::ZuheRead;
    } else if (name == QLatin1String("GAganExl")) {
        c.table = CandidateTableName::ZuheExl;
    } else if (name == QLatin1String("GAganZhMb")) {
        c.table = CandidateTableName::ZuheMoban;
        // command8 keeps its default AddToB here, so this window pairs emptying pool A with adding
        // to pool B; the branch below is the mirror of it.
        c.cmdAdmb = PoolButton::EmptyA;
    } else if (name == QLatin1String("GAganZhMbB")) {
        c.table = CandidateTableName::ZuheMobanB;
        // The button naming pool A stands on the left.
        c.cmdAdmb = PoolButton::EmptyB;
        c.command8 = PoolButton::AddToA;
    } else {
        c.table = CandidateTableName::Zuhe;
    }
    return c;
}

QStringList FilterWindowConfig::instanceNames()
{
    return {QStringLiteral("GAgan"), QStringLiteral("GAganMb"), QStringLiteral("GAganRead"),
            QStringLiteral("GAganExl"), QStringLiteral("GAganZhMb"), QStringLiteral("GAganZhMbB")};
}

FilterWindow::FilterWindow(const FilterWindowConfig& config, const FilterEnvironment& env, QWidget* parent)
    : QDialog(parent, Qt::Window)
    , m_config(config)
{
    setObjectName(config.name);
    setModal(config.modal);
    // Comes before buildUi(), which hands the session to the panels by reference.
    m_session = new FilterSession(config.table, env, this);
    buildUi();
    // Needs all panels to exist, since it calls reset on them without checking for null.
    resetToDesign();
    // As large as a common screen; a smaller screen's work area takes it whole.
    resize(1366, 1000);
    connect(m_session, &FilterSession::relistRequested, this, &FilterWindow::relistRequested);
    connect(m_session, &FilterSession::tableReplacedElsewhere, this, &FilterWindow::tableReplacedElsewhere);
}

FilterWindow::~FilterWindow() = default;

void FilterWindow::buildUi()
{
    // Three columns: the candidate grid; the modes and the super filters; the
    // parameter conditions, which take the window's whole height so that many of
    // their rows show at once. The commands stand under the first two columns.
    auto* root = new QHBoxLayout(this);
    // Narrow margins: with a window manager's frame the window still fits a
    // screen 768 pixels high.
    root->setContentsMargins(6, 6, 6, 6);
    auto* leftPart = new QVBoxLayout;
    root->addLayout(leftPart, 1);
    auto* columns = new QHBoxLayout;
    leftPart->addLayout(columns, 1);

    m_candidates = new CandidateListPanel(*m_session, m_config, this);
    m_selectionCommands = new SelectionCommandBar(*m_session, this);
    m_templates = new TemplatePanel(
        *m_session,
        [this] {
            // Runs when the template panel asks, not now: m_modes, m_superFilters and m_conditions
            // are created further down. Calling it before buildUi() has finished would go through
            // null pointers.
            return TemplateReplay::WindowInputs{.consecutiveOnly = consecOnly(),
                                                .orderFree = m_modes->orderFree(),
                                                .integrated = integratedSettings()};
        },
        this);
    columns->addWidget(m_candidates, 1);
    connect(m_candidates, &CandidateListPanel::captionChanged, this, &QWidget::setWindowTitle);

    auto* middle = new QVBoxLayout;
    columns->addLayout(middle);
    // The order of creation matters from here on: the option objects and the condition panel take
    // references to the modes and the super filter frame, so these two come first.
    m_modes = new ModePanel(this);
    m_superFilters = new SuperFilterFrame(this);
    m_historyFilters = new HistoryFilterOptions(*m_session, *m_superFilters);
    m_conditions = new ConditionPanel(m_session->environment(), *m_modes, this);
    // The ticks are fetched through a function so that each use sees the positions ticked at that
    // moment, not those of the time of building.
    m_digitFilters = new SuperFilterOptions(*m_session, *m_superFilters, *m_modes,
                                            [this] { return m_conditions->positionTicks(); });
    m_export = new ExportOption(*m_session, *m_superFilters);
    connect(m_export, &ExportOption::keptRowsHandedOut, m_candidates, &CandidateListPanel::printKeptUntilRelisted);
    middle->addWidget(m_modes);
    middle->addWidget(m_superFilters);
    middle->addStretch(1);

    // Under the grid the paging and pool commands, under them the template
    // commands, the selection commands beside both as a block of two rows; the
    // template step viewer at the bottom.
    auto* commands = new QGridLayout;
    commands->addWidget(m_candidates->commandRow(), 0, 0);
    commands->addWidget(m_templates->commandRow(), 1, 0);
    commands->addWidget(m_selectionCommands, 0, 1, 2, 1);
    leftPart->addLayout(commands);
    leftPart->addWidget(m_templates);

    root->addWidget(m_conditions);
    connect(m_modes, &ModePanel::fullListingChosen, this, &FilterWindow::fullListing);
    // "所有组合(含被过滤)显示" shows as chosen only while the grid lists every candidate.
    connect(m_candidates, &CandidateListPanel::listed, m_modes, [this](bool full) {
        if (!full)
            m_modes->fullListingLeft();
    });
    // The lambda leaves mode and keep at their defaults, so a press runs in Normal mode with the
    // keep switch as it shows then.
    connect(m_conditions, &ConditionPanel::conditionPressed, this, [this](ConditionId id) { runCondition(id); });
    connect(m_conditions, &ConditionPanel::checkedCountChanged, m_modes, &ModePanel::setCheckedCount);
    connect(m_modes, &ModePanel::integratedPressed, this, &FilterWindow::integratedPress);
    connect(m_modes, &ModePanel::orderFreeChosen, this, &FilterWindow::orderFreeChosen);
    connect(m_templates, &TemplatePanel::replayed, this, &FilterWindow::templateReplayed);
    // A shown integrated step fills the boxes, ticks and switches without filtering,
    // and shows the tolerance it records rather than what its ticks recount: a
    // press of the filter then does what the step does.
    connect(m_templates, &TemplatePanel::integratedStepShown, this, [this](const QVariantMap& values) {
        FilterParameterControls::write(*this, values);
        // A step without a recorded count leaves the tolerance as the written ticks made it.
        const auto recorded = values.constFind(QStringLiteral("RCcount"));
        if (recorded == values.constEnd())
            return;
        // A value that yields no text is passed over in the same way. The percentage is handed
        // back as it stands, because showTolerance takes both texts together.
        if (const std::optional<QString> count = FilterParameters::textOf(*recorded))
            m_modes->showTolerance(*count, m_modes->tolerancePercentText());
    });
    connect(m_templates, &TemplatePanel::orderChoiceShown, m_modes, &ModePanel::setOrderFree);
    connect(m_templates, &TemplatePanel::consecutiveChoiceShown, m_superFilters, &SuperFilterFrame::setConsecutiveOnly);
}

// Every showing starts from the designed values of the controls.
void FilterWindow::resetToDesign()
{
    setWindowTitle(QString::fromUtf8(kDesignCaption));
    m_modes->resetToDesign();
    m_conditions->resetToDesign();
    m_superFilters->resetToDesign();
    m_historyFilters->resetToDesign();
    m_digitFilters->resetToDesign();
    m_templates->resetToDesign();
    m_candidates->resetToDesign();
}

// A modeless window already open is not loaded again, so its entries and listing survive a second
// call. In the other cases load() runs before the window appears, and for a modal one exec() holds
// the caller until it is closed.
void FilterWindow::showWindow()
{
    if (!m_config.modal && isVisible()) {
        raise();
        activateWindow();
        return;
    }
    load();
    if (m_config.modal) {
        exec();
    } else {
        show();
        raise();
        activateWindow();
    }
}

void FilterWindow::load()
{
    BusyCursor busy;
    // First, because listing may set the window title through captionChanged; a later reset would
    // put the design caption back over it.
    resetToDesign();
    if (m_config.builds)
        buildTable();
    else
        m_candidates->listOpened();
    m_candidates->setColumnWidths();
    m_conditions->applyPositionLimits(m_session->positions());
    m_historyFilters->applyPositionLimits(m_session->positions());
    m_conditions->fillChoosers();
    m_conditions->fillSuggestions();
    // Set last: until then followRules() and tableReplacedElsewhere() return at once, so a notice
    // arriving during the load cannot relist a half-prepared window.
    m_loaded = true;
}

void FilterWindow::followRules()
{
    // Both tests are needed: load() can run without showing the window, and a visible window may
    // not have finished its load.
    if (!m_loaded || !isVisible())
        return;
    const int positions = m_session->positions();
    m_conditions->applyPositionLimits(positions);
    m_historyFilters->applyPositionLimits(positions);
    m_conditions->fillSuggestions();
    // The grid is relisted just when the number of positions differs. A listing of 5 positions
    // under a session that now has 7 is opened anew; with 7 and 7 the listing stays and the limits
    // and suggestions alone are refreshed.
    if (listing() && listing()->listing().positions != positions) {
        m_candidates->listOpened();
        m_candidates->setColumnWidths();
    }
}

void FilterWindow::buildTable()
{
    // Without a source of picks in the environment the build receives seven empty lists.
    std::array<std::vector<int>, 7> picks;
    if (m_session->environment().picks)
        picks = m_session->environment().picks();
    std::shared_ptr<CandidateTable> t;
    {
        // A build that cannot be stored is told after the progress window has gone.
        FilterSession::NoticeGathering notices(*m_session);
        // Declared after the notice gathering and therefore destroyed before it, which is what
        // takes the progress window away before a notice is told. Swapping the two would reverse
        // that.
        BuildProgress progress(this);
        progress.show();
        int k = 0;
        // The two numbers the build reports are ignored; the bar counts the calls, so its length
        // tells that work goes on, not what share is done.
        t = m_session->build(picks, m_session->positions(), [&](int64_t, int64_t) { progress.step(++k); });
    }
    m_candidates->listBuildPage(t);
}

std::shared_ptr<CandidateTable> FilterWindow::table() const
{
    return m_session->table();
}

CandidateListModel* FilterWindow::listing() const
{
    return m_candidates->model();
}

bool FilterWindow::keepMode() const
{
    return m_modes->keepMode();
}

int FilterWindow::checkedCount() const
{
    return m_modes->checkedCount();
}

bool FilterWindow::consecOnly() const
{
    return m_superFilters->consecutiveOnly();
}

// The panel supplies the condition's own values, and the window lays the shared settings over
// them: mode, keep and list mode. A keep given by the caller wins over the switch, so passing
// false excludes even while the window shows keep. The busy cursor and the kept total in the
// caption belong to Normal mode; in the other mode the caller looks after both.
ConditionOutcome FilterWindow::runCondition(ConditionId id, ConditionRun::Mode mode, std::optional<bool> keep)
{
    std::optional<BusyCursor> busy;
    if (mode == ConditionRun::Mode::Normal)
        busy.emplace();
    m_conditions->markUsed(id);
    ConditionRun run = m_conditions->runOf(id);
    run.mode = mode;
    run.keep = keep.value_or(keepMode());
    run.listMode = m_modes->hotValuesMode();
    const ConditionOutcome out = m_session->runCondition(id, run, m_conditions->positionTicks());
    if (mode == ConditionRun::Mode::Normal && ConditionRegistry::descriptor(id).keptTotalInCaption)
        m_candidates->showKeptTotal();
    return out;
}

// Copies the controls into a value that no longer depends on them, so that the same settings can
// be run, recorded as a template step or written back later.
IntegratedFilter::Settings FilterWindow::integratedSettings() const
{
    IntegratedFilter::Settings s;
    s.listMode = m_modes->hotValuesMode();
    for (const ConditionDescriptor& d : ConditionRegistry::all()) {
        s.ticked[size_t(d.index())] = m_conditions->integratedTicked(d.id);
        // Filled for unticked conditions too, so the entry at a condition's index holds its values
        // whether or not it is ticked.
        s.runs[size_t(d.index())] = m_conditions->runOf(d.id);
        s.runs[size_t(d.index())].listMode = s.listMode;
    }
    s.keep = m_modes->keepMode();
    s.logicalAnd = m_modes->logicalAnd();
    s.toleranceOn = m_modes->toleranceApplied();
    // Both tolerances travel as the text in their boxes, so a replay can show again exactly what
    // was entered.
    s.toleranceCount = m_modes->toleranceCountText();
    s.tolerancePercent = m_modes->tolerancePercentText();
    s.positions = m_conditions->positionTicks();
    return s;
}

void FilterWindow::integratedPress(Qt::MouseButton button)
{
    BusyCursor busy;
    // The right button neither filters nor marks conditions as used; it offers the settings for
    // recording and leaves.
    if (button == Qt::RightButton) {
        TemplateRecording::offer(*m_session, TemplateRecording::kIntegratedStep,
                                 IntegratedFilter::record(integratedSettings()));
        return;
    }
    // Taken once, so the conditions marked as used are the very ones the filter runs with.
    const IntegratedFilter::Settings settings = integratedSettings();
    markIntegratedUsed(settings);
    IntegratedFilter::run(*m_session, settings);
}

// Goes by the settings passed in, not by the ticks on screen, because a replay calls it with the
// settings its run used.
void FilterWindow::markIntegratedUsed(const IntegratedFilter::Settings& settings)
{
    m_modes->markIntegratedUsed();
    for (const ConditionDescriptor& d : ConditionRegistry::all())
        if (settings.ticked[size_t(d.index())])
            m_conditions->markUsed(d.id);
}

// The order and consecutive choices are restored after every replay, the integrated controls just
// when an integrated step ran; otherwise the person's ticks and boxes are left alone.
void FilterWindow::templateReplayed(const TemplateReplay::Outcome& outcome)
{
    // The controls show what the steps restored, as after the presses they stand for.
    m_modes->setOrderFree(outcome.inputs.orderFree);
    m_superFilters->setConsecutiveOnly(outcome.inputs.consecutiveOnly);
    if (outcome.integratedRan) {
        const IntegratedFilter::Settings& used = outcome.inputs.integrated;
        // record() gives the named values a template step stores, so replayed settings reach the
        // controls by the same road as a step that is merely shown.
        FilterParameterControls::write(*this, IntegratedFilter::record(used));
        // The ticks just written recount the tolerance; the boxes show what the run
        // used, so that pressing the filter again does what the replay did.
        m_modes->showTolerance(used.toleranceCount, used.tolerancePercent);
        markIntegratedUsed(used);
    }
}

void FilterWindow::orderFreeChosen()
{
    // With the keys ready there is nothing to wait for, so the choice is kept without a question.
    // unloadStep() clears the flag, which brings the question back at the next opening.
    if (m_session->superFilters().keyReady) {
        m_modes->keepOrderChoice();
        return;
    }
    BusyCursor busy;
    // Cancel leaves the keys as they are and the choice as it was before "否":
    // the filters do not match in any order the person declined. The question
    // comes again at the next choice.
    if (Prompter::instance().message(QString::fromUtf8(kOrderFreeQuestion), QStringLiteral("是否选定"),
                                     Prompter::Buttons::OkCancel, Prompter::Icon::None) != Prompter::Answer::Ok) {
        m_modes->restoreOrderChoice();
        return;
    }
    // The keys are prepared before the choice is kept, so the order-free choice is not settled
    // while they are still to be built.
    SuperFilterSteps::prepareSortedKeys(*m_session);
    m_modes->keepOrderChoice();
}

// Turns the session's three kinds of listing into grid calls. The value column appears for
// KeptWithValue alone, and valueTitle goes unused for KeptWithFlag.
void FilterWindow::relistRequested(FilterSession::Listing listing, const QString& valueTitle)
{
    if (listing == FilterSession::Listing::KeptWithFlag)
        m_candidates->listKeptWithFlag();
    else
        m_candidates->listKept(listing == FilterSession::Listing::KeptWithValue, valueTitle);
}

void FilterWindow::listKeptWithValues()
{
    m_candidates->listKept(true);
}

void FilterWindow::listKept()
{
    m_candidates->listKept(false);
}

void FilterWindow::resetAll()
{
    m_selectionCommands->resetAll();
}

void FilterWindow::undoLast()
{
    m_selectionCommands->undoLast();
}

void FilterWindow::invertAll()
{
    m_selectionCommands->invertAll();
}

void FilterWindow::invertLast()
{
    m_selectionCommands->invertLast();
}

void FilterWindow::toggleListedRow(int modelRow)
{
    m_candidates->toggleListedRow(modelRow);
}

void FilterWindow::turnPage()
{
    m_candidates->turnPage();
}

void FilterWindow::printCandidates()
{
    m_candidates->printCandidates();
}

void FilterWindow::fullListing()
{
    m_candidates->fullListing();
}

void FilterWindow::poolButton(FilterWindowConfig::PoolButton action)
{
    m_candidates->poolButton(action);
}

QString FilterWindow::lastPrintText() const
{
    return m_candidates->lastPrintText();
}

// Compares the table in the grid with the session's present one, so a notice about a table already
// listed changes nothing. The new table is listed without the value column.
void FilterWindow::tableReplacedElsewhere()
{
    // An open window bound to a table replaced elsewhere lists the new one.
    if (m_loaded && listing()->table() != table())
        listKept();
}

// Can run more than once for one closing, since QDialog's closeEvent() calls reject() on a visible
// dialog and both overrides come here. Whatever is added must bear being repeated.
void FilterWindow::unloadStep()
{
    m_modes->unload();
    m_superFilters->unload();
    m_session->superFilters().keyReady = false; // the sorted-digit keys count as built once per opening
    // From here on rule changes and replaced tables are ignored until the next load, which reads
    // everything afresh.
    m_loaded = false;
}

void FilterWindow::closeEvent(QCloseEvent* e)
{
    unloadStep();
    QDialog::closeEvent(e);
}

// Overridden as well as closeEvent() because Escape reaches reject() directly; without it the
// flags would outlast that way of closing.
void FilterWindow::reject()
{
    unloadStep();
    QDialog::reject();
}
