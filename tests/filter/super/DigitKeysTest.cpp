/*
 * Checks the keys made from a row of digits, as texts and as packed numbers, and the wildcard
 * patterns matched against such texts. Two tests walk tables of cases: one sends each row through
 * four key functions, the other sends a text and a pattern through the matcher. The packed keys
 * are tried on 5 2 9 2, a row the text table also holds, so the two forms can be compared. Pattern
 * builders are checked by their exact output. The tests share no changing state and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include "SuperTestUtil.h"
#include "filter/super/DigitKeys.h"
#include "filter/super/LikePatterns.h"

using SuperTest::row;

namespace {
// Means that a key has no value, which differs from an optional holding an empty text.
const std::optional<std::string> kNone;
std::optional<std::string> key(const char* s)
{
    return std::string(s);
}
} // namespace

TEST(DigitKeys, KeysOfTheWorkedExamples)
{
    // Only the first `positions` digits count. The spaced key is a plain string because it has a
    // value even when every digit is empty.
    struct Case {
        const char* what;
        RowDigits digits;
        int positions;
        std::optional<std::string> joined, sorted, distinct;
        std::string spaced;
    };
    // Sorting 12 3 5 by value gives 3, 5, 12 and so "3512", where sorting as texts would put 12
    // first. An empty digit leaves the sorted and distinct keys without a value, while the spaced
    // key keeps both blanks around the gap.
    const std::vector<Case> cases = {
        {"plain three", row({3, 0, 5}), 3, key("305"), key("035"), key("035"), "3 0 5"},
        {"plain five", row({1, 2, 3, 4, 5}), 5, key("12345"), key("12345"), key("12345"), "1 2 3 4 5"},
        {"repeats kept or dropped", row({5, 2, 9, 2}), 4, key("5292"), key("2259"), key("259"), "5 2 9 2"},
        {"all zero", row({0, 0, 0}), 3, key("000"), key("000"), key("0"), "0 0 0"},
        {"digits beyond the game are not read", row({9, 1, 4, 7, 7, 7, 7}), 3, key("914"), key("149"), key("149"), "9 1 4"},
        {"sorted as numbers, not as texts", row({12, 3, 5}), 3, key("1235"), key("3512"), key("3512"), "12 3 5"},
        {"three 3 0 3", row({3, 0, 3}), 3, key("303"), key("033"), key("03"), "3 0 3"},
        {"seven falling", row({7, 6, 5, 4, 3, 2, 1}), 7, key("7654321"), key("1234567"), key("1234567"), "7 6 5 4 3 2 1"},
        {"six zeros and a one", row({0, 0, 0, 0, 0, 0, 1}), 7, key("0000001"), key("0000001"), key("01"), "0 0 0 0 0 0 1"},
        {"an empty digit adds nothing to the joined key", row({3, -1, 7}), 3, key("37"), kNone, kNone, "3  7"},
        {"every digit empty", row({-1, -1, -1}), 3, kNone, kNone, kNone, "  "},
    };
    for (const Case& c : cases) {
        // Names the case in a failure, since all the cases fail on the same lines.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DigitKeys::joinedKey(c.digits, c.positions), c.joined);
        EXPECT_EQ(DigitKeys::sortedKey(c.digits, c.positions), c.sorted);
        EXPECT_EQ(DigitKeys::distinctKey(c.digits, c.positions), c.distinct);
        EXPECT_EQ(DigitKeys::spacedKey(c.digits, c.positions), c.spaced);
    }
}

TEST(DigitKeys, PackedKeysAgreeWithTheTexts)
{
    const uint8_t a[] = {5, 2, 9, 2};
    EXPECT_EQ(DigitKeys::sortedCode(a, 4), 2259u);
    EXPECT_EQ(DigitKeys::positionCode(a, 4), 5292u);
    // A digit sets one bit however often it occurs, so the repeated 2 shows only in the counts.
    EXPECT_EQ(DigitKeys::digitMask(a, 4), (1u << 2) | (1u << 5) | (1u << 9));
    EXPECT_EQ(DigitKeys::countOf(DigitKeys::digitCounts(a, 4), 2), 2);
    EXPECT_TRUE(DigitKeys::plain(a, 4));
    // An empty digit or one above 9 stops a row from being plain.
    const uint8_t b[] = {0, RowDigits::kEmpty, 3};
    EXPECT_FALSE(DigitKeys::plain(b, 3));
    const uint8_t c[] = {0, 10, 3};
    EXPECT_FALSE(DigitKeys::plain(c, 3));
}

TEST(DigitKeys, ColumnsOfATableWithFewerDigitColumns)
{
    const CandidateTable t = SuperTest::tableOf({{1, 2, 3}}, 3);
    EXPECT_TRUE(DigitKeys::DigitColumns::of(t, 3).complete());
    // Positions count from 1: with three columns, the first one lacking is 4.
    EXPECT_EQ(DigitKeys::DigitColumns::of(t, 5).missingPosition, 4);
    const CandidateTable empty(4);
    EXPECT_TRUE(DigitKeys::DigitColumns::of(empty, 4).complete()); // no rows, but every column
}

TEST(LikePatterns, MatchWithTwoWildcards)
{
    struct Case {
        const char* text;
        const char* pattern;
        bool match;
    };
    // A pattern must cover the whole text. A star takes any run, even an empty one, and a question
    // mark exactly one character. In "aab" against "*ab" the first a leads nowhere, so the matcher
    // has to try again from the second.
    const std::vector<Case> cases = {
        {"", "", true},         {"1", "", false},          {"", "*", true},          {"", "?", false},
        {"2259", "*2*2*", true}, {"259", "*2*2*", false},    {"335", "*3*3*", true},    {"353", "*3*3*", true},
        {"351", "*3*3*", false}, {"5 0 1", "*5*1*", true},   {"1 0 5", "*5*1*", false}, {"3 1 2", "*1 2*", true},
        {"1 3 2", "*1 2*", false}, {"0125", "*12*", true},  {"0135", "*12*", false},   {"21798", "2?79?", true},
        {"2179", "2?79?", false}, {"217980", "2?79?", false}, {"3 0 7", "*3**7*", true}, {"7 0 3", "*3**7*", false},
        {"aab", "*ab", true},    {"abab", "*ab*ab", true},   {"abaab", "a*ab", true},   {"ab", "a*?b", false},
        {"12 3", "*-1*", false}, {"3 4 7", "*4*", true},      {"307", "???", true},      {"3070", "???", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Like::match(c.text, c.pattern), c.match) << c.text << " LIKE " << c.pattern;
    // A key without a value is selected by neither the pattern nor its negation.
    EXPECT_FALSE(Like::selects(std::nullopt, "*"));
    EXPECT_FALSE(Like::selects(std::nullopt, "*3*", true));
    EXPECT_TRUE(Like::selects(std::string("124"), "*3*", true));
}

TEST(LikePatterns, PatternTexts)
{
    // The entries must occur in the order given.
    EXPECT_EQ(Like::groupPattern({1, 3}), "*1*3*");
    EXPECT_EQ(Like::groupPattern({4}), "*4*");
    EXPECT_EQ(Like::groupPattern({12}), "*12*");
    EXPECT_EQ(Like::groupPattern({-1}), "*-1*");
    EXPECT_EQ(Like::entryText(7), "7");
    EXPECT_EQ(Like::entryText(12), "1 2");
    EXPECT_EQ(Like::entryText(305), "3 0 5");
    // No entries give an empty pattern, which matches only an empty text, whereas "*" matches
    // everything.
    EXPECT_EQ(Like::allEntriesPattern({3, 7}), "*3**7*");
    EXPECT_EQ(Like::allEntriesPattern({}), "");
    // The count comes first, then the digit. A count of zero or less demands nothing and gives
    // "*".
    EXPECT_EQ(Like::repeatPattern(2, 3), "*3*3*");
    EXPECT_EQ(Like::repeatPattern(0, 3), "*");
    EXPECT_EQ(Like::repeatPattern(-2, 3), "*");
    EXPECT_EQ(Like::repeatPattern(1, 12), "*12*");
    // Digits 2, 7, 9 go to positions 1, 3, 4 counted from 1, and the other positions up to 5
    // become question marks.
    EXPECT_EQ(Like::positionPattern(5, {1, 3, 4}, {2, 7, 9}), "2?79?");
    EXPECT_EQ(Like::positionPattern(3, {}, {}), "???");
}
