#pragma once

#include <array>
#include <functional>
#include <optional>

#include <QString>

#include "candidates/CandidateTable.h"
#include "history/GameRules.h"

// What a condition's value depends on besides the candidate's digits.
struct ConditionContext {
    GameRules rules;
    // Positions whose box is ticked (index 1..7).
    std::array<bool, 8> ticked{};
    // The latest draw's digits (index 1..7), when a draw is held.
    std::optional<std::array<int, 8>> latest;
};

using ConditionValueFn = std::function<NullableInt(const RowDigits&)>;

// A value that adds up one term per position, looked up by the digit there (the
// tick weights already applied), optionally taken modulo a number. An empty digit
// at any counted position leaves the row without a value.
struct LinearValue {
    int positions = 0;
    std::array<std::array<int16_t, 10>, 7> term{};
    int modulo = 0; // 0: the sum as it is
    NullableInt operator()(const RowDigits& r) const
    {
        int sum = 0;
        for (int p = 0; p < positions; ++p) {
            const uint8_t d = r.d[size_t(p)];
            if (d > 9)
                return NullableInt();
            sum += term[size_t(p)][d];
        }
        return NullableInt(modulo ? sum % modulo : sum);
    }
};

// The parameter conditions by their index in the filter window (0..31).
namespace Conditions {
// True when the condition of that parameter is available.
bool available(int index);
// The value function of a condition for a table, or empty with the reason it
// cannot be computed (positions the table lacks, a game size outside 3..7, no draw
// held where one is needed).
std::optional<ConditionValueFn> make(int index, const ConditionContext& ctx, const CandidateTable& table,
                                     QString* why);
// The same for the conditions whose value is a sum of per-position terms.
std::optional<LinearValue> makeLinear(int index, const ConditionContext& ctx, const CandidateTable& table,
                                      QString* why);
}
