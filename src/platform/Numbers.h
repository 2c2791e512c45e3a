#pragma once

#include <optional>

#include <QString>

// Reading and writing numbers the way the boxes of the program expect.
namespace Numbers {
// The leading number of a text: blanks, tabs and line feeds are skipped anywhere,
// then an optional sign, digits with at most one point, an optional exponent.
// A text that starts with no number reads 0.
double leadingNumber(const QString& text);
// True when the whole text (blanks around it allowed) is one number.
bool isNumber(const QString& text);
// Rounds half to even into the 16-bit range; empty when out of range.
std::optional<int> roundToInt16(double value);
// Rounds half to even (as integer conversion of the boxes does).
long long roundHalfEven(double value);
// Shortest decimal form with at most 15 significant digits and no trailing zeros.
QString format(double value);
}
