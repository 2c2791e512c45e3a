/*
 * Describes the kept and removed lists and picks and orders their rows. `columns` decides which
 * columns a game has, and `cell` and `widestValues` then work from one such column, so the table,
 * its headers and its widths follow the same description. `page` and `prizeOrder` take a list of
 * row positions and return a new one, leaving the candidates and the given list unchanged.
 */
#include "PrizeLists.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Numbers.h"

namespace PrizeLists {

std::vector<ListColumn> columns(bool special, int positionCount, bool removedList)
{
    std::vector<ListColumn> c;
    c.push_back({Column::Idx, 0, removedList ? QStringLiteral("索引") : QStringLiteral("号码索引"), 500});
    // Digit columns stop at 7, the last position a candidate row can hold.
    for (int p = 1; p <= positionCount && p <= 7; ++p)
        c.push_back({Column::Digit, p, QString::number(p) + QStringLiteral("位"), 400});
    if (special) {
        c.push_back({Column::Jiben, 0, QStringLiteral("中基"), 500});
        c.push_back({Column::Tebie, 0, QStringLiteral("中特"), 500});
    } else {
        // The run of matched positions; "中基" (basic numbers matched) is said
        // only beside "中特" in games with a special number.
        c.push_back({Column::Jiben, 0, QStringLiteral("中号"), 500});
    }
    c.push_back({Column::Jiang, 0, QStringLiteral("奖级"), 500});
    c.push_back({Column::Jing, 0, QStringLiteral("奖金"), 500});
    if (removedList)
        c.push_back({Column::Fliter, 0, QStringLiteral("过滤缘故"), 4800});
    return c;
}

QStringList headers(bool special, int positionCount, bool removedList)
{
    QStringList h;
    for (const ListColumn& c : columns(special, positionCount, removedList))
        h << c.header;
    return h;
}

QString title(qint64 rowCount)
{
    return QStringLiteral("投注组合情况排列总表(合计：") + QString::number(rowCount) + QStringLiteral("注)");
}

QVariant cell(const PrizeCandidates& rows, const PrizeCheckResult& result, std::uint32_t row,
              const ListColumn& column)
{
    switch (column.kind) {
    case Column::Idx:
        return rows.idx(row);
    case Column::Digit: {
        const int d = rows.digit(row, column.position);
        return d < 0 ? QVariant() : QVariant(d);
    }
    case Column::Jiben:
        // A run of 0 is shown as 0; the cell is empty only for a row the result does not cover.
        // The special value below is also empty when it is -1.
        return row < result.jiben.size() ? QVariant(int(result.jiben[row])) : QVariant();
    case Column::Tebie:
        return row < result.tebie.size() && result.tebie[row] >= 0 ? QVariant(int(result.tebie[row])) : QVariant();
    case Column::Jiang: {
        const QString n = result.jiang(row);
        return n.isEmpty() ? QVariant() : QVariant(n);
    }
    case Column::Jing: {
        const auto m = result.jing(row);
        return m ? QVariant(*m) : QVariant();
    }
    case Column::Fliter:
        // Reasons are kept to 255 characters wherever they are shown.
        return rows.reason(row).left(255);
    }
    return {};
}

QStringList widestValues(const PrizeCandidates& rows, const PrizeCheckResult& result, const ListColumn& column)
{
    QStringList out;
    switch (column.kind) {
    case Column::Idx: {
        // Starting from 0 gives a table without rows the text "0". The whole table is scanned,
        // since a list may later show other rows of it.
        qint64 widest = 0;
        for (std::size_t r = 0; r < rows.rowCount(); ++r)
            widest = std::max(widest, rows.idx(r));
        out << QString::number(widest);
        break;
    }
    case Column::Digit:
        // All ten digits are offered because which one is widest depends on the font.
        for (int d = 0; d <= 9; ++d)
            out << QString::number(d);
        break;
    case Column::Jiben:
        // No run can be longer than the number of positions.
        out << QString::number(result.positionCount);
        break;
    case Column::Tebie:
        out << QStringLiteral("1") << QStringLiteral("0");
        break;
    case Column::Jiang:
    case Column::Jing:
        for (int k = 1; k <= 10; ++k) {
            if (result.levelName[size_t(k)].isEmpty())
                continue;
            out << (column.kind == Column::Jiang ? result.levelName[size_t(k)]
                                                 : QString::number(result.levelMoney[size_t(k)]));
        }
        break;
    case Column::Fliter:
        break;
    }
    return out;
}

std::optional<std::vector<std::uint32_t>> page(const PrizeCandidates& rows,
                                               const std::vector<std::uint32_t>& listRows,
                                               const QString& pageText)
{
    if (!Numbers::isNumber(pageText))
        return std::nullopt;
    const double p = Numbers::leadingNumber(pageText);
    // Page 1 gives q = 0 and the window 1 to 10000. A value of 2.5 gives 1.5, which rounds to 2
    // and so to 20001 to 30000, while 1.5 gives 0.5, which rounds to 0 and so to the first page.
    const double q = std::nearbyint(p - 1.0); // half to even
    const double low = q * PageSize + 1;
    const double high = q * PageSize + PageSize;
    constexpr double lo32 = std::numeric_limits<qint32>::min();
    constexpr double hi32 = std::numeric_limits<qint32>::max();
    // The bounds are tested while still doubles, because casting a value outside the integer's
    // range is undefined. Page 0 passes, with the window -9999 to 0, and gives an empty list
    // rather than an empty optional.
    if (low < lo32 || low > hi32 || high < lo32 || high > hi32)
        return std::nullopt;
    const qint64 from = static_cast<qint64>(low);
    const qint64 to = static_cast<qint64>(high);
    std::vector<std::uint32_t> out;
    for (const std::uint32_t r : listRows) {
        const qint64 i = rows.idx(r);
        // The window is on `idx`, not on the place in the list, so a page holds fewer than 10000
        // rows when some indexes of its window belong to the other list.
        if (i >= from && i <= to)
            out.push_back(r);
    }
    return out;
}

std::vector<std::uint32_t> prizeOrder(const PrizeCheckResult& result, const std::vector<std::uint32_t>& listRows)
{
    std::vector<std::uint32_t> out = listRows;
    // An empty special value (-1) sorts after every value, as an empty key did.
    auto key = [&](std::uint32_t r) {
        const int run = r < result.jiben.size() ? result.jiben[r] : 0;
        const int sp = r < result.tebie.size() ? result.tebie[r] : -1;
        return std::pair<int, int>(run, sp);
    };
    // Pairs compare by run first, so (4, 0) comes before (3, 1), and that before (3, 0). The
    // comparison must stay strict: with >= equal rows would each precede the other, which the sort
    // does not allow.
    std::stable_sort(out.begin(), out.end(), [&](std::uint32_t a, std::uint32_t b) { return key(a) > key(b); });
    return out;
}

} // namespace PrizeLists
