#pragma once

#include <array>

#include "history/GameRules.h"

// Which controls of the pick panel a game's rules leave usable. Pure functions of
// the rules, so the panel looks the same whichever menu item set them and after a
// restart.
namespace PanelRules {

// Digit toggles, indexed [position 1..7][digit 0..9] (index 0 unused): exactly
// the digits the game can draw (GameRules::drawable), which picking keeps to:
// - positions above the game's size are disabled; positions 1 to 3 always exist;
// - position 1 runs to the first-position maximum (0..6 or 0..9);
// - the special number, the game's last position in games of five to seven
//   positions, runs from 0 to its maximum;
// - with basic digits 1 to 9 the digit-0 toggle of every basic position up to 6
//   is disabled (position 7 keeps its digit 0).
std::array<std::array<bool, 10>, 8> enabledDigits(const GameRules& rules);

// Percentage labels: as the toggles, except that the digit base does not
// disable them.
std::array<std::array<bool, 10>, 8> enabledLabels(const GameRules& rules);

// Probability bars: as the labels, except that the first-position range does not
// disable them either; only the game's size and the special range do.
std::array<std::array<bool, 10>, 8> enabledBars(const GameRules& rules);

// A position's bulk buttons ("反选", "重选", "全选") are usable while the position
// is part of the game.
bool positionEnabled(const GameRules& rules, int position);

} // namespace PanelRules
