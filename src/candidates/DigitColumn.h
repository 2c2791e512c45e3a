#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "ColumnVector.h"

// Division by a number fixed in advance, as a multiplication: exact for every
// dividend and divisor below 2^32, which row numbers and run lengths are.
class FastDivider {
public:
    FastDivider() = default;
    explicit FastDivider(uint64_t divisor) : m_divisor(divisor ? divisor : 1)
    {
        m_multiplier = m_divisor > 1 ? UINT64_MAX / m_divisor + 1 : 0;
    }
    uint64_t quotient(uint64_t n) const
    {
        if (m_divisor == 1)
            return n;
        if (n >> 32)
            return n / m_divisor;
        return uint64_t((static_cast<unsigned __int128>(n) * m_multiplier) >> 64);
    }
    uint64_t remainder(uint64_t n) const { return n - quotient(n) * m_divisor; }
    uint64_t divisor() const { return m_divisor; }

private:
    uint64_t m_divisor = 1;
    uint64_t m_multiplier = 0;
};

// The digits of one position of a candidate table, a digit 0..9 or kEmpty a row.
// A column the build made repeats the position's picks: row i holds
// values[(i / repeat) % values.size()]. It is kept as that rule, not as a byte a
// row, and read a block of rows at a time, most blocks without a copy. Any other
// column (read from a file, made a row at a time) is kept a byte a row.
class DigitColumn {
public:
    static constexpr uint8_t kEmpty = 0xFF;
    // The most rows rows() gives at once; blocks of a DigitReader are this long.
    static constexpr size_t kMaxBlock = 8192;

    DigitColumn() = default;
    // `rows` rows following the rule (repeat at least 1, one value at least).
    static DigitColumn repeating(size_t rows, std::vector<uint8_t> values, uint64_t repeat);
    // `rows` rows of one value.
    static DigitColumn constant(size_t rows, uint8_t value);
    // The digits given, a byte a row.
    static DigitColumn ofBytes(ColumnVector<uint8_t> digits);

    size_t size() const { return m_rows; }
    // Whether the column is kept as its rule, and the rule.
    bool isRule() const { return !m_values.empty(); }
    const std::vector<uint8_t>& ruleValues() const { return m_values; }
    uint64_t ruleRepeat() const { return m_byRepeat.divisor(); }

    uint8_t at(size_t row) const
    {
        if (!isRule())
            return m_bytes[row];
        if (!m_period.empty())
            return m_period[m_byPeriod.remainder(row)];
        return m_values[m_byCount.remainder(m_byRepeat.quotient(row))];
    }
    // The digits of rows first..first + n - 1 (n at most kMaxBlock): a pointer into
    // the column, or into `scratch` (room for n digits) where they were written.
    const uint8_t* rows(size_t first, size_t n, uint8_t* scratch) const
    {
        if (!isRule())
            return m_bytes.data() + first;
        if (!m_period.empty())
            return m_period.data() + m_byPeriod.remainder(first);
        return ruleRows(first, n, scratch);
    }

    // Appends a row; a column kept as its rule is spelled out a byte a row first.
    void pushBack(uint8_t digit);
    size_t memoryBytes() const;
    // Same rows, same digits.
    bool operator==(const DigitColumn& other) const;

private:
    const uint8_t* ruleRows(size_t first, size_t n, uint8_t* scratch) const;
    void spellOut();

    size_t m_rows = 0;
    ColumnVector<uint8_t> m_bytes; // while no rule
    std::vector<uint8_t> m_values; // the rule's values
    FastDivider m_byRepeat, m_byCount;
    // A rule of short runs: its period written out, then the head of the next
    // period, so that any block of rows lies whole inside.
    std::vector<uint8_t> m_period;
    FastDivider m_byPeriod;
};

// Reads the digits of positions 1..n of a table's rows a block of kMaxBlock rows
// at a time (the blocks start at multiples of kMaxBlock). Cheapest with rows in
// increasing order; one reader a thread.
class DigitReader {
public:
    // columns[p] is position p + 1's column, nullptr when the table lacks it.
    DigitReader(const std::array<const DigitColumn*, 7>& columns, int positions);
    DigitReader(const DigitReader&) = delete;
    DigitReader& operator=(const DigitReader&) = delete;

    // Makes the block holding `row` the current one.
    void seek(size_t row)
    {
        if (row - m_first >= m_count)
            load(row);
    }
    // The first row of the current block and, of position p + 1, its digits from
    // there to the block's end (nullptr when the table lacks the column).
    size_t first() const { return m_first; }
    const uint8_t* column(int p) const { return m_digits[size_t(p)]; }
    uint8_t digit(size_t row, int p)
    {
        seek(row);
        const uint8_t* c = m_digits[size_t(p)];
        return c ? c[row - m_first] : DigitColumn::kEmpty;
    }
    // The digits of positions 1..n of `row` into d[0..n-1].
    void read(size_t row, uint8_t* d)
    {
        seek(row);
        for (int p = 0; p < m_positions; ++p) {
            const uint8_t* c = m_digits[size_t(p)];
            d[p] = c ? c[row - m_first] : DigitColumn::kEmpty;
        }
    }

private:
    void load(size_t row);

    std::array<const DigitColumn*, 7> m_columns{};
    int m_positions = 0;
    size_t m_rows = 0;
    size_t m_first = 0;
    size_t m_count = 0;
    std::array<const uint8_t*, 7> m_digits{};
    std::unique_ptr<uint8_t[]> m_scratch;
};
