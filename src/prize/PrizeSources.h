#pragma once

#include <optional>

#include "candidates/CandidateTable.h"
#include "history/HistoryStore.h"
#include "prize/PrizeCheck.h"

// The prize check over a candidate table of the engine.
class CandidateTableRows : public PrizeCandidates {
public:
    explicit CandidateTableRows(const CandidateTable& table)
        : m_table(table)
    {
    }
    std::size_t rowCount() const override { return m_table.rowCount(); }
    qint64 idx(std::size_t row) const override { return m_table.idx(row); }
    int digit(std::size_t row, int position) const override
    {
        if (!m_table.hasDigitColumn(position))
            return -1;
        const uint8_t d = m_table.digit(row, position);
        return d == RowDigits::kEmpty ? -1 : int(d);
    }
    bool removed(std::size_t row) const override { return m_table.unslt(row); }
    QString reason(std::size_t row) const override { return m_table.fliter(row); }

private:
    const CandidateTable& m_table;
};

// The latest draw of the history held in memory; empty when no draw is held.
inline std::optional<LatestDraw> latestDrawOf(const HistoryStore& history)
{
    const int n = history.drawCount();
    if (n <= 0)
        return std::nullopt;
    LatestDraw d;
    d.period = history.period(n);
    for (int p = 1; p <= 7; ++p)
        d.digits[size_t(p - 1)] = history.digit(n, p);
    return d;
}
