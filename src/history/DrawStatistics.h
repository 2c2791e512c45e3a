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

// Whether the digit at a position counts as small. The one size rule of the
// program: the draw statistics Bignum/Smlnum/ZnumD/ZnumX, the conditions on them
// and the charts' big/small splits all ask here. The special number is small up
// to (SpecialMax - 1) / 2, position 1 of a five-position game whose first
// position runs to 6 up to 3, every other digit up to 4.
bool isSmallForSize(int digit, int position, const GameRules& rules);

// Bignum, Smlnum, ZnumD and ZnumX of a stored draw whose size columns were
// computed under another split of its digits (another special range, or none):
// when `stats` counted the game's positions (Bignum + Smlnum equals the
// position count) and its size columns differ from the game's rule, they are
// recomputed from `draw` and true is returned. A row counted over another number
// of positions is left as it is.
bool resplitSizeColumns(StatRow& stats, const DrawDigits& draw, const GameRules& rules);
