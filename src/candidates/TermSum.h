#pragma once

#include <array>
#include <cstdint>

#include "ValueBlock.h"

// One term per digit (0..9) at each of the positions 1..7.
using DigitTerms = std::array<std::array<int16_t, 10>, 7>;

// The values of a condition that adds up a term per position, looked up by the
// digit there: term[0][fig1] + ... + term[positions - 1][fig<positions>], taken
// modulo `modulo` when that is not 0 (the remainder has the sign of the sum). A
// row with an empty digit at any of those positions has no value. Sums are
// 16-bit. The lookups run on 16 rows at a time where the processor can shuffle
// bytes, a row at a time otherwise.
BlockValues termSumValues(int positions, const DigitTerms& term, int modulo = 0);
