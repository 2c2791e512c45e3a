#pragma once

#include <memory>
#include <vector>

#include "candidates/CandidateTable.h"
#include "candidates/CountingSteps.h"

// Counting steps for tables whose values the tests set themselves.
namespace CountingStepSupport {

// The table's values as they are now, given back for any block of its rows.
inline BlockValues valuesAsNow(const CandidateTable& t)
{
    auto values = std::make_shared<std::vector<int16_t>>();
    for (size_t i = 0; i < t.rowCount(); ++i) {
        const NullableInt v = t.canshu(i);
        values->push_back(v.isEmpty() ? kEmptyValue : int16_t(v.value()));
    }
    BlockValues b;
    b.compute = [values](const DigitBlock& block, int16_t* out) {
        for (size_t j = 0; j < block.count; ++j)
            out[j] = (*values)[block.first + j];
    };
    return b;
}

inline CountingStep step(BlockValues values, ValueTest test, QString head, QString tail = QString(),
                         QByteArray recipe = QByteArray())
{
    CountingStep s;
    s.values = std::move(values);
    s.test = std::move(test);
    s.reason = {std::move(head), std::move(tail)};
    s.recipe = std::move(recipe);
    return s;
}

// A step on the values the table holds now.
inline CountingStep stepOnValues(const CandidateTable& t, ValueTest test, QString head, QString tail = QString())
{
    return step(valuesAsNow(t), std::move(test), std::move(head), std::move(tail));
}

} // namespace CountingStepSupport
