#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "candidates/BitVector.h"
#include "candidates/CandidateTable.h"

// Finds the candidates that agree with at least one searched draw in k positions:
// any k of the positions 1..n, or k neighbouring ones. Every k-position projection
// of the draws is set in a bit table, so each candidate costs one look-up per
// projection whatever the number of draws.
namespace SameK {

enum class Mode {
    AnyPositions, // at least k of the positions 1..n agree; an empty digit at any of them: no match
    Neighbouring, // positions s..s+k-1 all agree for some s; a run through an empty digit fails
};

// Draw digits of positions 1..7 (a value above 9 never agrees with a candidate).
using DrawTuple = std::array<uint8_t, 7>;

// One bit per row of the table; the table must hold the digit columns 1..positions.
// k above `positions` matches nothing.
BitVector matchingRows(const CandidateTable& table, int positions, int k, Mode mode,
                       const std::vector<DrawTuple>& draws);

} // namespace SameK
