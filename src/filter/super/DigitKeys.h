#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>

#include "candidates/CandidateTable.h"

// The comparison keys of a candidate that the digit filters match their patterns
// against, with the database's rules for an empty digit: joining texts treats an
// empty digit as empty text, and a join of nothing but empty digits has no value
// at all. A key without a value is matched by no pattern, negated or not.
//
// The filters never keep these keys in the table: they are worked out from the
// digits whenever a filter needs them, so they can never be stale.
namespace DigitKeys {

// The digits of positions 1..7 of every position up to `columns`, joined without a
// separator; an empty digit adds nothing ("3", empty, "5" gives "35"). No value
// when every digit is empty. The repeated-digit and pattern-file filters use it
// over all of the table's digit columns, the pool-A exclusion over the game's positions.
std::optional<std::string> joinedKey(const RowDigits& r, int columns);
// Positions 1..positions joined by single blanks ("3 0 7"); an empty digit leaves
// its place empty between the blanks, so this key always has a value.
std::string spacedKey(const RowDigits& r, int positions);
// The sorted-digit key: the digits of positions 1..positions in ascending numeric
// order, repeats kept, joined without a separator (5 2 9 2 gives "2259", 12 3 5
// gives "3512"). No value when one of the digits is empty.
std::optional<std::string> sortedKey(const RowDigits& r, int positions);
// The distinct-digit key: as the sorted-digit key with repeats dropped (5 3 5 1 gives "135").
std::optional<std::string> distinctKey(const RowDigits& r, int positions);

// --- the same keys for rows whose digits of positions 1..n are all 0 to 9
// ("plain" rows), packed into integers so that whole columns are worked through fast.

// The digit columns of positions 1..positions of a table.
// Loops over many rows read them through a DigitReader (reader()); row() suits a
// row now and then.
struct DigitColumns {
    std::array<const DigitColumn*, 7> col{};
    int positions = 0;
    // Position 1..7 whose column the table lacks; 0 when it has them all.
    int missingPosition = 0;
    bool complete() const { return missingPosition == 0; }

    static DigitColumns of(const CandidateTable& table, int positions);
    // The digits of one row, empty beyond `positions`.
    RowDigits row(size_t r) const
    {
        RowDigits d;
        for (int p = 0; p < positions; ++p)
            d.d[size_t(p)] = col[size_t(p)] ? col[size_t(p)]->at(r) : RowDigits::kEmpty;
        return d;
    }
    // A reader of positions 1..positions, for one thread.
    DigitReader reader() const { return DigitReader(col, positions); }
};

// True when the n digits are all 0 to 9 (the empty marker is above 9).
inline bool plain(const uint8_t* d, int n)
{
    uint8_t worst = 0;
    for (int i = 0; i < n; ++i)
        worst = d[i] > worst ? d[i] : worst;
    return worst <= 9;
}
// Bit v set when digit v occurs.
inline uint16_t digitMask(const uint8_t* d, int n)
{
    uint16_t m = 0;
    for (int i = 0; i < n; ++i)
        m = uint16_t(m | (1u << d[i]));
    return m;
}
// How often each digit occurs: four bits for digit v at bit 4·v.
inline uint64_t digitCounts(const uint8_t* d, int n)
{
    uint64_t c = 0;
    for (int i = 0; i < n; ++i)
        c += uint64_t(1) << (4 * d[i]);
    return c;
}
inline int countOf(uint64_t counts, int v) { return int((counts >> (4 * v)) & 15u); }
// The sorted-digit key of a plain row read as a decimal number (with its leading
// zeros it is the key): two plain rows of the same length have the same sorted-digit
// key exactly when these numbers are equal.
inline uint32_t sortedCode(const uint8_t* d, int n)
{
    const uint64_t c = digitCounts(d, n);
    uint32_t code = 0;
    for (int v = 0; v < 10; ++v)
        for (int k = countOf(c, v); k > 0; --k)
            code = code * 10 + uint32_t(v);
    return code;
}
// The digits of a plain row in position order read as a decimal number (the
// joined key of the pool-A exclusion).
inline uint32_t positionCode(const uint8_t* d, int n)
{
    uint32_t code = 0;
    for (int i = 0; i < n; ++i)
        code = code * 10 + d[i];
    return code;
}

} // namespace DigitKeys
