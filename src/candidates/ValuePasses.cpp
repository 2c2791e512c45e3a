// The value passes of the candidate table: a condition's values for every row,
// worked out a block of rows at a time on every core.
#include "CandidateTable.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "CpuDispatch.h"
#include "RowBlocks.h"

void CandidateTable::computeValues(const std::function<NullableInt(const RowDigits&)>& f)
{
    computeValues([&f](const RowDigits& r) { return f(r); });
}

namespace {
// Narrows n values of a block to one byte each; false when a value (other than
// empty) does not fit a byte. Two-byte lanes throughout, so that it vectorises.
ORVANE_LOOP_BODY inline bool narrowBlock(const int16_t* __restrict from, int8_t* __restrict to, size_t n)
{
    int16_t beyond = 0;
    for (size_t j = 0; j < n; ++j) {
        const int16_t v = from[j];
        const int16_t fitted = std::min<int16_t>(std::max<int16_t>(v, INT8_MIN + 1), INT8_MAX);
        const int16_t empty = v == kEmptyValue;
        beyond |= int16_t((v != fitted) & !empty);
        to[j] = int8_t(empty ? INT8_MIN : fitted);
    }
    return beyond == 0;
}
} // namespace

void CandidateTable::computeValueBlocks(const BlockValues& values)
{
    computeValueBlocks(values, BlockDone());
}

void CandidateTable::computeValueBlocks(const BlockValues& values, const BlockDone& blockDone)
{
    markDirty(Col::Canshu);
    if (values.alsoWrite)
        values.alsoWrite(*this);
    if (m_rows == 0) {
        m_canshu.release();
        return;
    }
    // Every row is written, so the column keeps its memory from the last
    // condition and is never cleared first. Rules write two bytes a value; a rule
    // whose values fit a byte has them narrowed a block at a time. The blocks are
    // worked on every core, each written by one thread.
    const bool narrow = values.low > INT8_MIN && values.high <= INT8_MAX;
    m_canshu.reshape(m_rows, narrow ? 1 : 2);
    std::atomic<bool> beyond{false};
    // Each block is handed to blockDone in the first pass, which then works every
    // block even once a value is found beyond the bounds: the values handed on
    // are the rule's own, whatever width the column ends up.
    const BlockDone* done = blockDone ? &blockDone : nullptr;
    auto pass = [&](size_t first, size_t end) {
        alignas(64) int16_t block16[kValueBlockRows];
        DigitReader digits(digitColumns(), m_digitColumns);
        DigitBlock block;
        for (size_t start = first; start < end && (done || !beyond.load(std::memory_order_relaxed));
             start += kValueBlockRows) {
            block.first = start;
            block.count = std::min(kValueBlockRows, end - start);
            digits.seek(start);
            for (int p = 0; p < 7; ++p)
                block.fig[size_t(p)] = p < m_digitColumns ? digits.column(p) + (start - digits.first()) : nullptr;
            if (m_canshu.width() == 2) {
                int16_t* to = m_canshu.rows16() + start;
                values.compute(block, to);
                if (done)
                    (*done)(start, block.count, to, nullptr);
                continue;
            }
            values.compute(block, block16);
            int8_t* to = m_canshu.rows8() + start;
            const bool narrowed = !beyond.load(std::memory_order_relaxed)
                                  && CpuDispatch::run([&](auto) ORVANE_LOOP_BODY { return narrowBlock(block16, to, block.count); });
            if (!narrowed)
                beyond = true;
            if (done)
                (*done)(start, block.count, block16, narrowed ? to : nullptr);
        }
    };
    RowBlocks::run(m_rows, kValueBlockRows, pass);
    if (beyond) {
        // A value beyond the bounds the rule gave: every row again, two bytes a value.
        m_canshu.reshape(m_rows, 2);
        beyond = false;
        done = nullptr;
        RowBlocks::run(m_rows, kValueBlockRows, pass);
    }
}
