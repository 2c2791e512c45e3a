#pragma once

#include <optional>

#include <QString>

// The tolerance of the integrated filter: a count of failed conditions and the
// same count as a percentage of the ticked conditions.
namespace Tolerance {
// The count after the ticks changed: round(ticked × percent / 100); empty when
// it comes to 0, since the count box never shows 0 from a recount.
std::optional<int> recount(int ticked, const QString& percentText);
// Leaving the count box: the percentage it stands for (empty when nothing is ticked).
std::optional<QString> percentFromCount(int ticked, const QString& countText);
// Leaving the percentage box: the count it stands for (empty when nothing is ticked).
std::optional<QString> countFromPercent(int ticked, const QString& percentText);
}

// Sorts the first `count` entries ascending; the entries after them stay where they are.
void sortParamDigits(int* entries, int count);
