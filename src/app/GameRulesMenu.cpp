#include "GameRulesMenu.h"

#include <algorithm>

#include <QAction>

#include "AppState.h"
#include "EntryRules.h"
#include "Frmmain.h"
#include "UserFiles.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"

GameRulesMenu::GameRulesMenu(AppState& state, Frmmain& window)
    : QObject(&window)
    , m_state(state)
    , m_window(window)
{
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

void GameRulesMenu::setChecked(const QString& name, bool on)
{
    if (QAction* a = m_window.action(name))
        a->setChecked(on);
}

void GameRulesMenu::checkSpecialItems(int k)
{
    for (int i = 1; i <= 9; ++i)
        setChecked(QStringLiteral("meu0%1").arg(i), i == k);
    setChecked(QStringLiteral("meuFls"), k == 0);
}

void GameRulesMenu::saveRule(const QString& section, const QString& key, const QString& value)
{
    SettingsStore::save(UserFiles::settingsApp(m_state.UserName), section, key, value);
}

void GameRulesMenu::rulesUpdated()
{
    m_state.history.setRules(m_state.rules);
    emit rulesChanged();
}

void GameRulesMenu::choosePositions(int positions)
{
    if (positions < 3 || positions > 7)
        return;
    GameRules& r = m_state.rules;
    r.positionCount = positions;
    if (positions <= 4)
        r.specialExists = false;
    if (positions <= 6)
        SettingsStore::saveBool(UserFiles::settingsApp(m_state.UserName), QStringLiteral("EspeSL"),
                                QStringLiteral("Exist"), r.specialExists);
    for (int n = 3; n <= 7; ++n)
        setChecked(QStringLiteral("mnubit%1").arg(n), n == positions);
    saveRule(QStringLiteral("Base"), QStringLiteral("Rulebit"), QString::number(positions));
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

void GameRulesMenu::chooseSpecialMax(int k)
{
    if (k < 1 || k > 9)
        return;
    emit specialNoteShown(true);
    m_state.rules.specialMax = k;
    saveRule(QStringLiteral("Special"), QStringLiteral("Rule"), QString::number(k));
    checkSpecialItems(k);
    m_state.rules.specialExists = true;
    saveRule(QStringLiteral("EspeSL"), QStringLiteral("Exist"), QStringLiteral("True"));
    rulesUpdated();
}

void GameRulesMenu::chooseNoSpecial()
{
    m_state.rules.specialExists = false;
    emit specialNoteShown(false);
    saveRule(QStringLiteral("EspeSL"), QStringLiteral("Exist"), QStringLiteral("False"));
    checkSpecialItems(0);
    rulesUpdated();
}

void GameRulesMenu::chooseDigitBase(int base)
{
    m_state.rules.digitBase = base;
    saveRule(QStringLiteral("Base"), QStringLiteral("Rule"), QString::number(base));
    setChecked(QStringLiteral("Jbmeu09"), base == 0);
    setChecked(QStringLiteral("Jbmeu19"), base == 1);
    rulesUpdated();
}

void GameRulesMenu::chooseFirstPositionMax(int highest)
{
    m_state.rules.firstPositionMax = highest;
    saveRule(QStringLiteral("Base"), QStringLiteral("intFst"), QString::number(highest));
    showFirstPositionMax();
    rulesUpdated();
}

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
    if (stored >= 1 && stored <= 32767)
        current = std::min(stored, GameRules::kMaxPicksPerLine);
    const QString range = QStringLiteral("1~%1").arg(GameRules::kMaxPicksPerLine);
    const std::optional<QString> answer =
        Prompter::instance().input(QStringLiteral("请输入打印的时候每一行的注数（%1）").arg(range),
                                   QStringLiteral("打印设置"), QString::number(current));
    m_state.rules.picksPerLine = EntryRules::printSetupValue(answer, current);
    // Cancel and an empty answer change nothing without a word; anything else not taken is told.
    if (answer && !answer->trimmed().isEmpty() && EntryRules::printSetupValue(answer, 0) == 0)
        Prompter::instance().message(
            QStringLiteral("每一行的注数必须是%1之间的整数，打印设置没有改变。").arg(range), QStringLiteral("打印设置"),
            Prompter::Buttons::Ok, Prompter::Icon::Warning);
    SettingsStore::save(app, QStringLiteral("setup"), QStringLiteral("dayin"),
                        QString::number(m_state.rules.picksPerLine));
    rulesUpdated();
}
