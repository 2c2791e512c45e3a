#pragma once

#include <cstdint>
#include <vector>

#include "ConditionContext.h"
#include "candidates/CandidateTable.h"
#include "candidates/ValueBlock.h"

// Values that count pairs of consecutive ticked positions whose two digits stand
// in a relation, a block of rows at a time.

// How the digit at the later position b of a pair stands to the one at a.
enum class PairRelation : uint8_t { RiseByOne, Equal, FallByOne, Rises, Falls };

struct PositionPair {
    int a = 0;
    int b = 0;
    PairRelation relation = PairRelation::Equal;
};

// The pairs of consecutive ticked positions of the game, which need not be
// neighbours (ticked 1, 3 and 4 give 1-3 and 3-4), each counting `relation`.
std::vector<PositionPair> tickedPairs(const ConditionContext& ctx, PairRelation relation);

// The number of pairs whose digits stand in their relation. A pair naming a digit
// column the table lacks adds nothing; an empty digit in any other pair leaves the
// row without a value.
BlockValues pairCountValues(std::vector<PositionPair> pairs, const CandidateTable& table);
