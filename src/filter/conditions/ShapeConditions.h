#pragma once

#include <optional>

#include <QString>

#include "candidates/ValueBlock.h"
#include "filter/Conditions.h"
#include "history/DrawStatistics.h"

class CandidateTable;

// The conditions on the shape of a candidate's digits at the ticked positions:
// the AC value, the spread of the omission counts, the spread of the digits, the
// number of distinct digits and the number of digit values that occur more than
// once. Each value rule works a block of rows at a time, column by column, and
// gives every row a value (these conditions have no empty value).
//
// Positions are taken in ascending order among 1..game size. A cell without a
// digit takes no part. A ticked position whose column the table lacks (a
// spreadsheet import with fewer digits per ticket) counts as the digit 0 in the
// AC value and takes no part in the others.
namespace ShapeConditions {

// The number of distinct signed differences, later digit minus earlier digit:
// 0 with fewer than two digits, 1 with two.
std::optional<BlockValues> acValues(const ConditionContext& ctx, const CandidateTable& table, QString* why);

// The largest omission count of the digits minus the smallest, the largest
// starting from 0 and the smallest from 99: -99 when no digit takes part, and a
// smallest count of 99 or more counts as 99.
std::optional<BlockValues> omissionSpreadValues(const ConditionContext& ctx, const OmissionTable& omission,
                                                const CandidateTable& table, QString* why);

// The largest digit minus the smallest, starting from 0 and 9: -9 when no digit
// takes part.
std::optional<BlockValues> spreadValues(const ConditionContext& ctx, const CandidateTable& table, QString* why);

// How many different digits stand at the ticked positions.
std::optional<BlockValues> distinctValues(const ConditionContext& ctx, const CandidateTable& table, QString* why);

// How many digit values stand at two or more ticked positions.
std::optional<BlockValues> repeatedValues(const ConditionContext& ctx, const CandidateTable& table, QString* why);

} // namespace ShapeConditions
