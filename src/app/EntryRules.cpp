#include "EntryRules.h"

#include <limits>

#include "platform/Numbers.h"

namespace EntryRules {

std::optional<int> wholeNumber(const QString& text)
{
    const QString t = text.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    if (i == t.size())
        return std::nullopt;
    for (int k = i; k < t.size(); ++k)
        if (t[k] < QLatin1Char('0') || t[k] > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (!ok || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(v);
}

bool typedDigitAccepted(const GameRules& rules, int position, int digit)
{
    if (digit < 0 || digit > 9)
        return false;
    const bool special = rules.specialExists && rules.positionCount >= 5 && position == rules.positionCount;
    return !special || digit <= rules.specialMax;
}

bool gridValueAccepted(const GameRules& rules, int column, int value, int row, int drawCount)
{
    if (column == 1) {
        const long long last = static_cast<long long>(value) + (drawCount - row);
        return value >= 1 && last <= 9999999;
    }
    return column >= 2 && typedDigitAccepted(rules, column - 1, value);
}

} // namespace EntryRules
