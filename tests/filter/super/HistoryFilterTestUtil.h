/*
 * Lets history filter tests state their input and expected result as short texts. Digit texts
 * become a candidate table and a draw history, one filter is run on that table in place, and the
 * rows it flagged are read back as texts. Nothing is kept between calls, so a second run on the
 * same table starts from the flags the first one left.
 */
#pragma once

#include <ostream>

#include <QString>
#include <QStringList>

#include "filter/super/HistoryFilters.h"

// Small tables and histories written as digit texts: "527" is a row 5 2 7, and
// "_" stands for an empty digit.
namespace HistoryFilterTest {

inline RowDigits rowOf(const QString& digits)
{
    RowDigits r;
    for (int i = 0; i < digits.size() && i < 7; ++i)
        r.d[size_t(i)] = digits[i] == QLatin1Char('_') ? RowDigits::kEmpty : uint8_t(digits[i].unicode() - u'0');
    return r;
}

inline CandidateTable tableOf(const QStringList& rows, int digitColumns = 7)
{
    CandidateTable t(digitColumns);
    for (const QString& r : rows)
        t.appendRow(rowOf(r));
    return t;
}

// Draws oldest first with periods 1001, 1002, ...
inline HeldDraws drawsOf(const QStringList& draws, int firstPeriod = 1001)
{
    HeldDraws out;
    for (const QString& d : draws) {
        DrawDigits h{};
        // The size is read before the push, so the third draw gets 1003 and the last draw has the
        // highest period.
        h[0] = firstPeriod + int(out.size());
        // Digits not given stay 0: "527" is held as 5 2 7 0 0 0 0. "_" has no meaning here.
        for (int i = 0; i < d.size() && i < 7; ++i)
            h[size_t(i + 1)] = d[i].unicode() - u'0';
        out.push_back(h);
    }
    return out;
}

inline QString digitsOf(const CandidateTable& t, size_t row, int n)
{
    QString s;
    for (int p = 1; p <= n; ++p) {
        const uint8_t d = t.digit(row, p);
        // A value above 9 is no digit and prints as "_".
        s += d > 9 ? QChar(u'_') : QChar(u'0' + d);
    }
    return s;
}

// The rows removed, as their digits, in table order.
inline QStringList removedRows(const CandidateTable& t, int n)
{
    // Rows flagged before a run are listed too.
    QStringList out;
    for (size_t r = 0; r < t.rowCount(); ++r)
        if (t.unslt(r))
            out << digitsOf(t, r, n);
    return out;
}

inline HistoryFilterOutcome run(CandidateTable& t, HistoryFilterKind kind, int n, const HeldDraws& draws,
                                const QString& count, bool consecutive = false)
{
    HistoryFilterArgs a;
    a.positionCount = n;
    // Passed on as text, so a test can also give a count such as "abc".
    a.count = count;
    a.consecutive = consecutive;
    return HistoryFilters::apply(t, kind, draws, a);
}

} // namespace HistoryFilterTest
