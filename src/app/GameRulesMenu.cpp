/*
 * Turns the commands of the rules menu and the print setup into changes of the rules held in
 * AppState. A menu choice first writes its settings through saveRules; only when that succeeds do
 * the rules in memory change, and rulesUpdated comes last to restate the history and tell the
 * listeners. When the write fails, the rules stay as they were and showRules puts the ticks back.
 * The print setup asks for a number first and does its own comparing and saving.
 */
#include "GameRulesMenu.h"

#include <algorithm>

#include <QAction>

#include "AppState.h"
#include "Frmmain.h"
#include "UserFiles.h"
#include "platform/BusyCursor.h"
#include "platform/Prompter.h"
#include "platform/RangeQuestion.h"
#include "platform/SettingsStore.h"

// The window is the parent, so it owns this object. Commands are found by object name: n = 3 gives
// "mnubit3", k = 9 gives "meu09".
GameRulesMenu::GameRulesMenu(AppState& state, Frmmain& window)
    : QObject(&window)
    , m_state(state)
    , m_window(window)
{
    // No source is passed here, so a click counts as Source::Menu and a failed write is told.
    for (int n = 3; n <= 7; ++n)
        window.wire(QStringLiteral("mnubit%1").arg(n), [this, n] { choosePositions(n); });
    for (int k = 1; k <= 9; ++k)
        window.wire(QStringLiteral("meu0%1").arg(k), [this, k] { chooseSpecialMax(k); });
    window.wire(QStringLiteral("meuFls"), [this] { chooseNoSpecial(); });
    window.wire(QStringLiteral("Jbmeu09"), [this] { chooseDigitBase(0); });
    window.wire(QStringLiteral("Jbmeu19"), [this] { chooseDigitBase(1); });
    window.wire(QStringLiteral("mnuF09"), [this] { chooseFirstPositionMax(9); });
    window.wire(QStringLiteral("mnuF06"), [this] { chooseFirstPositionMax(6); });
    window.wire(QStringLiteral("mnuPtset"), [this] { askPicksPerLine(); });
}

// A name the window has no action for is passed over.
void GameRulesMenu::setChecked(const QString& name, bool on)
{
    if (QAction* a = m_window.action(name))
        a->setChecked(on);
}

// With k = 4, meu04 is ticked and the other items are cleared. With k = 0 no item of the loop
// matches, so meuFls alone is ticked.
void GameRulesMenu::checkSpecialItems(int k)
{
    for (int i = 1; i <= 9; ++i)
        setChecked(QStringLiteral("meu0%1").arg(i), i == k);
    setChecked(QStringLiteral("meuFls"), k == 0);
}

bool GameRulesMenu::saveRules(std::vector<SettingsStore::Value> values, Source source)
{
    const QString app = UserFiles::settingsApp(m_state.UserName);
    // Only what differs from the stored settings is written: the load's set-up
    // writes nothing, and a choice of what is already chosen cannot fail.
    values.erase(std::remove_if(values.begin(), values.end(),
                                [&](const SettingsStore::Value& v) {
                                    // The fallback text equals none of the values the choices
                                    // build (numbers, True, False), so a key with nothing stored
                                    // counts as different and is written.
                                    return SettingsStore::get(app, v.section, v.key, QStringLiteral("\x01")) == v.value;
                                }),
                 values.end());
    if (values.empty())
        return true;
    Database::WriteFailure failure = Database::WriteFailure::None;
    if (SettingsStore::save(app, values, &failure))
        return true;
    // At the load the rules come from the stored settings, which the next load
    // reads alike: nothing is lost, and nothing is told.
    if (source == Source::Menu)
        Prompter::instance().message(
            QStringLiteral("选号规则的设置无法保存（%1），选号规则没有改变。").arg(Database::causeOf(failure)),
            QStringLiteral("选号规则"), Prompter::Buttons::Ok, Prompter::Icon::Warning);
    // A failed write at the load still returns true, so that choosePositions goes on and applies
    // the rules. For a menu choice false makes the caller leave m_state.rules alone.
    return source == Source::Load;
}

// Needed after a refused write because a click on a checkable item moves its tick before the
// command runs.
void GameRulesMenu::showRules()
{
    const GameRules& r = m_state.rules;
    for (int n = 3; n <= 7; ++n)
        setChecked(QStringLiteral("mnubit%1").arg(n), n == r.positionCount);
    // The special number counts only from 5 positions on: with 4 positions meuFls is ticked,
    // whatever specialExists says.
    checkSpecialItems(r.specialExists && r.positionCount >= 5 ? r.specialMax : 0);
    setChecked(QStringLiteral("Jbmeu09"), r.digitBase == 0);
    setChecked(QStringLiteral("Jbmeu19"), r.digitBase == 1);
    showFirstPositionMax();
}

// The caller must have put the new rules into m_state.rules first, since the history is restated
// from them. Listeners are told last, so they find history and rules in step.
void GameRulesMenu::rulesUpdated()
{
    {
        // Every stored draw may be restated under the new rules.
        BusyCursor busy;
        m_state.history.setRules(m_state.rules);
    }
    emit rulesChanged();
}

void GameRulesMenu::choosePositions(int positions, Source source)
{
    if (positions < 3 || positions > 7)
        return;
    // Changes go into a copy, so a refused write leaves the rules in force untouched.
    GameRules r = m_state.rules;
    r.positionCount = positions;
    // Going down to 3 or 4 positions turns the special number off for good: going up to 5 again
    // does not bring it back.
    if (positions <= 4)
        r.specialExists = false;
    std::vector<SettingsStore::Value> values;
    // For 7 positions the stored flag is left alone. Going from 7 with a special number to 4
    // writes Exist = False and Rulebit = 4 in one save; going to 6 writes True and 6.
    if (positions <= 6)
        values.push_back({QStringLiteral("EspeSL"), QStringLiteral("Exist"),
                          r.specialExists ? QStringLiteral("True") : QStringLiteral("False")});
    values.push_back({QStringLiteral("Base"), QStringLiteral("Rulebit"), QString::number(positions)});
    if (!saveRules(std::move(values), source)) {
        showRules();
        return;
    }
    m_state.rules = r;
    for (int n = 3; n <= 7; ++n)
        setChecked(QStringLiteral("mnubit%1").arg(n), n == positions);
    // Sent when m_state.rules are already new but the history still follows the old ones;
    // rulesUpdated below brings them together.
    emit positionsShown(positions);
    const bool special = r.specialExists && positions >= 5;
    emit specialNoteShown(special);
    checkSpecialItems(special ? r.specialMax : 0);
    if (positions == 7) {
        setChecked(QStringLiteral("Jbmeu09"), r.digitBase == 0);
        setChecked(QStringLiteral("Jbmeu19"), r.digitBase == 1);
    }
    rulesUpdated();
}

// Choosing a highest number also turns the special number on, so both settings go into the same
// save.
void GameRulesMenu::chooseSpecialMax(int k)
{
    if (k < 1 || k > 9)
        return;
    if (!saveRules({{QStringLiteral("Special"), QStringLiteral("Rule"), QString::number(k)},
                    {QStringLiteral("EspeSL"), QStringLiteral("Exist"), QStringLiteral("True")}})) {
        showRules();
        return;
    }
    // Receivers must go by the argument: m_state.rules change only in the lines below.
    emit specialNoteShown(true);
    m_state.rules.specialMax = k;
    checkSpecialItems(k);
    m_state.rules.specialExists = true;
    rulesUpdated();
}

// Only the flag changes; specialMax keeps its number, in memory and in the settings.
void GameRulesMenu::chooseNoSpecial()
{
    if (!saveRules({{QStringLiteral("EspeSL"), QStringLiteral("Exist"), QStringLiteral("False")}})) {
        showRules();
        return;
    }
    m_state.rules.specialExists = false;
    emit specialNoteShown(false);
    checkSpecialItems(0);
    rulesUpdated();
}

// The base is not checked here: the menu passes 0 or 1, and any other value would tick neither
// item.
void GameRulesMenu::chooseDigitBase(int base)
{
    if (!saveRules({{QStringLiteral("Base"), QStringLiteral("Rule"), QString::number(base)}})) {
        showRules();
        return;
    }
    m_state.rules.digitBase = base;
    setChecked(QStringLiteral("Jbmeu09"), base == 0);
    setChecked(QStringLiteral("Jbmeu19"), base == 1);
    rulesUpdated();
}

void GameRulesMenu::chooseFirstPositionMax(int highest)
{
    if (!saveRules({{QStringLiteral("Base"), QStringLiteral("intFst"), QString::number(highest)}})) {
        showRules();
        return;
    }
    m_state.rules.firstPositionMax = highest;
    showFirstPositionMax();
    rulesUpdated();
}

// Anything other than 9 shows as mnuF06, matching readGameRules, which reads every other whole
// number as 6.
void GameRulesMenu::showFirstPositionMax()
{
    const bool full = m_state.rules.firstPositionMax == 9;
    setChecked(QStringLiteral("mnuF09"), full);
    setChecked(QStringLiteral("mnuF06"), !full);
}

void GameRulesMenu::askPicksPerLine()
{
    const QString app = UserFiles::settingsApp(m_state.UserName);
    int current = m_state.rules.picksPerLine;
    // A stored value that is no usable number leaves the one in use.
    const int stored = SettingsStore::getInt(app, QStringLiteral("setup"), QStringLiteral("dayin"), current);
    // The bound is applied to the stored value as well, so the number offered in the question is
    // one the question accepts.
    if (stored >= 1 && stored <= 32767)
        current = std::min(stored, GameRules::kMaxPicksPerLine);
    // An answer outside the range is refused and asked again; Cancel or an
    // empty answer keeps the value in use.
    const std::optional<int> answer = RangeQuestion::ask(
        QStringLiteral("请输入打印的时候每一行的注数") + RangeQuestion::rangeWords(1, GameRules::kMaxPicksPerLine),
        QStringLiteral("打印设置"), QString::number(current), 1, GameRules::kMaxPicksPerLine,
        RangeQuestion::Naming::InPrompt);
    const int chosen = answer.value_or(current);
    // The value in use is stored also when the answer keeps it (a stored value
    // that is no number, or past the bound, is put right); only a change the
    // person asked for is told when it cannot be stored.
    Database::WriteFailure failure = Database::WriteFailure::None;
    const QString text = QString::number(chosen);
    // The order of the tests matters: equal text skips the save, and a failed save ends the
    // command only when the number was changed. If the answer kept the number, the failure is
    // passed over and the rules are set below.
    if (SettingsStore::get(app, QStringLiteral("setup"), QStringLiteral("dayin")) != text
        && !SettingsStore::save(app, {{QStringLiteral("setup"), QStringLiteral("dayin"), text}}, &failure)
        && chosen != current) {
        Prompter::instance().message(
            QStringLiteral("打印设置无法保存（%1），打印设置没有改变。").arg(Database::causeOf(failure)),
            QStringLiteral("打印设置"), Prompter::Buttons::Ok, Prompter::Icon::Warning);
        return;
    }
    // This can change the rules even after Cancel, because the value kept may have come from the
    // settings and not from the rules in memory.
    m_state.rules.picksPerLine = chosen;
    rulesUpdated();
}
