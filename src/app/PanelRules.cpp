#include "PanelRules.h"

#include <algorithm>

namespace PanelRules {
namespace {

// The toggles are the digits the game can draw; the labels leave the digit base
// aside, the bars the first position's range too.
std::array<std::array<bool, 10>, 8> build(const GameRules& rules, bool withDigitBase, bool withFirstRange)
{
    GameRules shown = rules;
    if (!withDigitBase)
        shown.digitBase = 0;
    if (!withFirstRange)
        shown.firstPositionMax = 9;
    std::array<std::array<bool, 10>, 8> on{};
    for (int p = 1; p <= 7; ++p)
        for (int d = 0; d <= 9; ++d)
            on[p][d] = shown.drawable(p, d);
    return on;
}

} // namespace

std::array<std::array<bool, 10>, 8> enabledDigits(const GameRules& rules)
{
    return build(rules, true, true);
}

std::array<std::array<bool, 10>, 8> enabledLabels(const GameRules& rules)
{
    return build(rules, false, true);
}

std::array<std::array<bool, 10>, 8> enabledBars(const GameRules& rules)
{
    return build(rules, false, false);
}

bool positionEnabled(const GameRules& rules, int position)
{
    return position >= 1 && position <= std::clamp(rules.positionCount, 3, 7);
}

} // namespace PanelRules
