#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The text patterns of the digit filters, matched as the database's LIKE matches
// them: over the whole text, "*" standing for any run of characters (the empty run
// included), "?" for exactly one character, every other character for itself.
namespace Like {

bool match(std::string_view text, std::string_view pattern);
// A key without a value is selected neither by LIKE nor by NOT LIKE.
inline bool selects(const std::optional<std::string>& key, std::string_view pattern, bool negated = false)
{
    return key && match(*key, pattern) != negated;
}

// The decimal text of a number ("12", "-1").
std::string numberText(int v);

// A group of the group filters: "*", then each member's decimal text followed by
// "*" ({1, 3} gives "*1*3*", {12} gives "*12*").
std::string groupPattern(const std::vector<int>& members);
// The entry text of the digit-set filters: the characters of the number's decimal
// text with one blank between each two (7 gives "7", 12 gives "1 2", 305 gives
// "3 0 5"). Note the difference from the group pattern, which writes 12 as "12".
std::string entryText(int v);
// "*" + entry text + "*".
std::string entryPattern(int v);
// The entry patterns of all entries, joined (3, 7 gives "*3**7*").
std::string allEntriesPattern(const std::vector<int>& entries);
// The repeated-digit pattern: n times "*" and the digit's text, then "*"
// (n = 2, digit 3 gives "*3*3*"; n of 0 or less gives "*").
std::string repeatPattern(int n, int digit);
// The positional pattern: one character for each position 1..positions, the
// line's digit at a ticked position ("?" elsewhere). `lineDigits` fill the ticked
// positions in ascending order (positions 1, 3, 4 of five ticked and the digits
// 2 7 9 give "2?79?").
std::string positionPattern(int positions, const std::vector<int>& tickedPositions, const std::vector<int>& lineDigits);

} // namespace Like
