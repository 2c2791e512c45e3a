#pragma once

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>

class CandidateTable;

// A block of consecutive rows of a candidate table as a condition's value rule
// sees it: fig[p - 1] points at the digit of position p of the block's first row,
// or is nullptr when the table lacks that column. A digit is 0..9, or kEmptyDigit
// when the row has none there.
struct DigitBlock {
    static constexpr uint8_t kEmptyDigit = 0xFF;
    std::array<const uint8_t*, 7> fig{};
    size_t first = 0; // the table row of the block's first row
    size_t count = 0; // rows in the block (at most kValueBlockRows)
};

inline constexpr size_t kValueBlockRows = 8192;

// A value a rule writes for a row without a value.
inline constexpr int16_t kEmptyValue = INT16_MIN;

// A condition's values, worked out a whole block at a time: out[j] is the value of
// row block.first + j, or kEmptyValue. Rules loop over whole columns (lookup tables
// indexed by digit, masks for the empty digit), never row by row through a
// generic interface. low..high bounds every value the rule can write, so the
// table sizes its value column once.
struct BlockValues {
    std::function<void(const DigitBlock& block, int16_t* out)> compute;
    int low = 0;
    int high = 0;
    // Other columns the rule rewrites for every row along with its values (a
    // comparison key that later filters read), or empty.
    std::function<void(CandidateTable& table)> alsoWrite;
};
