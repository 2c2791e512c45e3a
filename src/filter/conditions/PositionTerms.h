#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <QString>

#include "ConditionContext.h"
#include "candidates/CandidateTable.h"
#include "candidates/ValueBlock.h"

// Checks shared by the value rules: the game has 3 to 7 positions and the table
// holds a digit column for each. False with the reason otherwise.
bool gamePositionsAvailable(const ConditionContext& ctx, const CandidateTable& table, QString* why);
// Only the first half: the game has 3 to 7 positions.
bool gameSizeKnown(const ConditionContext& ctx, QString* why);
// The game has 3 to 7 positions and the table holds a digit column for each
// ticked one: nothing can be compared at a position the table lacks.
bool tickedColumnsAvailable(const ConditionContext& ctx, const CandidateTable& table, QString* why);
// False with the reason when no draw is held.
bool latestDrawHeld(const ConditionContext& ctx, QString* why);

// A value that adds up one term per position 1..positions, looked up by the digit
// there, optionally taken modulo a number. An empty digit at any of those
// positions, counted or not, leaves the row without a value; a position marked
// left out (an unticked one the table has no column for) takes no part at all.
struct PositionTerms {
    int positions = 0;
    std::array<std::array<int16_t, 10>, 7> term{};
    int modulo = 0; // 0: the sum as it is
    std::array<bool, 7> leftOut{};

    // term(p, digit) at every ticked position of the game, 0 at the others.
    template <class Term> static PositionTerms ticked(const ConditionContext& ctx, Term term, int modulo = 0)
    {
        PositionTerms v;
        v.positions = ctx.rules.positionCount;
        v.modulo = modulo;
        for (int p = 1; p <= v.positions; ++p)
            for (int d = 0; d <= 9; ++d)
                v.term[size_t(p - 1)][size_t(d)] = int16_t(ctx.ticked[size_t(p)] ? term(p, d) : 0);
        return v;
    }

    // The values a block of rows at a time: one lookup pass per position column.
    BlockValues values() const;
};

// The usual shape of a rule: the ticked positions' columns checked, then ticked
// terms. A narrow table computes over its ticked columns: an unticked position it
// has no column for is left out.
template <class Term>
std::optional<BlockValues> tickedTermValues(const ConditionContext& ctx, const CandidateTable& table, QString* why,
                                            Term term, int modulo = 0)
{
    if (!tickedColumnsAvailable(ctx, table, why))
        return std::nullopt;
    PositionTerms terms = PositionTerms::ticked(ctx, term, modulo);
    for (int p = 1; p <= terms.positions; ++p)
        terms.leftOut[size_t(p - 1)] = !table.hasDigitColumn(p);
    return terms.values();
}
