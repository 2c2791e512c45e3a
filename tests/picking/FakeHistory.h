/*
 * Implements PickHistory over an in-memory vector of draws, with no database behind it. Rows and
 * positions count from 1, and row drawCount() is the draw added last. Once a position has an
 * override, it replaces the computed figures for all ten digits there, whatever draws are added.
 */
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "picking/PickHistory.h"

// A small held history for the pickers: draws oldest first, percentages and
// omission counts computed from them unless a test sets its own.
class FakeHistory : public PickHistory {
public:
    struct Draw {
        long long period;
        std::array<int, 8> digits; // [1..7]
    };

    void add(long long period, const std::vector<int>& digits)
    {
        Draw d{period, {}};
        // Positions given no digit keep 0 and so count as digit 0: {4, 2} fills positions 1 and 2
        // and leaves 3 to 7 at 0.
        for (size_t i = 0; i < digits.size() && i < 7; ++i)
            d.digits[i + 1] = digits[i];
        m_draws.push_back(d);
    }
    void setProbability(int position, const std::array<double, 10>& percents)
    {
        m_prob[position] = percents;
    }
    void setOmission(int position, const std::array<int, 10>& counts) { m_omit[position] = counts; }

    int drawCount() const override { return static_cast<int>(m_draws.size()); }
    long long period(int row) const override { return m_draws[row - 1].period; }
    int digit(int row, int position) const override { return m_draws[row - 1].digits[position]; }
    double probability(int position, int digit) const override
    {
        if (m_prob[position])
            return (*m_prob[position])[digit];
        if (m_draws.empty())
            return 0;
        int n = 0;
        for (const Draw& d : m_draws)
            n += d.digits[position] == digit ? 1 : 0;
        return 100.0 * n / m_draws.size();
    }
    // Takes the digit first, the reverse of probability().
    int omission(int digit, int position) const override
    {
        if (m_omit[position])
            return (*m_omit[position])[digit];
        const int n = drawCount();
        // Searches from the newest row: with 4 draws and the latest match in row 3, the result is
        // 1.
        for (int row = n; row >= 1; --row)
            if (m_draws[row - 1].digits[position] == digit)
                return n - row;
        return n;
    }

private:
    std::vector<Draw> m_draws;
    std::array<std::optional<std::array<double, 10>>, 8> m_prob{};
    std::array<std::optional<std::array<int, 10>>, 8> m_omit{};
};
