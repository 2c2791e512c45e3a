/*
 * Converts a typed period to a bounded number and describes the 79 columns of the saved-picks
 * list, whose headers and widths must keep the same column numbering.
 */
#include "AuxDialogs.h"

#include <limits>

#include "platform/Numbers.h"

namespace AuxDialogs {

qint32 periodBoxValue(const QString& text)
{
    const long long v = Numbers::roundHalfEven(Numbers::leadingNumber(text));
    // Clamped before the cast, so 3000000000 gives 2147483647 instead of wrapping.
    if (v > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    if (v < std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(v);
}

QStringList savedPickHeaders()
{
    QStringList h{QStringLiteral("选号保存名")};
    for (int p = 1; p <= 7; ++p)
        h << QStringLiteral("%1位选号个").arg(p);
    // Ten columns per position: column 25 gives 17 / 10 + 1 = 2 and 17 % 10 + 1 = 8.
    for (int c = 8; c <= 77; ++c)
        h << QStringLiteral("%1位选%2码").arg((c - 8) / 10 + 1).arg((c - 8) % 10 + 1);
    h << QStringLiteral("序号");
    return h;
}

double savedPickColumnShare(int column)
{
    if (column == 0)
        return 0.3;
    if (column >= 1 && column <= 7)
        return 0.12;
    if (column >= 8 && column <= 77)
        return 0.1;
    return 0.0;
}

} // namespace AuxDialogs
