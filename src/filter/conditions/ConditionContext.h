#pragma once

#include <array>
#include <optional>

#include "history/DrawStatistics.h"
#include "history/GameRules.h"

// Ticked position boxes, index 1..7 (index 0 unused).
using PositionTicks = std::array<bool, 8>;

// What a condition's value depends on besides the candidate's digits: the game,
// the position boxes and the latest draw with what the history derived from it.
struct ConditionContext {
    GameRules rules;
    PositionTicks ticked{};
    // The latest draw's digits (index 1..7), when a draw is held.
    std::optional<std::array<int, 8>> latest;
    // The draw before the latest one, when two draws are held.
    std::optional<std::array<int, 8>> previous;
    // The latest draw's statistics (the `fig` columns), when a draw is held.
    std::optional<StatRow> latestStats;
    // Draws since each digit last fell at each position, as of the latest draw
    // (the last `Ylqs` row): omission[digit][position 1..7]. All 1 without draws.
    OmissionTable omission{};
    int drawCount = 0;
};
