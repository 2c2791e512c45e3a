/*
 * Builds digit columns either as a repeating rule or as plain bytes, and hands out their rows in
 * blocks. Rules with short runs are read from a written-out period; the others go through a lookup
 * of uniform runs or are filled into the caller's scratch. Appending a row turns a rule into bytes
 * for good, while comparison works on any mix of the two forms. The reader keeps borrowed column
 * pointers and refreshes its block pointers when a row outside the current block is asked for.
 */
#include "DigitColumn.h"

#include <algorithm>
#include <cstring>

namespace {
// Rules with runs shorter than a block keep a written-out period while it is at
// most this long (ten picks of runs under a block always are).
constexpr uint64_t kLongestPeriod = uint64_t(1) << 17;

// kMaxBlock copies of each byte value that a rule's run can hold.
const uint8_t* sameDigits(uint8_t value)
{
    struct Runs {
        std::array<std::array<uint8_t, DigitColumn::kMaxBlock>, 11> of;
        Runs()
        {
            for (size_t v = 0; v < 11; ++v)
                of[v].fill(v < 10 ? uint8_t(v) : DigitColumn::kEmpty);
        }
    };
    static const Runs runs;
    // Null for any other byte, which makes ruleRows() fill the scratch instead.
    return value <= 9 ? runs.of[value].data() : value == DigitColumn::kEmpty ? runs.of[10].data() : nullptr;
}
} // namespace

DigitColumn DigitColumn::repeating(size_t rows, std::vector<uint8_t> values, uint64_t repeat)
{
    DigitColumn c;
    c.m_rows = rows;
    if (values.empty())
        values.push_back(kEmpty);
    repeat = std::max<uint64_t>(repeat, 1);
    c.m_byRepeat = FastDivider(repeat);
    c.m_byCount = FastDivider(values.size());
    const uint64_t period = repeat * values.size();
    if (repeat < kMaxBlock && period <= kLongestPeriod) {
        // The extra kMaxBlock entries let a block start anywhere in the period without wrapping.
        // With values {4, 9} and repeat 2 the period is 4, so row 6 starts at index 2 and reads 9,
        // 9, 4, 4 and on.
        c.m_period.resize(size_t(period) + kMaxBlock);
        for (size_t i = 0; i < c.m_period.size(); ++i)
            c.m_period[i] = values[size_t((i / repeat) % values.size())];
        c.m_byPeriod = FastDivider(period);
    }
    c.m_values = std::move(values);
    return c;
}

DigitColumn DigitColumn::constant(size_t rows, uint8_t value)
{
    // One run covers every row, and a repeat of at least kMaxBlock keeps a period from being
    // written out.
    return repeating(rows, {value}, std::max<uint64_t>(rows, kMaxBlock));
}

DigitColumn DigitColumn::ofBytes(ColumnVector<uint8_t> digits)
{
    DigitColumn c;
    c.m_rows = digits.size();
    c.m_bytes = std::move(digits);
    return c;
}

const uint8_t* DigitColumn::ruleRows(size_t first, size_t n, uint8_t* scratch) const
{
    const uint64_t repeat = m_byRepeat.divisor();
    uint64_t run = m_byRepeat.quotient(first);
    const uint64_t offset = first - run * repeat;
    if (offset + n <= repeat)
        if (const uint8_t* same = sameDigits(m_values[size_t(m_byCount.remainder(run))]))
            return same;
    // The block crosses a run boundary or has no shared run. With repeat 10000 and values {3, 7},
    // rows 8192..16383 get 1808 threes, then 6384 sevens.
    size_t i = 0;
    uint64_t left = repeat - offset;
    while (i < n) {
        const size_t k = size_t(std::min<uint64_t>(left, n - i));
        std::memset(scratch + i, m_values[size_t(m_byCount.remainder(run))], k);
        i += k;
        ++run;
        left = repeat;
    }
    return scratch;
}

void DigitColumn::spellOut()
{
    if (!isRule())
        return;
    ColumnVector<uint8_t> bytes;
    {
        WholeColumnWrite whole;
        bytes.resize(m_rows);
    }
    for (size_t first = 0; first < m_rows; first += kMaxBlock) {
        const size_t n = std::min(kMaxBlock, m_rows - first);
        // The destination doubles as scratch, so a copy is needed only when rows() points into
        // shared or period storage.
        const uint8_t* from = rows(first, n, bytes.data() + first);
        if (from != bytes.data() + first)
            std::memcpy(bytes.data() + first, from, n);
    }
    *this = ofBytes(std::move(bytes));
}

void DigitColumn::pushBack(uint8_t digit)
{
    spellOut();
    m_bytes.push_back(digit);
    ++m_rows;
}

size_t DigitColumn::memoryBytes() const
{
    return m_bytes.capacity() + m_values.capacity() + m_period.capacity();
}

bool DigitColumn::operator==(const DigitColumn& other) const
{
    if (m_rows != other.m_rows)
        return false;
    if (!isRule() && !other.isRule())
        return m_bytes == other.m_bytes;
    // Both sides may write their block, so each gets its own half.
    std::unique_ptr<uint8_t[]> scratch(new uint8_t[2 * kMaxBlock]);
    for (size_t first = 0; first < m_rows; first += kMaxBlock) {
        const size_t n = std::min(kMaxBlock, m_rows - first);
        if (std::memcmp(rows(first, n, scratch.get()), other.rows(first, n, scratch.get() + kMaxBlock), n) != 0)
            return false;
    }
    return true;
}

DigitReader::DigitReader(const std::array<const DigitColumn*, 7>& columns, int positions)
    : m_columns(columns), m_positions(std::clamp(positions, 0, 7))
{
    for (int p = 0; p < m_positions; ++p)
        if (const DigitColumn* c = m_columns[size_t(p)]) {
            m_rows = c->size();
            // Each position has its own slice, as all the block pointers stay in use together.
            if (c->isRule() && !m_scratch)
                m_scratch.reset(new uint8_t[7 * DigitColumn::kMaxBlock]);
        }
    for (int p = m_positions; p < 7; ++p)
        m_columns[size_t(p)] = nullptr;
}

void DigitReader::load(size_t row)
{
    m_first = row - row % DigitColumn::kMaxBlock;
    m_count = m_first < m_rows ? std::min(DigitColumn::kMaxBlock, m_rows - m_first) : 0;
    // Past the end the count stays 0, so digits read as kEmpty and the next seek() loads again.
    if (m_count == 0) {
        m_first = 0;
        m_digits.fill(nullptr);
        return;
    }
    for (int p = 0; p < m_positions; ++p) {
        const DigitColumn* c = m_columns[size_t(p)];
        m_digits[size_t(p)] =
            c ? c->rows(m_first, m_count, m_scratch ? m_scratch.get() + size_t(p) * DigitColumn::kMaxBlock : nullptr)
              : nullptr;
    }
}
