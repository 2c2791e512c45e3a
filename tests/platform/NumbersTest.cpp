/*
 * Checks number conversions at their edges: reading a number from the start of a text, rounding to
 * 16 bits, and writing a number as text.
 */
#include <gtest/gtest.h>

#include "platform/Numbers.h"

TEST(Numbers, LeadingNumber)
{
    // Blanks are skipped even between digits, so " 1 2 3" reads as 123. Reading stops at the first
    // character that cannot continue the number, and an exponent without digits is dropped: "2e"
    // gives 2.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"", 0}, {"abc", 0}, {"12abc", 12}, {" 1 2 3", 123}, {"\t-4.5\n", -4.5}, {"+7", 7},
        {"1.2.3", 1.2}, {"2e3", 2000}, {"2e", 2}, {"1,5", 1}, {".5", 0.5}, {"-", 0}, {"3.", 3},
        // A carriage return is not skipped: it ends the number, or stands where none begins.
        {"\r5", 0}, {"1\r2", 1}, {"4\r\n", 4},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Numbers::leadingNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(Numbers, RoundToInt16HalfToEven)
{
    // The range applies after rounding: 32767.4 becomes 32767 and fits, while 32767.5 becomes
    // 32768 and yields no value.
    EXPECT_EQ(Numbers::roundToInt16(7.5), 8);
    EXPECT_EQ(Numbers::roundToInt16(6.5), 6);
    EXPECT_EQ(Numbers::roundToInt16(-2.5), -2);
    EXPECT_EQ(Numbers::roundToInt16(32767.4), 32767);
    EXPECT_EQ(Numbers::roundToInt16(32767.5), std::nullopt);
    EXPECT_EQ(Numbers::roundToInt16(-32768.0), -32768);
    EXPECT_EQ(Numbers::roundToInt16(-32769.0), std::nullopt);
}

TEST(Numbers, Format)
{
    // Fifteen significant digits hide binary rounding noise, so 0.1 + 0.2 prints as 0.3.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"}, {12.5, "12.5"}, {100.0 / 3, "33.3333333333333"}, {7, "7"}, {-1, "-1"}, {2.5, "2.5"},
        {0.1 + 0.2, "0.3"}, {1234567, "1234567"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Numbers::format(c.value), QString::fromLatin1(c.text)) << c.value;
}
