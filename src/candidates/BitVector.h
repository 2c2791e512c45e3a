/*
 * Keeps one flag per row in 64-bit words and offers both single-bit and whole-word access.
 * Counting, any() and comparison read whole words, so they depend on the unused bits of the last
 * word being zero; fill() and invert() restore that through clearTail().
 */
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

// A packed row flag: one bit per row, 64 rows a word. Bits beyond the last row
// are kept zero so that counting and whole-word operations need no masking.
class BitVector {
public:
    BitVector() = default;
    explicit BitVector(size_t size) { resize(size); }

    // Discards the old flags: every bit is zero afterwards. The word count rounds up, so 64 rows
    // take one word and 65 take two.
    void resize(size_t size)
    {
        m_size = size;
        m_words.assign((size + 63) / 64, 0);
    }
    size_t size() const { return m_size; }
    void pushBack(bool v)
    {
        // A size that is a multiple of 64, zero included, means the last word is full or absent.
        if ((m_size & 63) == 0)
            m_words.push_back(0);
        ++m_size;
        set(m_size - 1, v);
    }
    size_t wordCount() const { return m_words.size(); }

    // Row 70 is bit 6 of word 1. The index is not checked and must be below size().
    bool get(size_t i) const { return (m_words[i >> 6] >> (i & 63)) & 1u; }
    void set(size_t i, bool v)
    {
        const uint64_t m = uint64_t(1) << (i & 63);
        if (v)
            m_words[i >> 6] |= m;
        else
            m_words[i >> 6] &= ~m;
    }

    // Whoever writes through this pointer must leave the tail bits zero, or call clearTail().
    uint64_t* words() { return m_words.data(); }
    const uint64_t* words() const { return m_words.data(); }

    void fill(bool v)
    {
        std::fill(m_words.begin(), m_words.end(), v ? ~uint64_t(0) : 0);
        clearTail();
    }
    void invert()
    {
        for (uint64_t& w : m_words)
            w = ~w;
        clearTail();
    }
    size_t count() const
    {
        size_t n = 0;
        for (uint64_t w : m_words)
            n += size_t(std::popcount(w));
        return n;
    }
    bool any() const
    {
        for (uint64_t w : m_words)
            if (w)
                return true;
        return false;
    }
    // Mask of the valid bits of word i.
    uint64_t validMask(size_t i) const
    {
        // Word i must start within the rows, as the unsigned subtraction would wrap. With 70 rows,
        // word 1 has rest 6 and mask 0x3F; a full word is handled apart because shifting by 64 is
        // undefined.
        const size_t rest = m_size - i * 64;
        return rest >= 64 ? ~uint64_t(0) : ((uint64_t(1) << rest) - 1);
    }
    void clearTail()
    {
        if (!m_words.empty())
            m_words.back() &= validMask(m_words.size() - 1);
    }
    size_t memoryBytes() const { return m_words.capacity() * 8; }
    bool operator==(const BitVector& o) const { return m_size == o.m_size && m_words == o.m_words; }

private:
    size_t m_size = 0;
    std::vector<uint64_t> m_words;
};
