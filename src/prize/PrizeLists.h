#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>
#include <QVariant>

#include "prize/PrizeCheck.h"

// The two lists of the prize check: the kept candidates (the bets) and the removed
// ones with their removal reason, their columns, headers and widths, paging by
// windows of 10000 on `idx`, and the prize order.
namespace PrizeLists {

enum class Column { Idx, Digit, Jiben, Tebie, Jiang, Jing, Fliter };

struct ListColumn {
    Column kind = Column::Idx;
    int position = 0; // for Column::Digit: 1..7
    QString header;
    int widthTwips = 500;
};

// Columns of a list for the game kind and size. `removedList` adds the reason.
std::vector<ListColumn> columns(bool special, int positionCount, bool removedList);
QStringList headers(bool special, int positionCount, bool removedList);

// "投注组合情况排列总表(合计：" n "注)"; both lists carry this title after a check.
QString title(qint64 rowCount);

// The value of one cell; an empty value is an invalid QVariant.
QVariant cell(const PrizeCandidates& rows, const PrizeCheckResult& result, std::uint32_t row,
              const ListColumn& column);

// The longest texts a column can show for this check, which its width must hold
// whatever rows it lists: the largest index, every digit, the level names and
// their amounts. None for the reason column, whose texts run long and scroll.
QStringList widestValues(const PrizeCandidates& rows, const PrizeCheckResult& result, const ListColumn& column);

// The rows of one page: the list's rows whose `idx` lies in
// [q * 10000 + 1, q * 10000 + 10000], q being the page number less one rounded half
// to even. Empty optional when the text is not a number or the bounds leave the
// 32-bit range; the caller then leaves its list as it was.
std::optional<std::vector<std::uint32_t>> page(const PrizeCandidates& rows,
                                               const std::vector<std::uint32_t>& listRows,
                                               const QString& pageText);

// The list's rows with the best matches first: longer run first, then a matched
// special digit before an unmatched one; an empty value sorts last. Rows equal on
// every key keep their table order.
std::vector<std::uint32_t> prizeOrder(const PrizeCheckResult& result, const std::vector<std::uint32_t>& listRows);

constexpr int PageSize = 10000;
}
