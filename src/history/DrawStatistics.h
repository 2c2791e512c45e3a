#pragma once

#include <array>

#include <QString>

#include "history/GameRules.h"

// The statistics of one draw, as stored in the columns of `fig`.
namespace Stat {
// Column numbers in the order a new `fig` row fills them (Templates::figStatColumns()).
enum Column : int {
    Onum, Jnum, Bignum, Smlnum,
    Lcz1, Lcz2, Lcz3, Lcz4, Lcz5, Lcz6, Lcz7,
    Div30, Div31, Div32,
    Div50, Div51, Div52, Div53, Div54,
    Sumgwnum, Sumjonum,
    Bitsml1, Bitsml2, Bitsml3, Bitsml4, Bitsml5, Bitsml6, Bitsml7,
    Bitj1, Bitj2, Bitj3, Bitj4, Bitj5, Bitj6, Bitj7,
    Seqnum, Hisequnum, Farrnum, Hifarrnum, Arrnum, Hiarrnum,
    Equlnum, TsqNum, HiEqulnum,
    Sumnum, Casenum, Cpxnum, Thsnum, intZfnum, YlZfnum, ZnumY,
    ZnumJ, ZnumO, ZnumD, ZnumX, CnumSj, CnumJo, CnumDx,
    Count
};
static_assert(Count == 58);

// The column number of a `fig` statistics column name, or -1.
int columnOf(const QString& name);
// The name of a column number.
QString nameOf(int column);
}

// One draw: index 0 the period, 1..7 the digits of positions 1..7.
using DrawDigits = std::array<int, 8>;
// Every statistic of one draw, by Stat::Column. Flags hold -1 for true and 0
// for false, as they are stored; deviations are fractional, the rest whole.
using StatRow = std::array<double, Stat::Count>;
// Omission counts, [digit 0..9][position 0..7] (position 0 unused): the number
// of draws since the digit last fell at that position.
using OmissionTable = std::array<std::array<int, 8>, 10>;
// The signed differences behind the AC value, 1..21 (index 0 unused).
using DigitDiffRow = std::array<int, 22>;

// Computes every statistic of a draw from its digits, the previous draw (nullptr
// for the first draw), the omission counts before the draw and the game's rules.
// Positions beyond the game's count keep the deviation and flag values found in
// `carried` (what the row held before), as the stored rows always have.
// `diffs` (optional) receives the differences behind `Cpxnum`.
StatRow computeDrawStatistics(const DrawDigits& draw, const DrawDigits* previous,
                              const OmissionTable& before, const GameRules& rules,
                              const StatRow& carried, DigitDiffRow* diffs = nullptr);

// Advances the omission counts past a draw: every count of positions
// 1..positionCount rises by one, then the drawn digit's count becomes 0.
void advanceOmission(OmissionTable& table, const DrawDigits& draw, int positionCount);

// The position that holds the special number: the last one of a game of five to
// seven positions with a special number, else 0 (a game of three or four
// positions has none, as its pick panel and draw entry have none).
int specialNumberPosition(const GameRules& rules);

// The largest digit that counts as small at a position: the special number's
// is (SpecialMax - 1) / 2 (-1 when it has no small digit), every other
// position's 4. The per-position flags Bitsml1..7, CnumDx, the conditions and
// filters comparing positions and the big/small pulses split here.
int largestSmallDigit(int position, const GameRules& rules);
inline bool isSmallDigit(int digit, int position, const GameRules& rules)
{
    return digit <= largestSmallDigit(position, rules);
}

// Whether the digit at a position counts as small for the size counts and sums:
// the draw statistics Bignum/Smlnum/ZnumD/ZnumX, the conditions on them and the
// charts of them ask here. As isSmallDigit, except that position 1 of a
// five-position game whose first position runs to 6 is small up to 3.
bool isSmallForSize(int digit, int position, const GameRules& rules);

// The deviation of a digit at an ordinary position (not the one `Lcz7` keeps)
// from its ideal mean: 4.5 for digits 0..9, 5 for digits 1..9.
double ordinaryDeviation(int digit, const GameRules& rules);

// The statistics of a stored draw that the rules decide beyond its digits: the
// size columns Bignum, Smlnum, ZnumD, ZnumX, the flags Bitsml1..n, (given the
// previous draw) CnumDx, and the deviations Lcz1..n and Lcz7. When `stats`
// counted the game's positions (Bignum + Smlnum equals the position count) and
// those columns differ from the rules, they are recomputed from `draw` and true
// is returned. A row counted over another number of positions is left as it is,
// and so is CnumDx without a previous draw.
bool followRules(StatRow& stats, const DrawDigits& draw, const GameRules& rules,
                 const DrawDigits* previous = nullptr);
