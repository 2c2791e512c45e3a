#pragma once

#include <initializer_list>
#include <vector>

#include <QString>
#include <QStringList>

#include "candidates/CandidateTable.h"

// Small candidate tables for the super-filter tests: digits as lists, -1 for empty.
namespace SuperTest {

inline RowDigits row(std::initializer_list<int> ds)
{
    RowDigits r;
    int i = 0;
    for (int v : ds)
        r.d[size_t(i++)] = v < 0 ? RowDigits::kEmpty : uint8_t(v);
    return r;
}

inline CandidateTable tableOf(std::initializer_list<std::initializer_list<int>> rows, int digitColumns = 7)
{
    CandidateTable t(digitColumns);
    for (auto r : rows)
        t.appendRow(row(r));
    return t;
}

// For case tables that outlive the braces they were written with.
inline CandidateTable tableOf(const std::vector<std::vector<int>>& rows, int digitColumns = 7)
{
    CandidateTable t(digitColumns);
    for (const auto& ds : rows) {
        RowDigits r;
        for (size_t i = 0; i < ds.size(); ++i)
            r.d[i] = ds[i] < 0 ? RowDigits::kEmpty : uint8_t(ds[i]);
        t.appendRow(r);
    }
    return t;
}

// The digits of the kept rows, one text each ("537").
inline QStringList keptRows(const CandidateTable& t, int positions)
{
    QStringList out;
    t.forEachKept([&](size_t r) {
        QString s;
        for (int p = 1; p <= positions; ++p)
            s += t.digit(r, p) == RowDigits::kEmpty ? QStringLiteral("_") : QString::number(t.digit(r, p));
        out << s;
    });
    return out;
}

// Marks the row with that idx removed with a reason, as an earlier step would.
inline void removeEarlier(CandidateTable& t, size_t row, const QString& reason = QStringLiteral("更早的过滤"))
{
    t.setUnslt(row, true);
    t.setFliter(row, t.dict().intern(reason));
}

} // namespace SuperTest
