/*
 * Builds the text keys from one row's digits and gathers a table's digit columns for the packed
 * keys. The sorted and distinct keys share one path: collect the digits, sort them, then join
 * them. Nothing is cached, so each call reads the row it is given.
 */
#include "DigitKeys.h"

#include <algorithm>
#include <vector>

namespace DigitKeys {

std::optional<std::string> joinedKey(const RowDigits& r, int columns)
{
    std::string key;
    bool any = false;
    // A row holds seven digits, so a larger column count is cut to 7.
    for (int p = 1; p <= std::min(columns, 7); ++p) {
        if (!r.has(p))
            continue;
        key += std::to_string(r.d[size_t(p - 1)]);
        any = true;
    }
    if (!any)
        return std::nullopt;
    return key;
}

std::string spacedKey(const RowDigits& r, int positions)
{
    std::string key;
    for (int p = 1; p <= std::min(positions, 7); ++p) {
        // The blank depends on the position alone: 3, empty, 7 gives "3", two blanks, "7".
        if (p > 1)
            key += ' ';
        if (r.has(p))
            key += std::to_string(r.d[size_t(p - 1)]);
    }
    return key;
}

namespace {
std::optional<std::vector<int>> sortedDigits(const RowDigits& r, int positions)
{
    std::vector<int> v;
    for (int p = 1; p <= std::min(positions, 7); ++p) {
        if (!r.has(p))
            return std::nullopt;
        v.push_back(r.d[size_t(p - 1)]);
    }
    // Sorted as numbers before joining, so 12 comes after 5.
    std::sort(v.begin(), v.end());
    return v;
}

std::string joined(const std::vector<int>& v)
{
    std::string key;
    for (int x : v)
        key += std::to_string(x);
    return key;
}
} // namespace

std::optional<std::string> sortedKey(const RowDigits& r, int positions)
{
    const auto v = sortedDigits(r, positions);
    if (!v)
        return std::nullopt;
    return joined(*v);
}

std::optional<std::string> distinctKey(const RowDigits& r, int positions)
{
    auto v = sortedDigits(r, positions);
    if (!v)
        return std::nullopt;
    // unique drops only equal neighbours, so it relies on the sort.
    v->erase(std::unique(v->begin(), v->end()), v->end());
    return joined(*v);
}

DigitColumns DigitColumns::of(const CandidateTable& table, int positions)
{
    DigitColumns c;
    c.positions = std::clamp(positions, 0, 7);
    for (int p = 1; p <= c.positions; ++p) {
        c.col[size_t(p - 1)] = table.digitColumn(p);
        // Only the first missing position is kept.
        if (!table.hasDigitColumn(p) && !c.missingPosition)
            c.missingPosition = p;
    }
    return c;
}

} // namespace DigitKeys
