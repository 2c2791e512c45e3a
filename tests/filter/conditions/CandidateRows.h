#pragma once

#include <initializer_list>

#include "candidates/CandidateTable.h"

// Small candidate tables for condition tests: a digit below 0 stands for a cell
// without a digit.
inline RowDigits candidateRow(std::initializer_list<int> digits)
{
    RowDigits r;
    size_t i = 0;
    for (int v : digits)
        r.d[i++] = v < 0 ? RowDigits::kEmpty : uint8_t(v);
    return r;
}

inline CandidateTable candidateTable(std::initializer_list<std::initializer_list<int>> rows, int digitColumns = 7)
{
    CandidateTable t(digitColumns);
    for (auto r : rows)
        t.appendRow(candidateRow(r));
    return t;
}
