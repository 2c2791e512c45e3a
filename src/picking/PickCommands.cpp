/*
 * Runs the picking commands behind the menu actions, passing the model, the history held at the
 * moment and the databases to the pickers, the saved picks and the template window.
 * connectActions() ties each action to the slot of the same name, and most slots only forward to
 * frequency(), omission() or SavedPicks with fixed arguments. Questions to the person go through
 * choosePeriod() and chooseSaved(), where a chooser that has been set replaces the dialog.
 */
#include "PickCommands.h"

#include <QAction>
#include <QApplication>
#include <QMetaMethod>
#include <QWidget>

#include "PickHistory.h"
#include "PickModel.h"
#include "PickPanel.h"
#include "SavedPicks.h"
#include "dialogs/frmXhfw.h"
#include "dialogs/frmnmFind.h"
#include "frmSltnum.h"
#include "platform/WindowPlacement.h"

namespace {
// Stands in while no history is held.
class NoHistory : public PickHistory {
public:
    int drawCount() const override { return 0; }
    long long period(int) const override { return 0; }
    int digit(int, int) const override { return -1; }
    double probability(int, int) const override { return 0; }
    int omission(int, int) const override { return 1; }
};

// Forwards to the history the commands hold at each call.
class CurrentHistory : public PickHistory {
public:
    // Keeps the function and not a history, so a holder of this object sees a history that is
    // exchanged later.
    explicit CurrentHistory(std::function<const PickHistory&()> get) : m_get(std::move(get)) {}
    int drawCount() const override { return m_get().drawCount(); }
    long long period(int row) const override { return m_get().period(row); }
    int digit(int row, int position) const override { return m_get().digit(row, position); }
    double probability(int position, int digit) const override { return m_get().probability(position, digit); }
    int omission(int digit, int position) const override { return m_get().omission(digit, position); }

private:
    std::function<const PickHistory&()> m_get;
};
} // namespace

// The wrapper calls history() on this object, so it must not be used after the object is gone. The
// window is the QObject parent and deletes the commands with itself.
PickCommands::PickCommands(PickModel& model, QWidget* window)
    : QObject(window)
    , m_model(model)
    , m_window(window)
    , m_currentHistory(std::make_unique<CurrentHistory>([this]() -> const PickHistory& { return history(); }))
{
}

// The body runs before the members are destroyed, so m_currentHistory still exists while the
// template window closes down.
PickCommands::~PickCommands()
{
    // The template window reads the model and the history through this object.
    delete m_template.data();
}

void PickCommands::setDatabases(QSqlDatabase candDb, QSqlDatabase savedDb)
{
    m_candDb = candDb;
    m_savedDb = savedDb;
    // An open template window follows the databases opened again.
    if (m_template)
        m_template->setDatabases(candDb, savedDb);
}

// Matches by name at run time: an action named "mnuSave" reaches mnuSave(). Actions without a
// matching slot are passed over and not counted. Call it once for an action, as a second call
// would connect it twice and run the command twice.
int PickCommands::connectActions(const QList<QAction*>& actions)
{
    int connected = 0;
    const QMetaObject* meta = metaObject();
    for (QAction* a : actions) {
        const QByteArray signature = a->objectName().toLatin1() + "()";
        const int index = meta->indexOfSlot(signature.constData());
        // methodOffset() is where this class's own methods begin, so the test drops both the -1 of
        // an unknown name and inherited slots such as deleteLater().
        if (a->objectName().isEmpty() || index < meta->methodOffset())
            continue;
        const QMetaMethod slot = meta->method(index);
        const QMetaMethod triggered = QMetaMethod::fromSignal(&QAction::triggered);
        // triggered carries a bool that the slots do not take; Qt allows a slot with fewer
        // arguments than the signal.
        if (connect(a, triggered, this, slot))
            ++connected;
    }
    return connected;
}

const PickHistory& PickCommands::history() const
{
    // Static, so that the returned reference stays valid after the call.
    static const NoHistory none;
    return m_history ? *m_history : none;
}

PeriodChoice PickCommands::choosePeriod()
{
    if (m_choosePeriod)
        return m_choosePeriod();
    const PickHistory& h = history();
    std::optional<std::pair<long long, long long>> firstLast;
    // Rows count from 1, so these are the periods of the first and the last held row. Without
    // draws the dialog is given no range.
    if (h.drawCount() > 0)
        firstLast = std::make_pair(h.period(1), h.period(h.drawCount()));
    // m_askedFrom is set only while frequency() runs; at other times, or when no window was
    // active, the dialog comes over m_window.
    return frmXhfw::ask(firstLast, m_window, m_askedFrom ? m_askedFrom.data() : m_window);
}

qint32 PickCommands::chooseSaved()
{
    if (m_chooseSaved)
        return m_chooseSaved();
    return frmnmFind::choose(m_savedDb, m_window);
}

void PickCommands::frequency(int position, bool high)
{
    // The window whose menu ran the command (the main window's, the analysis
    // window's): its dialog comes over that window.
    m_askedFrom = QApplication::activeWindow();
    Pickers::runFrequencyCommand(m_model, history(), position, high, [this] { return choosePeriod(); });
    // Cleared once the command is over, so that a later question does not come over a window from
    // an earlier command.
    m_askedFrom = nullptr;
}

void PickCommands::omission(bool high)
{
    PickPanel* panel = m_panel;
    // With no panel set, every digit counts as enabled.
    Pickers::runOmissionCommand(m_model, history(), high, [panel](int p, int d) {
        return panel ? panel->isDigitEnabled(p, d) : true;
    });
}

void PickCommands::mnuSave()
{
    SavedPicks::runSave(m_model, m_savedDb);
}

void PickCommands::mnuCall()
{
    // Differs from mnuCallAdd() only in the last argument; the chooser is handed over as a
    // function, for runCall() to ask when it needs to.
    SavedPicks::runCall(m_model, m_savedDb, [this] { return chooseSaved(); }, true);
}

void PickCommands::mnuCallAdd()
{
    SavedPicks::runCall(m_model, m_savedDb, [this] { return chooseSaved(); }, false);
}

// The names of these slots are what connectActions() looks up. Renaming one without its action
// leaves the menu entry unconnected, with no error at build time.
void PickCommands::mnuYHigh() { omission(true); }
void PickCommands::mnuYLow() { omission(false); }
void PickCommands::Gaoge() { frequency(0, true); }
void PickCommands::Gao1() { frequency(1, true); }
void PickCommands::Gao2() { frequency(2, true); }
void PickCommands::Gao3() { frequency(3, true); }
void PickCommands::Gao4() { frequency(4, true); }
void PickCommands::Gao5() { frequency(5, true); }
void PickCommands::Gao6() { frequency(6, true); }
void PickCommands::Gao7() { frequency(7, true); }
void PickCommands::Dige() { frequency(0, false); }
void PickCommands::Di1() { frequency(1, false); }
void PickCommands::Di2() { frequency(2, false); }
void PickCommands::Di3() { frequency(3, false); }
void PickCommands::Di4() { frequency(4, false); }
void PickCommands::Di5() { frequency(5, false); }
void PickCommands::Di6() { frequency(6, false); }
void PickCommands::Di7() { frequency(7, false); }

void PickCommands::mnusltmoban()
{
    // One template window at a time; a second command brings it to the front.
    if (m_template) {
        WindowPlacement::bringToFront(m_template);
        return;
    }
    // Gets the forwarding history and not history() itself: the window stays open after this
    // command, and the history may be exchanged meanwhile.
    m_template = new frmSltnum(m_model, *m_currentHistory, m_candDb, m_savedDb, m_window);
    if (m_chooseSaved)
        m_template->setSavedPickChooser(m_chooseSaved);
    if (m_template->isUsable())
        WindowPlacement::bringToFront(m_template);
}
