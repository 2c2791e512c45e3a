#include "GameScale.h"

#include <algorithm>

namespace Chart {

std::optional<int> largestValue(Stat::Column column, int positions)
{
    const int n = std::clamp(positions, 1, 7);
    using namespace Stat;
    switch (column) {
    case Onum: case Jnum: case Bignum: case Smlnum: case Casenum:
    case Div30: case Div31: case Div32:
    case Div50: case Div51: case Div52: case Div53: case Div54:
    case Equlnum: case TsqNum: case HiEqulnum: case CnumJo: case CnumDx:
        return n;
    case Seqnum: case Hisequnum: case Farrnum: case Hifarrnum: case Arrnum: case Hiarrnum: case CnumSj:
        return n - 1;
    case Thsnum:
        // Each digit value held twice or more takes two positions.
        return n / 2;
    case Sumnum: case ZnumJ: case ZnumD:
        return 9 * n;
    case ZnumO:
        return 8 * n;
    case ZnumX:
        return 4 * n;
    case Sumgwnum:
        return std::min(9, 9 * n);
    case intZfnum:
        return n > 1 ? 9 : 0;
    case Cpxnum: {
        // The most distinct signed differences n digits of 0..9 can have
        // (counted by trying every draw): all n(n-1)/2 of them up to six
        // positions, 18 of the 19 possible ones with seven.
        static const int most[] = {0, 0, 1, 3, 6, 10, 15, 18};
        return most[n];
    }
    default:
        return std::nullopt;
    }
}

std::optional<int> largestValue(const QString& column, int positions)
{
    const QString lower = column.toLower();
    if (lower.size() == 4 && lower.startsWith(QLatin1String("fig")) && lower[3] >= QLatin1Char('1')
        && lower[3] <= QLatin1Char('7'))
        return 9;
    const int c = Stat::columnOf(column);
    if (c < 0)
        return std::nullopt;
    return largestValue(Stat::Column(c), positions);
}

QList<int> scaleLabelValues(int top)
{
    if (top <= 0)
        return {0};
    if (top < 10)
        return {top, 0};
    const int step = top <= 20 ? 5 : 10;
    QList<int> out{top};
    // A step value closer to the top than half a step would crowd its label.
    for (int v = (top - 1) / step * step; v > 0; v -= step)
        if (top - v >= step / 2.0)
            out << v;
    out << 0;
    return out;
}

double idealMean(int position, const GameRules& rules)
{
    return position == specialNumberPosition(rules) ? rules.specialMax / 2.0 : 4.5;
}

} // namespace Chart
