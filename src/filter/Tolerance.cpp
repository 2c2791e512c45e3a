/*
 * Converts a tolerance between a count and a percentage of the ticked conditions, and sorts small
 * integer arrays in place.
 */
#include "Tolerance.h"

#include <cmath>
#include <utility>

#include "platform/Numbers.h"

namespace {
// Double arithmetic leaves 459.99999999999994 where a person expects 460; the
// boxes always showed results rounded to 15 significant digits first.
double round15(double v)
{
    return QString::number(v, 'g', 15).toDouble();
}
}

namespace Tolerance {

std::optional<int> recount(int ticked, const QString& percentText)
{
    const double p = Numbers::leadingNumber(percentText);
    const double t = std::floor(ticked * p / 100.0 + 0.5);
    // Checked before the cast, because converting a double outside the range of int is undefined.
    if (t > 0 && t < 2147483647.0)
        return static_cast<int>(t);
    return std::nullopt;
}

std::optional<QString> percentFromCount(int ticked, const QString& countText)
{
    if (ticked <= 0)
        return std::nullopt;
    const double v = Numbers::leadingNumber(countText);
    // Cut, not rounded: 3 of 7 gives 42.
    return Numbers::format(std::trunc(round15(v / ticked * 100.0)));
}

std::optional<QString> countFromPercent(int ticked, const QString& percentText)
{
    if (ticked <= 0)
        return std::nullopt;
    const double p = Numbers::leadingNumber(percentText);
    // Also cut: 50 per cent of 7 gives 3, where recount gives 4.
    return Numbers::format(std::trunc(round15(p / 100.0 * ticked)));
}

} // namespace Tolerance

void sortParamDigits(int* entries, int count)
{
    // After each outer pass entries[i] holds the smallest of the remaining entries; a count below
    // 2 changes nothing.
    for (int i = 0; i < count - 1; ++i)
        for (int j = i + 1; j < count; ++j)
            if (entries[j] < entries[i])
                std::swap(entries[i], entries[j]);
}
