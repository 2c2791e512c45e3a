/*
 * Builds the wildcard texts the digit filters search with and tests key texts against them. The
 * builders set "*" around or between the texts of numbers, so a pattern finds its numbers only in
 * the order given. The matcher keeps no state between calls.
 */
#include "LikePatterns.h"

#include <algorithm>

namespace Like {

bool match(std::string_view text, std::string_view pattern)
{
    // Greedy with one point of return: on a mismatch the last "*" takes one more
    // character. Enough for two wildcards, and linear in practice.
    size_t t = 0, p = 0;
    // Where to return to on a mismatch: the last "*" met and the text position where its run ends.
    // While starP is npos, a mismatch is final.
    size_t starP = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && pattern[p] == text[t]))) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starT = t;
        } else if (starP != std::string_view::npos) {
            // For the text "1 3" and "*3*", the star takes "1", then the blank, before "3" matches
            // at position 2.
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // With the text used up, only "*" can still match, as the empty run.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::string numberText(int v)
{
    return std::to_string(v);
}

std::string groupPattern(const std::vector<int>& members)
{
    std::string s(1, '*');
    for (int v : members) {
        s.append(numberText(v));
        s.push_back('*');
    }
    return s;
}

std::string entryText(int v)
{
    const std::string digits = numberText(v);
    std::string s;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i)
            s += ' ';
        s += digits[i];
    }
    return s;
}

std::string entryPattern(int v)
{
    std::string s(1, '*');
    s.append(entryText(v));
    s.push_back('*');
    return s;
}

std::string allEntriesPattern(const std::vector<int>& entries)
{
    std::string s;
    for (int v : entries)
        s += entryPattern(v);
    return s;
}

std::string repeatPattern(int n, int digit)
{
    std::string s;
    const std::string text = numberText(digit);
    for (int i = 0; i < n; ++i) {
        s.push_back('*');
        s.append(text);
    }
    s.push_back('*');
    return s;
}

std::string positionPattern(int positions, const std::vector<int>& tickedPositions, const std::vector<int>& lineDigits)
{
    std::string s(size_t(std::max(positions, 0)), '?');
    for (size_t i = 0; i < tickedPositions.size() && i < lineDigits.size(); ++i) {
        const int p = tickedPositions[i];
        // A position outside the game is passed over together with its digit, since both lists
        // share the index.
        if (p >= 1 && p <= positions)
            s[size_t(p - 1)] = char('0' + lineDigits[i]);
    }
    return s;
}

} // namespace Like
