#pragma once

#include <vector>

#include <QObject>
#include <QString>

#include "platform/SettingsStore.h"

class Frmmain;
struct AppState;

// The "选号规则(&R)" menu and the print setup: each choice changes the game's rules
// in AppState, writes its setting at once and ticks its menu items. A choice whose
// setting cannot be written is told and changes nothing.
class GameRulesMenu : public QObject {
    Q_OBJECT
public:
    // Wires the menu's commands of the window.
    GameRulesMenu(AppState& state, Frmmain& window);

    // Where a choice comes from: the person's menu, or the load's set-up of the
    // stored rules (which tells nothing when its setting cannot be written).
    enum class Source { Menu, Load };
    // Number of positions (3..7), as the items mnubit3..mnubit7; the load runs it too.
    void choosePositions(int positions, Source source = Source::Menu);
    // Special number 0..k (k = 1..9), as the items meu01..meu09; meuFls: none.
    void chooseSpecialMax(int k);
    void chooseNoSpecial();
    // Digits from 0 or from 1 (Jbmeu09, Jbmeu19).
    void chooseDigitBase(int base);
    // Highest first digit, 9 or 6 (mnuF09, mnuF06).
    void chooseFirstPositionMax(int highest);
    // Ticks mnuF09 or mnuF06 as the rules hold, writing nothing (the load).
    void showFirstPositionMax();
    // Asks for the candidates per printed line (mnuPtset).
    void askPicksPerLine();

signals:
    // Boxes of the draw entry for that many positions.
    void positionsShown(int positions);
    // The special-number note is shown or hidden.
    void specialNoteShown(bool shown);
    void rulesChanged();

private:
    void setChecked(const QString& name, bool on);
    void checkSpecialItems(int k); // 0: no special number
    // Writes the settings of a choice; false when they could not be written (told
    // for a choice of the menu).
    bool saveRules(std::vector<SettingsStore::Value> values, Source source = Source::Menu);
    // Ticks the menu's items as the rules in force hold.
    void showRules();
    void rulesUpdated();

    AppState& m_state;
    Frmmain& m_window;
};
