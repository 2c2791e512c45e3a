#pragma once

#include <array>
#include <vector>

#include <QString>

#include "NullableInt.h"

// The test of a parameter condition on the value it computed for a row: a range
// (low to high, both included) or a list of values separated by blanks, in keep
// mode (rows outside the range or list fail) or exclude mode (rows inside fail).
// An empty value is neither inside nor outside a range, and never in a list, so
// only keeping a list drops it.
class ValueTest {
public:
    enum class Kind { Range, List };

    static ValueTest range(bool keep, double low, double high);
    static ValueTest valueList(bool keep, const QString& list);

    Kind kind() const { return m_kind; }
    bool keep() const { return m_keep; }
    double low() const { return m_low; }
    double high() const { return m_high; }
    const QString& list() const { return m_list; }

    bool fails(NullableInt value) const;
    // Whether a non-empty value stands in the list (list tests only).
    bool listed(int value) const;
    // The values whose decimal text is an entry of the list, ascending.
    const std::vector<int>& listedValues() const { return m_listed; }

private:
    Kind m_kind = Kind::Range;
    bool m_keep = true;
    double m_low = 0;
    double m_high = 0;
    QString m_list;
    std::vector<int> m_listed; // sorted values whose decimal text is a list entry
};

// A test on the digit at one position rather than on a computed value: whether a
// row fails, and the reason it gets, for each digit 0..9 and for a row without a
// digit there (kNoDigit). The per-position condition tests its digits this way.
struct DigitTest {
    static constexpr int kNoDigit = 10;
    int position = 1; // 1..7
    std::array<bool, 11> fails{};
    std::array<QString, 11> reasons;
};
