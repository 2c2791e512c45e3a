#pragma once

#include <functional>
#include <optional>

#include <QDate>
#include <QString>

#include "history/GameRules.h"

// The checks behind the main window's entry boxes, pure so they can be tested alone.
namespace EntryRules {

// A whole number typed into a box: blanks around it, an optional sign and ASCII
// digits, within the 32-bit range. Empty for anything else ("", "7a", "7.5").
std::optional<int> wholeNumber(const QString& text);

// Whether `digit` may be typed at `position` of a new draw: the special number
// (the last position of a game with one) runs only to its maximum.
bool typedDigitAccepted(const GameRules& rules, int position, int digit);

// Whether a value committed in the history grid is taken. Column 1 is the period,
// columns 2.. the digits of positions 1..; `row` is the edited draw (1-based) of
// `drawCount`. A digit is 0 to 9, the special number at most its maximum; a
// period is at least 1 and the periods it renumbers stay within seven digits.
bool gridValueAccepted(const GameRules& rules, int column, int value, int row, int drawCount);

// The two periods a typed draw may take when the newest stored period reads as
// a year and a draw of it (YYYYNNN, seven digits) and today falls in a later
// year: the next draw of that year, or the first of the year after.
struct YearChange {
    int sameYear; // YYYY(NNN+1), the newest period + 1
    int nextYear; // (YYYY+1)001
};
// Empty when the question does not arise: the next typed draw simply takes the
// newest period + 1.
std::optional<YearChange> yearChange(int newestPeriod, const QDate& today);

// Today's date, as the question across a year reads it.
QDate today();
// For tests: the date today() gives (an empty function restores the clock).
void setTodayForTests(std::function<QDate()> today);

} // namespace EntryRules
