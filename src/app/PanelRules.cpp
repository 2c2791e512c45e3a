#include "PanelRules.h"

#include <algorithm>

namespace PanelRules {
namespace {

std::array<std::array<bool, 10>, 8> build(const GameRules& rules, bool withDigitBase, bool withFirstRange)
{
    std::array<std::array<bool, 10>, 8> on{};
    const int n = std::clamp(rules.positionCount, 3, 7);
    const bool special = rules.specialExists && n >= 5;
    const int specialMax = std::clamp(rules.specialMax, 0, 9);
    for (int p = 1; p <= 7; ++p) {
        if (!positionEnabled(rules, p))
            continue;
        for (int d = 0; d <= 9; ++d)
            on[p][d] = true;
        if (withFirstRange && p == 1 && rules.firstPositionMax != 9)
            for (int d = 7; d <= 9; ++d)
                on[p][d] = false;
        if (special && p == n)
            for (int d = specialMax + 1; d <= 9; ++d)
                on[p][d] = false;
        // Every special range starts at 0, so the digit base leaves that position alone.
        if (withDigitBase && rules.digitBase == 1 && p <= 6 && !(special && p == n))
            on[p][0] = false;
    }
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
