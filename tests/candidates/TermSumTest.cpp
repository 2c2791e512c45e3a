/*
 * Compares digit-term sums worked out a block at a time with a plain loop over each row. The table
 * is filled once with random digits; each case then turns its positions, terms and modulo into a
 * BlockValues, lets the table compute its values from it, and checks them against expectedValue().
 * The low and high bounds that come with the BlockValues must enclose the results too.
 */
#include <gtest/gtest.h>

#include <random>

#include "candidates/CandidateTable.h"
#include "candidates/TermSum.h"

namespace {
// A row at a time, as the values are defined.
NullableInt expectedValue(const CandidateTable& t, size_t row, int positions, const DigitTerms& term, int modulo)
{
    // The sum is kept in 16 bits. The cases stay within that: the highest possible sum is 7 * 9 *
    // 500 = 31500, the lowest -28000.
    int16_t sum = 0;
    for (int p = 1; p <= positions; ++p) {
        const uint8_t d = t.digit(row, p);
        // One empty digit among the summed positions makes the whole value empty; empty digits
        // further right do not matter.
        if (d > 9)
            return NullableInt();
        sum = int16_t(sum + term[size_t(p - 1)][d]);
    }
    // A modulo of 0 means none. The remainder keeps the sign of the sum, so -9 modulo 4 gives -1,
    // not 3.
    return modulo ? NullableInt(sum % modulo) : NullableInt(sum);
}
} // namespace

TEST(TermSums, MatchTheSumRowByRowForEveryKindOfTerm)
{
    // Random digits with some empty ones, in a row count that ends inside a block
    // and inside a group of 16 rows.
    std::mt19937 random(15);
    CandidateTable t(7);
    // The 21 rows after the full blocks are one group of 16 and five left over.
    const size_t rows = 3 * kValueBlockRows + 21;
    for (size_t i = 0; i < rows; ++i) {
        RowDigits r;
        for (int p = 0; p < 7; ++p)
            r.d[size_t(p)] = random() % 50 == 0 ? RowDigits::kEmpty : uint8_t(random() % 10);
        t.appendRow(r);
    }
    // Fills seven positions even for a case that sums fewer, so that reading a position too many
    // can show up as a wrong sum.
    auto terms = [](auto f) {
        DigitTerms term{};
        for (int p = 0; p < 7; ++p)
            for (int d = 0; d < 10; ++d)
                term[size_t(p)][size_t(d)] = int16_t(f(p + 1, d));
        return term;
    };
    struct Case {
        const char* name;
        int positions;
        DigitTerms term;
        int modulo;
    } cases[] = {
        {"digit sum", 7, terms([](int, int d) { return d; }), 0},
        {"units digit of the sum", 7, terms([](int, int d) { return d; }), 10},
        {"odd count over five positions", 5, terms([](int, int d) { return d % 2; }), 0},
        {"negative terms", 6, terms([](int p, int d) { return p % 2 ? -d : d; }), 0},
        {"negative sums modulo 4", 6, terms([](int p, int d) { return p % 2 ? -3 * d : d; }), 4},
        {"terms beyond a byte", 7, terms([](int p, int d) { return d * 300 - p * 1000; }), 0},
        {"large sums modulo 7", 7, terms([](int, int d) { return d * 500; }), 7},
        {"one position", 1, terms([](int, int d) { return 9 - d; }), 0},
    };
    for (const Case& c : cases) {
        const BlockValues values = termSumValues(c.positions, c.term, c.modulo);
        t.computeValueBlocks(values);
        for (size_t i = 0; i < rows; ++i) {
            const NullableInt want = expectedValue(t, i, c.positions, c.term, c.modulo);
            ASSERT_EQ(t.canshu(i), want) << c.name << " row " << i;
            if (want.hasValue()) {
                ASSERT_GE(want.value(), values.low) << c.name;
                ASSERT_LE(want.value(), values.high) << c.name;
            }
        }
    }
}
