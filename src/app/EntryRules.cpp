/*
 * Decides which typed digits, grid values and period numbers the program accepts. The grid check
 * relies on the digit check for its digit columns, so both places hold a special number to the
 * same limit. The functions keep no state except the replaceable date source behind today().
 */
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
    // A long run of digits passes the loop above but can overflow 64 bits, which clears ok; the
    // range test then narrows the value to int.
    const qlonglong v = t.toLongLong(&ok);
    if (!ok || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(v);
}

bool typedDigitAccepted(const GameRules& rules, int position, int digit)
{
    if (digit < 0 || digit > 9)
        return false;
    // With seven positions and specialMax 4, position 7 takes 4 and refuses 5, while position 6
    // takes 0 to 9. Below five positions no digit counts as special.
    const bool special = rules.specialExists && rules.positionCount >= 5 && position == rules.positionCount;
    return !special || digit <= rules.specialMax;
}

bool gridValueAccepted(const GameRules& rules, int column, int value, int row, int drawCount)
{
    if (column == 1) {
        // The later draws are numbered on from the edited one: 9999990 at row 5 of 20 would make
        // the last period 10000005, which is refused. The sum is made in 64 bits so that it cannot
        // overflow.
        const long long last = static_cast<long long>(value) + (drawCount - row);
        return value >= 1 && last <= 9999999;
    }
    return column >= 2 && typedDigitAccepted(rules, column - 1, value);
}

namespace {
std::function<QDate()>& todayOverride()
{
    static std::function<QDate()> fn;
    return fn;
}
// Periods before this year are not taken for years: a game numbered on from
// 1000001 would be asked about a year change at every draw.
constexpr int kFirstYear = 1980;
} // namespace

std::optional<YearChange> yearChange(int newestPeriod, const QDate& today)
{
    if (newestPeriod < 1000000 || newestPeriod > 9999999 || !today.isValid())
        return std::nullopt;
    const int year = newestPeriod / 1000;
    const int draw = newestPeriod % 1000;
    if (year < kFirstYear || draw < 1 || today.year() <= year)
        return std::nullopt;
    return YearChange{newestPeriod + 1, (year + 1) * 1000 + 1};
}

QDate today()
{
    return todayOverride() ? todayOverride()() : QDate::currentDate();
}

void setTodayForTests(std::function<QDate()> today)
{
    todayOverride() = std::move(today);
}

} // namespace EntryRules
